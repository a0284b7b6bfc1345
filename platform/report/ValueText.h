#pragma once
// The text a memo shows for a field value: as it stands, or in a numeric display format ("%2.2m", "%0.3n",
// "%1.2f") with the template's decimal separator. Money keeps its exact decimals (no binary float).
#include <QString>

#include "platform/core/Currency.h"
#include "platform/db/Field.h"
#include "platform/report/ReportTemplate.h"

namespace qz::report {

class ValueText {
public:
    static QString text(const qz::db::Field &field, const DisplayFormat &format);
    static QString money(Currency value, const DisplayFormat &format);
};

} // namespace qz::report
