/*
 * Masks long digit runs in a copy of the text, keeping its length and all other characters.
 */
#include "payments/CardNumberMask.h"

namespace qz::payments {

QString mascaraCartao(const QString &aTexto) {
    constexpr int kMin = 13, kInicio = 6, kFim = 4;
    QString r = aTexto;
    int i = 0;
    while (i < r.size()) {
        if (!r[i].isDigit()) {
            ++i;
            continue;
        }
        int j = i;
        while (j < r.size() && r[j].isDigit())
            ++j;
        const int n = j - i;
        // With 16 digits from i = 0, positions 6 to 11 are masked; 12 digits stay whole.
        if (n >= kMin)
            for (int k = i + kInicio; k < j - kFim; ++k)
                r[k] = QLatin1Char('*');
        i = j;
    }
    return r;
}

} // namespace qz::payments
