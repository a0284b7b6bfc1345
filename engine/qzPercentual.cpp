/*
 * Computes a percentage of a currency amount in integer arithmetic. Both overloads multiply in 128
 * bits, round once through divideMeioPar and return through paraMoeda, which throws when the
 * result does not fit.
 */
#include "engine/qzPercentual.h"

#include <cmath>
#include <limits>

#include <QString>

namespace {

using I128 = __int128;

// num / den rounded half to even; den > 0.
I128 divideMeioPar(I128 num, I128 den) {
    // Rounds the magnitude, then restores the sign: 5/2 gives 2, 7/2 gives 4, -5/2 gives -2.
    const bool negativo = num < 0;
    const I128 mag = negativo ? -num : num;
    I128 q = mag / den;
    const I128 r = mag % den;
    if (r * 2 > den || (r * 2 == den && (q & 1) != 0)) ++q;
    return negativo ? -q : q;
}

qz::Currency paraMoeda(I128 raw) {
    if (raw > std::numeric_limits<std::int64_t>::max() || raw < std::numeric_limits<std::int64_t>::min())
        throw qz::CurrencyError("valor fora do intervalo da moeda");
    return qz::Currency::fromRaw(std::int64_t(raw));
}

} // namespace

// The rate's raw value carries Scale as well, so dividing by it leaves the amount's own scale.
qz::Currency PercentualDe(qz::Currency aValor, qz::Currency aPerc) {
    return paraMoeda(divideMeioPar(I128(aValor.raw()) * aPerc.raw(), I128(100) * qz::Currency::Scale));
}

qz::Currency PercentualDe(qz::Currency aValor, double aPerc) {
    if (!std::isfinite(aPerc) || std::fabs(aPerc) > 1e6) throw qz::CurrencyError("percentual inválido");
    // The decimal text of the stored number, not its binary value: 3.3 is 33/10.
    const QString texto = QString::number(aPerc, 'f', 10);
    // Dropping the point turns 3.3000000000 into 33000000000, which is 3.3 times Escala10.
    const qsizetype ponto = texto.indexOf(u'.');
    const QString digitos = ponto < 0 ? texto : texto.left(ponto) + texto.mid(ponto + 1);
    bool ok = false;
    const qlonglong mantissa = digitos.toLongLong(&ok);
    if (!ok) throw qz::CurrencyError("percentual inválido");
    static constexpr std::int64_t Escala10 = 10000000000LL;
    return paraMoeda(divideMeioPar(I128(aValor.raw()) * mantissa, I128(100) * Escala10));
}
