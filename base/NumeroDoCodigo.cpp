/*
 * Turns an all-digit code into its 32-bit value, or 0.
 */
#include "base/NumeroDoCodigo.h"

#include <limits>

std::uint32_t numeroDoCodigo(const QString &codigo) {
    const QString t = codigo.trimmed();
    // Ten digits cannot overflow the 64-bit parse; "4294967296" passes here but fails the range
    // check below.
    if (t.isEmpty() || t.size() > 10) return 0;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return 0;
    const qulonglong n = t.toULongLong();
    return n <= std::numeric_limits<std::uint32_t>::max() ? std::uint32_t(n) : 0;
}
