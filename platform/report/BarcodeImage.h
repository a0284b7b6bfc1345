#pragma once
// A barcode as an image of one pixel per module (drawn scaled, without smoothing).
#include <QImage>
#include <QString>
#include <QStringList>

#include "platform/report/ReportTemplate.h"

namespace qz::report {

class BarcodeImage {
public:
    // Throws ReportError when the text cannot be encoded in that kind (wrong digits, check digit, length).
    static QImage render(BarcodeKind kind, const QString &text);
    // The text a reader of the code sees: an EAN-13 given without its check digit shows it.
    static QString shownText(BarcodeKind kind, const QString &text);
    // Reads the first barcode of the kind in an image (tests and the rasterised PDF); empty when none.
    static QString read(const QImage &image, BarcodeKind kind);
    // Every barcode of the kind in an image, in the order the reader reports them.
    static QStringList readAll(const QImage &image, BarcodeKind kind);
};

} // namespace qz::report
