// The grid texts by language, the filter drop-down, the custom filter dialog and cell colours.
#include "DialogDriver.h"
#include "SalesFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include "platform/widgets/GridCustomFilterDialog.h"
#include "platform/widgets/GridFilterMenu.h"
#include "platform/widgets/GridTexts.h"

using namespace qz::widgets;

namespace {
// Puts the tests' language back whatever a test set.
struct LanguageGuard {
    // The language is static in GridTexts and would carry over into the next test. A destructor
    // puts it back even when a failed ASSERT leaves the test early.
    ~LanguageGuard() { GridTexts::setLanguage("PT"); }
};
} // namespace

TEST(GridTextsTest, EveryRowTranslatesInPortugueseAndSpanishOnlyTheHintInEnglish) {
    LanguageGuard guard;
    int count = 0;
    GridTexts::rows(&count);
    EXPECT_EQ(count, 117);
    struct Case {
        const char *language, *builtIn, *shown;
    };
    // Each case sets its own language, so their order does not matter. DE has no texts of its own
    // and, like a text missing from the table, gives the built-in text back unchanged.
    const Case cases[] = {
        {"ES", "Sort Ascending", "Ordenar Creciente"},
        {"ES", "Clear Sorting", "No Ordenar"},
        {"ES", "AND", "Y"},
        {"ES", "contains", "contenga"},
        {"ES", "Cu&t", "Cortar"},
        {"PT", "like", "contenha"},
        {"PT", "contains", "contenha"},
        {"PT", "Cu&t", "Recortar"},
        {"PT", "&Paste", "Colar"},
        {"PT", "(Show All)", "( Mostrar Todos )"},
        {"PT", "untitled.flt", "semtitulo.flt"},
        {"PT", "Filters (*.flt)|*.flt", "Filttros (*.flt)|*.flt"},
        {"PT", "<No data to display>", ""},
        {"ES", "<No data to display>", ""},
        {"PT", GridTexts::GroupBoxHint,
         "Arraste aqui o cabeçalho de uma coluna para agrupar por esta coluna"},
        {"EN", GridTexts::GroupBoxHint, "Drag a column header to filter that column"},
        {"EN", "Sort Ascending", "Sort Ascending"},
        {"DE", GridTexts::GroupBoxHint, GridTexts::GroupBoxHint},
        {"DE", "(All)", "(All)"},
        {"PT", "not in the table", "not in the table"},
    };
    for (const Case &c : cases) {
        GridTexts::setLanguage(c.language);
        EXPECT_EQ(GridTexts::text(c.builtIn), QString::fromUtf8(c.shown)) << c.language << " " << c.builtIn;
    }
    GridTexts::setLanguage("PT");
    const QStringList same{"flt", "Use", "OK"}; // the same word in Portuguese
    // A missing translation shows as text() returning its argument, so equality is the failure
    // here and words that are really the same must be listed above.
    for (const QString &t : GridTexts::builtInTexts()) {
        if (same.contains(t)) continue;
        EXPECT_NE(GridTexts::text(t), t) << t.toStdString() << " has no Portuguese text";
    }
}

class GridFilterUiTest : public qz::test::SalesFixture {};

TEST_F(GridFilterUiTest, DropDownOffersTheFixedChoicesThenEachValue) {
    auto grid = makeGrid();
    QMenu menu;
    GridFilterMenu::fill(menu, *grid->model(), grid->columnIndex("Vendedor"));
    QStringList texts;
    for (QAction *a : menu.actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts,
              (QStringList{"(Todos)", "(Personalizado...)", "(Vazios)", "(Não vazios)", "Ana", "Caio"}));
    // The position counts separators, which the list above left out: "Ana" is fifth among the
    // texts (index 4) but sits at index 5 of the actions, after one separator.
    const auto ana = GridFilterMenu::filterOf(menu.actions().at(5));
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->kind, ColumnFilter::Kind::Values);
    EXPECT_EQ(ana->values, QStringList{"Ana"});
    EXPECT_FALSE(GridFilterMenu::filterOf(menu.actions().at(1))); // "(Custom...)" asks the dialog
    EXPECT_FALSE(GridFilterMenu::filterOf(menu.actions().at(0))->active());
    grid->setColumnFilter("Vendedor", *ana);
    EXPECT_TRUE(grid->header()->filterButtonRect(grid->columnIndex("Vendedor")).isValid());
}

TEST_F(GridFilterUiTest, CustomFilterDialogGivesTheConditionTyped) {
    qz::test::DialogDriver driver([](BaseDialog &d) {
        auto *op = d.findChild<QComboBox *>();
        // The operator is looked up by its Portuguese caption, so this needs the PT language;
        // findText gives -1 for an unknown caption and no operator would be chosen.
        op->setCurrentIndex(op->findText("maior que"));
        d.findChildren<QLineEdit *>().first()->setText("99,99");
        qz::test::pressKey(d, Qt::Key_F2);
    });
    ColumnFilter f;
    ASSERT_TRUE(GridCustomFilterDialog::Editar(nullptr, "Valor", f));
    EXPECT_EQ(f.kind, ColumnFilter::Kind::Custom);
    EXPECT_EQ(f.op, ColumnFilter::Op::Greater);
    EXPECT_EQ(f.operand, "99,99");
    auto grid = makeGrid();
    grid->setColumnFilter("Valor", f);
    // Greater is strict: Elisa's 99.99 equals the operand and drops out, leaving 200.00 and
    // 1234.56 in the order they were inserted.
    EXPECT_EQ(columnTexts(*grid, "Cliente"), (QStringList{"álvaro", "Davi"}));
}

TEST_F(GridFilterUiTest, CellHookColoursCellsAndHeaderPainterTakesOver) {
    auto grid = makeGrid();
    grid->setCellHook([](const GridModel &m, int row, int column, CellStyle &s) {
        // The limit is compared with the stored whole number, not the amount shown: row 3
        // (1234.56) must exceed 10000000 while row 0 (10.50) stays below it.
        if (m.column(column).name == "Valor" && m.rawValue(row, column).toLongLong() > 10000000) {
            s.foreground = Qt::red;
            s.bold = true;
        }
    });
    const int valor = grid->columnIndex("Valor");
    EXPECT_EQ(grid->model()->index(3, valor).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(grid->model()->index(3, valor).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(grid->model()->index(0, valor).data(Qt::ForegroundRole).isValid());
    int painted = 0;
    grid->setHeaderPainter([&](const HeaderDrawInfo &info) {
        ++painted;
        info.painter->fillRect(info.rect, Qt::white);
        return true;
    });
    // The six columns add up to 530 pixels, so at 700 all of them are in sight. grab() then paints
    // the grid without showing it, calling the painter at least once per column.
    grid->resize(700, 300);
    grid->grab();
    EXPECT_GE(painted, 6);
}
