#pragma once
// A toolbar of the system's commands: large buttons with the caption shown or hidden, buttons that drop a
// menu below themselves, right-aligned buttons, and items that remember which frame added them so that the
// frame's items can be taken out again when it stops being shown. The buttons a narrow bar has no room for
// are entries of its overflow menu, at the bar's right end.
#include <QIcon>
#include <QPointer>
#include <QToolBar>

class QMenu;
class QToolButton;

namespace qz::widgets {

class CommandBar : public QToolBar {
    Q_OBJECT
public:
    explicit CommandBar(const QString &name, QWidget *parent = nullptr);

    QToolButton *addLargeButton(const QString &name, const QString &caption, const QIcon &icon = {},
                                bool showCaption = true);
    // The same, placed before an item already on the bar (at the end when it is not there).
    QToolButton *insertLargeButton(QWidget *before, const QString &name, const QString &caption,
                                   const QIcon &icon = {}, bool showCaption = true);
    // The menu drops below the button when it is pressed.
    QToolButton *addDropDownButton(const QString &name, const QString &caption, QMenu *menu,
                                   const QIcon &icon = {});
    // Everything added after this sits at the right end.
    void addRightAlignment();
    QToolButton *button(const QString &name) const;
    // Shows or hides an item of a toolbar through its action there (the bar would show the widget again
    // otherwise), any other widget through itself.
    static void showItem(QWidget *item, bool visible);

    // Items added on behalf of another object (a frame) and their removal.
    void setItemOwner(QWidget *item, QObject *owner);
    int removeItemsOwnedBy(const QObject *owner);

    // A bar of a window found by its name ("BarraComum"), or nullptr.
    static CommandBar *find(const QWidget *window, const QString &name);

    // The overflow menu (nullptr when the bar sits in a main window, which unfolds it instead). Its entries
    // are made as it opens: one per button without room, with the button's caption, icon, state and menu;
    // choosing one clicks the button.
    QMenu *overflowMenu() const;

protected:
    bool event(QEvent *e) override;

private:
    void watchOverflow();
    void fillOverflow();

    QPointer<QMenu> m_overflow;
};

// Holds a widget's repaints off while it lives (many changes, one repaint).
class UpdatesLock {
public:
    explicit UpdatesLock(QWidget *widget);
    ~UpdatesLock();
    UpdatesLock(const UpdatesLock &) = delete;
    UpdatesLock &operator=(const UpdatesLock &) = delete;

private:
    QWidget *m_widget;
    bool m_was;
};

} // namespace qz::widgets
