#pragma once
// A request file for the TEF client: "fff-iii = value" lines in cp1252, CR LF after each, no byte-order mark.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"

namespace qz::payments {

class TefRequest {
public:
    static QString fileName() { return QStringLiteral("intpos.001"); }

    // The value is trimmed, so an empty one gives a line ending in "=".
    void add(int aCampo, int aIndice, const QString &aValor);
    void add(int aCampo, const QString &aValor) { add(aCampo, 0, aValor); }
    void clear() { m_lines.clear(); }
    const QStringList &lines() const { return m_lines; }
    QByteArray bytes() const;
    // Writes fileName() in the folder; the TEF client sees the whole file or none (written beside, then
    // renamed).
    void saveIn(const QString &aPasta) const;

    // Cents of a line amount from its fixed-point value (half to even below the cent), at least three digits.
    static QString centavos(Currency aValor);

private:
    QStringList m_lines;
};

} // namespace qz::payments
