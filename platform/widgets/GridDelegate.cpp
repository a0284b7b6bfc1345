/*
 * Draws and measures grid cells. Painting resolves the style option, offers the cell to the
 * owner-draw hook and only then draws background and text itself. Cells of a merged run are left
 * plain in the normal pass, and paintMerged() sends them through the same code again with a flag
 * set. Size hints and editor geometry use the same padding helper, and both account for the
 * preview line of a tree view.
 */
#include "platform/widgets/GridDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridTreeView.h"
#include "platform/widgets/qzGridPadding.h"

namespace qz::widgets {

namespace {
const QColor kGroupBand(236, 240, 245);
// Used on both sides of the text; paint() and textWidth() must agree on it, or best-fit columns
// would cut their text.
constexpr int kTextMargin = 3;

// Returns the full length when there is no line break, so truncating there changes nothing.
qsizetype firstLineEnd(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' || text[i] == u'\r') return i;
    return text.size();
}
} // namespace

GridDelegate::GridDelegate(QAbstractItemView *view, QObject *parent)
    : QStyledItemDelegate(parent), m_view(view) {}

void GridDelegate::paintMerged(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    // The flag lets paint() past its merged-run test. It must be cleared afterwards, or the next
    // normal pass would draw the text in each row of a run.
    m_mergedPass = true;
    paint(painter, option, index);
    m_mergedPass = false;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const auto *tree = qobject_cast<const GridTreeView *>(m_view);
    if (!m_mergedPass && tree && tree->inMergedRun(index)) {
        // The view draws the merged cell once after the rows; each row leaves its part plain.
        painter->fillRect(opt.rect, opt.backgroundBrush.style() != Qt::NoBrush
                                        ? opt.backgroundBrush
                                        : opt.palette.brush(QPalette::Base));
        return;
    }
    const bool group = index.data(GridModel::IsGroupRole).toBool();
    const bool selected = opt.state & QStyle::State_Selected;
    const QMargins pad = group ? QMargins() : TqzGridPadding::offset(m_view, index);
    // With no padding, a cell 100 pixels wide leaves 94 for its text.
    const QRect content = opt.rect.marginsRemoved(pad).adjusted(kTextMargin, 0, -kTextMargin, 0);

    if (m_painter) {
        CellDrawInfo info{painter, opt.rect, content, index, opt.text, selected};
        // The hook runs before save(), so painter state it changes is not restored here.
        if (m_painter(info)) return;
    }
    painter->save();
    // The order sets the priority: selection hides the group band, which hides the cell's own
    // brush. If none applies in a normal pass, nothing is filled.
    if (selected)
        painter->fillRect(opt.rect, opt.palette.brush(QPalette::Highlight));
    else if (group)
        painter->fillRect(opt.rect, kGroupBand);
    else if (opt.backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(opt.rect, opt.backgroundBrush);
    else if (m_mergedPass) // over whatever the rows beneath painted
        painter->fillRect(opt.rect, opt.palette.brush(QPalette::Base));
    QColor text = selected ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::Text);
    const QVariant fg = index.data(Qt::ForegroundRole);
    // The model's colour is ignored on a selected cell, which keeps the palette's highlighted text
    // colour.
    if (!selected && fg.canConvert<QColor>() && fg.value<QColor>().isValid()) text = fg.value<QColor>();
    painter->setPen(text);
    QFont font = opt.font;
    if (index.data(GridModel::BoldRole).toBool()) font.setBold(true);
    if (index.data(GridModel::StrikeOutRole).toBool()) font.setStrikeOut(true);
    painter->setFont(font);
    const int align = group ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(opt.displayAlignment);
    // Measured with the final font, because bold text is wider and needs cutting earlier.
    const QString shown = QFontMetrics(font).elidedText(opt.text, Qt::ElideRight, content.width());
    painter->drawText(content, align, shown);
    painter->restore();
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    const auto *tree = qobject_cast<const GridTreeView *>(m_view);
    if (tree && tree->previewVisible() && m_rowHeight <= 0) {
        // Rows are measured one by one then: a text of several lines must not make its row taller.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.truncate(firstLineEnd(opt.text));
        const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        s.setHeight(style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget).height());
    }
    const int p = TqzGridPadding::cellPadding(m_view, index);
    // A fixed row height already includes the padding: 30 stays 30, while a measured 17 with
    // padding 2 becomes 21. The preview height is added in both cases.
    s.setHeight(m_rowHeight > 0 ? m_rowHeight : s.height() + 2 * p);
    if (tree) s.setHeight(s.height() + tree->previewHeight(index));
    s.setWidth(s.width() + 2 * p);
    return s;
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    // Not over the row's preview line.
    if (const auto *tree = qobject_cast<const GridTreeView *>(m_view))
        opt.rect.setHeight(opt.rect.height() - tree->previewHeight(index));
    QStyledItemDelegate::updateEditorGeometry(editor, opt, index);
    // The base class places the editor first; the padding is then applied to the geometry it
    // chose.
    editor->setGeometry(TqzGridPadding::ajustaRect(m_view, editor->geometry(), index));
}

int GridDelegate::textWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QFont font = option.font;
    if (index.data(GridModel::BoldRole).toBool()) font.setBold(true);
    // A text 50 pixels wide gives 56, with the margin counted on both sides.
    return QFontMetrics(font).horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 2 * kTextMargin;
}

} // namespace qz::widgets
