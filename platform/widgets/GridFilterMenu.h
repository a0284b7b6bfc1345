#pragma once
// The filter drop-down of a grid column: "(All)", "(Custom...)", "(Blanks)", "(NonBlanks)" and each value
// of the column once; choosing one sets the column's filter.
#include <optional>

#include <QPoint>

#include "platform/widgets/ColumnFilter.h"

class QAction;
class QMenu;
class QWidget;

namespace qz::widgets {

class GridModel;

class GridFilterMenu {
public:
    // Fills a menu for the column; the chosen action carries its filter (see filterOf).
    static void fill(QMenu &menu, const GridModel &model, int column);
    // The filter an action of the menu stands for; nullopt for "(Custom...)".
    static std::optional<ColumnFilter> filterOf(const QAction *action);
    // Shows the drop-down and, for "(Custom...)", the custom filter dialog; nullopt when nothing was chosen.
    static std::optional<ColumnFilter> run(QWidget *parent, const GridModel &model, int column,
                                           const QPoint &pos);
};

} // namespace qz::widgets
