#pragma once
// Template authors name a memo "money…" (a text memo, any case) or "Tmoney…" (a dot-matrix memo) to have it
// shown in the store's money format: numeric, "%2.<decimals>m", the store's decimal separator. Objects of
// other kinds so named are left as they are.
#include <QChar>

#include "platform/report/Report.h"

namespace qz::report {

class MoneyFormatRule {
public:
    static void apply(ReportObject &o, int decimals, QChar separator);
    static Report::BeforePrint hook(int decimals, QChar separator);
};

} // namespace qz::report
