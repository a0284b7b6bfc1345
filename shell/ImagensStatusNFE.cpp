/*
 * Draws round fiscal status badges in code and paints them into list cells. PintaStatusNFE fits
 * the badge to the cell and gets it from ImagemStatusNFE, which finds the status in a table, draws
 * disc, sign and optional corner dot, and keeps the result in a cache by status and size. A status
 * absent from the table yields a null pixmap, which the cell painter turns into false.
 */
#include "shell/ImagensStatusNFE.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include "objects/StatusNFE.h"

namespace {

enum class SinalStatus { Mais, Seta, Exclamacao, Interrogacao, Xis, Visto };

const QColor kCinza(128, 128, 128);
const QColor kAzul(17, 99, 183);
const QColor kLaranja(230, 140, 20);
const QColor kVermelho(204, 67, 51);
const QColor kVerde(43, 140, 86);

struct Emblema {
    int status;
    QColor cor;
    SinalStatus sinal;
    bool marcaContingencia;
};

const Emblema kEmblemas[] = {{snfGerarNF, kCinza, SinalStatus::Mais, false},
                             {snfTransmitindo, kAzul, SinalStatus::Seta, false},
                             {snfContingencia, kLaranja, SinalStatus::Exclamacao, false},
                             {snfConsultando, kAzul, SinalStatus::Interrogacao, false},
                             {snfRejeitada, kVermelho, SinalStatus::Xis, false},
                             {snfAprovada, kVerde, SinalStatus::Visto, false},
                             {snfAprovadaContingencia, kVerde, SinalStatus::Visto, true}};

const Emblema *emblemaDe(int aStatus) {
    for (const Emblema &e : kEmblemas)
        if (e.status == aStatus) return &e;
    return nullptr;
}

// Coordinates are fractions of the badge width, so the signs scale with it: in a 16 pixel badge r
// is 15 wide and the pen 1.95 thick, while small badges keep a pen of at least 1.5.
void desenhaSinal(QPainter &p, SinalStatus s, const QRectF &r) {
    const qreal w = r.width();
    const auto pt = [&](qreal x, qreal y) { return QPointF(r.left() + x * w, r.top() + y * w); };
    QPen pen(Qt::white, std::max(1.5, w * 0.13), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Without this the caller's disc colour would fill the open curve of the question mark.
    p.setBrush(Qt::NoBrush);
    switch (s) {
    case SinalStatus::Mais:
        p.drawLine(pt(0.5, 0.27), pt(0.5, 0.73));
        p.drawLine(pt(0.27, 0.5), pt(0.73, 0.5));
        break;
    case SinalStatus::Seta:
        p.drawLine(pt(0.5, 0.75), pt(0.5, 0.28));
        p.drawPolyline(QPolygonF({pt(0.3, 0.46), pt(0.5, 0.26), pt(0.7, 0.46)}));
        break;
    case SinalStatus::Exclamacao:
        p.drawLine(pt(0.5, 0.24), pt(0.5, 0.56));
        p.drawPoint(pt(0.5, 0.75));
        break;
    case SinalStatus::Interrogacao: {
        QPainterPath c;
        c.moveTo(pt(0.33, 0.38));
        c.cubicTo(pt(0.33, 0.18), pt(0.68, 0.18), pt(0.67, 0.38));
        c.cubicTo(pt(0.66, 0.5), pt(0.5, 0.5), pt(0.5, 0.6));
        p.drawPath(c);
        p.drawPoint(pt(0.5, 0.77));
        break;
    }
    case SinalStatus::Xis:
        p.drawLine(pt(0.32, 0.32), pt(0.68, 0.68));
        p.drawLine(pt(0.68, 0.32), pt(0.32, 0.68));
        break;
    case SinalStatus::Visto:
        p.drawPolyline(QPolygonF({pt(0.27, 0.52), pt(0.44, 0.68), pt(0.73, 0.34)}));
        break;
    }
}

} // namespace

QPixmap ImagemStatusNFE(int aStatus, int aTamanho) {
    static QHash<quint64, QPixmap> cache;
    const Emblema *e = emblemaDe(aStatus);
    if (aTamanho <= 0 || !e) return {};
    // Status fills the high 32 bits and size the low 32, so no two pairs share a key. Unknown
    // statuses and sizes of zero or less have returned already and take no entry.
    const quint64 chave = (quint64(quint32(aStatus)) << 32) | quint32(aTamanho);
    if (const auto i = cache.constFind(chave); i != cache.cend()) return *i;
    QPixmap img(aTamanho, aTamanho);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps the one pixel outline, centred on the edge, inside the image: for
    // size 16 the circle runs from 0.5 to 15.5.
    const QRectF r(0.5, 0.5, aTamanho - 1.0, aTamanho - 1.0);
    p.setPen(QPen(e->cor.darker(125), 1));
    p.setBrush(e->cor);
    p.drawEllipse(r);
    desenhaSinal(p, e->sinal, r);
    if (e->marcaContingencia) {
        // The contingency colour in a corner: approved, but issued off line first.
        const qreal d = aTamanho * 0.42;
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(kLaranja);
        p.drawEllipse(QRectF(aTamanho - d - 0.5, aTamanho - d - 0.5, d, d));
    }
    p.end();
    cache.insert(chave, img);
    return img;
}

bool PintaStatusNFE(QPainter &p, const QRect &aRect, int aStatus, bool aDescricao, const QColor &aCorTexto) {
    // A 20 pixel row gives a 16 pixel badge two pixels down; a 12 pixel row shrinks it to 12. Zero
    // height gives a null image and false.
    const int lado = std::min(16, aRect.height());
    const QPixmap img = ImagemStatusNFE(aStatus, lado);
    if (img.isNull()) return false;
    const int y = aRect.top() + (aRect.height() - lado) / 2;
    if (!aDescricao) {
        p.drawPixmap(aRect.left() + (aRect.width() - lado) / 2, y, img);
        return true;
    }
    p.drawPixmap(aRect.left(), y, img);
    p.save();
    p.setPen(aCorTexto);
    p.drawText(aRect.adjusted(lado + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               DescricaoStatusNFE(aStatus));
    p.restore();
    return true;
}
