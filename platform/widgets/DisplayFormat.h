#pragma once
// Display texts of field values as the grids and exports show them: Brazilian separators ("1.234,50"),
// number patterns in the "#,##0.00" form (an optional literal before and after), date patterns in the
// letters of qz::DateTime::format, booleans as "Sim;Não" unless a "yes;no" pattern is given.
#include <QString>
#include <QVariant>

#include "platform/db/FieldType.h"

namespace qz::widgets {

class DisplayFormat {
public:
    // The canonical value of a field (platform/db/FieldValue.h); Null gives "".
    static QString text(const QVariant &canonical, qz::db::FieldType type, const QString &pattern = {});
    // A decimal text ("-1234.5") laid out with a number pattern; without one, as it stands with "," for ".".
    static QString number(const QString &decimalText, const QString &pattern);
    // Decimals a number pattern asks for (-1: none given).
    static int patternDecimals(const QString &pattern);
    static QString defaultPattern(qz::db::FieldType type);
};

} // namespace qz::widgets
