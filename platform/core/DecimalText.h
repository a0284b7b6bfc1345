#pragma once
// A plain decimal text ("-1234.5": digits, an optional sign and ".") laid out for people: the decimal
// separator given and, when asked, the thousands grouped with the other one of "." and ",".
#include <QChar>
#include <QString>

namespace qz {

QString layOutDecimal(const QString &plain, QChar separator, bool grouping);

} // namespace qz
