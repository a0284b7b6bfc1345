// The receipt option pages over a real store: what this terminal's row holds shows in the controls, OK stores
// the controls back in the row, and the cases where OK must not close (no template, a row the store cannot
// write) or must not work (a user who is not an administrator). The printer list is the private print
// server's, with a queue of the test's own.
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QScrollBar>

#include <QScrollArea>

#include <QScreen>

#include "FilaImpressaoTeste.h"
#include "OpcoesTerminalLoja.h"
#include "base/TermID.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzLocalIni.h"
#include "objects/qzUsuario.h"
#include "platform/db/Query.h"
#include "platform/widgets/BaseDialog.h"
#include "printing/PerfilImpressora.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaFrmConfigRec.h"
#include "printing/qzaFrmConfigRec_Serial.h"
#include "shell/dmImagens.h"
#include "shell/qzaDocEdit.h"
#include "shell/qzaFrmOpcoes.h"

namespace qz::test {
namespace {

template <typename W> W *filhoConfigRec(QWidget &pai, const char *nome) {
    auto *w = pai.findChild<W *>(QLatin1String(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

class FrmConfigRec : public OpcoesTerminalLoja {
protected:
    void SetUp() override {
        OpcoesTerminalLoja::SetUp();
        // A fatal failure or a skip inside the base SetUp ends only that function, so this one has
        // to look for it. Without the return the lines below would go on with a store that may not
        // have been opened.
        if (HasFatalFailure() || IsSkipped()) return;
        // Tests replace the whole parameters text, so it is kept here and TearDown puts it back.
        parametros = ConfigGlobal().GetParameters();
        gRecibo().Load();
        opcoesIniciais = opcoesGravadas();
    }
    void TearDown() override {
        // The driver goes first: the lambdas set by the tests refer to locals of a test body that
        // has ended by now. The parameters and the outrasimp entry would otherwise carry over into
        // the next test.
        qz::widgets::BaseDialog::setDriver({});
        ConfigGlobal().SetParameters(parametros);
        IniLocal().remove(QStringLiteral("outrasimp"));
        OpcoesTerminalLoja::TearDown();
    }
    // The terminal's options replaced by these lines, in its row and in memory.
    void gravaOpcoes(const QString &linhas) {
        gRecibo().setText(linhas);
        ASSERT_TRUE(gRecibo().Save());
        // The baseline is taken again after each write, so a later "nothing stored" check compares
        // with these lines and not with what SetUp found.
        opcoesIniciais = opcoesGravadas();
    }
    // A delivered template of the type: UID and name.
    std::pair<QString, QString> modelo(int tipo) {
        // The order by ID makes a type with several templates give the same one at each call, so
        // the name checked on the page belongs to the UID written in the row.
        db::Query q = consulta(*db, QStringLiteral("select UID, Nome from Doc where Tipo = :t order by ID"),
                               {{"t", Variant(tipo)}});
        // No template of the type gives two empty strings; an empty UID is the sign of that for
        // the caller.
        if (q.isEmpty()) return {};
        return {q.field(0).asString(), q.field(1).asString()};
    }
    // The page alone, as the lists open it: the action runs once it is shown; true when it saved.
    bool editaPagina(const TClasseOpcao &classe, const std::function<void(TFrmConfigRec_Venda &)> &acao) {
        // The driver runs for whichever BaseDialog opens and stays set until it is replaced or
        // cleared. An action that returns without OK having closed the page ends in an unsaved
        // page, which is what the tests expecting false rely on.
        qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
            // The order and debt pages pass this cast too, so one action signature serves every
            // page type.
            auto *p = dynamic_cast<TFrmConfigRec_Venda *>(&d);
            ASSERT_NE(p, nullptr) << d.objectName().toStdString();
            acao(*p);
        });
        return TFrmOpcoes::Editar(QStringLiteral("Opções"), {classe}, false);
    }

    QString parametros;
    // The row's text as last set up, against which the tests compare when OK or Esc must leave the
    // row alone.
    QString opcoesIniciais;
};

// Each case runs the full round: options written for one type, the page opened on them, controls
// read, some changed, OK clicked, and the row read again. The last check covers changed and
// unchanged lines alike, since OK must not lose what the page did not touch.
TEST_P(FrmConfigRec, EachPageShowsItsTypesOptionsAndOkStoresTheChangedControlsInTheTerminalRow) {
    // The queue comes before the options because the row written below names it and the page has
    // to find that name in its list.
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    struct Caso {
        TClasseOpcao classe;
        std::uint8_t tipo;
        const char *titulo;
        // Added to the keys that belong to one type: the sale uses imprimir_rec, the order
        // imprimir_rec6 and the debt page imprimir_rec3.
        const char *sufixo;
        bool debitoCC; // the pages that do not show the debt format leave it as stored
    };
    const Caso casos[] = {
        {ClasseOpcao<TFrmConfigRec_Venda>(), 0, "1. Imprimir comprovante de VENDA", "", true},
        {ClasseOpcao<TFrmConfigRec_Pedido>(), 6, "1. Imprimir PEDIDO", "6", true},
        {ClasseOpcao<TFrmConfigRec_PgDebito>(), 3, "1. Imprimir comprovante de PAGAMENTO DE DÉBITO", "3",
         false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.tipo));
        // With DebitoCC=S the debt page swaps its template for the format, as the next test shows.
        // Its case here therefore runs with empty parameters, while the other two must keep the
        // template even with the setting on.
        ConfigGlobal().SetParameters(c.debitoCC ? QStringLiteral("DebitoCC=S") : QString());
        const auto [uid, nome] = modelo(c.tipo);
        ASSERT_FALSE(uid.isEmpty());
        const QString s = QString::fromLatin1(c.sufixo);
        // The call with three arguments fills all the places in one pass, so a % inside a queue
        // name or UID is not taken for another place. For type 6 it gives imprimir_rec6=1,
        // imp_auto6=1 and modelo6 with the UID; porta and the keys after it have no suffix and are
        // shared by the pages.
        gravaOpcoes(QStringLiteral("imprimir_rec%1=1\r\nimp_auto%1=1\r\nimpressora%1=%2\r\nmodelo%1=%3\r\n"
                                   "porta=3\r\ncortarpapel=0\r\nlargurabobina=48\r\nsaltofimrecibo=2\r\n"
                                   "relcxbobina=1\r\n")
                        .arg(s, fila.nome(), uid));
        const bool salvou = editaPagina(c.classe, [&](TFrmConfigRec_Venda &p) {
            EXPECT_EQ(p.TipoDoc(), c.tipo);
            EXPECT_EQ(p.windowTitle(), "Configurar Impressão");
            EXPECT_EQ(p.cbImprimir->text(), QString::fromUtf8(c.titulo));
            EXPECT_EQ(p.cbAutoPrint->text(), "2. Imprimir automaticamente");
            EXPECT_EQ(p.lbImpressora->text(), "3. Impressora:");
            EXPECT_EQ(p.lbModelo->text(), "4. Modelo (layout) do comprovante");
            EXPECT_TRUE(p.cbImprimir->isChecked());
            EXPECT_TRUE(p.cbAutoPrint->isChecked());
            EXPECT_EQ(p.cbImpressoras->currentText(), fila.nome());
            EXPECT_EQ(p.edModelo->text(), nome);
            EXPECT_EQ(p.edModelo->Tipo(), c.tipo);
            EXPECT_TRUE(p.edModelo->isVisible());
            EXPECT_FALSE(p.rbBobina->isVisible());
            EXPECT_TRUE(p.btnConfig->isVisible());
            // The serial settings are a form of their own, reached through the page. It already
            // holds the row's values although it has not been opened.
            EXPECT_EQ(p.Serial()->cbRecPorta->currentText(), "3");
            EXPECT_FALSE(p.Serial()->CortaFolha());
            EXPECT_EQ(p.Serial()->edRecLargura->value(), 48);
            EXPECT_EQ(p.Serial()->edRecSalto->value(), 2);
            EXPECT_FALSE(p.btnOk->isEnabled()) << "nothing changed yet";

            // Printing off disables what only matters when it prints.
            p.cbImprimir->setChecked(false);
            EXPECT_FALSE(p.cbAutoPrint->isEnabled());
            EXPECT_FALSE(p.cbImpressoras->isEnabled());
            EXPECT_FALSE(p.edModelo->isEnabled());
            EXPECT_TRUE(p.btnOk->isEnabled());
            // A change is judged by comparing with what is stored, not by whether a control was
            // touched: ticked, unticked and ticked again counts as none, and OK goes back to
            // disabled.
            p.cbImprimir->setChecked(true);
            EXPECT_FALSE(p.btnOk->isEnabled()) << "back as stored";

            // Each new value differs from the stored one (porta 3 to 5, largurabobina 48 to 42,
            // saltofimrecibo 2 to 4), so a line that OK failed to write shows up in the check
            // after it.
            p.cbAutoPrint->setChecked(false);
            p.Serial()->cbRecPorta->setCurrentText(QStringLiteral("5"));
            p.Serial()->SetCortaFolha(true);
            p.Serial()->edRecLargura->setValue(42);
            p.Serial()->edRecSalto->setValue(4);
            EXPECT_TRUE(p.Alterou());
            p.btnOk->click();
        });
        EXPECT_TRUE(salvou);
        const QStringList linhas = linhasGravadas();
        // imprimir_rec, impressora and modelo were left as they were and must still be there.
        // relcxbobina=1 must survive too, though these pages hide the control for it.
        for (const QString &l :
             {QStringLiteral("imprimir_rec%1=1").arg(s), QStringLiteral("imp_auto%1=0").arg(s),
              QStringLiteral("impressora%1=%2").arg(s, fila.nome()),
              QStringLiteral("modelo%1=%2").arg(s, uid), QStringLiteral("porta=5"),
              QStringLiteral("cortarpapel=1"), QStringLiteral("largurabobina=42"),
              QStringLiteral("saltofimrecibo=4"), QStringLiteral("relcxbobina=1")})
            EXPECT_TRUE(linhas.contains(l)) << l.toStdString() << " in " << linhas.join(u'|').toStdString();
    }
}

TEST_P(FrmConfigRec, TheDebtPageOfAStoreWithCurrentAccountsEditsTheFormatAndNeedsNoTemplate) {
    ConfigGlobal().SetParameters(QStringLiteral("DebitoCC=S"));
    // The row has no modelo3 line, so an OK that still asked for a template on this page would
    // fail here. relcxbobina=0 is what makes rbFolha the checked choice at first.
    gravaOpcoes(QStringLiteral("imprimir_rec3=0\r\nrelcxbobina=0\r\n"));
    const bool salvou = editaPagina(ClasseOpcao<TFrmConfigRec_PgDebito>(), [](TFrmConfigRec_Venda &p) {
        EXPECT_EQ(p.cbImprimir->text(), "1. Imprimir comprovante da Conta do Cliente");
        EXPECT_FALSE(p.edModelo->isVisible());
        EXPECT_FALSE(p.lbModelo->isVisible());
        EXPECT_TRUE(p.lbFormato->isVisible());
        EXPECT_EQ(p.lbFormato->text(), "4. Formato:");
        EXPECT_TRUE(p.rbFolha->isChecked());
        // The underline marks the chosen format, so it has to move together with the check.
        EXPECT_TRUE(p.rbFolha->font().underline());
        EXPECT_FALSE(p.rbBobina->font().underline());
        // Printing is turned on with no template stored. On the sale page the same step makes OK
        // refuse, as the next test shows.
        p.cbImprimir->setChecked(true);
        p.rbBobina->setChecked(true);
        EXPECT_TRUE(p.rbBobina->font().underline());
        EXPECT_FALSE(p.rbFolha->font().underline());
        p.btnOk->click();
    });
    EXPECT_TRUE(salvou);
    const QStringList linhas = linhasGravadas();
    EXPECT_TRUE(linhas.contains(QStringLiteral("imprimir_rec3=1"))) << linhas.join(u'|').toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("relcxbobina=1")));
}

TEST_P(FrmConfigRec, OkStaysOpenWithNothingStoredWhenATemplateIsMissingOrTheRowCannotBeWritten) {
    const auto [uid, nome] = modelo(0);
    ASSERT_FALSE(uid.isEmpty());
    struct Caso {
        const char *nome;
        // Whether the row gets a template. Without one OK stops at the template check; with one it
        // gets as far as writing the row.
        bool comModelo;
        // Whether the terminal's row is deleted after the options were set up, so that the write
        // itself has nothing to go to.
        bool semLinha;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"no template", false, false, "É necessário selecionar um modelo/layout de impressão"},
        {"no terminal row", true, true, "Não foi possível gravar as opções de impressão deste terminal."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A store that keeps debts on the current account still needs the sale's template.
        ConfigGlobal().SetParameters(QStringLiteral("DebitoCC=S"));
        // Printing starts off so that ticking it is a change, which is what enables OK.
        gravaOpcoes(QStringLiteral("imprimir_rec=0\r\nrelcxbobina=1\r\n") +
                    (c.comModelo ? QStringLiteral("modelo=") + uid + QStringLiteral("\r\n") : QString()));
        // Taken after the setup and before the page opens. A refused OK must leave the options in
        // memory equal to this text, not half changed.
        const QString naMemoria = gRecibo().text();
        // The row can go only after gravaOpcoes, whose own Save needs it.
        if (c.semLinha)
            executa(QStringLiteral("delete from Terminal where TermID = :t"),
                    {{"t", Variant(TermIDAtual())}});
        // The messages are compared as a whole list, so one left from the previous case would make
        // this one fail.
        programa.mensagens.clear();
        bool abertaDepois = false;
        const bool salvou = editaPagina(ClasseOpcao<TFrmConfigRec_Venda>(), [&](TFrmConfigRec_Venda &p) {
            p.cbImprimir->setChecked(true);
            ASSERT_TRUE(p.btnOk->isEnabled());
            p.btnOk->click();
            // Read inside the action, because the page is no longer showing once editaPagina has
            // returned.
            abertaDepois = p.isVisible();
            // Memory kept what the row keeps, so the change is still one and OK can try again.
            EXPECT_TRUE(p.Alterou());
        });
        EXPECT_FALSE(salvou);
        EXPECT_TRUE(abertaDepois);
        // Exactly one message is expected: the template check and the failed write must not both
        // speak.
        EXPECT_EQ(programa.mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(gRecibo().text(), naMemoria);
        // With the row deleted there is nothing to read, so an empty text also shows that OK did
        // not create the row again.
        EXPECT_EQ(opcoesGravadas(), c.semLinha ? QString() : opcoesIniciais);
    }
}

TEST_P(FrmConfigRec, TheSerialEntryNeedsTheLocalSettingAndAStoredPrinterNotInTheListCountsAsAChange) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    struct Caso {
        const char *outrasimp;
        QString guardada;
        bool oferecida;
        bool mostrada; // else the list's first entry shows
    };
    // The serial entry is offered for "s" and for "S" but not for an empty value or "N", so the
    // case of the letter does not matter. The last case stores the queue's name in capitals, which
    // must still find the queue in the list.
    const Caso casos[] = {
        {"", ImpressoraSerialNome(), false, false},
        {"s", ImpressoraSerialNome(), true, true},
        {"N", ImpressoraSerialNome(), false, false},
        {"S", QStringLiteral("Impressora Removida"), true, false},
        {"", fila.nome().toUpper(), false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.outrasimp) + " / " + c.guardada.toStdString());
        // Set before the page is created, so that its printer list is built with this value.
        IniLocal().setValue(QStringLiteral("outrasimp"), QString::fromLatin1(c.outrasimp));
        gravaOpcoes(QStringLiteral("impressora=") + c.guardada + QStringLiteral("\r\n"));
        editaPagina(ClasseOpcao<TFrmConfigRec_Venda>(), [&](TFrmConfigRec_Venda &p) {
            const int serial = p.cbImpressoras->findText(ImpressoraSerialNome());
            EXPECT_EQ(serial >= 0, c.oferecida);
            if (c.oferecida) {
                // The position counts from 0: with two installed printers the list has 3 entries
                // and the serial one is at 2.
                EXPECT_EQ(serial, p.cbImpressoras->count() - 1) << "after the installed ones";
            }
            EXPECT_GE(p.cbImpressoras->findText(fila.nome()), 0);
            if (c.mostrada) {
                EXPECT_EQ(p.cbImpressoras->currentText().toUpper(), c.guardada.toUpper());
            } else {
                // A stored name that is not in the list falls back to the first entry. The page
                // then differs from the row before anyone touches it, and OK is enabled at once.
                EXPECT_EQ(p.cbImpressoras->currentIndex(), 0);
                EXPECT_NE(p.cbImpressoras->currentText(), c.guardada);
            }
            // The name as the print system spells it is a change too: OK stores that spelling.
            const bool mudou = p.cbImpressoras->currentText() != c.guardada;
            EXPECT_EQ(p.Alterou(), mudou);
            EXPECT_EQ(p.btnOk->isEnabled(), mudou);
        });
        EXPECT_EQ(opcoesGravadas(), opcoesIniciais) << "Esc stores nothing";
    }
}

TEST_P(FrmConfigRec, ANonAdministratorMayChangeTheControlsButOkStaysDisabled) {
    {
        TqzUsuario ana;
        ana.SetUsername(QStringLiteral("ana"));
        ana.SetNome(QStringLiteral("Ana"));
        // This line is given to the user and OK must still stay disabled, so it does not stand in
        // for being an administrator.
        ana.SetDireitos(QStringLiteral("22=S\r\n"));
        // The user has to be saved before the login below, while the session that may create users
        // is still the current one.
        dados->CM().SalvaAlteracoesObj(ana, true);
    }
    entraNaLojaComo(dados, QStringLiteral("ana"));
    // The session has changed, so the options and the baseline are read again under the new user.
    gRecibo().Load();
    opcoesIniciais = opcoesGravadas();
    const bool salvou = editaPagina(ClasseOpcao<TFrmConfigRec_Pedido>(), [](TFrmConfigRec_Venda &p) {
        // Turned over, not set to a fixed value, so it is a change whatever the row holds.
        p.cbImprimir->setChecked(!p.cbImprimir->isChecked());
        EXPECT_TRUE(p.Alterou());
        EXPECT_FALSE(p.btnOk->isEnabled());
        // Qt ignores click() on a disabled button; the page still being open confirms that nothing
        // ran.
        p.btnOk->click();
        EXPECT_TRUE(p.isVisible());
    });
    EXPECT_FALSE(salvou);
    EXPECT_EQ(opcoesGravadas(), opcoesIniciais);
}

TEST_P(FrmConfigRec, InTheOptionsDialogThePagesNumberInTurnAndOneOkStoresEachPagesType) {
    const auto [uid6, nome6] = modelo(6);
    ASSERT_FALSE(uid6.isEmpty());
    // A template is needed only where printing is on. The sale and debt pages stay off and pass
    // without one; the order page is turned on below, so its modelo6 must be there.
    gravaOpcoes(QStringLiteral("imprimir_rec=0\r\nimprimir_rec3=0\r\nimprimir_rec6=0\r\nmodelo6=") + uid6 +
                QStringLiteral("\r\n"));
    qz::widgets::BaseDialog::setDriver([](qz::widgets::BaseDialog &d) {
        // With several classes the dialog that opens is the options window holding the pages, not
        // a page. That is why this test sets its own driver: the cast in editaPagina would fail
        // here.
        auto &dlg = static_cast<TFrmOpcoes &>(d);
        ASSERT_EQ(dlg.Frms().size(), 3u);
        // The pages stand in the order in which their classes are given to Editar below.
        auto pagina = [&](size_t i) { return static_cast<TFrmConfigRec_Venda *>(dlg.Frms()[i]); };
        EXPECT_EQ(pagina(0)->cbImprimir->text(), "1. Imprimir comprovante de VENDA");
        EXPECT_EQ(pagina(1)->cbImprimir->text(), "5. Imprimir comprovante de PAGAMENTO DE DÉBITO");
        // Each page takes four numbers: the sale has 1 to 4, the debt page 5 to 8 and the order 9
        // to 12, so the template of the third page is 12.
        EXPECT_EQ(pagina(2)->lbModelo->text(), "12. Modelo (layout) do comprovante");
        // Opened as wide as its pages, whole on the screen.
        EXPECT_FALSE(dlg.SB->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(dlg.screen()->availableGeometry().contains(dlg.frameGeometry()))
            << dlg.frameGeometry().width() << "x" << dlg.frameGeometry().height();
        // The changes are made on two different pages, and the third is left alone. One OK must
        // bring both into the same row without a page writing back old values of another type.
        pagina(2)->cbImprimir->setChecked(true);
        pagina(1)->cbAutoPrint->setChecked(false);
        dlg.btnOk->click();
    });
    EXPECT_TRUE(TFrmOpcoes::Editar(QStringLiteral("Opções para Vendas"),
                                   {ClasseOpcao<TFrmConfigRec_Venda>(), ClasseOpcao<TFrmConfigRec_PgDebito>(),
                                    ClasseOpcao<TFrmConfigRec_Pedido>()},
                                   false));
    const QStringList linhas = linhasGravadas();
    for (const char *l : {"imprimir_rec=0", "imprimir_rec6=1", "imp_auto3=0"})
        EXPECT_TRUE(linhas.contains(QString::fromLatin1(l)))
            << l << " in " << linhas.join(u'|').toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("modelo6=") + uid6));
}

// The commands of a text printer are chosen on the page: ESC/POS writes that printer's section of the
// profile file, "Padrão" puts the defaults back; the serial settings open from the page's button.
TEST_P(FrmConfigRec, ThePrinterCommandsAndTheSerialSettingsAreSetFromThePage) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    const auto [uid, nome] = modelo(0);
    gravaOpcoes(
        QStringLiteral("imprimir_rec=1\r\nimpressora=%1\r\nmodelo=%2\r\nporta=1\r\nsaltofimrecibo=0\r\n")
            .arg(fila.nome(), uid));
    // The device of a port is kept in the local settings under COM and the port number, apart from
    // the terminal's row in the store.
    IniLocal().setValue(QStringLiteral("COM2"), QStringLiteral("/dev/ttyS1"));
    // TearDown does not know this entry. The guard removes it even when an ASSERT leaves the test
    // early.
    const auto semPortas = qScopeGuard([] { IniLocal().remove(QStringLiteral("COM2")); });
    int serial = 0;
    // This driver runs twice, one run inside the other: clicking btnConfig opens the serial form
    // while the page's own run is still waiting. The first branch serves the inner form and
    // returns, so the count shows how often it opened.
    qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
        if (auto *s = qobject_cast<TFrmConfigRec_Serial *>(&d)) {
            ++serial;
            // The port is chosen before the device is read, since the device box follows the port:
            // port 2 brings what is stored under COM2.
            s->cbRecPorta->setCurrentText(QStringLiteral("2"));
            EXPECT_TRUE(s->cbDispositivo->isVisible());
            EXPECT_EQ(s->cbDispositivo->currentText(), QStringLiteral("/dev/ttyS1")) << "COM2 as stored";
            s->cbDispositivo->setCurrentText(QStringLiteral("/dev/serial/by-id/usb-Impressora_Cupom-if00"));
            s->SetCortaFolha(true);
            s->edRecSalto->setValue(5);
            // Closes the serial form; without it the click on btnConfig would not come back with
            // the new settings accepted.
            s->accept();
            return;
        }
        auto *p = dynamic_cast<TFrmConfigRec_Venda *>(&d);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->btnConfig->isVisible());
        EXPECT_EQ(p->cbPerfil->currentText(), QStringLiteral("Padrão"));
        EXPECT_FALSE(p->btnOk->isEnabled());
        // The entry at 1 is ESC/POS, as the check against TipoPerfil::EscPos further down
        // confirms.
        p->cbPerfil->setCurrentIndex(1);
        EXPECT_TRUE(p->btnOk->isEnabled());
        p->btnConfig->click();
        p->btnOk->click();
    });
    EXPECT_TRUE(TFrmOpcoes::Editar(QStringLiteral("Opções"), {ClasseOpcao<TFrmConfigRec_Venda>()}, false));
    qz::widgets::BaseDialog::setDriver({});
    EXPECT_EQ(serial, 1);
    EXPECT_EQ(IniLocal().value(QStringLiteral("COM2")),
              QStringLiteral("/dev/serial/by-id/usb-Impressora_Cupom-if00"));
    const QStringList linhas = linhasGravadas();
    for (const char *l : {"porta=2", "cortarpapel=1", "saltofimrecibo=5"})
        EXPECT_TRUE(linhas.contains(QString::fromLatin1(l)))
            << l << " in " << linhas.join(u'|').toStdString();
    QFile f(TPerfilImpressora::ArquivoPadrao());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read as raw bytes, so the checks below also cover the line ends and the exact
    // spelling of each entry.
    const QByteArray ini = f.readAll();
    f.close();
    for (const char *l : {"SetCodePage=27;116\r\n", "TabelaCaracteres=16\r\n", "Inicializar=27;64\r\n",
                          "AcionarCortePapel=29;86;1\r\n", "AbrirGaveta=27;112;0;25;250\r\n"})
        EXPECT_TRUE(ini.contains(l)) << l << " in " << ini.toStdString();
    // The printer's section must be the very first thing in the file, with its name in Latin-1.
    EXPECT_TRUE(ini.startsWith("[" + fila.nome().toLatin1() + "]\r\n")) << ini.toStdString();

    // Reopened, the page shows the choice; "Padrão" puts the defaults back. A device that is no path under
    // /dev keeps the page open with nothing stored.
    editaPagina(ClasseOpcao<TFrmConfigRec_Venda>(), [&](TFrmConfigRec_Venda &p) {
        EXPECT_EQ(p.cbPerfil->currentIndex(), 1);
        p.cbPerfil->setCurrentIndex(0);
        p.Serial()->cbDispositivo->setCurrentText(QStringLiteral("COM2"));
        EXPECT_TRUE(p.btnOk->isEnabled());
        p.btnOk->click();
        EXPECT_TRUE(p.isVisible());
        // Entry 0 is already chosen on the page, but the profile on disk is still the earlier one:
        // a refused device must stop OK before the profile is written.
        EXPECT_EQ(TPerfilImpressora::PerfilDe(fila.nome()), TipoPerfil::EscPos);
        // The stored path is put back, so the second OK has the profile as its remaining change
        // and goes through.
        p.Serial()->cbDispositivo->setCurrentText(
            QStringLiteral("/dev/serial/by-id/usb-Impressora_Cupom-if00"));
        p.btnOk->click();
    });
    // A new object reads the file again, so the values come from what was stored and not from the
    // page.
    TPerfilImpressora perfil;
    perfil.LePerfil(fila.nome());
    EXPECT_EQ(perfil.Codigos(QStringLiteral("AcionarCortePapel")), QByteArray("\x1b\x77"));
    EXPECT_EQ(perfil.Codigos(QStringLiteral("TabelaCaracteres")), QByteArray("\x08"));
    // ESC/POS had written 27;64 here and a longer entry for AbrirGaveta. Both being empty shows
    // that its values are gone, not merely covered for the cut.
    EXPECT_TRUE(perfil.Codigos(QStringLiteral("Inicializar")).isEmpty());
    EXPECT_TRUE(perfil.Codigos(QStringLiteral("AbrirGaveta")).isEmpty());
}

// The sale page and its serial settings, as docs/ shows them (written when QZ_TELAS names a folder).
TEST_P(FrmConfigRec, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // One database is enough: the second run would write the same two files again.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    // The pictures the build lays beside the programs.
    TdmImagens imagens(QFileInfo(QStringLiteral(QZ_QELSERV)).absolutePath() + QStringLiteral("/imagens"));
    const auto [uid, nome] = modelo(0);
    gravaOpcoes(QStringLiteral("imprimir_rec=1\r\nimp_auto=1\r\nimpressora=") + fila.nome() +
                QStringLiteral("\r\nmodelo=") + uid + QStringLiteral("\r\n"));
    editaPagina(ClasseOpcao<TFrmConfigRec_Venda>(), [&](TFrmConfigRec_Venda &p) {
        // Differs from the stored imp_auto=1, so OK appears enabled in the picture.
        p.cbAutoPrint->setChecked(false);
        // Lets the pending layout and paint events run, or the picture could catch the page half
        // laid out.
        QApplication::processEvents();
        EXPECT_TRUE(p.grab().save(QDir(pasta).filePath(QStringLiteral("receipt-options.png"))));
        TFrmConfigRec_Serial *s = p.Serial();
        // Shown with show() and not run as a dialog, so the code goes on and can take the picture,
        // then hide the form before the page ends.
        s->show();
        QApplication::processEvents();
        EXPECT_TRUE(s->grab().save(QDir(pasta).filePath(QStringLiteral("receipt-serial-options.png"))));
        s->hide();
    });
}

// Every test above runs once per database, with the database's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, FrmConfigRec, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
