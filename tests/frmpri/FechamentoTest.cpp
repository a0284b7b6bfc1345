// The two-pass close with the docking layout, and the end of the program when the store server goes away.
#include <csignal>
#include <stdexcept>

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include "AdminTeste.h"
#include "objects/ErroVeltrin.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/FrmPri.h"
#include "shell/GanchosPri.h"

namespace qz::test {
namespace {

class Fechamento : public AdminTeste {
protected:
    QDockWidget *atalhos() { return prog->FrmPri()->findChild<QDockWidget *>(QStringLiteral("bdcAtalhos")); }
};

TEST_F(Fechamento, TheFirstPassWritesTheLayoutAndTheSecondStartRestoresItAboveVersion249) {
    iniciaAtePasso9();
    TFrmPri &f = *prog->FrmPri();
    ASSERT_NE(atalhos(), nullptr);
    EXPECT_EQ(f.dockWidgetArea(atalhos()), Qt::LeftDockWidgetArea);
    f.addDockWidget(Qt::RightDockWidgetArea, atalhos());
    f.close();
    // First pass: the layout is written and the window stays, closing again 100 ms later.
    EXPECT_TRUE(QFile::exists(arquivoLayout()));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(terminou, 0);
    ASSERT_TRUE(espera([this] { return terminou > 0; }, 3000));
    EXPECT_FALSE(f.isVisible());
    encerra();

    struct Caso {
        int versao;
        Qt::DockWidgetArea area;
    };
    for (const Caso &c : {Caso{249, Qt::LeftDockWidgetArea}, Caso{500, Qt::RightDockWidgetArea}}) {
        SCOPED_TRACE(c.versao);
        GanchosPri().VersaoAtual = [&c] { return c.versao; };
        passos.clear();
        terminou = 0;
        iniciaAtePasso9();
        EXPECT_EQ(prog->FrmPri()->dockWidgetArea(atalhos()), c.area);
        EXPECT_EQ(prog->FrmPri()->LayoutCarregado(), c.versao > 249);
        encerra();
    }
}

TEST_F(Fechamento, TheKeepAliveEndsTheProgramWhenTheServerStopsAndNoBoxIsLeftWaiting) {
    iniciaAtePasso9();
    server.signal(SIGTERM);
    ASSERT_TRUE(espera([this] { return terminou > 0; }, 20000)) << mensagens.join(u'|').toStdString();
    EXPECT_TRUE(
        mensagens.contains(QStringLiteral("A conexão com o servidor foi perdida. O VuzUruzi será fechado.")))
        << mensagens.join(u'|').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(mensagensTemporarias.contains(
        QStringLiteral("A conexão com o servidor foi perdida. O VuzUruzi será fechado.")))
        << "the lost-connection box closes by itself";
    EXPECT_FALSE(prog->Dados()->CM().Ativo());
    // The session was gone when the window closed: no layout.
    EXPECT_FALSE(QFile::exists(arquivoLayout()));
}

// Nobody answers the lost-connection box: it stays on screen while the main window goes, for its 10 s, and
// the program ends when it closes.
TEST_F(Fechamento, TheLostConnectionBoxStaysItsTenSecondsThenTheProgramEnds) {
    qz::widgets::setMessageAnswerer([this](const qz::widgets::MessageRequest &r) {
        mensagens << r.text;
        if (r.autoCloseMs <= 0) return qz::widgets::MessageAnswer::Ok;
        mensagensTemporarias << r.text;
        return qz::widgets::showMessageBox(r);
    });
    iniciaAtePasso9();
    TFrmPri &f = *prog->FrmPri();
    QElapsedTimer relogio;
    qint64 apareceu = -1, terminouEm = -1;
    bool visivelAos5s = false, janelaFechadaAos5s = false;
    // The box runs its own loop: what happens meanwhile is watched from inside it.
    QTimer vigia;
    vigia.setInterval(50);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QMessageBox *caixa = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMessageBox *>(w); m && m->isVisible()) caixa = m;
        if (caixa && apareceu < 0) apareceu = relogio.elapsed();
        if (apareceu >= 0 && relogio.elapsed() - apareceu >= 5000 && relogio.elapsed() - apareceu < 5200) {
            visivelAos5s = caixa != nullptr;
            janelaFechadaAos5s = !f.isVisible();
        }
        if (terminou > 0 && terminouEm < 0) terminouEm = relogio.elapsed();
    });
    relogio.start();
    vigia.start();
    server.signal(SIGKILL);
    ASSERT_TRUE(espera([&] { return terminou > 0; }, 30000)) << mensagens.join(u'|').toStdString();
    pausa(100);
    ASSERT_GE(apareceu, 0) << "the box was never on screen";
    EXPECT_TRUE(visivelAos5s) << "the box went before its time";
    EXPECT_TRUE(janelaFechadaAos5s) << "the main window closes while the box shows";
    ASSERT_GE(terminouEm, 0);
    EXPECT_GE(terminouEm - apareceu, 9000) << "the program ended under the box";
    EXPECT_LE(terminouEm - apareceu, 12000);
    EXPECT_EQ(terminou, 1);
    EXPECT_TRUE(mensagensTemporarias.contains(
        QStringLiteral("A conexão com o servidor foi perdida. O VuzUruzi será fechado.")))
        << mensagens.join(u'|').toStdString();
}

TEST_F(Fechamento, AnUncaughtTransportFailureEndsTheSessionOnlyWhenTheServerIsGone) {
    iniciaAtePasso9();
    TFrmPri &f = *prog->FrmPri();
    // The link still answers: the error is shown and the program goes on.
    f.AEException(EErroVeltrin(58));
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens.at(0).startsWith(QStringLiteral("Erro Qel (58)"))) << mensagens.at(0).toStdString();
    EXPECT_TRUE(prog->Dados()->CM().Ativo());
    mensagens.clear();
    server.signal(SIGKILL);
    server.waitExit(5000);
    f.AEException(EErroVeltrin(58));
    EXPECT_EQ(mensagens, QStringList{"A conexão com o servidor foi perdida. O VuzUruzi será fechado."});
    EXPECT_FALSE(prog->Dados()->CM().Ativo());
    ASSERT_TRUE(espera([this] { return terminou > 0; }, 5000));
    // While closing, errors are no longer shown.
    f.AEException(std::runtime_error("tarde demais"));
    EXPECT_EQ(mensagens.size(), 1);
}

} // namespace
} // namespace qz::test
