/*
 * Advances a progress bar from inside a loop that blocks the event loop, running events itself
 * without user input and pacing them with one shared timer.
 */
#include "platform/widgets/WaitPanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qz::widgets {

WaitPanel::WaitPanel(QWidget *over, const QString &text, int total)
    : QFrame(over, over ? Qt::Widget : Qt::Tool | Qt::FramelessWindowHint), m_label(new QLabel(text, this)),
      m_bar(new QProgressBar(this)) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    m_bar->setRange(0, std::max(0, total));
    m_bar->setValue(0);
    resize(320, sizeHint().height());
    place();
    show();
    raise();
    // Without this first pass the panel could stay unpainted until step runs events; the timer
    // counts from its end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceEvents.start();
}

void WaitPanel::place() {
    if (QWidget *p = parentWidget()) move((p->width() - width()) / 2, (p->height() - height()) / 2);
}

void WaitPanel::setText(const QString &text) {
    m_label->setText(text);
}

void WaitPanel::setTotal(int total) {
    m_bar->setRange(0, std::max(0, total));
}

void WaitPanel::step(int rows) {
    m_bar->setValue(std::min(m_bar->maximum(), m_bar->value() + rows));
    // With a total of 0 the bar is full at once, so every forward step runs events; otherwise 30
    // ms must have passed or the bar just be full.
    if (m_sinceEvents.elapsed() >= 30 || m_bar->value() == m_bar->maximum()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sinceEvents.restart();
    }
}

int WaitPanel::position() const {
    return m_bar->value();
}

int WaitPanel::total() const {
    return m_bar->maximum();
}

} // namespace qz::widgets
