#pragma once
// A tab bar whose tabs may each carry their own text colour and font (a page that needs attention stands
// out), sized for that font.
#include <QFont>
#include <QHash>
#include <QTabBar>

namespace qz::widgets {

class PageTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit PageTabBar(QWidget *parent = nullptr);

    // An invalid colour and a default QFont give the tab back the bar's own look.
    void setTabLook(int index, const QColor &color, const QFont &font);
    QFont tabFont(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QHash<int, QFont> m_fonts;
};

} // namespace qz::widgets
