#pragma once
// The owner-drawn column header every feature grid shares: white, a light-grey rule at its right edge, the
// caption top-aligned in the section inset by 2 pixels (several lines, never cut with an ellipsis) and the
// filter drop-down button with its active state. Install it with DataGrid::setHeaderPainter.
#include "platform/widgets/GridHeaderView.h"

bool CustomDrawGridHeader(const qz::widgets::HeaderDrawInfo &aInfo);
