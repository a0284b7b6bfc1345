// Period commands: the ranges and captions of the period menu.
#include <gtest/gtest.h>

#include "platform/core/DateTime.h"
#include "platform/widgets/PeriodCommands.h"

using namespace qz::widgets;
using qz::DateTime;

namespace {
// Hour and minute default to midnight, so at(2024, 5, 8) is the very start of that day.
DateTime at(int y, int m, int d, int h = 0, int n = 0) {
    return DateTime::encode(y, m, d, h, n);
}
} // namespace

TEST(PeriodCommandsTest, RangesAndCaptions) {
    struct Case {
        PeriodCommand command;
        DateTime now, start, end;
        const char *caption;
    };
    // Added to a midnight with addDays(), so it is a part of a day that leads to the end of the
    // same date.
    const double e = PeriodCommands::EndOfDay;
    // Week, month and year run to the end of today, not of the period: on Wednesday 8 May 2024 the
    // week is 5 May to the end of 8 May. The last 24 hours keep the time of day, 10:30 to 10:30.
    const Case cases[] = {
        {PeriodCommand::cmHoje, at(2024, 5, 8, 15, 20), at(2024, 5, 8), at(2024, 5, 8).addDays(e),
         "Período: Hoje"},
        // Weeks start on Sunday: on a Sunday the week starts today.
        {PeriodCommand::cmEstaSemana, at(2024, 5, 5, 9), at(2024, 5, 5), at(2024, 5, 5).addDays(e),
         "Período: Esta Semana"},
        {PeriodCommand::cmEstaSemana, at(2024, 5, 8, 9), at(2024, 5, 5), at(2024, 5, 8).addDays(e),
         "Período: Esta Semana"},
        {PeriodCommand::cmEstaSemana, at(2024, 5, 11, 23), at(2024, 5, 5), at(2024, 5, 11).addDays(e),
         "Período: Esta Semana"},
        {PeriodCommand::cmEstaSemana, at(2024, 5, 12), at(2024, 5, 12), at(2024, 5, 12).addDays(e),
         "Período: Esta Semana"},
        {PeriodCommand::cmEsteMes, at(2024, 2, 29, 8), at(2024, 2, 1), at(2024, 2, 29).addDays(e),
         "Período: Este Mês"},
        {PeriodCommand::cmEsteAno, at(2024, 5, 8), at(2024, 1, 1), at(2024, 5, 8).addDays(e),
         "Período: Este Ano"},
        {PeriodCommand::cmTudo, at(2024, 5, 8), DateTime(1.0), at(3000, 1, 1), "Período: Tudo"},
        {PeriodCommand::cmUltimas24h, at(2024, 5, 8, 10, 30), at(2024, 5, 7, 10, 30), at(2024, 5, 8, 10, 30),
         "Período: Últimas 24h"},
    };
    for (const Case &c : cases) {
        const auto r = PeriodCommands::range(c.command, c.now);
        ASSERT_TRUE(r) << int(c.command);
        // Dates are doubles counting days with the time as a fraction, hence the comparison with a
        // small tolerance.
        EXPECT_DOUBLE_EQ(r->start.value(), c.start.value())
            << int(c.command) << " " << c.now.toDateText().toStdString();
        EXPECT_DOUBLE_EQ(r->end.value(), c.end.value()) << int(c.command);
        EXPECT_EQ(r->caption, QString::fromUtf8(c.caption));
    }
    const auto tudo = PeriodCommands::range(PeriodCommand::cmTudo, at(2024, 5, 8));
    // Value 1.0 is one day after day zero, 30 December 1899.
    EXPECT_EQ(tudo->start.date(), QDate(1899, 12, 31));
    EXPECT_EQ(tudo->end.toQDateTime(), QDateTime(QDate(3000, 1, 1), QTime(0, 0)));
    // These commands give no range, so callers must test the result before using it.
    for (PeriodCommand none : {PeriodCommand::cmDesdeOntem, PeriodCommand::cmUltimos7dias,
                               PeriodCommand::cmUltimos30dias, PeriodCommand::cmDigitarPeriodo})
        EXPECT_FALSE(PeriodCommands::range(none, at(2024, 5, 8)));
    // The time is dropped from the caption: 23:00 on the 31st shows just the date.
    EXPECT_EQ(PeriodCommands::typedCaption(at(2024, 5, 1), at(2024, 5, 31, 23)),
              "Período: 01/05/2024 a 31/05/2024");
}
