#pragma once
// Where a windowed grid snapshot takes its rows from: the number of rows first (up to a bound), then the
// rows a page at a time as the grid shows them, in the source's own order. A source that can also give a
// column's footer summary with one aggregate read says so; otherwise the summary is computed over its rows.
#include <optional>
#include <vector>

#include <QVariant>

#include "platform/db/SchemaDef.h"
#include "platform/widgets/GridColumn.h"
#include "platform/widgets/GridSummary.h"

namespace qz::widgets {

class GridRowSource {
public:
    using Row = std::vector<QVariant>;

    virtual ~GridRowSource() = default;

    virtual const std::vector<qz::db::ColumnDef> &fields() const = 0;
    // The rows of the source, counted no further than the bound when one is given (a long view is counted
    // as it is scrolled rather than walked at once).
    virtual int rowCount(int bound = -1) = 0;
    // Rows [first, first + count) in order, canonical values (fewer when the rows have gone meanwhile).
    virtual std::vector<Row> rows(int first, int count) = 0;
    virtual std::optional<SummaryValue> summary(SummaryKind kind, int field);
};

} // namespace qz::widgets
