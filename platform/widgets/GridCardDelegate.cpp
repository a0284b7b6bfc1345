/*
 * Draws a grid record as a card with one line per column, a bold caption and then the value.
 * sizeHint() and paint() both ask m_columns() anew and must agree on the line height, or the text
 * would not fit the card. Texts and colours come from m_grid, which must stay alive while cards
 * are painted.
 */
#include "platform/widgets/GridCardDelegate.h"

#include <QPainter>

#include "platform/widgets/GridModel.h"

namespace qz::widgets {

GridCardDelegate::GridCardDelegate(GridModel *grid, std::function<std::vector<int>()> columns,
                                   QObject *parent)
    : QStyledItemDelegate(parent), m_grid(grid), m_columns(std::move(columns)) {}

QSize GridCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    const int lines = int(m_columns().size());
    // The 12 covers the margins of 3 above and below the card, 4 over the first line and 2 under
    // the last. Three lines in a font 16 high need 3 * 18 + 12 = 66.
    return QSize(m_width, lines * (option.fontMetrics.height() + 2) + 12);
}

void GridCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
    const int row = index.data(GridModel::DataRowRole).toInt();
    const bool selected = option.state & QStyle::State_Selected;
    const QRect card = option.rect.adjusted(3, 3, -3, -3);
    p->save();
    p->fillRect(card, selected ? option.palette.color(QPalette::Highlight).lighter(170) : QColor(Qt::white));
    p->setPen(option.palette.color(QPalette::Mid));
    p->drawRect(card.adjusted(0, 0, -1, -1));
    const int lineHeight = option.fontMetrics.height() + 2;
    QFont bold = option.font;
    bold.setBold(true);
    int y = card.top() + 4;
    for (int c : m_columns()) {
        const QString caption = m_grid->column(c).caption + QStringLiteral(":");
        const QRect line(card.left() + 6, y, card.width() - 12, lineHeight);
        p->setFont(bold);
        // Set again for each line, because the previous value may have left its own colour in the
        // pen.
        p->setPen(option.palette.color(QPalette::Text));
        p->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, caption);
        // Measured in the bold font that draws it, so the value starts after the caption.
        const int captionWidth = QFontMetrics(bold).horizontalAdvance(caption) + 6;
        p->setFont(option.font);
        const CellStyle style = m_grid->cellStyle(row, c);
        if (style.foreground.isValid()) p->setPen(style.foreground);
        const QRect valueRect = line.adjusted(captionWidth, 0, 0, 0);
        p->drawText(
            valueRect, Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(m_grid->displayText(row, c), Qt::ElideRight, valueRect.width()));
        y += lineHeight;
    }
    p->restore();
}

} // namespace qz::widgets
