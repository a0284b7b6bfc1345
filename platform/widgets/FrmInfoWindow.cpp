/*
 * Runs a popup's life from one 50 ms timer: showInfo() notes the start, and each tick() places the
 * window again, then applies the opacity for the elapsed time or closes it. Start and ticks must
 * read the same clock, so setClock() belongs before showInfo().
 */
#include "platform/widgets/FrmInfoWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

namespace {

TfrmInfoWindow::Clock &clockSlot() {
    static TfrmInfoWindow::Clock c;
    return c;
}

qint64 nowMs() {
    if (clockSlot()) return clockSlot()();
    // Starts at the first reading; only differences between readings are used.
    static QElapsedTimer t = [] {
        QElapsedTimer x;
        x.start();
        return x;
    }();
    return t.elapsed();
}

} // namespace

void TfrmInfoWindow::setClock(Clock clock) {
    clockSlot() = std::move(clock);
}

int TfrmInfoWindow::opacityAt(qint64 elapsed) {
    if (elapsed >= 1400) return -1;
    if (elapsed <= 700) return 255;
    // At 1050 ms: 350 * 255 / 700 = 127.5, cut to 127, which leaves 128.
    return 255 - int((elapsed - 700) * 255 / 700); // integer division truncates like trunc()
}

int TfrmInfoWindow::leftFor(int x, int width, int screenWidth) {
    // At x = 1800, a popup 200 wide on a 1920 screen moves to 1720.
    return x + width > screenWidth ? screenWidth - width : x;
}

TfrmInfoWindow::TfrmInfoWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), lbInfo(new QLabel(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 6, 15, 6);
    layout->addWidget(lbInfo);
    setStyleSheet(QStringLiteral("TfrmInfoWindow{background:#333;} QLabel{color:white;}"));
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &TfrmInfoWindow::tick);
}

TfrmInfoWindow *TfrmInfoWindow::showInfo(const QString &text, int x, int y) {
    auto *w = new TfrmInfoWindow(); // frees itself on close
    w->m_start = nowMs();
    w->lbInfo->setText(text);
    w->lbInfo->adjustSize();
    w->m_x = x;
    w->m_y = y;
    w->m_timer.start();
    w->place();
    w->show();
    return w;
}

void TfrmInfoWindow::place() {
    // The 30 is the layout's left and right margins, 15 each.
    const int width = lbInfo->sizeHint().width() + 30;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : width;
    resize(width, height());
    move(leftFor(m_x, width, screenWidth), m_y);
}

void TfrmInfoWindow::tick() {
    place();
    const int op = opacityAt(nowMs() - m_start);
    if (op < 0) {
        // WA_DeleteOnClose makes close() free the popup, so nothing may use it afterwards.
        m_timer.stop();
        close();
        return;
    }
    m_opacity = op;
    setWindowOpacity(op / 255.0);
}
