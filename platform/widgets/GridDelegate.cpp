#include "platform/widgets/GridDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

#include "platform/widgets/GridModel.h"
#include "platform/widgets/qzGridPadding.h"

namespace qz::widgets {

namespace {
const QColor kGroupBand(236, 240, 245);
constexpr int kTextMargin = 3;
} // namespace

GridDelegate::GridDelegate(QAbstractItemView *view, QObject *parent)
    : QStyledItemDelegate(parent), m_view(view) {}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool group = index.data(GridModel::IsGroupRole).toBool();
    const bool selected = opt.state & QStyle::State_Selected;
    const QMargins pad = group ? QMargins() : TqzGridPadding::offset(m_view, index);
    const QRect content = opt.rect.marginsRemoved(pad).adjusted(kTextMargin, 0, -kTextMargin, 0);

    if (m_painter) {
        CellDrawInfo info{painter, opt.rect, content, index, opt.text, selected};
        if (m_painter(info)) return;
    }
    painter->save();
    if (selected)
        painter->fillRect(opt.rect, opt.palette.brush(QPalette::Highlight));
    else if (group)
        painter->fillRect(opt.rect, kGroupBand);
    else if (opt.backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(opt.rect, opt.backgroundBrush);
    QColor text = selected ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::Text);
    const QVariant fg = index.data(Qt::ForegroundRole);
    if (!selected && fg.canConvert<QColor>() && fg.value<QColor>().isValid()) text = fg.value<QColor>();
    painter->setPen(text);
    QFont font = opt.font;
    if (index.data(GridModel::BoldRole).toBool()) font.setBold(true);
    painter->setFont(font);
    const int align = group ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(opt.displayAlignment);
    const QString shown = QFontMetrics(font).elidedText(opt.text, Qt::ElideRight, content.width());
    painter->drawText(content, align, shown);
    painter->restore();
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    const int p = TqzGridPadding::cellPadding(m_view, index);
    s.setHeight(m_rowHeight > 0 ? m_rowHeight : s.height() + 2 * p);
    s.setWidth(s.width() + 2 * p);
    return s;
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    editor->setGeometry(TqzGridPadding::ajustaRect(m_view, editor->geometry(), index));
}

int GridDelegate::textWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QFont font = option.font;
    if (index.data(GridModel::BoldRole).toBool()) font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 2 * kTextMargin;
}

} // namespace qz::widgets
