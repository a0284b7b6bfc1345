#pragma once
// A short-lived information popup ("URL Copiada com sucesso!"): borderless, shown at a point (kept inside
// the screen's right edge), fully opaque for 700 ms, fading over the next 700 ms, then closed and freed.
#include <functional>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;

class TfrmInfoWindow : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds

    // Makes and shows a popup that frees itself; the pointer is valid until it closes.
    static TfrmInfoWindow *showInfo(const QString &text, int x, int y);

    // Opacity (0..255) at a time since the popup showed; -1 once it is to close.
    static int opacityAt(qint64 elapsedMs);
    // Left edge for a popup of a width asked at x on a screen of a width.
    static int leftFor(int x, int width, int screenWidth);
    // Tests: the clock the popup reads (default: a monotonic timer).
    static void setClock(Clock clock);

    QLabel *lbInfo;
    int opacity() const { return m_opacity; }

private:
    explicit TfrmInfoWindow(QWidget *parent = nullptr);
    void tick();
    void place();

    QTimer m_timer;
    qint64 m_start = 0;
    int m_x = 0, m_y = 0;
    int m_opacity = 255;
};
