#pragma once
// A list of pictures of one size (16, 20, 24, 32 px ...), drawn by index in a draw mode: as they are,
// faded, or in grey tones; and the blue tint of the image buttons' hover state.
#include <vector>

#include <QPixmap>

class QPainter;

namespace qz::widgets {

enum class DrawMode { Normal, Faded, GrayScale };

class ImageList {
public:
    explicit ImageList(QSize size = QSize(16, 16)) : m_size(size) {}

    QSize size() const { return m_size; }
    int count() const { return int(m_images.size()); }
    int add(const QPixmap &image); // scaled to the list's size; returns its index
    bool valid(int index) const { return index >= 0 && index < count(); }
    const QPixmap &image(int index) const { return m_images[size_t(index)]; }

    // The picture rendered in a mode into a 32-bit image of the list's size.
    QImage render(int index, DrawMode mode) const;
    void draw(QPainter &painter, const QRect &rect, int index, DrawMode mode) const;

    // Every pixel that is not transparent (alpha 0, or the given background colour) becomes pure blue,
    // its alpha kept.
    static void tintBlue(QImage &image, const std::vector<QRgb> &transparentColors = {});
    static QImage renderMode(const QPixmap &source, QSize size, DrawMode mode);

private:
    QSize m_size;
    std::vector<QPixmap> m_images;
};

} // namespace qz::widgets

// The hover-state glyph of an image button with colourising on: the glyph (the graphic when given, else the
// list's picture) fitted into the glyph rectangle, rendered in the draw mode, tinted blue and blended at
// full opacity over the background rectangle, filled first with the brush when one is given. Nothing is
// drawn without a picture or with an empty glyph rectangle.
void DrawImageColorized(QPainter &painter, const QRect &glyphRect, const QRect &backgroundRect,
                        const QBrush *brush, qz::widgets::DrawMode mode, const qz::widgets::ImageList *list,
                        int index, const QPixmap *graphic = nullptr);
