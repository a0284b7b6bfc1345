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
    // The names "A" and "g" are the parts the expected keys are built from. The base constructor
    // must already have given panPri a layout, because the grid is added to it here.
    explicit TfbA(QWidget *AOwner) : TFrmBase(AOwner) {
        setObjectName(QStringLiteral("A"));
        grid = new widgets::DataGrid(panPri);
        grid->setObjectName(QStringLiteral("g"));
        panPri->layout()->addWidget(grid);
    }
    // Owned by panPri through Qt parenting, so nothing here deletes it.
    widgets::DataGrid *grid;
};

// The window owns the frame and the frame's panel owns the grid, so destroying janela frees them
// all. Members are destroyed in reverse order, so the widgets go while programa still exists.
class LayoutGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        janela.setObjectName(QStringLiteral("B"));
        // The layout has to be installed first, because the frame is added through janela.layout()
        // just below.
        new QVBoxLayout(&janela);
        frame = new TfbA(&janela);
        janela.layout()->addWidget(frame);
    }

    ProgramaAdmin programa;
    QWidget janela;
    TfbA *frame = nullptr;
};

// The key joins the grid, frame and window names with dots, from the inside out. The grid's name
// comes in only when asked for, and the window's name is dropped for "padrao" and "especial", so
// those layouts are shared by every window that hosts the frame. With "usuario" and the grid
// included, "g", "A" and "B" give "g.A.B"; with "padrao" the same call gives "g.A".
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

// The grid's row height travels in the column Usuarios as text. The height is 40 when the layout
// is saved, so the row must hold "40". The second half rewrites that text behind the module's back
// and loads it again.
TEST_F(LayoutGridTest, SavedLayoutComesBackAndANonNumericHeightKeepsTheCurrentOne) {
    Loja loja;
    QString motivo;
    ASSERT_TRUE(loja.inicia(DbKind::Sqlite, &motivo)) << motivo.toStdString();
    auto dados = loja.entra();
    ASSERT_TRUE(dados->AbreDB());
    frame->grid->setRowHeight(40);
    dados->SalvaLayoutGrid(*frame->grid, QStringLiteral("usuario"), QStringLiteral("todos"), false);
    // Saving the same key, user and name a second time must replace the row, which is why a single
    // record is expected below.
    dados->SalvaLayoutGrid(*frame->grid, QStringLiteral("usuario"), QStringLiteral("todos"), false);
    auto db = loja.abreBanco();
    db::Query q(*db, QStringLiteral("select Grid, Usuario, Nome, Usuarios from Layout"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(QStringLiteral("Grid")).asString(), QStringLiteral("A.B"));
    EXPECT_EQ(q.field(QStringLiteral("Usuario")).asString(), QStringLiteral("todos"));
    EXPECT_EQ(q.field(QStringLiteral("Usuarios")).asString(), QStringLiteral("40"));

    // The grid is set to 25 before each load. "40" must therefore change it to 40, while "abc"
    // cannot be read as a number and leaves 25 in place.
    for (const auto &[guardado, esperado] : {std::pair{"40", 40}, std::pair{"abc", 25}}) {
        SCOPED_TRACE(guardado);
        // No WHERE clause is needed, as the check above has shown that the table holds exactly one
        // row.
        db::Query u(*db, QStringLiteral("update Layout set Usuarios = :u"));
        u.setParam(QStringLiteral("u"), guardado);
        u.exec();
        frame->grid->setRowHeight(25);
        // The row was changed through the test's own connection, so the module's table is read
        // again before the layout is loaded from it.
        dados->Tab().tbLayout.refresh();
        dados->CarregaLayoutGrid(*frame->grid, QStringLiteral("usuario"), QStringLiteral("todos"), false);
        EXPECT_EQ(frame->grid->rowHeight(), esperado);
    }
}

TEST_F(LayoutGridTest, PerFormSettingsLiveInTheLocalSettingsFile) {
    TDados dados;
    // Nothing has been stored under this name yet, so the default passed in comes back.
    EXPECT_TRUE(dados.LeCfgFormBool(QStringLiteral("FrmX"), QStringLiteral("Mostrar"), true));
    dados.GravaCfgFormBool(QStringLiteral("FrmX"), QStringLiteral("Mostrar"), false);
    // The form and the setting are joined with an underscore to make the key, and false is stored
    // as "0". The next read passes true as its default, so a false answer can only come from the
    // stored value.
    EXPECT_EQ(IniLocal().value(QStringLiteral("FrmX_Mostrar")), QStringLiteral("0"));
    EXPECT_FALSE(dados.LeCfgFormBool(QStringLiteral("FrmX"), QStringLiteral("Mostrar"), true));
    // Written to the file at once.
    qz::SettingsFile arquivo(ArquivoIniLocal());
    // A separate object loads the same path, so this sees what is on disk and not what IniLocal
    // holds in memory.
    arquivo.load();
    EXPECT_EQ(arquivo.value(QStringLiteral("FrmX_Mostrar")), QStringLiteral("0"));
    // Text that is not a number counts as no value for an integer setting, so the default 7 is
    // returned.
    IniLocal().setValue(QStringLiteral("FrmX_Largura"), QStringLiteral("x"));
    EXPECT_EQ(dados.LeCfgFormInt(QStringLiteral("FrmX"), QStringLiteral("Largura"), 7), 7);
}

// The layouts of the frames live in the store's Layout table on either backend: widths, order and grouping
// come back; the key names the frame and its window.
class LayoutGridBanco : public LayoutGridTest, public ::testing::WithParamInterface<DbKind> {};

// Saves a layout, spoils widths and grouping in the grid, then loads and expects the saved state.
// The widths 217 and 63 are both different from the 100 set in between, so a load that did nothing
// would be noticed.
TEST_P(LayoutGridBanco, WidthsAndGroupingComeBackFromTheStore) {
    Loja loja;
    if (!iniciaLoja(loja, GetParam())) return;
    auto dados = loja.entra();
    ASSERT_TRUE(dados->AbreDB());
    widgets::DataGrid &g = *frame->grid;
    g.setColumns({widgets::GridColumn::make(QStringLiteral("Nome"), QStringLiteral("Nome")),
                  widgets::GridColumn::make(QStringLiteral("Cidade"), QStringLiteral("Cidade")),
                  widgets::GridColumn::make(QStringLiteral("Valor"), QStringLiteral("Valor"))});
    g.setColumnWidth(QStringLiteral("Nome"), 217);
    g.setColumnWidth(QStringLiteral("Valor"), 63);
    g.setGrouping({QStringLiteral("Cidade")});
    dados->SalvaLayoutGrid(g, QStringLiteral("usuario"), QStringLiteral("todos"), false);
    // The same grid saved as "padrao" makes a second row, under the key "A" without the window. It
    // must not disturb the "usuario" row that is loaded below.
    dados->SalvaLayoutGrid(g, QStringLiteral("padrao"), QStringLiteral("todos"), false);

    g.setColumnWidth(QStringLiteral("Nome"), 100);
    g.setColumnWidth(QStringLiteral("Valor"), 100);
    g.setGrouping({});
    dados->CarregaLayoutGrid(g, QStringLiteral("usuario"), QStringLiteral("todos"), false);
    EXPECT_EQ(g.columnWidth(QStringLiteral("Nome")), 217);
    EXPECT_EQ(g.columnWidth(QStringLiteral("Valor")), 63);
    EXPECT_EQ(g.grouping(), QStringList{QStringLiteral("Cidade")});

    auto db = loja.abreBanco();
    db::Query q(*db, QStringLiteral("select Grid, Nome, Publico from Layout order by Nome"));
    q.open();
    // Each row becomes one line of key, layout name and public flag. Ordering by Nome fixes the
    // sequence: "padrao" comes before "usuario" on both backends.
    QStringList linhas;
    for (q.first(); !q.eof(); q.next())
        linhas << q.field(QStringLiteral("Grid")).asString() + u' ' +
                      q.field(QStringLiteral("Nome")).asString() + u' ' +
                      QString::number(q.field(QStringLiteral("Publico")).asBool());
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("A padrao 1"), QStringLiteral("A.B usuario 1")}));
}

INSTANTIATE_TEST_SUITE_P(Backends, LayoutGridBanco, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

// Each non-empty text is paired with the default opposite to its expected result, so a reader that
// merely returned the default would fail. The empty text is tried with both defaults and must
// return each of them unchanged.
TEST(CfgForm, TrueTextsInAnyCaseAndAnEmptyValueGivesTheDefault) {
    ProgramaAdmin programa;
    TDados dados;
    struct Caso {
        const char *valor;
        bool padrao, esperado;
    };
    for (const Caso &c :
         {Caso{"SIM", false, true}, Caso{"yes", false, true}, Caso{"1", false, true}, Caso{"t", false, true},
          Caso{"não", true, false}, Caso{"0", true, false}, Caso{"", true, true}, Caso{"", false, false}}) {
        SCOPED_TRACE(c.valor);
        IniLocal().setValue(QStringLiteral("FrmY_Opcao"), QString::fromUtf8(c.valor));
        EXPECT_EQ(dados.LeCfgFormBool(QStringLiteral("FrmY"), QStringLiteral("Opcao"), c.padrao), c.esperado);
    }
    // A negative number must survive the trip through text: -12 is stored as "-12" and read back
    // as -12, not as the default 7.
    dados.GravaCfgFormInt(QStringLiteral("FrmY"), QStringLiteral("Largura"), -12);
    EXPECT_EQ(IniLocal().value(QStringLiteral("FrmY_Largura")), QStringLiteral("-12"));
    EXPECT_EQ(dados.LeCfgFormInt(QStringLiteral("FrmY"), QStringLiteral("Largura"), 7), -12);
}

} // namespace
} // namespace qz::test
