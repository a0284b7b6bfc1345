// The drawer and scale option pages over a real store: what this terminal's row holds shows in the controls,
// OK stores the controls back in the row (read back from the row), the drawer page's two refusals, and the
// stored drawer command sent to the drawer's printer as one raw job.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "FilaImpressaoTeste.h"
#include "OpcoesTerminalLoja.h"
#include "platform/widgets/BaseDialog.h"
#include "printing/ImpressoraTexto.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaFrmConfig_Balanca.h"
#include "printing/qzaFrmConfig_Gaveta.h"
#include "shell/qzaFrmOpcoes.h"

namespace qz::test {
namespace {

// Each test writes option text to the store, opens one page through editaPagina, works its
// controls from a dialog driver, and then checks the stored lines with temLinha. The shared
// gRecibo() object carries the settings between store and page, so it has to be loaded again
// before a page is expected to show what an earlier one saved.
class OpcoesGavetaBalanca : public OpcoesTerminalLoja {
protected:
    void SetUp() override {
        OpcoesTerminalLoja::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it is
        // checked here before the store is used.
        if (HasFatalFailure() || IsSkipped()) return;
        gRecibo().Load();
    }
    void TearDown() override {
        // The driver that editaPagina installs refers to its parameter acao, which ends with that
        // call. It is removed before the base class tears down, so no later dialog can run it.
        qz::widgets::BaseDialog::setDriver({});
        OpcoesTerminalLoja::TearDown();
    }
    void gravaOpcoes(const QString &linhas) {
        gRecibo().setText(linhas);
        ASSERT_TRUE(gRecibo().Save());
    }
    // The page alone, as the lists open it: the action runs once it is shown; true when it saved.
    template <typename P> bool editaPagina(const std::function<void(P &)> &acao) {
        qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
            auto *p = dynamic_cast<P *>(&d);
            ASSERT_NE(p, nullptr) << d.objectName().toStdString();
            acao(*p);
        });
        return TFrmOpcoes::Editar(QStringLiteral("Opções"), {ClasseOpcao<P>()}, false);
    }
    // Reads the stored lines afresh on each call and wants a whole line to match, so
    // "mostrargaveta=1" is not satisfied by a longer line. On failure it prints everything that
    // was stored.
    bool temLinha(const QString &l) {
        const QStringList linhas = linhasGravadas();
        const bool tem = linhas.contains(l);
        EXPECT_TRUE(tem) << l.toStdString() << " in " << linhas.join(u'|').toStdString();
        return tem;
    }
};

TEST_P(OpcoesGavetaBalanca, DrawerPageStoresItsThreeSettingsAndTheCommandOpensTheDrawerInOneRawJob) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    gravaOpcoes(QStringLiteral("mostrargaveta=0\r\n"));
    const bool salvou = editaPagina<TFrmConfig_Gaveta>([&](TFrmConfig_Gaveta &p) {
        EXPECT_EQ(p.windowTitle(), "Abertura da gaveta de dinheiro");
        EXPECT_EQ(p.cbMostrarGaveta->text(),
                  "1. Permitir abertura da gaveta de dinheiro sem realizar venda.");
        EXPECT_EQ(p.lbImpressora->text(), "2. Impressora onde a gaveta está conectada:");
        EXPECT_EQ(p.lbComando->text(), "3. Comando para abrir a gaveta:");
        // The stored text has no command, so the page shows the default one.
        EXPECT_EQ(p.edComando->text(), "#27,#118,#140");
        EXPECT_FALSE(p.cbImpressoras->isEnabled());
        EXPECT_FALSE(p.edComando->isEnabled());
        EXPECT_GE(p.cbImpressoras->findText(fila.nome()), 0);
        // Filling the controls from the settings, defaults included, must not count as an edit.
        EXPECT_FALSE(p.Alterou()) << "nothing changed yet";

        // Ticked: a printer and a command are needed; the page stays open with nothing stored.
        p.cbMostrarGaveta->setChecked(true);
        EXPECT_TRUE(p.cbImpressoras->isEnabled());
        // Each entry puts the page in one refused state and gives the message expected for it. The
        // second selects a valid printer first, so that the command is the one thing lacking, and
        // its three spaces show that a blank command counts as empty.
        const std::pair<std::function<void()>, const char *> recusas[] = {
            {[&] { p.cbImpressoras->setCurrentIndex(-1); },
             "É necessário informar a impressora onde a gaveta está conectada"},
            {[&] {
                 p.cbImpressoras->setCurrentIndex(p.cbImpressoras->findText(fila.nome()));
                 p.edComando->setText(QStringLiteral("   "));
             },
             "É necessário informar o comando a ser enviado para a impressora para que ela faça a abertura "
             "da "
             "gaveta. Faça contato com a Pellum para saber qual é o comando correto para seu modelo de "
             "impressora."}};
        for (const auto &[prepara, mensagem] : recusas) {
            prepara();
            // Cleared on each round, so the comparison below proves that exactly one message came
            // from this click.
            programa.mensagens.clear();
            p.btnOk->click();
            EXPECT_TRUE(p.isVisible());
            EXPECT_EQ(programa.mensagens, QStringList{QString::fromUtf8(mensagem)});
            EXPECT_FALSE(linhasGravadas().contains(QStringLiteral("mostrargaveta=1")));
        }
        // The spaces around #112 are deliberate: the text is stored as typed, and they are ignored
        // when it is turned into bytes.
        p.edComando->setText(QStringLiteral("#27, #112 ,#0,#25,#250"));
        p.btnOk->click();
    });
    EXPECT_TRUE(salvou);
    temLinha(QStringLiteral("mostrargaveta=1"));
    temLinha(QStringLiteral("imp_gaveta=") + fila.nome());
    temLinha(QStringLiteral("cmd_abregaveta=#27, #112 ,#0,#25,#250"));

    // The stored command: five bytes in one job; "#A" and "A" as bytes too, and no bytes no job.
    TqzConfigRecibo lida;
    // Built from the stored text, so the bytes sent below depend on what was saved and not on the
    // state of the page.
    lida.setText(opcoesGravadas());
    AbreGaveta(lida);
    // "#A" has no number after the mark and becomes byte 0, while a plain "A" is sent as the
    // character itself: 00 41.
    lida.SetCmdAbreGaveta(QStringLiteral("#A,A"));
    AbreGaveta(lida);
    lida.SetCmdAbreGaveta(QStringLiteral(" "));
    AbreGaveta(lida);
    ASSERT_TRUE(fila.esperaTrabalhos(2));
    // The blank command must not produce a job, so waiting for a third one has to fail. The wait
    // gives a late job time to appear before the list is compared.
    EXPECT_FALSE(fila.esperaTrabalhos(3, 1000));
    // #27, #112, #0, #25 and #250 become 1b 70 00 19 fa. Both arrays need explicit lengths because
    // they contain NUL, and "\x00" is split from "A" because A is a hex digit and would be read as
    // part of the escape.
    EXPECT_EQ(fila.trabalhos(), (QList<QByteArray>{QByteArray("\x1b\x70\x00\x19\xfa", 5), QByteArray("\x00"
                                                                                                     "A",
                                                                                                     2)}));

    // Stored again as shown: unchanged, and unticked it keeps the printer and command without asking.
    gRecibo().Load();
    EXPECT_TRUE(editaPagina<TFrmConfig_Gaveta>([&](TFrmConfig_Gaveta &p) {
        EXPECT_TRUE(p.cbMostrarGaveta->isChecked());
        EXPECT_EQ(p.cbImpressoras->currentText(), fila.nome());
        EXPECT_FALSE(p.Alterou());
        p.cbMostrarGaveta->setChecked(false);
        // With the box unticked an empty command is accepted, so this OK must close the page
        // without the refusal seen earlier.
        p.edComando->clear();
        p.btnOk->click();
    }));
    temLinha(QStringLiteral("imp_gaveta=") + fila.nome());
    temLinha(QStringLiteral("mostrargaveta=0"));
}

TEST_P(OpcoesGavetaBalanca, ScalePageShowsElginByItsNameAndStoresTheModelAndLineSettings) {
    // Parity, stop bits and handshake are stored as numbers and shown as names: 2 is "even", 2 is
    // "s2" and 3 is "DTR/DSR". The model has both a number and a name, because number 2 alone does
    // not tell Elgin from Toledo.
    gravaOpcoes(
        QStringLiteral("balativo=1\r\nBalModelo=2\r\nbalNome=Elgin\r\nbalporta=COM4\r\nbalbaud=4800\r\n"
                       "BalDataBits=7\r\nBalParity=2\r\nBalStop=2\r\nBalHandShake=3\r\n"));
    const bool salvou = editaPagina<TfrmConfig_Balanca>([&](TfrmConfig_Balanca &p) {
        EXPECT_EQ(p.windowTitle(), "Configurar Balança");
        EXPECT_EQ(p.cbBalAtivo->text(), "1. Ativar comunicação direta com balança no caixa.");
        EXPECT_EQ(p.lbModelo->text(), "2. Balança:");
        EXPECT_EQ(p.lbHandShake->text(), "8. Handshaking:");
        EXPECT_EQ(p.cbModelo->count(), 19);
        EXPECT_EQ(p.cbModelo->currentText(), "Elgin");
        EXPECT_EQ(p.cbPorta->currentText(), "COM4");
        EXPECT_EQ(p.cbBaud->currentText(), "4800");
        EXPECT_EQ(p.cbDataBits->currentText(), "7");
        EXPECT_EQ(p.cbParity->currentText(), "even");
        EXPECT_EQ(p.cbStop->currentText(), "s2");
        EXPECT_EQ(p.cbHandShake->currentText(), "DTR/DSR");
        EXPECT_FALSE(p.Alterou());
        // Toledo shares number 2 with Elgin, so a change check that compared numbers alone would
        // miss this edit.
        p.cbModelo->setCurrentText(QStringLiteral("Toledo"));
        EXPECT_TRUE(p.Alterou()) << "same model number, another name";
        p.cbModelo->setCurrentText(QStringLiteral("Toledo2090"));
        p.cbPorta->setCurrentText(QStringLiteral("COM10"));
        p.cbBaud->setCurrentText(QStringLiteral("57600"));
        p.cbParity->setCurrentIndex(0);
        // Unticking disables the other controls, but their values must still be stored on OK, as
        // the checks for COM10 and 57600 below show.
        p.cbBalAtivo->setChecked(false);
        EXPECT_FALSE(p.cbModelo->isEnabled());
        EXPECT_FALSE(p.cbHandShake->isEnabled());
        p.btnOk->click();
    });
    EXPECT_TRUE(salvou);
    // Covers edited and untouched settings together: data bits, stop bits and handshake were not
    // changed and must come back as 7, 2 and 3.
    for (const char *l : {"balativo=0", "BalModelo=3", "balNome=Toledo2090", "balporta=COM10",
                          "balbaud=57600", "BalDataBits=7", "BalParity=0", "BalStop=2", "BalHandShake=3"})
        temLinha(QString::fromLatin1(l));

    // Elgin is stored as model 2 with its name.
    gRecibo().Load();
    EXPECT_TRUE(editaPagina<TfrmConfig_Balanca>([&](TfrmConfig_Balanca &p) {
        EXPECT_EQ(p.cbModelo->currentText(), "Toledo2090");
        // The scale was stored as inactive, yet a choice made in the model list from code is still
        // saved.
        p.cbModelo->setCurrentText(QStringLiteral("Elgin"));
        p.btnOk->click();
    }));
    temLinha(QStringLiteral("BalModelo=2"));
    temLinha(QStringLiteral("balNome=Elgin"));
}

// Runs each TEST_P above once, against SQLite. Another DbKind added to the values would repeat
// them all on that store, with dbKindName supplying the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Backends, OpcoesGavetaBalanca, ::testing::Values(DbKind::Sqlite), dbKindName);

} // namespace
} // namespace qz::test
