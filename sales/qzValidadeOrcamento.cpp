#include "sales/qzValidadeOrcamento.h"

#include <QDate>

namespace {

// The quotes' own month step: a day past the end of the month rolls into the next month instead of being
// clamped, and the time of day is dropped (31 January + 1 month is 3 March, or 2 March in a leap year).
qz::DateTime SomaMesesOrc(qz::DateTime aInicio, int aMeses) {
    const QDate d = aInicio.date();
    int ano = d.year() + aMeses / 12;
    int mes = d.month() + aMeses % 12;
    int dia = d.day();
    if (mes < 1 || mes > 12) {
        const int s = aMeses < 0 ? -1 : 1;
        ano += s;
        mes -= 12 * s;
    }
    const int dias = QDate(ano, mes, 1).daysInMonth();
    if (dia > dias) {
        dia -= dias;
        if (++mes == 13) {
            mes = 1;
            ++ano;
        }
    }
    return qz::DateTime::fromDate(QDate(ano, mes, dia));
}

} // namespace

qz::DateTime TqzValidadeOrcamento::Calcula(qz::DateTime aInicio, int aTempo, std::uint8_t aUTempo) {
    switch (aUTempo) {
    case vuMeses:
        return SomaMesesOrc(aInicio, aTempo);
    case vuAnos: {
        // Standard month arithmetic: 29 February + 1 year is 28 February; the time of day is kept.
        const QDate d = aInicio.date().addMonths(aTempo * 12);
        return qz::DateTime::fromDate(d).addDays(aInicio.timePart().value());
    }
    default:
        return aInicio.addDays(aTempo);
    }
}

qz::DateTime TqzValidadeOrcamento::ValidoAte() const {
    if (Modo == vmData) return Data;
    if (Modo != vmTempo) return qz::DateTime();
    return Calcula(DataInicial, Tempo, UTempo);
}

QString TqzValidadeOrcamento::NomeUnidade(int aTempo, std::uint8_t aUTempo) {
    const bool plural = aTempo >= 2;
    switch (aUTempo) {
    case vuMeses:
        return plural ? QStringLiteral("meses") : QStringLiteral("mês");
    case vuAnos:
        return plural ? QStringLiteral("anos") : QStringLiteral("ano");
    default:
        return plural ? QStringLiteral("dias") : QStringLiteral("dia");
    }
}

QString TqzValidadeOrcamento::AsString() const {
    const QString tempo = QString::number(Tempo) + QLatin1Char(' ') + NomeUnidade(Tempo, UTempo);
    if (Modo == vmTempo) return tempo + QStringLiteral(" - ") + Data.toDateText();
    if (Modo == vmData) return Data.toDateText() + QStringLiteral(" - ") + tempo;
    return QString();
}
