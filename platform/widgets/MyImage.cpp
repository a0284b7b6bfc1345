/*
 * Keeps two flags, mouse over and left button down, which the mouse events update, each change
 * followed by a repaint. Painting derives the look from these flags, the enabled state and the
 * chosen modes, so no separate visual state has to be kept in step.
 */
#include "platform/widgets/MyImage.h"

#include <QMouseEvent>
#include <QPainter>

using qz::widgets::DrawMode;

TMyImage::TMyImage(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
}

// Only the pointer is kept: the list must outlive its use here, or be replaced first. Null draws
// nothing.
void TMyImage::setImageList(const qz::widgets::ImageList *list) {
    m_list = list;
    repaint();
}

void TMyImage::setImageIndex(int index) {
    m_index = index;
    repaint();
}

void TMyImage::setColorize(bool on) {
    m_colorize = on;
    repaint();
}

void TMyImage::setMouseOverDrawMode(DrawMode m) {
    m_over = m;
    repaint();
}

void TMyImage::setMouseOffDrawMode(DrawMode m) {
    m_off = m;
    repaint();
}

void TMyImage::setMouseDownDrawMode(DrawMode m) {
    m_downMode = m;
    repaint();
}

// Disabled wins over everything, then mouse off; the pressed mode counts only while the mouse is
// over the button.
DrawMode TMyImage::currentDrawMode() const {
    if (!isEnabled()) return DrawMode::Faded;
    if (!m_hot) return m_off;
    return m_down ? m_downMode : m_over;
}

bool TMyImage::drawsColorized() const {
    return isEnabled() && m_hot && !m_down && m_colorize;
}

void TMyImage::paintEvent(QPaintEvent *) {
    if (!m_list || !m_list->valid(m_index)) return;
    QPainter p(this);
    // No brush is passed, so the tinted glyph is blended over the existing background.
    if (drawsColorized())
        DrawImageColorized(p, rect(), rect(), nullptr, currentDrawMode(), m_list, m_index);
    else
        m_list->draw(p, rect(), m_index, currentDrawMode());
}

void TMyImage::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    m_hot = true;
    repaint();
}

void TMyImage::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    m_hot = false;
    // Leaving also cancels the press, so a later release does not click.
    m_down = false;
    repaint();
}

void TMyImage::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        m_down = true;
        repaint();
    }
}

void TMyImage::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const bool was = m_down;
    m_down = false;
    repaint();
    // A click needs a press seen here and a release inside the button. The flag is cleared and the
    // button repainted first, so slots already find it up.
    if (was && rect().contains(event->position().toPoint()) && isEnabled()) emit OnClick();
}

void TMyImage::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) repaint();
}
