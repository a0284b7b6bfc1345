/*
 * Derives the display columns of a payable from its payment date, due date and document number.
 * The caller passes in the current time, so rows computed with the same aAgora agree with each
 * other. An unset date is the zero date, which DataCampoCP produces from a null column and the
 * other functions test for.
 */
#include "payments/CalculadosCP.h"

#include <cmath>

#include "payments/qzBoleto.h"
#include "platform/db/Field.h"

namespace qz::payments {

namespace {

// A Wednesday goes back two days to its Monday, while a Saturday goes forward two, to the next
// one.
double segunda(double aDia) {
    const int dow = qz::DateTime(aDia).date().dayOfWeek(); // 1 Monday .. 7 Sunday
    if (dow == 6) return aDia + 2;
    if (dow == 7) return aDia + 1;
    return aDia - (dow - 1);
}

} // namespace

DateTime DataCampoCP(const qz::db::Field &aCampo) {
    return aCampo.isNull() ? DateTime() : aCampo.asDateTime();
}

int StatusCP(DateTime aPagamento, DateTime aVencimento, DateTime aAgora) {
    if (!aPagamento.isZero()) return 2;
    return aAgora >= aVencimento ? 1 : 0;
}

std::optional<int> DiasCP(DateTime aPagamento, DateTime aVencimento, DateTime aAgora) {
    if (!aPagamento.isZero()) return std::nullopt;
    // Only today loses its time of day: due tomorrow at 00:00, seen today at 15:00, is 1 day and
    // not 0. Overdue documents give negative numbers.
    return int(std::trunc(aVencimento.value() - aAgora.datePart().value()));
}

QString AnoMesCP(DateTime aVencimento) {
    return aVencimento.isZero() ? QString() : aVencimento.format(QStringLiteral("mm/yyyy"));
}

std::optional<int> DifSemanaCP(DateTime aVencimento, DateTime aAgora) {
    if (aVencimento.isZero()) return std::nullopt;
    const double dif = segunda(std::floor(aVencimento.value())) - segunda(std::floor(aAgora.value()));
    // Both operands are Mondays, so the difference is a multiple of 7 and the division is exact,
    // also for past weeks.
    return int(std::trunc(dif)) / 7;
}

QString TextoSemana(std::optional<int> aDifSemana) {
    if (!aDifSemana) return {};
    const int n = *aDifSemana;
    if (n == -1) return QStringLiteral("Semana passada");
    if (n == 0) return QStringLiteral("Essa semana");
    if (n == 1) return QStringLiteral("Semana que vem");
    if (n < -1) return QString::number(-n) + QStringLiteral(" sem. atrás");
    return QString::number(n) + QStringLiteral(" sem. à frente");
}

QString LinhaDigCP(std::optional<int> aTipoDoc, const QString &aNumDoc) {
    // A document without a type is treated as type 0.
    if (aTipoDoc.value_or(0) == 0) {
        TzBoleto b;
        if (b.FromStr(aNumDoc)) return b.ToLinhaDig(true);
    }
    return aNumDoc;
}

} // namespace qz::payments
