#pragma once
// The quick period choices of the list frames: each gives a start, an end and the caption of the period
// button, from the current time. Weeks start on Sunday. "Desde ontem" and the last 7 and 30 days have no
// range of their own here (frames that offer them decide it), nor does typing a period (the period dialog).
#include <optional>

#include <QString>

#include "platform/core/DateTime.h"

namespace qz::widgets {

enum class PeriodCommand {
    cmHoje,
    cmDesdeOntem,
    cmEstaSemana,
    cmEsteMes,
    cmEsteAno,
    cmTudo,
    cmDigitarPeriodo,
    cmUltimas24h,
    cmUltimos7dias,
    cmUltimos30dias,
};

struct PeriodRange {
    DateTime start;
    DateTime end;
    QString caption; // of the period button
};

class PeriodCommands {
public:
    // The end of a day as the frames take it: the day + 0.999999999.
    static constexpr double EndOfDay = 0.999999999;

    static std::optional<PeriodRange> range(PeriodCommand command, DateTime now);
    // The caption after a typed period: "Período: <start> a <end>" with short dates.
    static QString typedCaption(DateTime start, DateTime end);
    // Day of the week with Sunday = 1 ... Saturday = 7.
    static int dayOfWeek(DateTime day);
};

} // namespace qz::widgets
