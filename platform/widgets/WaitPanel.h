#pragma once
// A wait panel over a window while a long loop runs on the user-interface thread: a text and a progress bar
// that the loop advances per row; each step lets pending paint and timer events run (user input is held
// back), so the window stays drawn.
#include <QElapsedTimer>
#include <QFrame>

class QLabel;
class QProgressBar;

namespace qz::widgets {

class WaitPanel : public QFrame {
    Q_OBJECT
public:
    WaitPanel(QWidget *over, const QString &text, int total);

    void setText(const QString &text);
    void setTotal(int total);
    // Advances the bar and, at most every 30 ms, runs pending events.
    void step(int rows = 1);
    int position() const;
    int total() const;

private:
    void place();

    QLabel *m_label;
    QProgressBar *m_bar;
    QElapsedTimer m_sinceEvents;
};

} // namespace qz::widgets
