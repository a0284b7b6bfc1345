/*
 * Gives single tabs their own font by keeping the exceptions in a hash keyed by tab index; text
 * colours are stored by QTabBar itself. The size hint and the painting both consult that hash, so
 * a tab's width matches the font it is drawn in.
 */
#include "platform/widgets/PageTabBar.h"

#include <QStyleOptionTab>
#include <QStylePainter>

namespace qz::widgets {

PageTabBar::PageTabBar(QWidget *parent) : QTabBar(parent) {}

void PageTabBar::setTabLook(int index, const QColor &color, const QFont &font) {
    if (index < 0 || index >= count()) return;
    setTabTextColor(index, color);
    if (font == QFont())
        m_fonts.remove(index);
    else
        m_fonts.insert(index, font);
    // Setting the text again lays the tabs out for the new font.
    setTabText(index, tabText(index));
    update();
}

QFont PageTabBar::tabFont(int index) const {
    return m_fonts.value(index, font());
}

QSize PageTabBar::tabSizeHint(int index) const {
    QSize s = QTabBar::tabSizeHint(index);
    const auto f = m_fonts.constFind(index);
    if (f == m_fonts.cend()) return s;
    const QString texto = tabText(index);
    // Only the extra text width is added: 72 px in the tab's font against 60 px in the bar's
    // widens it by 12. A narrower font leaves the width alone.
    const int extra = QFontMetrics(*f).horizontalAdvance(texto) - fontMetrics().horizontalAdvance(texto);
    if (extra > 0) s.rwidth() += extra;
    return s;
}

void PageTabBar::paintEvent(QPaintEvent *event) {
    // Without special fonts the standard painting is enough, own text colours included.
    if (m_fonts.isEmpty()) {
        QTabBar::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    const auto pinta = [&](int i) {
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        p.drawControl(QStyle::CE_TabBarTabShape, opt);
        // The label is drawn with the painter's font, so it is set just before and put back for
        // the next tab.
        p.setFont(tabFont(i));
        p.drawControl(QStyle::CE_TabBarTabLabel, opt);
        p.setFont(font());
    };
    // The current tab last, over its neighbours, as the plain bar draws it.
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i) && i != currentIndex()) pinta(i);
    if (currentIndex() >= 0 && isTabVisible(currentIndex())) pinta(currentIndex());
}

} // namespace qz::widgets
