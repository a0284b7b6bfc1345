/*
 * Answers every summary request with nullopt unless a source overrides it.
 */
#include "platform/widgets/GridRowSource.h"

namespace qz::widgets {

std::optional<SummaryValue> GridRowSource::summary(SummaryKind, int) {
    return std::nullopt;
}

} // namespace qz::widgets
