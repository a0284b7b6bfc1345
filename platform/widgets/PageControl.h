#pragma once
// A page control: tabs shown or hidden (the main window picks pages from its shortcut bar), pages shown or
// hidden without being destroyed, and optionally a close button on the active tab only.
#include <QTabWidget>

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

signals:
    void activePageChanged(QWidget *page);
    void closeRequested(QWidget *page);

private:
    void updateCloseButtons();

    bool m_hidden = false;
    bool m_closeOnActive = false;
};

} // namespace qz::widgets
