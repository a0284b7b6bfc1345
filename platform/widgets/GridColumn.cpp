/*
 * Converts summary kinds to and from their names and builds a column from its main settings.
 */
#include "platform/widgets/GridColumn.h"

namespace qz::widgets {

namespace {
// Indexed by the enum value, so the order must follow SummaryKind: Max is 3 and kNames[3] is
// "Max".
const char *const kNames[] = {"None", "Sum", "Min", "Max", "Count", "Average"};
}

QString summaryKindName(SummaryKind kind) {
    return QString::fromLatin1(kNames[int(kind)]);
}

GridColumn GridColumn::make(const QString &field, const QString &caption, int width,
                            const QString &displayFormat, SummaryKind footer) {
    GridColumn c;
    c.name = field;
    c.field = field;
    c.caption = caption;
    c.width = width;
    c.displayFormat = displayFormat;
    c.footer = footer;
    return c;
}

SummaryKind summaryKindFromName(const QString &name) {
    // The bound is the length of kNames and must change with it.
    for (int i = 0; i < 6; ++i)
        if (name.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0) return SummaryKind(i);
    return SummaryKind::None;
}

} // namespace qz::widgets
