// The transaction editor opened by the main data module's entry points against the real store server: each
// type in its own mode, and the recovery of a sale interrupted by a close.
#include <gtest/gtest.h>

#include <optional>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "FormatoLoja.h"
#include "ImprimeTexto.h"
#include "LojaAberta.h"
#include "PostingStore.h"
#include "TestDatabases.h"
#include "TestHelpers.h"
#include "base/qzDebugLog.h"
#include "objects/FormatSettings.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzRegistrosTransacao.h"
#include "objects/qzUsuario.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/GanchosVendas.h"
#include "sales/RegistraVendas.h"
#include "sales/panAlertaRecuperarVenda.h"
#include "sales/qzaFrmEditFunc.h"
#include "sales/qzaFrmIME_Prod.h"
#include "sales/qzaFrmIME_Root.h"
#include "sales/qzaFrmIME_Valor.h"
#include "sales/qzaFrmME2.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// What the editor showed.
struct Visto {
    // One reading of the editor, filled by abre. The -1 defaults are values an item count cannot
    // take, so an editor that was never read does not pass for an empty one. abre appends to
    // comandos and leaves escFecha alone when there are items, so a test that checks those fields
    // needs a fresh Visto for each opening.
    QString caption, titulo, preco;
    bool barraTitulo = false;
    int contato = -1;
    QStringList comandos;
    int itens = -1;
    bool aviso = false;
    QString avisoTexto;
    QString vendedor;
    bool gravar = false;
    bool escFecha = false;
};

// The recovery file lives outside the store, so the fixture deletes it on both sides of a test;
// otherwise lines left by one editor would turn up as items in the next one.
class EditorModos : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal assertion or a skip in the base SetUp only returns from that function, so it has
        // to be asked about here before anything relies on an open store.
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraVendas();
        ApagaArqTempItens();
    }
    void TearDown() override {
        // The driver installed by abre refers to that call's locals. Clearing it here covers the
        // case where an exception leaves abre before its own reset.
        BaseDialog::setDriver({});
        ApagaArqTempItens();
        LojaAberta::TearDown();
    }
    // Opens through aAbre, reads the editor once shown and closes it; the number of editors seen.
    int abre(const std::function<void()> &aAbre, Visto &v,
             const std::function<void(TFrmME2 &)> &aExtra = {}) {
        // The driver runs while aAbre is still inside the editor's opening call: it copies what is
        // on screen into v, lets aExtra act, tries Esc on an empty editor and then closes. Dialogs
        // of other classes are passed over and not counted, so the return value is the number of
        // sale editors alone.
        int vistos = 0;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmME2 *>(&d);
            if (!f) return;
            ++vistos;
            // The guard closes the editor on every way out of the driver, also when aExtra throws.
            // Without it the opening call would be left with an editor nobody closes. Fechar
            // therefore also runs after an Esc that has already hidden the window.
            struct Fecha {
                TFrmME2 *f;
                ~Fecha() { f->Fechar(); }
            } fecha{f};
            v.caption = f->windowTitle();
            // isVisible is true only when the panel and its parents are shown, so this reading
            // means something only once the editor is on screen.
            v.barraTitulo = f->panTopTitle->isVisible();
            v.titulo = f->lbMasterTitle->text();
            v.preco = f->LabelPreco();
            v.contato = f->TipoContato();
            // The order of this list is the order of the names in comandos, and the tests compare
            // the names as one joined string. A command added here must take the same place in the
            // expected lists.
            for (QAction *a : {f->cmCli, f->cmObsItem, f->cmConcluirDepois, f->cmDesc, f->cmEntrega,
                               f->cmOutDesp, f->cmCupom, f->cmNFe})
                if (a->isVisible()) v.comandos << a->objectName();
            // isHidden asks only whether the button itself was hidden, whatever the state of its
            // parents, unlike the isVisible test on the next command.
            if (!f->cmMenu3->isHidden()) v.comandos << QStringLiteral("cmMenu3");
            if (f->cmEsconder->isVisible()) v.comandos << QStringLiteral("cmEsconder");
            v.itens = f->ME()->Itens().Count();
            v.aviso = f->AlertaRecuperar() != nullptr;
            if (v.aviso) v.avisoTexto = f->AlertaRecuperar()->lbMensagem->text();
            v.vendedor = f->Func()->Username();
            v.gravar = f->cmGravar->isEnabled();
            if (aExtra) aExtra(*f);
            // The count is taken again because aExtra may have launched items. With items left the
            // Esc step is skipped and escFecha keeps its earlier value.
            if (f->ME()->Itens().Count() == 0) {
                QTest::keyClick(f, Qt::Key_Escape);
                v.escFecha = !f->isVisible();
            }
        });
        aAbre();
        BaseDialog::setDriver({});
        return vistos;
    }
};

TEST_P(EditorModos, EachTypeOpensFromTheDataModuleInItsMode) {
    abreCaixa();
    struct Caso {
        const char *nome;
        std::function<void(TDados &)> abre;
        const char *caption;
        bool barraTitulo;
        const char *titulo;
        const char *preco;
        int contato;
        QStringList comandos;
    };
    // Builds the opening call for a type that goes through NovoMovEst. The inner lambda takes tipo
    // by value because it is stored in the table and runs after novo has returned.
    const auto novo = [](int tipo) {
        return [tipo](TDados &d) { d.NovoMovEst(tipo, 0, false, false, 0, false); };
    };
    const Caso casos[] = {
        {"counter sale",
         [](TDados &d) {
             Guid g;
             d.NovaVenda(g, 0, false, false, 0);
         },
         "Venda",
         false,
         "Venda",
         "Preço:",
         0,
         {"cmCli", "cmObsItem", "cmConcluirDepois", "cmDesc", "cmEntrega", "cmMenu3", "cmEsconder"}},
        {"order",
         [](TDados &d) {
             // Only the third argument differs from the counter sale. With it true,
             // cmConcluirDepois, cmMenu3 and cmEsconder are absent from the expected commands.
             Guid g;
             d.NovaVenda(g, 0, true, false, 0);
         },
         "Venda",
         false,
         "Venda",
         "Preço:",
         0,
         {"cmCli", "cmObsItem", "cmDesc", "cmEntrega"}},
        {"purchase, opened on a built transaction",
         [](TDados &) {
             // This case does not use the data module: it sets the type and a UID on a local
             // transaction and hands that to the editor directly. The local has to live until
             // EditarTran returns, which it does because the driver closes the editor within that
             // call.
             TqzMovEst me;
             me.SetTipo(ttCompra);
             me.CriaUID();
             TFrmME2::EditarTran(true, me, true);
         },
         "Compra",
         true,
         "Compra",
         "Custo:",
         1,
         {"cmDesc"}},
        {"stock correction in",
         novo(ttAjusteMais),
         "Correção de Estoque - ENTRADA",
         true,
         "Ajuste de Estoque (Entrada)",
         "Preço:",
         1,
         {"cmDesc"}},
        {"stock correction out",
         novo(ttAjusteMenos),
         "Correção de Estoque - SAÍDA",
         true,
         "Ajuste de Estoque (Saída)",
         "Preço:",
         1,
         {"cmDesc"}},
        {"transfer out",
         novo(ttTransfSaida),
         "Transferência entre Lojas (Saída)",
         true,
         "Transferência entre Lojas (Saída)",
         "Custo:",
         2,
         {}},
        {"other exits",
         novo(ttOutrasSaidas),
         "Outras Saídas",
         true,
         "Outras Saídas",
         "Preço:",
         1,
         {"cmDesc", "cmEntrega", "cmOutDesp"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Visto v;
        EXPECT_EQ(abre([&] { c.abre(*dados); }, v), 1);
        EXPECT_EQ(v.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(v.barraTitulo, c.barraTitulo);
        // The title label is compared only where the title bar shows, so the titulo given for the
        // two sale cases is not checked.
        if (c.barraTitulo) {
            EXPECT_EQ(v.titulo, QString::fromUtf8(c.titulo));
        }
        EXPECT_EQ(v.preco, QString::fromUtf8(c.preco));
        EXPECT_EQ(v.contato, c.contato);
        // Joining makes both the set and the order count. For "other exits" the string must be
        // exactly "cmDesc cmEntrega cmOutDesp"; for the transfer out it must be empty.
        EXPECT_EQ(v.comandos.join(u' '), c.comandos.join(u' '));
        EXPECT_EQ(v.vendedor, QStringLiteral("admin"));
        EXPECT_TRUE(v.gravar);
        EXPECT_TRUE(v.escFecha) << "an editor without items closes on Esc";
    }
    // One count after the loop covers all seven openings, since a transaction stored by an earlier
    // case would still be in the table.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo IN (4, 5, 6, 7, 20, 30)")), 0)
        << "closing sends nothing";
}

TEST_P(EditorModos, ANewSaleRecoversTheGoodLinesOfTheTempFileWhichGoesOnClose) {
    abreCaixa();
    const std::int64_t arroz = produto(QStringLiteral("Arroz 5kg"));
    const std::int64_t feijao = produto(QStringLiteral("Feijão 1kg"));
    // Creating the product and then deleting it gives a well-formed ID with no row behind it,
    // which is a different failure from the unreadable "abc" below.
    executa(QStringLiteral("DELETE FROM Produto WHERE ID = :id"), {{"id", Variant(feijao)}});
    const QByteArray a = QByteArray::number(arroz);
    const QByteArray f = QByteArray::number(feijao);
    struct Caso {
        const char *nome;
        QByteArray texto;
        int itens;
        bool aviso;
    };
    // A line has eight fields split by semicolons, starting with product, quantity, unit price and
    // total. In the second case "abc" is no product, the next line has three fields, "x" is no
    // quantity and the last has 2 in its seventh field; only 2 x 10.99 = 21.98 survives. The third
    // case recovers nothing, yet the notice is still expected.
    const Caso casos[] = {
        {"one good line, one deleted product",
         a + ";2;10.99;21.98;0;0;0;0\r\n" + f + ";1;5.00;5.00;0;0;0;1\r\n", 1, true},
        {"damaged lines skipped",
         "abc;1;1;1;0;0;0;0\r\n" + a + ";1;2\r\n" + a + ";x;1;1;0;0;0;0\r\n" + a +
             ";2;10.99;21.98;0;0;0;0\r\n" + a + ";1;1;1;0;0;2;0\r\n",
         1, true},
        {"huge file not read", QByteArray(2 * 1024 * 1024, 'x'), 0, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The file must be in place before the editor opens, because the recovery happens during
        // the opening.
        writeFile(ArqTempItens(), c.texto);
        Visto v;
        QString item;
        // The reasons for ignored lines are read from the debug log further down, so logging has
        // to be on while the editor opens.
        SetDebugLigado(true);
        EXPECT_EQ(abre(
                      [&] {
                          Guid g;
                          dados->NovaVenda(g, 0, false, false, 0);
                      },
                      v,
                      [&](TFrmME2 &e) {
                          // The huge file leaves the list empty, and GetItem(0) needs an item. The
                          // count itself is checked after the editor closes.
                          if (e.ME()->Itens().Count() != 1) return;
                          const TqzItemMovEst *it = e.ME()->Itens().GetItem(0);
                          // Gives, for example, "<id> Arroz 5kg x2 10.99 21.98", so one comparison
                          // covers the product, its description, the quantity and both amounts.
                          item = QStringLiteral("%1 %2 x%3 %4 %5")
                                     .arg(it->imProduto)
                                     .arg(it->imProdutoDescr)
                                     .arg(it->imQuant)
                                     .arg(it->imUnitario.toString(2), it->imTotalSemDesc.toString(2));
                          EXPECT_EQ(e.ME()->TotalBruto(), M("21.98"));
                      }),
                  1);
        SetDebugLigado(false);
        EXPECT_EQ(v.itens, c.itens);
        EXPECT_EQ(v.aviso, c.aviso);
        EXPECT_EQ(v.avisoTexto,
                  QStringLiteral("O sistema recuperou uma venda que estava em andamento ao ser fechado."));
        if (c.itens == 1) {
            EXPECT_EQ(item, QStringLiteral("%1 Arroz 5kg x2 10.99 21.98").arg(arroz));
        }
        EXPECT_FALSE(QFile::exists(ArqTempItens())) << "the file goes when the editor closes";
    }
    // The log files are joined into one text, so the checks do not depend on which file an entry
    // went to.
    QString log;
    for (const QFileInfo &fi : QDir(DebugLogFolder()).entryInfoList(QDir::Files))
        log += QString::fromUtf8(readFile(fi.filePath()));
    EXPECT_TRUE(log.contains(QStringLiteral("ItensME.temp ignorado: linha 1: produto inválido")));
    EXPECT_TRUE(log.contains(QStringLiteral("ItensME.temp ignorado: linha 2: 3 campos em vez de 8")));
    EXPECT_TRUE(log.contains(QStringLiteral("ItensME.temp ignorado: arquivo com 2097152 bytes não lido")));

    // A redemption ignores the file; so does any type but a sale.
    for (const bool resgate : {true, false}) {
        SCOPED_TRACE(resgate ? "redemption" : "stock correction");
        // This line is the one recovered in the cases above, so zero items here means that the
        // file was ignored and not that its content was refused. It is written again for each
        // round.
        writeFile(ArqTempItens(), a + ";2;10.99;21.98;0;0;0;0\r\n");
        Visto v;
        abre(
            [&] {
                Guid g;
                if (resgate)
                    dados->NovaVenda(g, 0, false, true, 0);
                else
                    dados->NovoMovEst(ttAjusteMenos, 0, false, false, 0, false);
            },
            v);
        EXPECT_EQ(v.itens, 0);
        EXPECT_FALSE(v.aviso);
    }
}

TEST_P(EditorModos, LaunchedItemsShowInTheirLinesAndTheSalespersonFollowsRight74) {
    abreCaixa();
    IniLocal().setValue(QStringLiteral("tutomode"), QStringLiteral("1"));
    // Held in an optional so that the Brazilian format can be ended by reset before the second
    // half of the test, not at the end of the scope.
    std::optional<FormatoBrasil> formato(std::in_place);
    const std::int64_t cafe = produto(QStringLiteral("Café torrado 500g"));
    const std::int64_t leite = produto(QStringLiteral("Leite integral 1L"));
    const std::int64_t queijo = produto(QStringLiteral("Queijo minas frescal kg"));
    // The cheese is sold as 0.734, so the product is first marked as one that may be sold in
    // fractions.
    executa(QStringLiteral("UPDATE Produto SET PermiteVendaFracionada = :s WHERE ID = :id"),
            {{"s", Variant(true)}, {"id", Variant(queijo)}});
    Visto v;
    QStringList linhas;
    QString total;
    abre(
        [&] {
            Guid g;
            dados->NovaVenda(g, 0, false, false, 0);
        },
        v,
        [&](TFrmME2 &e) {
            // The line total is passed in with the quantity and unit price. For the cheese 0.734 x
            // 42.50 is 31.195, and the caller gives 31.19.
            const auto lanca = [&](std::int64_t prod, double quant, const char *unit, const char *tot) {
                TParamProdAdd p;
                p.aProdID = std::uint32_t(prod);
                p.aQuant = quant;
                p.aValorUnit = M(unit);
                p.aTotal = M(tot);
                e.LancaItem(p);
            };
            lanca(cafe, 2, "18.90", "37.80");
            lanca(leite, 6, "4.79", "28.74");
            lanca(queijo, 0.734, "42.50", "31.19");
            // Runs the event loop for 150 ms, so that pending work on the new lines can finish
            // before their labels are read.
            QTest::qWait(150);
            for (int i = 0; i < e.ME()->Itens().Count(); ++i) {
                // Each item reaches its line on screen through _Ref. The left label reads like "2
                // x  R$ 3,15", and the section up to the first space keeps just the quantity.
                auto *l = qobject_cast<TFrmIME_Prod *>(e.ME()->Itens().GetItem(i)->_Ref.get());
                linhas << l->lbProd->text() + QStringLiteral(" | ") + l->lbTextoL->text().section(u' ', 0, 0);
            }
            total = e.Root()->FTotalProd->lbTextoL->text();
            // Esc does not throw away a new sale with items.
            QTest::keyClick(&e, Qt::Key_Escape);
            // Esc is tried here because abre skips its own Esc step when the editor holds items;
            // its guard closes the window afterwards.
            EXPECT_TRUE(e.isVisible());
            // Each launch rewrote the recovery file, kit children aside.
            EXPECT_EQ(QString::fromLatin1(readFile(ArqTempItens())).count(QStringLiteral("\r\n")), 3);
            // The picture is written only when QZ_SCREENSHOT holds a file name; unset or empty,
            // the step does nothing.
            if (const QByteArray destino = qgetenv("QZ_SCREENSHOT"); !destino.isEmpty()) {
                EXPECT_TRUE(e.grab().toImage().save(QString::fromLocal8Bit(destino)));
            }
        });
    IniLocal().setValue(QStringLiteral("tutomode"), QString());
    formato.reset();
    EXPECT_EQ(linhas,
              (QStringList{QStringLiteral("Café torrado 500g | 2"), QStringLiteral("Leite integral 1L | 6"),
                           QStringLiteral("Queijo minas frescal kg | 0,734")}));
    // The quantities add up to 2 + 6 + 0.734 = 8.734, while the label is expected to show the
    // whole number 9.
    EXPECT_EQ(total, QStringLiteral("3 Itens (Qtd: 9)"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 4")), 0);

    // Without right 74 (granted unless denied) the salesperson already set stays.
    TqzUsuario ana;
    ana.SetUsername(QStringLiteral("ana"));
    ana.SetNome(QStringLiteral("Ana Lima"));
    ana.SetDireitos(QStringLiteral("74=N\r\n"));
    dados->CM().SalvaAlteracoesObj(ana, true);
    // The user has to be saved with the denied right before entering under that name, since the
    // next editor is opened as her.
    entraNaLojaComo(dados, QStringLiteral("ana"));
    QString recusa;
    abre([&] { dados->NovoMovEst(ttAjusteMais, 0, false, false, 0, false); }, v,
         [&](TFrmME2 &e) {
             EXPECT_EQ(e.Func()->lbNome->text(), QStringLiteral("Ana Lima (F6)"));
             // The refusal is caught inside the driver, so it does not travel up through the
             // editor's opening call. If nothing were thrown, recusa would stay empty and the
             // comparison below would fail.
             try {
                 e.Func()->Pesquisa(false);
             } catch (const std::exception &ex) {
                 recusa = QString::fromUtf8(ex.what());
             }
         });
    EXPECT_EQ(recusa, QStringLiteral("Você não tem permissão para alterar essa informação"));
}

TEST_P(EditorModos, AStoredSaleOpensWithItsItemsAndIsReadOnlyOutsideItsRegister) {
    FormatoBrasil formato;
    abreCaixa();
    const std::int64_t a = produto(QStringLiteral("Caneta azul"));
    const std::int64_t b = produto(QStringLiteral("Caderno 96 folhas"));
    // The amounts must agree: 2 x 3.15 + 1 x 10.05 = 16.35, paid in full in cash.
    auto venda = makeSale({{a, 2, M("3.15")}, {b, 1, M("10.05")}}, {{EspecieDinheiro, M("16.35")}});
    dados->CM().SalvaMovEst(*venda);
    const std::int32_t id =
        valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(venda->UID())}}).toInt();
    // Taken after the sale is stored and before any editor opens, as the base for the unchanged
    // check in both rounds.
    const QString antes = dumpTables(*db, {QStringLiteral("Tran"), QStringLiteral("MovEst")});
    for (const bool outroCaixa : {false, true}) {
        SCOPED_TRACE(outroCaixa ? "another register" : "this register");
        const std::int32_t caixa = dados->Estado.CaixaAberto;
        // Moving the open register's number by 100 makes the stored sale belong to a different
        // one, with no second session needed. The real number is put back before the checks and
        // the next round.
        if (outroCaixa) dados->Estado.CaixaAberto = caixa + 100;
        Visto v;
        QStringList linhas;
        QString total;
        abre([&] { dados->EditarTran(id, true); }, v,
             [&](TFrmME2 &e) {
                 EXPECT_FALSE(e.Novo());
                 for (int i = 0; i < e.ME()->Itens().Count(); ++i) {
                     auto *l = qobject_cast<TFrmIME_Prod *>(e.ME()->Itens().GetItem(i)->_Ref.get());
                     linhas << l->lbProd->text() + QStringLiteral(" | ") + l->lbTextoL->text() +
                                   QStringLiteral(" | ") + l->lbTextoR->text();
                 }
                 total = e.Root()->FTotalProd->lbTextoR->text();
             });
        dados->Estado.CaixaAberto = caixa;
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("Caneta azul | 2  x  R$ 3,15 | R$ 6,30"),
                                       QStringLiteral("Caderno 96 folhas | 1  x  R$ 10,05 | R$ 10,05")}));
        EXPECT_EQ(total, QStringLiteral("R$ 16,35"));
        // The items and totals are expected to look the same in both rounds; only the save command
        // tells a read-only sale from an editable one.
        EXPECT_EQ(v.gravar, !outroCaixa);
        EXPECT_EQ(v.caption, QStringLiteral("Venda"));
        EXPECT_EQ(dumpTables(*db, {QStringLiteral("Tran"), QStringLiteral("MovEst")}), antes)
            << "closing without concluding stores nothing";
    }
}

TEST_P(EditorModos, ATransferFromAnXMLOpensItsWizardOnceShown) {
    // Answers the purchase mode question in place of its dialog. Returning true accepts mode 1,
    // after which the transaction is expected to report ViaXML.
    DialogosDados().TFrmModoCompra_ObtemOpcao = [](std::uint8_t &modo, const QString &, bool, bool) {
        modo = 1;
        return true;
    };
    for (const bool comAssistente : {false, true}) {
        SCOPED_TRACE(comAssistente ? "wizard built" : "no wizard yet");
        // A notice left from the round without a wizard would end the wait below at once and break
        // the empty check in the second round.
        programa.mensagens.clear();
        TFrmME2 *chamado = nullptr;
        // An empty function stands for a program without the wizard, where a message is expected
        // instead. The other branch captures chamado, a local of this round, so the hook must not
        // be called after the round ends.
        GanchosVendas().AbreXMLCompra =
            comAssistente ? [&](TFrmME2 &e) { chamado = &e; } : std::function<void(TFrmME2 &)>();
        Visto v;
        TFrmME2 *aberto = nullptr;
        abre([&] { dados->NovoMovEst(ttTransfEntrada, 0, false, false, 0, false); }, v,
             [&](TFrmME2 &e) {
                 aberto = &e;
                 EXPECT_TRUE(e.ME()->ViaXML());
                 // The call comes some time after the editor is shown, so the wait takes up to
                 // three seconds for either outcome. It has to happen here, before abre closes the
                 // editor.
                 EXPECT_TRUE(espera([&] { return chamado || !programa.mensagens.isEmpty(); }, 3000));
             });
        if (comAssistente) {
            // Only the addresses are compared, since the editor has been closed by now and must
            // not be read through either pointer.
            EXPECT_EQ(chamado, aberto);
            EXPECT_TRUE(programa.mensagens.isEmpty());
        } else {
            EXPECT_EQ(programa.mensagens,
                      QStringList{QStringLiteral(
                          "A importação do XML da nota fiscal ainda não está disponível neste programa.")});
        }
    }
    // The hook is global and this fixture's TearDown does not reset it, so it is cleared here
    // before its captured locals go away.
    GanchosVendas().AbreXMLCompra = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Backends, EditorModos, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
