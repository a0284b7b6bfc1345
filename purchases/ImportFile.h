#pragma once
// The importer's text file: the header line (not imported), the separator it chooses ("," when the header
// holds a comma, else ";"), the column names and the data lines read field by field; and the value rules
// of the import (character filters, numbers, dates), which never follow the PC's locale.
#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"

namespace qz::purchases {

class ImportFile {
public:
    // The whole file (a byte-order mark selects UTF-8 or UTF-16, otherwise valid UTF-8 is UTF-8 and anything
    // else Windows-1252). A file that does not read, is too large or has an empty first line raises EVeltrin.
    static ImportFile load(const QString &aPath);
    static ImportFile fromText(const QString &aText);

    const QString &header() const { return m_header; }
    QChar separator() const { return m_separator; }
    // The header split at every separator (quotes mean nothing there), each name trimmed; empty names take
    // no position.
    const QStringList &columns() const { return m_columns; }
    // The lines after the header, as written.
    const QStringList &lines() const { return m_lines; }
    // The fields of a line in order: quotes protect separators, doubled quotes inside them are one.
    QStringList fields(const QString &aLine) const;

private:
    QString m_header;
    QChar m_separator = u';';
    QStringList m_columns;
    QStringList m_lines;
};

// Character filters of a column: 0 none, 1 digits only, 2 digits and ",", "-", ".", 3 letters A-Z, a-z.
QString FiltraCaracteres(const QString &aTexto, int aFiltro);
// Only digits, ",", "-" and "." remain, the first "," is the decimal point; what is then not one number is 0.
// Four decimals: "1234,56" and "R$ 12,50" read, "1.234,56" gives 0.
qz::Currency LeNumero(const QString &aTexto);
// Day/month/year, always; an invalid date is a null date.
QDate LeData(const QString &aTexto);

} // namespace qz::purchases
