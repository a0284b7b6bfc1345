/*
 * Works on the characters alone and never converts the number, so no digit is rounded or lost.
 */
#include "platform/core/DecimalText.h"

namespace qz {

QString layOutDecimal(const QString &plain, QChar separator, bool grouping) {
    QString s = plain;
    const bool negative = s.startsWith(u'-');
    if (negative) s.remove(0, 1);
    const qsizetype dot = s.indexOf(u'.');
    QString whole = dot < 0 ? s : s.left(dot);
    const QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    if (grouping) {
        const QChar group = separator == u',' ? u'.' : u',';
        // Going from the right keeps the remaining positions valid: "1234567" gets marks at 4,
        // then at 1. Stopping above 0 keeps "123" from starting with one.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, group);
    }
    QString out = negative ? QStringLiteral("-") + whole : whole;
    if (!frac.isEmpty()) out += separator + frac;
    return out;
}

} // namespace qz
