/*
 * Encodes and decodes barcodes with ZXing, using the same kind-to-format mapping both ways.
 * Rendering makes a single row of black and white pixels, which the drawing code stretches to
 * height. Reading turns an image to 8-bit grey and limits the search to the one format asked for.
 */
#include "platform/report/BarcodeImage.h"

#include <stdexcept>

// Must come before the ZXing headers: it makes a result's text a UTF-8 std::string, as
// fromStdString expects.
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include "platform/report/ReportError.h"

namespace qz::report {

namespace {

ZXing::BarcodeFormat format(BarcodeKind kind) {
    switch (kind) {
    case BarcodeKind::Ean13:
        return ZXing::BarcodeFormat::EAN13;
    case BarcodeKind::Code39:
        return ZXing::BarcodeFormat::Code39;
    case BarcodeKind::Interleaved2of5:
        return ZXing::BarcodeFormat::ITF;
    case BarcodeKind::Code128:
        break;
    }
    return ZXing::BarcodeFormat::Code128;
}

} // namespace

QImage BarcodeImage::render(BarcodeKind kind, const QString &text) {
    ZXing::BitMatrix m;
    try {
        // Width 0 sets no minimum, so each module stays one pixel wide; the margin leaves blank
        // space beside the bars.
        m = ZXing::MultiFormatWriter(format(kind)).setMargin(10).encode(text.toStdWString(), 0, 1);
    } catch (const std::exception &) {
        throw ReportError(QStringLiteral("o código \"%1\" não pode ser impresso como %2")
                              .arg(text, QString::fromLatin1(ZXing::ToString(format(kind)))));
    }
    QImage img(m.width(), 1, QImage::Format_Grayscale8);
    uchar *line = img.scanLine(0);
    for (int x = 0; x < m.width(); ++x)
        line[x] = m.get(x, 0) ? 0 : 255;
    return img;
}

QString BarcodeImage::shownText(BarcodeKind kind, const QString &text) {
    if (kind != BarcodeKind::Ean13 || text.size() != 12) return text;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        // isDigit also accepts digits of other scripts, which the second test keeps out of the
        // sum.
        if (!text[i].isDigit() || text[i].unicode() > '9') return text;
        sum += (text[i].unicode() - '0') * (i % 2 ? 3 : 1);
    }
    // For 123456789012 the sum is 26 + 3 * 22 = 92, so the check digit is 10 - 2 = 8. The outer %
    // 10 turns 10 into 0 when the sum ends in 0.
    return text + QChar(u'0' + (10 - sum % 10) % 10);
}

QString BarcodeImage::read(const QImage &image, BarcodeKind kind) {
    // The view does not own its pixels, so gray must outlive the decoding. Rows may be padded,
    // hence the explicit bytesPerLine.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(format(kind));
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return r.isValid() ? QString::fromStdString(r.text()) : QString();
}

QStringList BarcodeImage::readAll(const QImage &image, BarcodeKind kind) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(format(kind));
    QStringList r;
    for (const ZXing::Result &s : ZXing::ReadBarcodes(view, hints))
        if (s.isValid()) r << QString::fromStdString(s.text());
    return r;
}

} // namespace qz::report
