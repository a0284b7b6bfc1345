// The transaction editor's commands and keys against the real store server, offscreen: the discount by right
// and type, PDV mode kept per form, the item edit of the selected line, "Concluir Depois", other expenses
// spread over the items, and the calculator setting.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include "EditorVendaAberto.h"
#include "FormatoLoja.h"
#include "ImprimeTexto.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "TestHelpers.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzRegistrosTransacao.h"
#include "objects/qzUsuario.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "products/qzaFrmProdPesq2.h"
#include "products/qzaFrmProduto.h"
#include "sales/CampoValor.h"
#include "sales/ComandosME2.h"
#include "sales/GanchosVendas.h"
#include "sales/RegistraVendas.h"
#include "sales/qzaFProdutoPesquisa.h"
#include "sales/qzaFrmEditDesc.h"
#include "sales/qzaFrmIME_Cli.h"
#include "sales/qzaFrmIME_Prod.h"
#include "sales/qzaFrmIME_Root.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmObsItem.h"
#include "sales/qzaFrmOutrasDespesas.h"
#include "sales/qzaFrmTotal3.h"
#include "sales/qzaPanVendaProd3.h"
#include "sales/qzafbRemoveItens.h"
#include "shell/DialogosDados.h"
#include "shell/LegendasGanchos.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Each test opens the real modal editor through editor(), drives it by keys or actions inside a
// callback, and copies what it needs into locals of the test, because the editor is closed before
// editor() returns. Dialogs that a key opens run nested inside that callback, so by the next
// statement their result is already in the transaction. An ASSERT inside a callback only leaves
// that callback: the editor still closes and the test goes on, which is why the outer checks
// compare the copied values.
class ComandosEditor : public EditorVendaAberto {
protected:
    // Saves a user without logging in; the test switches to it later with entraNaLojaComo. The
    // rights are lines of "number=N" ended by CRLF, so "5=N\r\n" denies right 5.
    void usuario(const QString &nome, const QString &direitos) {
        TqzUsuario u;
        u.SetUsername(nome);
        u.SetNome(nome);
        u.SetDireitos(direitos);
        dados->CM().SalvaAlteracoesObj(u, true);
    }
    // Opens through aAbre and runs aNoEditor on the editor once shown, then closes it; aOutro gets every
    // other dialog. The number of editors seen.
    int editor(const std::function<void()> &aAbre, const std::function<void(TFrmME2 &)> &aNoEditor,
               const std::function<void(BaseDialog &)> &aOutro = {}) {
        int vistos = 0;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *e = qobject_cast<TFrmME2 *>(&d);
            if (!e) {
                if (aOutro) aOutro(d);
                return;
            }
            ++vistos;
            aNoEditor(*e);
            // Closing comes after the callback, including when an ASSERT ended it early; without
            // it the editor would be left to whatever the driver's return does with an open
            // dialog.
            e->Fechar();
        });
        aAbre();
        BaseDialog::setDriver({});
        return vistos;
    }
    // Opens a new sale with a default Guid and returns when its editor is closed, which is what
    // editor() needs from its aAbre.
    void venda() {
        Guid g;
        dados->NovaVenda(g, 0, false, false, 0);
    }
    // Adds an item the way the item panel hands one over, with the price and total given here and
    // not read from the product. A test can therefore use any price: 3 at "11.11" enters as a
    // total of 33.33, whatever the product's record says.
    void lanca(TFrmME2 &e, std::int64_t prod, double quant, const char *unit) {
        TParamProdAdd p;
        p.aProdID = std::uint32_t(prod);
        p.aQuant = quant;
        p.aValorUnit = M(unit);
        p.aTotal = M(unit) * quant;
        e.LancaItem(p);
    }
};

TEST_P(ComandosEditor, F3OpensTheDiscountOnlyWithRight5AndNeverForTypesWithoutDiscount) {
    FormatoBrasil formato;
    // The user is created before the loop because the cases switch to it by name; the first case
    // still runs as admin.
    usuario(QStringLiteral("semdesc"), QStringLiteral("5=N\r\n"));
    const std::int64_t cafe = produto(QStringLiteral("Café torrado 500g"));
    struct Caso {
        const char *nome;
        const char *usuario;
        int tipo;
        bool botao;
        const char *mensagem;
        bool dialogo;
    };
    const char *semDireito = "O Usuário Logado não tem permissão para aplicar desconto.";
    // The button stays visible for a sale even without the right, and the key then answers with a
    // message. The types without discount hide the button and stay silent although this user lacks
    // the right too, which shows that the type is decided before the right.
    const Caso casos[] = {
        {"sale", "admin", ttVenda, true, "", true},
        {"sale without right 5", "semdesc", ttVenda, true, semDireito, false},
        {"transfer out", "semdesc", ttTransfSaida, false, "", false},
        {"transfer in", "semdesc", ttTransfEntrada, false, "", false},
        {"bonus", "semdesc", ttBonificacao, false, "", false},
        {"own use", "semdesc", ttUsoConsumo, false, "", false},
    };
    QString atual = QStringLiteral("admin");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Logging in again is done only when the user changes: with this table, once, between the
        // first and second case. The open cash register is read again after the login, as the
        // other tests that switch users do.
        if (atual != QLatin1String(c.usuario)) {
            entraNaLojaComo(dados, QLatin1String(c.usuario));
            dados->RefreshCaixaAberto();
            atual = QLatin1String(c.usuario);
        }
        programa.mensagens.clear();
        bool botao = false;
        int dialogos = 0;
        // These start at zero, so a case without a dialog must leave the sale's discount, the
        // items' shares and the panel all at zero.
        Currency descRat, somaItens, painel;
        const auto abre = [&] {
            // A sale goes through the store's own entry point; the other types need a transaction
            // built by hand, with its type and UID set before the editor receives it. It lives in
            // this lambda, which is enough because EditarTran returns only after the editor
            // closes.
            if (c.tipo == ttVenda) return venda();
            TqzMovEst me;
            me.SetTipo(c.tipo);
            me.CriaUID();
            TFrmME2::EditarTran(true, me, true);
        };
        EXPECT_EQ(editor(
                      abre,
                      [&](TFrmME2 &e) {
                          botao = e.cmDesc->isVisible();
                          lanca(e, cafe, 3, "11.11");
                          QTest::keyClick(&e, Qt::Key_F3);
                          descRat = e.ME()->DescRat();
                          // The save and the payment take the discount from the totals panel.
                          painel = e.Tot() ? e.Tot()->Desconto() : M("-1");
                          for (int i = 0; i < e.ME()->Itens().Count(); ++i)
                              somaItens += e.ME()->Itens().GetItem(i)->imDescRat;
                          // Discarded: the editor asks nothing of a new sale on close.
                      },
                      [&](BaseDialog &d) {
                          auto *f = qobject_cast<TFrmEditDesc *>(&d);
                          ASSERT_NE(f, nullptr);
                          ++dialogos;
                          // The percentage field gets the focus first so that the typed digits
                          // land in it, and F2 confirms the dialog. The sale has the discount once
                          // the F3 key click in the editor callback returns.
                          f->edPerc->setFocus();
                          QTest::keyClicks(f->edPerc, QStringLiteral("10"));
                          QTest::keyClick(f, Qt::Key_F2);
                      }),
                  1);
        EXPECT_EQ(botao, c.botao);
        EXPECT_EQ(dialogos, c.dialogo ? 1 : 0);
        const QString mensagem = QString::fromUtf8(c.mensagem);
        EXPECT_EQ(programa.mensagens, mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
        // 10 % of 33.33, cut, spread over the one item.
        EXPECT_EQ(descRat, c.dialogo ? M("3.33") : Currency());
        EXPECT_EQ(somaItens, descRat);
        EXPECT_EQ(painel, descRat);
    }
}

TEST_P(ComandosEditor, PDVModeIsKeptPerFormAndItsTitleBarShowsTheClock) {
    struct Visto {
        bool barra = false, titulo = false, marcado = false;
        QString relogio;
    };
    // Takes a snapshot of the menu bar, the title bar, the command's check mark and the title
    // text. Visibility is asked while the editor is on screen, because isVisible is false for any
    // child of a hidden window.
    const auto olha = [](TFrmME2 &e) {
        return Visto{e.bdcTOP->isVisible(), e.panTopTitle->isVisible(), e.cmEsconder->isChecked(),
                     e.lbMasterTitle->text()};
    };
    Visto antes, pdv, reaberto, depois;
    editor([&] { venda(); },
           [&](TFrmME2 &e) {
               antes = olha(e);
               e.cmEsconder->trigger();
               pdv = olha(e);
           });
    const QString chave = QStringLiteral("FrmME2_esconder_menu");
    // The setting is read from the file while no editor is open, so it must have been written by
    // then and not merely be held in memory by the editor that changed it.
    EXPECT_TRUE(QString::fromUtf8(readFile(ArquivoIniLocal())).contains(chave + QStringLiteral("=1")));
    editor([&] { venda(); },
           [&](TFrmME2 &e) {
               reaberto = olha(e);
               // The way back uses a different command from the one that hid the menu, and it must
               // also store 0; otherwise the next editor would open in PDV mode again.
               e.cmMostrarMenu->trigger();
               depois = olha(e);
           });
    EXPECT_TRUE(antes.barra);
    EXPECT_FALSE(antes.titulo);
    EXPECT_FALSE(pdv.barra);
    EXPECT_TRUE(pdv.titulo);
    EXPECT_TRUE(reaberto.marcado) << "a new editor opens as the user left it";
    EXPECT_FALSE(reaberto.barra);
    EXPECT_TRUE(reaberto.titulo);
    // Only the shape is checked, for example "09:05:07", since the time itself varies. It is taken
    // from the reopened editor before any command runs there, so the title must already show the
    // clock when PDV mode comes from the stored setting.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(reaberto.relogio).hasMatch())
        << reaberto.relogio.toStdString();
    EXPECT_TRUE(depois.barra);
    EXPECT_FALSE(depois.titulo);
    EXPECT_TRUE(QString::fromUtf8(readFile(ArquivoIniLocal())).contains(chave + QStringLiteral("=0")));
}

TEST_P(ComandosEditor, F10EditsTheSelectedItemAndAsksForOneWhenNoneIs) {
    FormatoBrasil formato;
    const std::int64_t leite = produto(QStringLiteral("Leite integral 1L"));
    double quant = 0;
    Currency total;
    QString linha;
    editor([&] { venda(); },
           [&](TFrmME2 &e) {
               lanca(e, leite, 2, "4.79");
               // Launching an item may leave it selected, so the selection is cleared to reach the
               // case with none. F10 then only gives the message: had it opened the dialog as
               // well, the quantity would have been edited at this point.
               e.Root()->SetSelected(nullptr);
               QTest::keyClick(&e, Qt::Key_F10);
               EXPECT_EQ(programa.mensagens,
                         QStringList{
                             QStringLiteral("É necessário selecionar um item para realizar essa operação")});
               // An item keeps a reference to the widget that shows it, and the cast recovers the
               // product line from it. Selecting through the line itself takes the same path as a
               // click would need to reach: the root's selection that F10 reads.
               auto *l = qobject_cast<TFrmIME_Prod *>(e.ME()->Itens().GetItem(0)->_Ref.get());
               ASSERT_NE(l, nullptr);
               l->SelectThis();
               QTest::keyClick(&e, Qt::Key_F10);
               quant = e.ME()->Itens().GetItem(0)->imQuant;
               total = e.ME()->Itens().GetItem(0)->imTotalSemDesc;
               linha = l->lbTextoL->text();
           },
           [&](BaseDialog &d) {
               auto *f = qobject_cast<TFrmObsItem *>(&d);
               ASSERT_NE(f, nullptr);
               // The field already holds the quantity 2. Selecting it all makes the typed 3
               // replace it instead of being joined to it.
               f->edQtd->selectAll();
               QTest::keyClicks(f->edQtd, QStringLiteral("3"));
               QTest::keyClick(f, Qt::Key_F2);
           });
    // The edit keeps the unit price and works the total out again: 3 x 4.79 = 14.37. The line's
    // text must follow too, since the same widget stays on screen.
    EXPECT_DOUBLE_EQ(quant, 3);
    EXPECT_EQ(total, M("14.37"));
    EXPECT_TRUE(linha.startsWith(QStringLiteral("3 "))) << linha.toStdString();
}

TEST_P(ComandosEditor, ConcluirDepoisNeedsRight60AndPutsTheSaleBackWhenConcludingFails) {
    usuario(QStringLiteral("sempedido"), QStringLiteral("60=N\r\n"));
    const std::int64_t pao = produto(QStringLiteral("Pão francês"));
    // Each flag starts at the opposite of the value expected later, so a hook or callback that is
    // never reached makes the test fail.
    bool pendenteAoConcluir = false, imprimirAoConcluir = true, pendenteDepois = true, imprimirDepois = false;
    // The hook stands in for concluding the sale. It records the state at that moment, which is
    // pending and with the receipt unticked, and then throws so that the command has to undo both
    // and show the exception's text as a message.
    GanchosVendas().cmGravarClick = [&](TFrmME2 &e) {
        pendenteAoConcluir = e.ME()->PagPend();
        imprimirAoConcluir = e.cbRecibo->isChecked();
        throw EVeltrin(QStringLiteral("Sem conexão com o servidor"));
    };
    programa.mensagens.clear();
    editor([&] { venda(); },
           [&](TFrmME2 &e) {
               EXPECT_FALSE(e.cmConcluirDepois->isEnabled()) << "no items yet";
               lanca(e, pao, 1, "0.75");
               EXPECT_TRUE(e.cmConcluirDepois->isEnabled());
               // The receipt box is ticked beforehand so that the test can tell "put back as it
               // was" from "left unticked": the command unticks it for the conclusion, and the
               // failure must tick it again.
               e.cbRecibo->setChecked(true);
               QTest::keyClick(&e, Qt::Key_F11);
               pendenteDepois = e.ME()->PagPend();
               imprimirDepois = e.cbRecibo->isChecked();
           });
    EXPECT_TRUE(pendenteAoConcluir);
    EXPECT_FALSE(imprimirAoConcluir);
    EXPECT_FALSE(pendenteDepois);
    EXPECT_TRUE(imprimirDepois);
    EXPECT_EQ(programa.mensagens, QStringList{QStringLiteral("Sem conexão com o servidor")});

    entraNaLojaComo(dados, QStringLiteral("sempedido"));
    dados->RefreshCaixaAberto();
    programa.mensagens.clear();
    // The hook is still installed and would set this flag to true if it ran, so the reset lets the
    // second half detect a conclusion. Its exception would also leave a message, and the list is
    // expected to stay empty.
    pendenteAoConcluir = false;
    bool habilitado = true;
    editor([&] { venda(); },
           [&](TFrmME2 &e) {
               lanca(e, pao, 1, "0.75");
               habilitado = e.cmConcluirDepois->isEnabled();
               // The disabled command alone would not prove that the key is blocked, because a key
               // handler can bypass the action's state; hence the key is tried as well.
               QTest::keyClick(&e, Qt::Key_F11);
           });
    EXPECT_FALSE(habilitado);
    EXPECT_FALSE(pendenteAoConcluir) << "F11 does not conclude without right 60";
    EXPECT_EQ(programa.mensagens, QStringList{});
}

TEST_P(ComandosEditor, OtherExpensesSpreadOverTheItemsWithTheRestOnTheLast) {
    FormatoBrasil formato;
    const std::int64_t p = produto(QStringLiteral("Sabão em pó 1kg"));
    struct Caso {
        const char *texto;
        QList<Currency> cotas;
    };
    // Three equal items are due equal shares, cut to cents, and the last takes what remains. For
    // 10 that is 3.33 + 3.33 and then 10 - 6.66 = 3.34. For 0.005 a third is below one cent, so
    // the first two get zero and the last gets the whole 0.005.
    for (const Caso &c : {Caso{"10", {M("3.33"), M("3.33"), M("3.34")}},
                          Caso{"0,005", {Currency(), Currency(), M("0.005")}}}) {
        SCOPED_TRACE(c.texto);
        QList<Currency> cotas;
        Currency outDesp;
        QString texto;
        editor([&] { venda(); },
               [&](TFrmME2 &e) {
                   for (int i = 0; i < 3; ++i)
                       lanca(e, p, 1, "10.00");
                   e.cmOutDesp->trigger();
                   outDesp = e.ME()->OutDesp();
                   // The shares are collected in item order, because the expected list says which
                   // item carries the remainder. Comparing whole lists also checks that there are
                   // exactly three items.
                   for (int i = 0; i < e.ME()->Itens().Count(); ++i)
                       cotas << e.ME()->Itens().GetItem(i)->imOutDesp;
               },
               [&](BaseDialog &d) {
                   auto *f = qobject_cast<TfrmOutrasDespesas *>(&d);
                   ASSERT_NE(f, nullptr);
                   f->edValor->setFocus();
                   // The text begins with a minus and a letter that the field must refuse, while
                   // the comma of the second case has to be accepted as the decimal separator. The
                   // text is copied before F2, which closes the dialog.
                   QTest::keyClicks(f->edValor, QStringLiteral("-x") + QLatin1String(c.texto));
                   texto = f->edValor->text();
                   QTest::keyClick(f, Qt::Key_F2);
               });
        EXPECT_EQ(texto, QLatin1String(c.texto)) << "neither the minus nor the letter was taken";
        // The sale's own amount is compared with the sum of the expected shares, so rounding may
        // move cents between items but may not change what the customer is charged.
        EXPECT_EQ(outDesp, c.cotas[0] + c.cotas[1] + c.cotas[2]);
        EXPECT_EQ(cotas, c.cotas);
    }
}

TEST_P(ComandosEditor, TheCalculatorRunsTheProgramTheLocalSettingNames) {
    programa.mensagens.clear();
    editor([&] { venda(); },
           [&](TFrmME2 &e) {
               QAction *calc = e.Comandos()->cmCalc;
               // The setting is changed between two triggers of the same action, so the command
               // has to read it at each run. The first value names a program that does not exist,
               // and the message must quote only the program and leave out its arguments.
               IniLocal().setValue(TComandosME2::CfgCalculadora,
                                   QStringLiteral("calculadora-ausente --modo basico"));
               calc->trigger();
               // A real program, started without a shell: the rest of the text are its arguments.
               IniLocal().setValue(TComandosME2::CfgCalculadora, QStringLiteral("true ; rm -rf /"));
               calc->trigger();
           });
    IniLocal().setValue(TComandosME2::CfgCalculadora, QString());
    // One message for two runs: the missing program complains and "true" starts quietly, ignoring
    // its arguments. The test therefore needs a "true" program on the machine's path.
    ASSERT_EQ(programa.mensagens.size(), 1);
    EXPECT_TRUE(programa.mensagens[0].startsWith(
        QStringLiteral("A calculadora \"calculadora-ausente\" não foi encontrada neste computador.")));
}

TEST_P(ComandosEditor, TheNFDataLabelShowsOnlyWithNFCeAndF7EditsIt) {
    // Opens a sale, notes whether the label shows, presses F7 and notes the results. isHidden
    // reads the label's own flag, so the answer does not depend on whether its parents are on
    // screen.
    const auto rotulo = [&](bool &visivel, QString &texto, QString &extra) {
        editor([&] { venda(); },
               [&](TFrmME2 &e) {
                   QLabel *lb = e.Root()->FCli->lbDadosNF;
                   visivel = !lb->isHidden();
                   QTest::keyClick(&e, Qt::Key_F7);
                   texto = lb->text();
                   extra = e.ME()->Extra();
               });
    };
    int pedidos = 0;
    // The hook plays the data dialog: it fills the lines and returns true for accepted. A new sale
    // has no customer yet, so the call must ask for a person, not a company, and pass no document.
    GanchosVendas().TFrmDadosNFCe_Editar = [&](QString &linhas, bool empresa, const QString &doc) {
        ++pedidos;
        EXPECT_FALSE(empresa);
        EXPECT_TRUE(doc.isEmpty());
        linhas = QStringLiteral("CPFNF=12345678901\r\nEmailNF=ana@exemplo.com.br");
        return true;
    };
    bool visivel = true;
    QString texto, extra;
    rotulo(visivel, texto, extra);
    EXPECT_FALSE(visivel);
    EXPECT_EQ(pedidos, 0) << "F7 does nothing while the label is hidden";

    executa(QStringLiteral("UPDATE NFCONFIG SET EmitirNFCe = :s"), {{"s", Variant(true)}});
    // The store is entered again after the table is changed directly, so that the next editor
    // works with the new configuration and not with what was loaded at the first login.
    entraNaLojaComo(dados, QStringLiteral("admin"));
    dados->RefreshCaixaAberto();
    rotulo(visivel, texto, extra);
    EXPECT_TRUE(visivel);
    EXPECT_EQ(pedidos, 1);
    // The label formats the number, 12345678901 becoming 123.456.789-01, while the sale's extra
    // text keeps the line with the digits as the dialog gave them.
    EXPECT_EQ(texto, QStringLiteral("CPF: 123.456.789-01 - Email: ana@exemplo.com.br"));
    EXPECT_TRUE(extra.contains(QStringLiteral("CPFNF=12345678901")));
}

TEST_P(ComandosEditor, KeysWhoseScreensAreMissingNameThemAndChangeNothing) {
    struct Caso {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        const char *dialogo;
    };
    const Caso casos[] = {
        {Qt::Key_F1, Qt::NoModifier, "TFrmPanVendaProd3.LePeso"},
        {Qt::Key_F5, Qt::NoModifier, "TFrmEditContato.Pesquisa"},
        {Qt::Key_F9, Qt::NoModifier, "TFrmEntrega.Editar"},
    };
    QStringList esperadas;
    // The expected texts come from the same function the program uses for an unavailable screen,
    // so the test depends on the screen's name and on the order of the keys, not on the wording.
    for (const Caso &c : casos)
        esperadas << MensagemIndisponivel(QLatin1String(c.dialogo));
    programa.mensagens.clear();
    // Starts at -1, which no new sale has, so the final check for 0 also proves that the callback
    // ran to its end.
    int cliente = -1;
    editor([&] { venda(); },
           [&](TFrmME2 &e) {
               for (const Caso &c : casos)
                   QTest::keyClick(&e, c.tecla, c.mods);
               cliente = e.ME()->Cliente();
           });
    EXPECT_EQ(programa.mensagens, esperadas);
    // The customer must still be 0: F5 may not leave a half-made choice behind when its search
    // screen is not there.
    EXPECT_EQ(cliente, 0);
}

// F12 and Alt+P reach the item panel wherever the focus is, Alt+P once: run twice, the amount it just turned
// into a quantity would be read again as the price. The menu's switch of the automatic search is the panel's
// local setting, shown as it stands when the next editor opens.
TEST_P(ComandosEditor, F12AltPAndTheAutomaticSearchSwitchReachTheItemPanel) {
    FormatoBrasil formato;
    IniLocal().remove(QStringLiteral("DesligaBuscaAuto"));
    const std::int64_t queijo =
        cadastra(QStringLiteral("12"), QStringLiteral("Queijo prato kg"), "39.90", [](db::Table &t) {
            t.field(QStringLiteral("PodeAlterarPreco")).setBool(true);
            t.field(QStringLiteral("PermiteVendaFracionada")).setBool(true);
        });
    // Sends the key to whichever widget has the focus, not to the editor, because these shortcuts
    // must work from inside the panel's fields. With nothing focused it fails here and the key is
    // not sent.
    const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k, m);
    };
    bool qtdComF12 = false, listaComBusca = true, listaSemBusca = true;
    QString lbTotal;
    double quant = 0;
    Currency unit, total;
    editor([&] { venda(); },
           [&](TFrmME2 &e) {
               // Focus exists only in an active window, so the test waits for activation and then
               // gives pending events time to run before it asks for the focused widget.
               ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
               QTest::qWait(150);
               auto *pan = qobject_cast<TFrmPanVendaProd3 *>(e.PanAddProd());
               ASSERT_NE(pan, nullptr);
               EXPECT_FALSE(e.cmDesativaBuscaAuto->isChecked());
               tecla(Qt::Key_F12);
               qtdComF12 = pan->edQtd->hasFocus();
               // Letters open the list at once while the automatic search is on, and not once it is off.
               pan->edProd->setFocus();
               QTest::keyClicks(pan->edProd, QStringLiteral("qu"));
               listaComBusca = pan->Popped();
               // The list is closed and the field emptied before the same letters are typed again,
               // so that the second reading depends on the switch alone and not on a list left
               // open.
               pan->ClosePops();
               e.cmDesativaBuscaAuto->trigger();
               pan->edProd->clear();
               QTest::keyClicks(pan->edProd, QStringLiteral("qu"));
               listaSemBusca = pan->Popped();
               pan->edProd->clear();
               // The code, Enter, the quantity's Enter to the price, R$ 10,00 and Alt+P.
               QTest::keyClicks(pan->edProd, QStringLiteral("12"));
               tecla(Qt::Key_Return);
               tecla(Qt::Key_Return);
               ASSERT_TRUE(pan->edUnit->hasFocus());
               // The price field already shows the product's 39.90; the typed amount must replace
               // it. From here 10,00 stands for the money the customer wants to spend, which Alt+P
               // turns into a quantity.
               pan->edUnit->selectAll();
               QTest::keyClicks(pan->edUnit, QStringLiteral("10,00"));
               tecla(Qt::Key_P, Qt::AltModifier);
               lbTotal = pan->lbTotal->text();
               tecla(Qt::Key_Return);
               ASSERT_EQ(e.ME()->Itens().Count(), 1);
               const TqzItemMovEst &it = *e.ME()->Itens().GetItem(0);
               quant = it.imQuant;
               unit = it.imUnitario;
               total = it.imTotalSemDesc;
               EXPECT_EQ(it.imProduto, std::uint32_t(queijo));
           });
    EXPECT_TRUE(qtdComF12);
    EXPECT_TRUE(listaComBusca);
    EXPECT_FALSE(listaSemBusca);
    EXPECT_EQ(IniLocal().value(QStringLiteral("DesligaBuscaAuto")), QStringLiteral("1"));
    // 0.2506 kg costs 9.99; 0.2507 kg is the first to cost the 10.00 asked.
    EXPECT_EQ(lbTotal, QStringLiteral("Total: ") + MoedaStr(M("10.00")));
    // 10.00 / 39.90 is 0.25062..., which has to go up to the fourth decimal: 0.2507 x 39.90 =
    // 10.00293, cut to 10.00. Rounding down would give 9.99894 and charge 9.99. The unit price
    // goes back to 39.90, so the item keeps the product's price and only the quantity changes.
    EXPECT_DOUBLE_EQ(quant, 0.2507);
    EXPECT_EQ(unit, M("39.90"));
    EXPECT_EQ(total, M("10.00"));
    EXPECT_EQ(programa.mensagens, QStringList{});

    bool marcado = false;
    editor([&] { venda(); }, [&](TFrmME2 &e) { marcado = e.cmDesativaBuscaAuto->isChecked(); });
    EXPECT_TRUE(marcado) << "the menu shows the switch as it was left";
    // The switch lives in the local settings, outside the store's database, so it is removed again
    // to keep it from reaching whatever reads those settings next.
    IniLocal().remove(QStringLiteral("DesligaBuscaAuto"));
}

// The item line's menu opens the product editor on the line's product; without right 103 the entry is off.
TEST_P(ComandosEditor, TheItemLinesEditarOpensTheProductEditorOnItsProduct) {
    const std::int64_t cafe = cadastra(QStringLiteral("C500"), QStringLiteral("Café torrado 500g"), "18.37");
    // A second product that is not in the sale: if the command opened the editor on the wrong
    // record, the recorded code and description would differ.
    cadastra(QStringLiteral("L1"), QStringLiteral("Leite integral 1L"), "4.79");
    usuario(QStringLiteral("semprod"), QStringLiteral("103=N\r\n"));
    struct Visto {
        bool habilitado = false;
        QStringList abertos;
    };
    const auto olha = [&](Visto &v) {
        editor([&] { venda(); },
               [&](TFrmME2 &e) {
                   lanca(e, cafe, 1, "18.37");
                   auto *l = qobject_cast<TFrmIME_Prod *>(e.ME()->Itens().GetItem(0)->_Ref.get());
                   ASSERT_NE(l, nullptr);
                   QTest::mouseClick(l->lbProd, Qt::RightButton);
                   v.habilitado = l->cmEditar->isEnabled();
                   // The menu is hidden before the command runs, since the product editor is modal
                   // and an open popup would keep the mouse and keyboard. The enabled state is
                   // read earlier, while the menu is up.
                   l->pmPop->hide();
                   if (v.habilitado) l->cmEditar->trigger();
               },
               [&](BaseDialog &d) {
                   if (auto *p = qobject_cast<TFrmProduto *>(&d))
                       v.abertos << p->edCodigo->text() + QStringLiteral(" ") + p->edDescricao->text();
                   // Each dialog is rejected, whatever its type, so the product is left unchanged
                   // for the second user; only product editors are recorded.
                   d.reject();
               });
    };
    Visto admin, semDireito;
    olha(admin);
    entraNaLojaComo(dados, QStringLiteral("semprod"));
    dados->RefreshCaixaAberto();
    olha(semDireito);
    EXPECT_TRUE(admin.habilitado);
    EXPECT_EQ(admin.abertos, QStringList{QStringLiteral("C500 Café torrado 500g")});
    EXPECT_FALSE(semDireito.habilitado);
    EXPECT_EQ(semDireito.abertos, QStringList{});
    EXPECT_EQ(programa.mensagens, QStringList{});
}

// Codes read against the launched quantities, then the queued quantities leave the sale through the lines'
// own removal: a whole line goes, a larger one shrinks with its discount cut down, kit children aside, and
// the recovery file holds what is left.
TEST_P(ComandosEditor, RemoveByCodeQueuesReadsAgainstTheLaunchedQuantitiesThenRemovesThem) {
    const std::int64_t cafe = produto(QStringLiteral("Café torrado 500g"));
    const std::int64_t arroz = produto(QStringLiteral("Arroz 5kg"));
    const std::int64_t sal = produto(QStringLiteral("Sal 1kg"));
    const std::int64_t gemeo = produto(QStringLiteral("Sal grosso 1kg"));
    // Two products share one code, which forces the picker, and that code holds a quote, which
    // would break a query that pasted it in as text.
    const std::pair<std::int64_t, const char *> codigos[] = {
        {cafe, "7891"}, {arroz, "7892"}, {sal, "SAL'1"}, {gemeo, "SAL'1"}};
    for (const auto &[id, cod] : codigos)
        executa(QStringLiteral("UPDATE Produto SET Codigo = :c WHERE ID = :i"),
                {{"c", Variant(QString::fromLatin1(cod))}, {"i", Variant(id)}});
    QStringList recusas, naLista;
    std::vector<std::pair<double, Currency>> arrozFica;
    int dialogos = 0;
    // Plays one reading: code, quantity, then the dialog's own routine. A refusal comes as an
    // exception, and its text is kept so that the order of the refusals can be checked against the
    // order of the readings.
    const auto le = [&](TfbRemoveItens &f, const char *codigo, int qtd) {
        f.edCodigo->setText(QString::fromUtf8(codigo));
        f.edQtd->setValue(qtd);
        try {
            f.LeCodigo();
        } catch (const std::exception &e) {
            recusas << QString::fromUtf8(e.what());
        }
    };
    bool removeu = false;
    editor([&] { venda(); },
           [&](TFrmME2 &e) {
               lanca(e, cafe, 1, "4.50");
               lanca(e, cafe, 1, "4.50");
               lanca(e, arroz, 3, "21.90");
               // 3 x 21.90 = 65.70 with a discount of 10.00 on the line.
               TqzItemMovEst *it = e.ME()->Itens().GetItem(e.ME()->Itens().AchaProduto(arroz));
               // The discount is written straight into the item, so the sale's total of item
               // discounts has to be raised by the same amount. Otherwise the two would disagree
               // before the removal starts, and the 3.33 expected afterwards would not come out.
               it->imDescItem = M("10.00");
               e.ME()->SetDescItens(e.ME()->DescItens() + it->imDescItem);
               QAction *cmd = e.findChild<QAction *>(QStringLiteral("cmRemItensCodBar"));
               ASSERT_NE(cmd, nullptr);
               cmd->trigger();
               // Reached only if the command was found and its dialog ended; a failed ASSERT above
               // leaves just this callback, so the outer check needs the flag.
               removeu = true;
               TqzItensMovEst &itens = e.ME()->Itens();
               // All the lines of the product are gathered, so the later size check also proves
               // that the removal shrank the existing line and did not add another.
               for (int i = 0; i < itens.Count(); ++i)
                   if (itens.GetItem(i)->imProduto == arroz)
                       arrozFica.emplace_back(itens.GetItem(i)->imQuant, itens.GetItem(i)->imTotalSemDesc -
                                                                             itens.GetItem(i)->imDescItem);
               EXPECT_EQ(itens.QuantProduto(cafe), 0);
               EXPECT_EQ(e.ME()->DescItens(), M("3.33")) << "10.00 for 3 units, cut, for the unit left";
           },
           [&](BaseDialog &d) {
               if (auto *p = qobject_cast<TFrmProdPesq2 *>(&d)) {
                   // The repeated-code picker lists exactly the products of that code; cancelled here.
                   std::vector<std::uint32_t> ids = p->Listados();
                   // Sorted because the picker's order is not what is being tested, only which
                   // products it lists.
                   std::sort(ids.begin(), ids.end());
                   EXPECT_EQ(ids, (std::vector<std::uint32_t>{std::uint32_t(sal), std::uint32_t(gemeo)}));
                   return;
               }
               auto *f = qobject_cast<TfbRemoveItens *>(&d);
               ASSERT_NE(f, nullptr) << d.metaObject()->className();
               ++dialogos;
               le(*f, "7891", 1);
               le(*f, "7891", 1);
               le(*f, "7891", 1); // a third unit was never launched
               // Two units are queued out of the two launched. Taking one row off brings the queue
               // down to one, so the next reading fits again: the limit counts what is in the
               // queue now, not how many codes have been read.
               f->ApagaLinha(0);
               le(*f, "7891", 1);  // the row taken off lets one more in
               le(*f, "SAL'1", 1); // picker cancelled: the first of the code, not in the sale
               le(*f, "0000", 1);
               // Four is more than the three launched and is refused whole, leaving nothing
               // queued, so the following reading of two is accepted.
               le(*f, "7892", 4);
               le(*f, "7892", 2);
               for (const auto &l : f->Lista())
                   naLista << QStringLiteral("%1 %2").arg(l.Codigo).arg(l.qtd);
               f->btnRemover->click();
           });
    // The repeated-code picker went back to its pool; its widgets go before the application does.
    TFrmProdPesq2List::Limpa();
    EXPECT_TRUE(removeu);
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(recusas,
              (QStringList{QStringLiteral("A quantidade maior do que o que foi lançado."),
                           QStringLiteral("O código informado não foi encontrado na relação dos itens."),
                           QStringLiteral("Produto não encontrado no cadastro."),
                           QStringLiteral("A quantidade maior do que o que foi lançado.")}));
    // Two readings of the same code stay as two rows of one unit each; they are not merged into a
    // row of two.
    EXPECT_EQ(naLista,
              (QStringList{QStringLiteral("7891 1"), QStringLiteral("7891 1"), QStringLiteral("7892 2")}));
    // One unit of rice is left, priced again: 21.90 less the discount's share of 3.33.
    ASSERT_EQ(arrozFica.size(), 1u);
    EXPECT_EQ(arrozFica[0].first, 1);
    // The discount kept is 10.00 x 1/3 = 3.333, cut to 3.33, and 21.90 - 3.33 = 18.57.
    EXPECT_EQ(arrozFica[0].second, M("18.57"));
}

// Reading a code and removing nothing, or removing with an empty list, leaves the sale as it was.
TEST_P(ComandosEditor, RemoveByCodeCancelledOrEmptyChangesNothing) {
    const std::int64_t cafe = produto(QStringLiteral("Café torrado 500g"));
    executa(QStringLiteral("UPDATE Produto SET Codigo = :c WHERE ID = :i"),
            {{"c", Variant(QStringLiteral("7891"))}, {"i", Variant(cafe)}});
    // Also tells the two dialogs apart: it is empty until the first one refuses to remove, and the
    // second then takes the other path. If the first did not refuse, it would stay empty and the
    // check after the editor would fail.
    QString vazio;
    double fica = 0;
    editor([&] { venda(); },
           [&](TFrmME2 &e) {
               lanca(e, cafe, 2, "4.50");
               e.findChild<QAction *>(QStringLiteral("cmRemItensCodBar"))->trigger();
               e.findChild<QAction *>(QStringLiteral("cmRemItensCodBar"))->trigger();
               fica = e.ME()->Itens().QuantProduto(cafe);
           },
           [&](BaseDialog &d) {
               auto *f = qobject_cast<TfbRemoveItens *>(&d);
               ASSERT_NE(f, nullptr);
               if (vazio.isEmpty()) {
                   try {
                       f->Remover();
                   } catch (const std::exception &ex) {
                       vazio = QString::fromUtf8(ex.what());
                   }
                   return;
               }
               f->edCodigo->setText(QStringLiteral("7891"));
               f->LeCodigo();
               EXPECT_EQ(f->Lista().size(), 1u);
               // The code has been queued by now, so cancelling has something to throw away; the
               // sale must still hold both units.
               f->btnCancelar->click();
           });
    EXPECT_EQ(vazio, QStringLiteral("Nenhum item relacionado para ser deletado."));
    EXPECT_EQ(fica, 2);
}

// Alt+F10 opens the price lookup over the active products: a brand's name finds its products, quotes and "%"
// are plain letters, and the price shows with a comma and two decimals.
TEST_P(ComandosEditor, AltF10OpensThePriceLookupAndThenTheItemEdit) {
    FormatoBrasil formato;
    const std::int64_t cafe = produto(QStringLiteral("Café torrado 500g"));
    const std::int64_t leite = produto(QStringLiteral("Leite integral"));
    const std::int64_t velho = produto(QStringLiteral("Café antigo"));
    const Guid marca = Guid::create();
    executa(QStringLiteral("INSERT INTO Marca (UID, Nome) VALUES (:u, :n)"),
            {{"u", Variant(marca.toString())}, {"n", Variant(QStringLiteral("Serra Azul"))}});
    // The brand is linked to the milk only, and neither its name nor its code contains "serra", so
    // a hit for that word can come only from the brand.
    executa(QStringLiteral(
                "UPDATE Produto SET Codigo = :c, Preco = :p, Marca = :m, EstoqueAtual = 3.5 WHERE ID = :i"),
            {{"c", Variant(QStringLiteral("AB'1"))},
             {"p", Variant(M("1234.50"))},
             {"m", Variant(marca.toString())},
             {"i", Variant(leite)}});
    executa(QStringLiteral("UPDATE Produto SET Codigo = :c, Preco = :p WHERE ID = :i"),
            {{"c", Variant(QStringLiteral("1001"))}, {"p", Variant(M("12.37"))}, {"i", Variant(cafe)}});
    executa(QStringLiteral("UPDATE Produto SET Inativo = :s WHERE ID = :i"),
            {{"s", Variant(true)}, {"i", Variant(velho)}});
    QStringList vistos;
    QString preco, estoque;
    int todos = -1;
    programa.mensagens.clear();
    editor([&] { venda(); }, [&](TFrmME2 &e) { QTest::keyClick(&e, Qt::Key_F10, Qt::AltModifier); },
           [&](BaseDialog &d) {
               auto *f = qobject_cast<TFProdutoPesquisa *>(&d);
               ASSERT_NE(f, nullptr) << d.metaObject()->className();
               // Counted before anything is typed: the list opens with the active products already
               // in it.
               todos = int(f->Dados().size());
               // "ab'" finds the code AB'1 in spite of the case and the quote, "%" finds nothing
               // because it is no wildcard, and "CAFÉ" finds the lower-case "Café" with its
               // accent. The inactive "Café antigo" stays out of that last search as well.
               for (const char *busca : {"serra", "ab'", "%", "CAFÉ"}) {
                   f->edBusca->setText(QString::fromUtf8(busca));
                   QStringList achados;
                   for (const auto &l : f->Dados())
                       achados << l.Codigo;
                   vistos << QString::fromUtf8(busca) + QStringLiteral(": ") + achados.join(QLatin1Char(','));
               }
               f->edBusca->setText(QStringLiteral("serra"));
               // Return shows the found product's price and stock and stays on the first page; F2
               // then moves to the second.
               QTest::keyClick(f->edBusca, Qt::Key_Return);
               preco = f->lbPreco->text();
               estoque = f->lbEstoque->text();
               EXPECT_EQ(f->Paginas->currentIndex(), 0);
               QTest::keyClick(f->edBusca, Qt::Key_F2);
               EXPECT_EQ(f->Paginas->currentIndex(), 1);
           });
    EXPECT_EQ(todos, 2) << "the inactive product stays out";
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("serra: AB'1"), QStringLiteral("ab': AB'1"),
                                   QStringLiteral("%: "), QStringLiteral("CAFÉ: 1001")}));
    // The price has no thousands separator, 1234,50, and the stock keeps the point, 3.5, even with
    // the Brazilian format active.
    EXPECT_EQ(preco, QStringLiteral("R$ 1234,50"));
    EXPECT_EQ(estoque, QStringLiteral("3.5"));
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(QLatin1Char('|')).toStdString();
}

// A sale with a discount and freight as docs/ shows it, with the dialogs (written when QZ_TELAS names a
// folder).
TEST_P(ComandosEditor, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Only one backend writes the pictures, because the file names are fixed and a second run
    // would overwrite them.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    FormatoBrasil formato;
    const std::int64_t cafe = produto(QStringLiteral("Café torrado 500g"));
    const std::int64_t leite = produto(QStringLiteral("Leite integral 1L"));
    const std::int64_t queijo = produto(QStringLiteral("Queijo minas frescal kg"));
    editor([&] { venda(); },
           [&](TFrmME2 &e) {
               e.resize(1024, 640);
               lanca(e, cafe, 2, "18.90");
               lanca(e, leite, 6, "4.79");
               lanca(e, queijo, 1, "31.19");
               // As the delivery dialog leaves a sale with a fee.
               e.ME()->SetEntregar(true);
               e.ME()->SetFrete(M("8.50"));
               // The discount dialog opens and is confirmed within this call, so the picture of
               // the sale taken below already includes it. The items come to 37.80 + 28.74 + 31.19
               // = 97.73.
               e.cmDesc->trigger();
               QTest::qWait(100);
               EXPECT_TRUE(e.grab().toImage().save(pasta + QStringLiteral("/sale-discount-freight.png")));
               auto *l = qobject_cast<TFrmIME_Prod *>(e.ME()->Itens().GetItem(0)->_Ref.get());
               l->SelectThis();
               QTest::keyClick(&e, Qt::Key_F10);
           },
           [&](BaseDialog &d) {
               if (auto *f = qobject_cast<TFrmEditDesc *>(&d)) {
                   f->edPerc->setFocus();
                   f->edPerc->selectAll();
                   QTest::keyClicks(f->edPerc, QStringLiteral("10"));
                   QTest::qWait(50);
                   EXPECT_TRUE(f->grab().toImage().save(pasta + QStringLiteral("/discount-dialog.png")));
                   QTest::keyClick(f, Qt::Key_F2);
               } else if (auto *o = qobject_cast<TFrmObsItem *>(&d)) {
                   // This dialog is only photographed: no F2 follows, so the 5 % typed here is not
                   // confirmed.
                   o->edPerc->setFocus();
                   o->edPerc->selectAll();
                   QTest::keyClicks(o->edPerc, QStringLiteral("5"));
                   QTest::qWait(50);
                   EXPECT_TRUE(o->grab().toImage().save(pasta + QStringLiteral("/item-edit-dialog.png")));
               }
           });
}

TEST_P(ComandosEditor, TheItemPanelReadsAndSetsTheSupplierOfAPurchaseOrReturnThroughTheEditor) {
    // A return line picks the purchase it returns, and that purchase's supplier becomes the transaction's.
    for (const int tipo : {int(ttCompra), int(ttDevFornecedor)}) {
        SCOPED_TRACE(tipo);
        std::uint32_t lido = 0;
        std::int32_t gravado = 0;
        // The transaction starts with 7 and the panel must read that number; the callback then
        // sends 9, and the editor must write it back to the transaction. Two different numbers,
        // both unlike the starting zeros, show that each direction really works.
        TqzMovEst me;
        me.SetTipo(tipo);
        me.CriaUID();
        me.SetCliente(7);
        editor([&] { TFrmME2::EditarTran(true, me, true); },
               [&](TFrmME2 &e) {
                   auto *pan = qobject_cast<TFrmPanVendaProd3 *>(e.PanAddProd());
                   ASSERT_NE(pan, nullptr);
                   lido = pan->Fornecedor();
                   ASSERT_TRUE(pan->OnSetFornecedor);
                   pan->OnSetFornecedor(9);
                   gravado = e.ME()->Cliente();
               });
        EXPECT_EQ(lido, 7u);
        EXPECT_EQ(gravado, 9);
    }
}

// Each test runs once per database, and GetParam tells it which one it has.
INSTANTIATE_TEST_SUITE_P(Backends, ComandosEditor, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
