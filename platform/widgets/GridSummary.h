#pragma once
// Footer and group summaries over the rows of one column: sums of money are exact (qz::Currency), of
// integers 64-bit; counts count the values that are not Null; averages of money are money, of other numbers
// doubles; minimum and maximum keep the column's type.
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/db/FieldType.h"
#include "platform/widgets/GridColumn.h"

namespace qz::widgets {

class GridSnapshot;

struct SummaryValue {
    QVariant value; // canonical, Null when there is nothing to sum
    qz::db::FieldType type = qz::db::FieldType::Int64;
};

class GridSummary {
public:
    static SummaryValue compute(SummaryKind kind, const GridSnapshot &data, int field,
                                const std::vector<int> &rows);
    // The value laid out with the column's display format (counts as plain integers).
    static QString text(SummaryKind kind, const SummaryValue &value, const QString &displayFormat);
};

} // namespace qz::widgets
