/*
 * Builds a column's filter drop-down and turns the chosen action into a filter. fill() stores a
 * Choice in each action, and filterOf() maps it back without needing the model. run() joins the
 * two and handles the custom entry through its dialog; it returns the filter and leaves applying
 * it to the caller.
 */
#include "platform/widgets/GridFilterMenu.h"

#include <QMenu>

#include "platform/widgets/GridCustomFilterDialog.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridTexts.h"

namespace qz::widgets {

namespace {
enum Choice { All, Custom, Blanks, NonBlanks, Value };
} // namespace

void GridFilterMenu::fill(QMenu &menu, const GridModel &model, int column) {
    const ColumnFilter &current = model.filter(column);
    auto add = [&](const QString &text, int choice, bool checked) {
        QAction *a = menu.addAction(text);
        a->setData(choice);
        a->setCheckable(true);
        a->setChecked(checked);
        return a;
    };
    add(GridTexts::text("(All)"), All, !current.active());
    add(GridTexts::text("(Custom...)"), Custom, current.kind == ColumnFilter::Kind::Custom);
    add(GridTexts::text("(Blanks)"), Blanks, current.kind == ColumnFilter::Kind::Blanks);
    add(GridTexts::text("(NonBlanks)"), NonBlanks, current.kind == ColumnFilter::Kind::NonBlanks);
    menu.addSeparator();
    for (const QString &t : model.distinctTexts(column)) {
        QAction *a = add(t, Value, current.kind == ColumnFilter::Kind::Values && current.values.contains(t));
        // data() already holds the choice, so the value itself travels in a property.
        a->setProperty("qzValue", t);
    }
}

std::optional<ColumnFilter> GridFilterMenu::filterOf(const QAction *action) {
    if (!action) return std::nullopt;
    ColumnFilter f;
    switch (action->data().toInt()) {
    case All:
        // A default-constructed filter stands for "(All)".
        return f;
    case Blanks:
        f.kind = ColumnFilter::Kind::Blanks;
        return f;
    case NonBlanks:
        f.kind = ColumnFilter::Kind::NonBlanks;
        return f;
    case Value:
        f.kind = ColumnFilter::Kind::Values;
        // The filter starts empty, so picking a value replaces the values checked before instead
        // of adding to them.
        f.values << action->property("qzValue").toString();
        return f;
    default:
        // "(Custom...)" ends here, since its operator and values are known only after the dialog.
        return std::nullopt;
    }
}

std::optional<ColumnFilter> GridFilterMenu::run(QWidget *parent, const GridModel &model, int column,
                                                const QPoint &pos) {
    QMenu menu(parent);
    fill(menu, model, column);
    const QAction *chosen = menu.exec(pos);
    if (!chosen) return std::nullopt;
    if (chosen->data().toInt() == Custom) {
        // Works on a copy, so the dialog opens with the current settings and cancelling leaves the
        // model's filter as it was.
        ColumnFilter f = model.filter(column);
        if (!GridCustomFilterDialog::Editar(parent, model.column(column).caption, f)) return std::nullopt;
        return f;
    }
    return filterOf(chosen);
}

} // namespace qz::widgets
