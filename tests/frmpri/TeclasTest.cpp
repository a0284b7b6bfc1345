// The global keys of the running main window: F8 in any window (or, with "ignoraf8", only in the main
// window), Alt then F11 for a visible drawer command, Alt+F12, F10 and Ctrl+L.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>

#include "AdminTeste.h"
#include "objects/qzLocalIni.h"
#include "shell/FrmPri.h"
#include "shell/FrmSuporteDB.h"
#include "shell/GanchosPri.h"
#include "support/FakeHttpServer.h"
#include "support/FakeServices.h"

namespace qz::test {
namespace {

// Sends key events to the running program and reads their effect from hook counters and from the
// lists urls, mensagens and reinicios. Hooks, service addresses and ini lines are set before
// iniciaAtePasso9. The keys go to the central widget, or to a separate dialog, and not to the main
// window itself, so the program has to catch them wherever the focus is. Support runs in the
// background, so those checks wait for SuporteEmAndamento to turn false before counting addresses.
class Teclas : public AdminTeste {
protected:
    QWidget *janela() { return prog->FrmPri()->centralWidget(); }
};

TEST_F(Teclas, F8OpensSupportFromAnyWindowUnlessIgnoraf8LimitsItToTheMainWindow) {
    struct Caso {
        // The two counts are the addresses opened by one F8 in the dialog and by one F8 in the
        // main window.
        const char *ignoraf8;
        int noDialogo, naJanela;
    };
    // The help site and its session service answer on loopback; the session service answers slowly.
    FakeHttpServer servicos;
    servicos.routeSequence(QStringLiteral("/service/qel_session/incoming_webhook/create_session"),
                           {[] {
                                // The first F8 meets a session service that fails after 1.5 s and
                                // must still open one address. The delay exceeds the one second
                                // allowed for the key, so a blocking request would be noticed.
                                FakeReply r = FakeReply::text(QStringLiteral("erro"), 500);
                                r.delayMs = 1500;
                                return r;
                            }(),
                            FakeReply::text(QStringLiteral("ok"))});
    pointServicesAt(home.path(), servicos.baseUrl());
    // With "s" the dialog's F8 opens nothing while the main window's still opens one address; with
    // an empty value both open one.
    for (const Caso &c : {Caso{"", 1, 1}, Caso{"s", 0, 1}}) {
        SCOPED_TRACE(c.ignoraf8);
        iniExtra = {QStringLiteral("ignoraf8=%1").arg(QLatin1String(c.ignoraf8))};
        passos.clear();
        iniciaAtePasso9();
        TFrmPri &f = *prog->FrmPri();
        // Has no parent, so it stands for a window unrelated to the main one.
        QDialog dlg;
        dlg.show();
        urls.clear();
        QElapsedTimer t;
        t.start();
        QTest::keyClick(&dlg, Qt::Key_F8);
        // The key returns at once: the session is asked for off the interface thread.
        EXPECT_LT(t.elapsed(), 1000);
        ASSERT_TRUE(espera([&] { return !f.SuporteEmAndamento(); }, 10000));
        // Gives a late or unwanted address time to arrive; when F8 is ignored, the wait above ends
        // at once.
        pausa(50);
        EXPECT_EQ(urls.size(), c.noDialogo);
        urls.clear();
        QTest::keyClick(janela(), Qt::Key_F8);
        ASSERT_TRUE(espera([&] { return !f.SuporteEmAndamento(); }, 10000));
        pausa(50);
        // An ASSERT, because the next line reads the first entry and an empty list has none.
        ASSERT_EQ(urls.size(), c.naJanela);
        EXPECT_TRUE(urls.at(0).startsWith(servicos.baseUrl())) << urls.at(0).toStdString();
        // Ends the program so that the next round starts it again with its own ignoraf8 value.
        encerra();
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
}

TEST_F(Teclas, F8WithoutASupportAddressSaysSoAndOpensNothing) {
    iniciaAtePasso9();
    QTest::keyClick(janela(), Qt::Key_F8);
    pausa(100);
    EXPECT_FALSE(prog->FrmPri()->SuporteEmAndamento());
    EXPECT_TRUE(urls.isEmpty()) << urls.join(u'|').toStdString();
    EXPECT_EQ(mensagens,
              QStringList{"O endereço do Suporte Técnico Online não está configurado neste computador."});
}

TEST_F(Teclas, AltThenF11OpensAVisibleDrawerOnceAndAHiddenOneNever) {
    bool disponivel = false;
    int aberturas = 0;
    // Captures the flag by reference, so the test can make the drawer available while the program
    // is running.
    GanchosPri().GavetaDisponivel = [&] { return disponivel; };
    GanchosPri().AbreGaveta = [&] { ++aberturas; };
    iniciaAtePasso9();
    TFrmPri &f = *prog->FrmPri();
    QTest::keyClick(janela(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(janela(), Qt::Key_F11);
    EXPECT_EQ(aberturas, 0);
    // Still armed: once the command shows, F11 alone opens the drawer, then disarms.
    disponivel = true;
    // Changing the flag alone does not show the command; this call makes the window evaluate its
    // commands again.
    f.AtualizaDireitos();
    QTest::keyClick(janela(), Qt::Key_F11);
    EXPECT_EQ(aberturas, 1);
    QTest::keyClick(janela(), Qt::Key_F11);
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
}

TEST_F(Teclas, AltF12AndF10ReachTheirScreensAndCtrlLLogsOffAndRestarts) {
    int pesquisa = 0;
    GanchosPri().ProcuraProduto = [&] { ++pesquisa; };
    iniciaAtePasso9();
    QTest::keyClick(janela(), Qt::Key_F12, Qt::AltModifier);
    // F12 without Alt serves as a control: it may add neither a search nor a second support window
    // to the counts below.
    QTest::keyClick(janela(), Qt::Key_F12);
    QTest::keyClick(janela(), Qt::Key_F10);
    // The second Alt+F12 brings the same window back.
    QTest::keyClick(janela(), Qt::Key_F12, Qt::AltModifier);
    int janelas = 0;
    // Hidden top-level widgets are listed too, so a second instance would be counted even if it
    // were not showing.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmSuporteDB *>(w)) ++janelas;
    EXPECT_EQ(janelas, 1);
    ASSERT_NE(TFrmSuporteDB::Instancia(), nullptr);
    EXPECT_TRUE(TFrmSuporteDB::Instancia()->isVisible());
    EXPECT_TRUE(TFrmSuporteDB::Instancia()->panLogin->isVisible());
    // Removes the support window before the logoff below, so that only the main window's own
    // closing is observed.
    delete TFrmSuporteDB::Instancia();
    EXPECT_EQ(pesquisa, 1);
    // The extra Shift must keep the shortcut from matching; only plain Ctrl+L logs off.
    QTest::keyClick(janela(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(reinicios.isEmpty());
    QTest::keyClick(janela(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(reinicios.size(), 1);
    // The word afterlogoff comes first, followed by the home folder, so the restarted program
    // works on the same data.
    EXPECT_TRUE(reinicios.at(0).startsWith(QStringLiteral("afterlogoff --home ")));
    EXPECT_TRUE(espera([this] { return terminou > 0; }));
}

} // namespace
} // namespace qz::test
