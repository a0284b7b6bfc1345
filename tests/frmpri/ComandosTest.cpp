// The running window's commands and messages: the shortcut bar shows the frames that exist and names the
// ones that do not; the fiscal image follows the voiding state (message 1127 with table 62 only); the
// button-caption toggle is stored store-wide through the store server.
#include <QAction>
#include <QTest>
#include <QToolButton>

#include "AdminTeste.h"
#include "FramesTeste.h"
#include "objects/qzConfig.h"
#include "platform/ui/MessageTarget.h"
#include "platform/widgets/ShortcutBar.h"
#include "shell/BarraAtalhos.h"
#include "shell/Dados.h"
#include "shell/FormManager.h"
#include "shell/FrmPri.h"
#include "shell/GanchosPri.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

class Comandos : public AdminTeste {};

TEST_F(Comandos, TheShortcutBarShowsRegisteredFramesAndNamesTheMissingOnes) {
    FramesPri::Registra(QStringLiteral("TfbVendas2"), ClasseFrm<TfbVendasTeste>());
    FramesPri::Registra(QStringLiteral("TfbProdEst"), ClasseFrm<TfbProdutosTeste>());
    iniciaAtePasso9();
    TFrmPri &f = *prog->FrmPri();
    // Message 1048 showed the sales list.
    auto *vendas = qobject_cast<TfbVendasTeste *>(f.FM->FormAtivo());
    ASSERT_NE(vendas, nullptr);
    f.barAtalhos->buttonByName(QStringLiteral("cmProdutos"))->click();
    EXPECT_NE(qobject_cast<TfbProdutosTeste *>(f.FM->FormAtivo()), nullptr);
    EXPECT_EQ(f.barAtalhos->downTag(), 2);
    EXPECT_TRUE(mensagens.isEmpty());
    f.barAtalhos->buttonByName(QStringLiteral("cmClientes"))->click();
    EXPECT_EQ(mensagens, QStringList{"A tela \"Clientes\" ainda não está disponível neste programa."});
    EXPECT_NE(qobject_cast<TfbProdutosTeste *>(f.FM->FormAtivo()), nullptr);
    // Keys of the main window reach the frame shown; one it takes goes no further.
    f.findChild<QAction *>(QStringLiteral("cmVendas"))->trigger();
    ASSERT_EQ(f.FM->FormAtivo(), vendas);
    QTest::keyClick(f.centralWidget(), Qt::Key_F4);
    QTest::keyClick(f.centralWidget(), Qt::Key_F5);
    EXPECT_EQ(vendas->Teclas, 2);
}

TEST_F(Comandos, TheFiscalImageFollowsTheVoidingStateOnTable62Only) {
    bool rejeitada = false;
    GanchosPri().TemInutRej = [&] { return rejeitada; };
    iniciaAtePasso9();
    TFrmPri &f = *prog->FrmPri();
    EXPECT_EQ(f.ImagemNFe(), ImgNFe);
    rejeitada = true;
    struct Caso {
        std::uintptr_t tabela;
        int imagem;
    };
    for (const Caso &c : {Caso{61, ImgNFe}, Caso{62, ImgNFeInutRej}}) {
        qz::ui::MessageTarget::post(f.Handle(), TFrmPri::wmRefreshNF, c.tabela);
        pausa(50);
        EXPECT_EQ(f.ImagemNFe(), c.imagem) << c.tabela;
    }
}

TEST_F(Comandos, TheButtonCaptionToggleIsStoredForTheWholeStore) {
    iniciaAtePasso9();
    TFrmPri &f = *prog->FrmPri();
    ASSERT_TRUE(f.TextosVisiveis());
    f.cmMostrarTextoBotoes->trigger();
    EXPECT_FALSE(f.TextosVisiveis());
    EXPECT_FALSE(f.barAtalhos->captionsShown());
    EXPECT_EQ(f.cmMostrarTextoBotoes->text(), "Mostrar Textos dos Botões");
    // Read back from the store's Config row.
    qz::db::Table &cfg = prog->Dados()->Tab().tbConfig;
    ASSERT_TRUE(espera(
        [&] {
            cfg.refresh();
            cfg.first();
            return cfg.field(QStringLiteral("EscondeTextoBotoes")).asBool();
        },
        5000));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
}

} // namespace
} // namespace qz::test
