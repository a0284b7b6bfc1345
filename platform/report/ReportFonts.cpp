/*
 * Builds fonts and text flags from prepared items and measures wrapped text in millimetres.
 * Measuring uses the same font and flags the painter draws with, so heights found at layout match
 * the output closely.
 */
#include "platform/report/ReportFonts.h"

#include <QFontMetricsF>
#include <QImage>

namespace qz::report {

namespace {

constexpr double MeasureDpi = 300;
// Advance of a DejaVu Sans Mono character in em.
constexpr double MonoAdvance = 0.602;

// A one-pixel image whose only use is its resolution; it makes layout independent of the screen or
// printer.
const QImage &measureDevice() {
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(int(MeasureDpi / 0.0254));
        i.setDotsPerMeterY(int(MeasureDpi / 0.0254));
        return i;
    }();
    return img;
}

} // namespace

QFont ReportFonts::font(const PreparedItem &item) {
    QFont f(item.fontFamily);
    f.setPointSizeF(item.fontSize);
    f.setBold(item.bold);
    if (item.monospace) f.setStyleHint(QFont::TypeWriter);
    return f;
}

QString ReportFonts::monospaceFamily() {
    return QStringLiteral("DejaVu Sans Mono");
}

double ReportFonts::monospacePoints(double charWidthMm) {
    // Millimetres to points, then to the font size with that advance: 2.54 mm is 7.2 pt, which
    // gives about 11.96 pt.
    return charWidthMm / 25.4 * 72.0 / MonoAdvance;
}

int ReportFonts::textFlags(const PreparedItem &item) {
    int flags = Qt::AlignTop;
    switch (item.align) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    if (item.wordWrap) flags |= Qt::TextWordWrap;
    return flags;
}

double ReportFonts::textHeight(const PreparedItem &item, double widthMm) {
    const QFontMetricsF fm(font(item), &measureDevice());
    const double px = widthMm / 25.4 * MeasureDpi;
    // The huge height lets the text wrap as far down as it needs.
    const QRectF r = fm.boundingRect(QRectF(0, 0, px, 1e7), textFlags(item), item.text);
    return r.height() * 25.4 / MeasureDpi;
}

} // namespace qz::report
