#pragma once
// Draws prepared pages on any paint device (PDF writer, printer, preview): the one painter of every output.
#include <QPainter>

#include "platform/report/PreparedReport.h"

namespace qz::report {

class ReportPainter {
public:
    // dpi: the device's resolution; the page's top left corner is the painter's origin.
    static void paint(QPainter &painter, const PreparedPage &page, double dpi);
};

} // namespace qz::report
