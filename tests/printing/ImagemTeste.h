#pragma once
// A small PNG picture with a text on it, for logos and template examples.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>

namespace qz::test {

inline QByteArray pngLogo(const QString &texto) {
    QImage img(160, 60, QImage::Format_ARGB32);
    img.fill(QColor(20, 90, 160));
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, texto);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace qz::test
