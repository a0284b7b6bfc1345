/*
 * Rewrites the display format of objects picked by kind and name prefix, either directly or as a
 * report's before-print hook.
 */
#include "platform/report/MoneyFormatRule.h"

namespace qz::report {

void MoneyFormatRule::apply(ReportObject &o, int decimals, QChar separator) {
    const bool memo = o.kind == ObjectKind::Memo &&
                      o.name.left(5).compare(QStringLiteral("money"), Qt::CaseInsensitive) == 0;
    // Unlike the text memo's prefix, this one is matched with case.
    const bool dotMatrix = o.kind == ObjectKind::DotMatrixMemo && o.name.startsWith(QStringLiteral("Tmoney"));
    if (!memo && !dotMatrix) return;
    o.format.numeric = true;
    // With 2 decimals this gives "%2.2m".
    o.format.formatString = QStringLiteral("%2.") + QString::number(decimals) + u'm';
    o.format.decimalSeparator = separator;
}

Report::BeforePrint MoneyFormatRule::hook(int decimals, QChar separator) {
    return [decimals, separator](ReportObject &o) { apply(o, decimals, separator); };
}

} // namespace qz::report
