/*
 * Paints two kinds of list cell straight onto the caller's painter, saving its state first and
 * restoring it at the end. Both fill the whole cell before drawing text, and selection takes
 * precedence over the colours of a cancelled row.
 */
#include "shell/PintaCelulasTran.h"

#include <algorithm>

#include <QPainter>

#include "shell/CelulasTran.h"

void PintaCelulaItens(const TCelulaTran &c, const QString &aDescricao, bool aQuantidades, TMarcaItens aMarca,
                      bool aQuente) {
    QPainter &p = *c.Painter;
    p.save();
    const bool destaque = c.Selecionada || aQuente;
    p.fillRect(c.Rect, destaque ? c.Paleta.highlight() : c.Paleta.base());
    // The first condition that holds wins: hot, selected, cancelled, the row's own colour, then
    // the palette. A cancelled row that is selected loses its special colour but keeps the
    // strike-through.
    const QColor texto = aQuente           ? QColor(Qt::white)
                         : c.Selecionada   ? c.Paleta.highlightedText().color()
                         : c.Cancelada     ? CorAlternativa
                         : c.Cor.isValid() ? c.Cor
                                           : c.Paleta.text().color();
    QFont f = c.Fonte;
    f.setStrikeOut(c.Cancelada);
    p.setFont(f);
    p.setPen(texto);
    const QRect &r = c.Conteudo;
    int largura = 0;
    if (aQuantidades) {
        const QStringList qtd = QuantidadesDaDescricao(aDescricao);
        for (const QString &q : qtd)
            largura = std::max(largura, p.fontMetrics().horizontalAdvance(q));
        // The strip is as wide as the widest quantity plus 8 pixels of gap: with a widest text of
        // 14, the items start 22 pixels in. It is measured before the bold font is set because the
        // quantities are drawn in the normal one.
        largura += 8;
        p.drawText(QRect(r.left(), r.top(), largura, r.height()), Qt::AlignLeft | Qt::AlignTop,
                   qtd.join(u'\n'));
    }
    QFont negrito = f;
    negrito.setWeight(QFont::DemiBold);
    p.setFont(negrito);
    // Quantities and items are two separate text blocks with the same top, matched by line number
    // alone. Without quantities the width stays 0 and the description takes the full width.
    const QStringList itens = aQuantidades ? ItensDaDescricao(aDescricao) : aDescricao.split(u'\n');
    p.drawText(QRect(r.left() + largura, r.top(), r.width() - largura, r.height()),
               Qt::AlignLeft | Qt::AlignTop, itens.join(u'\n'));
    if (aMarca != TMarcaItens::Nenhuma) {
        // "+" collapsed, "-" expanded; drawn in the text colour, bolder when selected or hot.
        const QRect marca(r.right() - 11, r.bottom() - 11, 11, 11);
        QPen pen(texto);
        pen.setWidth(destaque ? 2 : 1);
        p.setPen(pen);
        // Qt's outline extends one pixel past the rectangle's size, so shrinking it by one keeps
        // the box at 11 pixels with a thin pen.
        p.drawRect(marca.adjusted(0, 0, -1, -1));
        p.drawLine(marca.left() + 2, marca.center().y(), marca.right() - 2, marca.center().y());
        if (aMarca == TMarcaItens::Recolhida)
            p.drawLine(marca.center().x(), marca.top() + 2, marca.center().x(), marca.bottom() - 2);
    }
    p.restore();
}

void PintaCelulaTotal(const TCelulaTran &c, const QString &aTexto) {
    QPainter &p = *c.Painter;
    p.save();
    p.fillRect(c.Rect, c.Selecionada ? c.Paleta.highlight() : c.Paleta.base());
    const QColor texto = c.Selecionada ? c.Paleta.highlightedText().color() : c.Paleta.text().color();
    const QStringList l = aTexto.split(u'\n');
    const QRect r = c.Rect.adjusted(0, 2, -4, 0);
    // Only the first line is struck out on a cancelled row; the smaller font below starts again
    // from the cell's font.
    QFont primeira = c.Fonte;
    primeira.setStrikeOut(c.Cancelada);
    p.setFont(primeira);
    p.setPen(texto);
    // The height of the first line, in its own font, decides where the smaller lines begin.
    const int alt = p.fontMetrics().height();
    p.drawText(QRect(r.left(), r.top(), r.width(), alt), Qt::AlignRight | Qt::AlignTop, l.value(0));
    QFont menor = c.Fonte;
    menor.setPointSize(7);
    p.setFont(menor);
    p.setPen(c.Selecionada ? texto : CorAlternativa);
    p.drawText(QRect(r.left(), r.top() + alt, r.width(), r.height() - alt), Qt::AlignRight | Qt::AlignTop,
               l.mid(1).join(u'\n'));
    p.restore();
}
