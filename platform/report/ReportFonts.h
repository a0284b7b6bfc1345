#pragma once
// Fonts of the report's texts: the font of an item, its height when it wraps, and the fixed-pitch font of
// text pages, sized so that one character is one column of the page's grid.
#include <QFont>
#include <QString>

#include "platform/report/PreparedReport.h"

namespace qz::report {

class ReportFonts {
public:
    static QFont font(const PreparedItem &item);
    static QString monospaceFamily();
    static double monospacePoints(double charWidthMm);
    // Height in mm that the item's text takes in a box of that width.
    static double textHeight(const PreparedItem &item, double widthMm);
    static int textFlags(const PreparedItem &item);
};

} // namespace qz::report
