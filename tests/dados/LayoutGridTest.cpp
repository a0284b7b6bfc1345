// Grid layouts kept by the module in table Layout, and the per-form settings.
#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "DadosFixture.h"
#include "objects/qzLocalIni.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataGrid.h"
#include "shell/TabelasDados.h"
#include "shell/ufmFormBase.h"

namespace qz::test {
namespace {

// A frame "A" with one grid "g" in its main panel.
class TfbA : public TFrmBase {
public:
    explicit TfbA(QWidget *AOwner) : TFrmBase(AOwner) {
        setObjectName(QStringLiteral("A"));
        grid = new widgets::DataGrid(panPri);
        grid->setObjectName(QStringLiteral("g"));
        panPri->layout()->addWidget(grid);
    }
    widgets::DataGrid *grid;
};

class LayoutGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        janela.setObjectName(QStringLiteral("B"));
        new QVBoxLayout(&janela);
        frame = new TfbA(&janela);
        janela.layout()->addWidget(frame);
    }

    ProgramaAdmin programa;
    QWidget janela;
    TfbA *frame = nullptr;
};

TEST_F(LayoutGridTest, KeyNamesTheOwnerAndItsWindowExceptForTheSharedNames) {
    struct Caso {
        const char *nome;
        bool incluiGrid;
        const char *chave;
    };
    const Caso casos[] = {{"usuario", false, "A.B"},
                          {"padrao", false, "A"},
                          {"especial", false, "A"},
                          {"usuario", true, "g.A.B"},
                          {"padrao", true, "g.A"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TDados::ChaveLayoutGrid(*frame->grid, QString::fromLatin1(c.nome), c.incluiGrid),
                  QString::fromLatin1(c.chave));
    }
}

TEST_F(LayoutGridTest, SavedLayoutComesBackAndANonNumericHeightKeepsTheCurrentOne) {
    Loja loja;
    QString motivo;
    ASSERT_TRUE(loja.inicia(DbKind::Sqlite, &motivo)) << motivo.toStdString();
    auto dados = loja.entra();
    ASSERT_TRUE(dados->AbreDB());
    frame->grid->setRowHeight(40);
    dados->SalvaLayoutGrid(*frame->grid, QStringLiteral("usuario"), QStringLiteral("todos"), false);
    dados->SalvaLayoutGrid(*frame->grid, QStringLiteral("usuario"), QStringLiteral("todos"), false);
    auto db = loja.abreBanco();
    db::Query q(*db, QStringLiteral("select Grid, Usuario, Nome, Usuarios from Layout"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(QStringLiteral("Grid")).asString(), QStringLiteral("A.B"));
    EXPECT_EQ(q.field(QStringLiteral("Usuario")).asString(), QStringLiteral("todos"));
    EXPECT_EQ(q.field(QStringLiteral("Usuarios")).asString(), QStringLiteral("40"));

    for (const auto &[guardado, esperado] : {std::pair{"40", 40}, std::pair{"abc", 25}}) {
        SCOPED_TRACE(guardado);
        db::Query u(*db, QStringLiteral("update Layout set Usuarios = :u"));
        u.setParam(QStringLiteral("u"), guardado);
        u.exec();
        frame->grid->setRowHeight(25);
        dados->Tab().tbLayout.refresh();
        dados->CarregaLayoutGrid(*frame->grid, QStringLiteral("usuario"), QStringLiteral("todos"), false);
        EXPECT_EQ(frame->grid->rowHeight(), esperado);
    }
}

TEST_F(LayoutGridTest, PerFormSettingsLiveInTheLocalSettingsFile) {
    TDados dados;
    EXPECT_TRUE(dados.LeCfgFormBool(QStringLiteral("FrmX"), QStringLiteral("Mostrar"), true));
    dados.GravaCfgFormBool(QStringLiteral("FrmX"), QStringLiteral("Mostrar"), false);
    EXPECT_EQ(IniLocal().value(QStringLiteral("FrmX_Mostrar")), QStringLiteral("0"));
    EXPECT_FALSE(dados.LeCfgFormBool(QStringLiteral("FrmX"), QStringLiteral("Mostrar"), true));
    // Written to the file at once.
    qz::SettingsFile arquivo(ArquivoIniLocal());
    arquivo.load();
    EXPECT_EQ(arquivo.value(QStringLiteral("FrmX_Mostrar")), QStringLiteral("0"));
    IniLocal().setValue(QStringLiteral("FrmX_Largura"), QStringLiteral("x"));
    EXPECT_EQ(dados.LeCfgFormInt(QStringLiteral("FrmX"), QStringLiteral("Largura"), 7), 7);
}

} // namespace
} // namespace qz::test
