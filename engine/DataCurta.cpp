/*
 * Converts between short dates and text, trying day first and then ISO: 05/03/2024 is 5 March, and
 * blanks around it are ignored.
 */
#include "engine/DataCurta.h"

#include <QDate>

qz::DateTime LeDataCurta(const QString &aTexto) {
    const QString t = aTexto.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
    return d.isValid() ? qz::DateTime::fromDate(d) : qz::DateTime();
}

QString TextoDataCurta(qz::DateTime aData) {
    return aData.date().toString(QStringLiteral("dd/MM/yyyy"));
}
