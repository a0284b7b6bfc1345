/*
 * Shows the grouped columns as a staircase of chips and turns drops and double clicks into
 * requests. Painting, hit testing and drop positions share chipRect(), so they agree on where a
 * chip is. The box does not change its own list when it emits a request; the chips change only
 * through setGroups().
 */
#include "platform/widgets/GridGroupBox.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

#include "platform/widgets/GridHeaderView.h"
#include "platform/widgets/GridTexts.h"

namespace qz::widgets {

GridGroupBox::GridGroupBox(QWidget *parent) : QWidget(parent) {
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
}

// The lists are parallel: loops count the names and index the captions, so there must be a caption
// for each name.
void GridGroupBox::setGroups(const QStringList &names, const QStringList &captions) {
    m_names = names;
    m_captions = captions;
    // The preferred height depends on the number of chips, so the layout has to ask again.
    updateGeometry();
    update();
}

QSize GridGroupBox::sizeHint() const {
    const int chip = fontMetrics().height() + 8;
    // Five pixels above and below, plus a step of 4 for each chip after the first. Three chips
    // need 8 more than one.
    return QSize(200, 10 + chip + 4 * std::max<qsizetype>(0, m_names.size() - 1));
}

// A chip is 16 wider than its caption, and the next starts 8 further on. With captions 40 and 60
// wide, the first chip covers x 8 to 63 and the second starts at x = 72, 4 pixels lower.
QRect GridGroupBox::chipRect(int i) const {
    const QFontMetrics fm = fontMetrics();
    int x = 8;
    for (int k = 0; k < i; ++k)
        x += fm.horizontalAdvance(m_captions[k]) + 24;
    return QRect(x, 5 + 4 * i, fm.horizontalAdvance(m_captions[i]) + 16, fm.height() + 8);
}

int GridGroupBox::chipAt(const QPoint &pos) const {
    for (int i = 0; i < m_names.size(); ++i)
        if (chipRect(i).contains(pos)) return i;
    return -1;
}

void GridGroupBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (m_names.isEmpty()) {
        p.setPen(QColor(235, 235, 235));
        p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   GridTexts::text(GridTexts::GroupBoxHint));
        return;
    }
    for (int i = 0; i < m_names.size(); ++i) {
        const QRect r = chipRect(i);
        if (i > 0) {
            const QRect prev = chipRect(i - 1);
            p.setPen(Qt::black);
            // An elbow line runs down from near the previous chip's right end, then across to the
            // middle of this chip's left edge.
            p.drawLine(prev.right() - 6, prev.bottom(), prev.right() - 6, r.center().y());
            p.drawLine(prev.right() - 6, r.center().y(), r.left(), r.center().y());
        }
        p.fillRect(r, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter, m_captions[i]);
    }
}

void GridGroupBox::dragEnterEvent(QDragEnterEvent *event) {
    // Other drags stay unaccepted, so dropEvent() can read the column name without testing the
    // format again.
    if (event->mimeData()->hasFormat(QString::fromLatin1(GridHeaderView::ColumnMime)))
        event->acceptProposedAction();
}

void GridGroupBox::dropEvent(QDropEvent *event) {
    const QString name =
        QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(GridHeaderView::ColumnMime)));
    // The new group goes before the first chip whose centre lies right of the drop, else at the
    // end. With centres at 35 and 109, a drop at 80 gives position 1.
    int position = int(m_names.size());
    for (int i = 0; i < m_names.size(); ++i)
        if (event->position().x() < chipRect(i).center().x()) {
            position = i;
            break;
        }
    event->acceptProposedAction();
    // Also emitted for a column that is already grouped; the position then still counts its
    // present chip.
    emit groupRequested(name, position);
}

void GridGroupBox::mouseDoubleClickEvent(QMouseEvent *event) {
    const int i = chipAt(event->position().toPoint());
    if (i >= 0) emit ungroupRequested(m_names[i]);
}

} // namespace qz::widgets
