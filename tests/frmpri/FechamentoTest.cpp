// The two-pass close with the docking layout, and the program kept open while the store server is away.
#include <csignal>

#include <QApplication>
#include <QDockWidget>
#include <QFile>

#include "AdminTeste.h"
#include "objects/ErroVeltrin.h"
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

TEST_F(Fechamento, AStoppedServerLeavesTheWindowOpenWithoutABoxUntilItIsBack) {
    iniciaAtePasso9();
    TDados &d = *prog->Dados();
    server.signal(SIGTERM);
    ASSERT_TRUE(espera([&] { return d.EmReconexao(); }, 20000)) << mensagens.join(u'|').toStdString();
    ASSERT_TRUE(server.waitExit(20000).has_value());
    ASSERT_TRUE(espera([&] { return d.TentativasReconexao() >= 2; }, 20000));
    EXPECT_EQ(terminou, 0);
    EXPECT_TRUE(prog->FrmPri()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    ASSERT_TRUE(server.start({}, 1)) << server.logText().toStdString();
    ASSERT_TRUE(espera([&] { return !d.EmReconexao(); }, 20000));
    EXPECT_TRUE(d.CM().Ativo());
    EXPECT_EQ(terminou, 0);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
}

TEST_F(Fechamento, AnUncaughtTransportFailureIsShownOnlyWhileTheServerAnswers) {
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
    // The server is gone: the module waits for it, and its notice is all that says so.
    f.AEException(EErroVeltrin(58));
    f.AEException(EErroVeltrin(58));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    EXPECT_TRUE(prog->Dados()->EmReconexao());
    EXPECT_FALSE(prog->Dados()->CM().Ativo());
    pausa(300);
    EXPECT_EQ(terminou, 0);
}

} // namespace
} // namespace qz::test
