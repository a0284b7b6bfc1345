/*
 * Computes the start, end and caption of a quick period from the current time passed in, keeping
 * no state. The calendar periods run from midnight of their first day to the end of today, not to
 * the end of the week, month or year.
 */
#include "platform/widgets/PeriodCommands.h"

#include <cmath>

namespace qz::widgets {

int PeriodCommands::dayOfWeek(DateTime day) {
    // The remainder moves Sunday to the front: 7 gives 0 + 1 = 1, Monday gives 2 and Saturday 7.
    return day.date().dayOfWeek() % 7 + 1; // Qt: Monday 1 ... Sunday 7
}

std::optional<PeriodRange> PeriodCommands::range(PeriodCommand command, DateTime now) {
    const DateTime today = now.datePart();
    const DateTime endOfToday = today.addDays(EndOfDay);
    const QDate d = today.date();
    switch (command) {
    case PeriodCommand::cmHoje:
        return PeriodRange{today, endOfToday, QStringLiteral("Período: Hoje")};
    case PeriodCommand::cmEstaSemana:
        // On a Wednesday (4) this goes back 3 days to Sunday; on a Sunday it goes back none.
        return PeriodRange{today.addDays(-(dayOfWeek(today) - 1)), endOfToday,
                           QStringLiteral("Período: Esta Semana")};
    case PeriodCommand::cmEsteMes:
        return PeriodRange{DateTime::fromDate(QDate(d.year(), d.month(), 1)), endOfToday,
                           QStringLiteral("Período: Este Mês")};
    case PeriodCommand::cmEsteAno:
        return PeriodRange{DateTime::fromDate(QDate(d.year(), 1, 1)), endOfToday,
                           QStringLiteral("Período: Este Ano")};
    case PeriodCommand::cmTudo:
        return PeriodRange{DateTime(1.0), DateTime::encode(3000, 1, 1), QStringLiteral("Período: Tudo")};
    case PeriodCommand::cmUltimas24h:
        // Keeps the time of day at both ends, unlike the calendar periods.
        return PeriodRange{now.addDays(-1), now,
                           QStringLiteral("Período") + QStringLiteral(": ") + QStringLiteral("Últimas 24h")};
    default:
        // Callers must check for an empty result before using the range.
        return std::nullopt;
    }
}

QString PeriodCommands::typedCaption(DateTime start, DateTime end) {
    return QStringLiteral("Período: %1 a %2").arg(start.toDateText(), end.toDateText());
}

} // namespace qz::widgets
