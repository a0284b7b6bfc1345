/*
 * Scales pictures to a common size, renders them by index in a draw mode and paints the result.
 * Drawing by index goes through render() to renderMode(), which works on a fresh image, so the
 * stored pixmaps stay unchanged. The colourised path calls renderMode() directly, then tints the
 * result blue.
 */
#include "platform/widgets/ImageList.h"

#include <QPainter>

namespace qz::widgets {

int ImageList::add(const QPixmap &image) {
    // Proportions are kept, so in a 16x16 list a 32x16 picture is stored as 16x8.
    m_images.push_back(
        image.size() == m_size ? image : image.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return count() - 1;
}

QImage ImageList::renderMode(const QPixmap &source, QSize size, DrawMode mode) {
    QImage img = source.toImage().convertToFormat(QImage::Format_ARGB32);
    if (img.size() != size) img = img.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            if (mode == DrawMode::GrayScale) {
                const int g = qGray(p);
                // Alpha is carried over, so soft edges survive the change to grey.
                line[x] = qRgba(g, g, g, qAlpha(p));
            } else if (mode == DrawMode::Faded) {
                // Integer division: alpha 255 becomes 127.
                line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), qAlpha(p) / 2);
            }
        }
    }
    return img;
}

QImage ImageList::render(int index, DrawMode mode) const {
    if (!valid(index)) return {};
    return renderMode(image(index), m_size, mode);
}

void ImageList::draw(QPainter &painter, const QRect &rect, int index, DrawMode mode) const {
    if (!valid(index)) return;
    painter.drawImage(rect, render(index, mode));
}

void ImageList::tintBlue(QImage &image, const std::vector<QRgb> &transparentColors) {
    if (image.format() != QImage::Format_ARGB32) image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Colours are compared without their alpha byte, so entries must have a zero top byte
            // (0x00RRGGBB); a value from qRgb(), whose alpha is 255, would not match.
            const bool transparent =
                qAlpha(p) == 0 || std::find(transparentColors.begin(), transparentColors.end(),
                                            p & 0xFFFFFF) != transparentColors.end();
            if (!transparent) line[x] = qRgba(0, 0, 255, qAlpha(p));
        }
    }
}

} // namespace qz::widgets

void DrawImageColorized(QPainter &painter, const QRect &glyphRect, const QRect &backgroundRect,
                        const QBrush *brush, qz::widgets::DrawMode mode, const qz::widgets::ImageList *list,
                        int index, const QPixmap *graphic) {
    using qz::widgets::ImageList;
    const bool hasGraphic = graphic && !graphic->isNull();
    // image() does no bounds check, so the index must be validated before the list is used; a
    // usable graphic makes the list unnecessary.
    if ((!hasGraphic && !(list && list->valid(index))) || glyphRect.isEmpty()) return;
    const QPixmap &source = hasGraphic ? *graphic : list->image(index);
    const QSize fitted = source.size().scaled(glyphRect.size(), Qt::KeepAspectRatio);
    QImage glyph = ImageList::renderMode(source, fitted, mode);
    // The tint overwrites the colours, so what remains of the mode is its alpha: Faded gives a
    // half-transparent blue.
    ImageList::tintBlue(glyph);
    if (brush) painter.fillRect(backgroundRect, *brush);
    // Centres the fitted glyph: a 32x16 source in a 20x20 rectangle becomes 20x10 and starts 5 px
    // down.
    const QPoint at(glyphRect.x() + (glyphRect.width() - fitted.width()) / 2,
                    glyphRect.y() + (glyphRect.height() - fitted.height()) / 2);
    painter.drawImage(at, glyph);
}
