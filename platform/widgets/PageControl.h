#pragma once
// A page control: tabs shown or hidden (the main window picks pages from its shortcut bar), pages shown or
// hidden without being destroyed, a tab of its own colour and font, and optionally a close button on the
// active tab only.
#include <QTabWidget>

#include "platform/widgets/PageTabBar.h"

namespace qz::widgets {

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    void setTabsHidden(bool hidden);
    bool tabsHidden() const { return m_hidden; }
    void setPageVisible(QWidget *page, bool visible);
    bool pageVisible(QWidget *page) const;
    void setActivePage(QWidget *page);
    QWidget *activePage() const { return currentWidget(); }
    void setCloseButtonOnActiveTab(bool on);
    // An invalid colour and a default QFont give the page's tab back the bar's own look.
    void setTabLook(QWidget *page, const QColor &color, const QFont &font);
    QColor tabColor(QWidget *page) const;
    QFont tabFont(QWidget *page) const;

signals:
    void activePageChanged(QWidget *page);
    void closeRequested(QWidget *page);

private:
    void updateCloseButtons();

    PageTabBar *m_bar;
    bool m_hidden = false;
    bool m_closeOnActive = false;
};

} // namespace qz::widgets
