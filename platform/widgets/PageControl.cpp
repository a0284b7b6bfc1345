/*
 * Wraps QTabWidget so that callers work with page widgets instead of tab indexes. Calls look up
 * the page's index first, and Qt's index signals are translated back to pages. Tab colours and
 * fonts are delegated to the custom tab bar.
 */
#include "platform/widgets/PageControl.h"

#include <QTabBar>

namespace qz::widgets {

PageControl::PageControl(QWidget *parent) : QTabWidget(parent), m_bar(new PageTabBar(this)) {
    // Qt requires the bar to be replaced before any page is added.
    setTabBar(m_bar);
    setDocumentMode(true);
    connect(this, &QTabWidget::currentChanged, this, [this](int i) {
        updateCloseButtons();
        // When the last page goes the index is -1, and listeners receive a null page.
        emit activePageChanged(widget(i));
    });
    connect(this, &QTabWidget::tabCloseRequested, this, [this](int i) { emit closeRequested(widget(i)); });
}

void PageControl::setTabsHidden(bool hidden) {
    m_hidden = hidden;
    tabBar()->setVisible(!hidden);
}

void PageControl::setPageVisible(QWidget *page, bool visible) {
    const int i = indexOf(page);
    if (i >= 0) setTabVisible(i, visible);
}

bool PageControl::pageVisible(QWidget *page) const {
    const int i = indexOf(page);
    return i >= 0 && isTabVisible(i);
}

void PageControl::setActivePage(QWidget *page) {
    const int i = indexOf(page);
    if (i < 0) return;
    // Shown first, so that a hidden page does not become current without a visible tab.
    setTabVisible(i, true);
    setCurrentIndex(i);
}

void PageControl::setCloseButtonOnActiveTab(bool on) {
    m_closeOnActive = on;
    // Qt gives every tab a close button; the next call then hides those of the inactive tabs.
    setTabsClosable(on);
    updateCloseButtons();
}

void PageControl::setTabLook(QWidget *page, const QColor &color, const QFont &font) {
    // A widget that is not a page gives index -1, which the bar ignores.
    m_bar->setTabLook(indexOf(page), color, font);
}

QColor PageControl::tabColor(QWidget *page) const {
    const int i = indexOf(page);
    return i < 0 ? QColor() : m_bar->tabTextColor(i);
}

QFont PageControl::tabFont(QWidget *page) const {
    const int i = indexOf(page);
    return i < 0 ? font() : m_bar->tabFont(i);
}

void PageControl::updateCloseButtons() {
    if (!m_closeOnActive) return;
    // With three tabs and index 1 current, the buttons of tabs 0 and 2 are hidden; a tab without a
    // right-side widget is skipped.
    for (int i = 0; i < count(); ++i)
        if (QWidget *b = tabBar()->tabButton(i, QTabBar::RightSide)) b->setVisible(i == currentIndex());
}

} // namespace qz::widgets
