#pragma once
// What a grid layout stores: the columns in their order with visibility, width and summaries, grouping,
// sort, column filters, footer and group-by box visibility and the view kind. It travels as JSON bytes;
// names the grid no longer has are skipped on restore, and bytes that are not a layout change nothing.
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/widgets/ColumnFilter.h"
#include "platform/widgets/GridColumn.h"

namespace qz::widgets {

struct GridLayoutState {
    struct Column {
        QString name;
        bool visible = true;
        int width = 100;
        SummaryKind footer = SummaryKind::None;
        SummaryKind groupSummary = SummaryKind::None;
    };
    struct Sort {
        QString column;
        bool descending = false;
    };

    std::vector<Column> columns; // in display order
    QStringList groups;
    std::vector<Sort> sort;
    std::vector<std::pair<QString, ColumnFilter>> filters;
    bool footerVisible = true;
    bool groupBoxVisible = true;
    bool cardView = false;

    QByteArray toBytes() const;
    static std::optional<GridLayoutState> fromBytes(const QByteArray &bytes);
};

} // namespace qz::widgets
