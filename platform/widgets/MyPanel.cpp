/*
 * Tracks focus and selection as two separate flags and maps them to one background colour through
 * the palette. Changes to either flag go through a setter that ignores repeats, recolours the
 * panel and then emits its signal, so listeners already see the new state.
 */
#include "platform/widgets/MyPanel.h"

#include <QApplication>
#include <QKeyEvent>

TMyPanel::TMyPanel(QWidget *parent)
    : QFrame(parent), m_focus(QApplication::palette().color(QPalette::Highlight)),
      m_normal(QApplication::palette().color(QPalette::Button)),
      m_selected(QApplication::palette().color(QPalette::Highlight)) {
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt fill the background with the Window colour that applyColor() sets.
    setAutoFillBackground(true);
    applyColor();
}

QColor TMyPanel::currentColor() const {
    // Focus hides selection: a selected panel shows its selected colour again once the focus state
    // ends.
    return m_hasFocus ? m_focus : m_isSelected ? m_selected : m_normal;
}

void TMyPanel::applyColor() {
    QPalette p = palette();
    p.setColor(QPalette::Window, currentColor());
    setPalette(p);
    update();
}

void TMyPanel::setColorFocus(const QColor &c) {
    m_focus = c;
    applyColor();
}

void TMyPanel::setColorNormal(const QColor &c) {
    m_normal = c;
    applyColor();
}

void TMyPanel::setColorSelected(const QColor &c) {
    m_selected = c;
    applyColor();
}

void TMyPanel::setSelected(bool selected) {
    if (selected == m_isSelected) return;
    m_isSelected = selected;
    applyColor();
    emit OnSelChange(this);
}

void TMyPanel::setFocusState(bool focused) {
    if (focused == m_hasFocus) return;
    m_hasFocus = focused;
    applyColor();
    // The flag is already set here, so the focusInEvent() caused by setFocus() returns early and
    // the signal is not sent twice.
    if (focused && !hasFocus()) setFocus(Qt::OtherFocusReason);
    emit OnFocusChange(this);
}

void TMyPanel::focusInEvent(QFocusEvent *event) {
    QFrame::focusInEvent(event);
    setFocusState(true);
}

void TMyPanel::focusOutEvent(QFocusEvent *event) {
    QFrame::focusOutEvent(event);
    // Focus moving to a child stays inside the panel.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f)) return;
    setFocusState(false);
}

void TMyPanel::keyPressEvent(QKeyEvent *event) {
    if (OnKeyDown) {
        int key = event->key();
        OnKeyDown(*this, key, event->modifiers());
        // An assigned handler consumes every key press: once accepted, the event does not go on to
        // the parent.
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}
