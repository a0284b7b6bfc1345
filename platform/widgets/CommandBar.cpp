/*
 * Builds a toolbar whose items are widgets, each wrapped by QToolBar in an action that governs its
 * place and visibility. Code that moves, hides or removes an item therefore finds its action
 * first, through widgetForAction(). event() keeps track of the overflow menu the toolkit makes for
 * the bar, and fillOverflow() rebuilds its entries each time it is about to open. Dynamic
 * properties mark the owner of an item and the menu entries made here.
 */
#include "platform/widgets/CommandBar.h"

#include <QEvent>
#include <QMenu>
#include <QToolButton>

namespace qz::widgets {

namespace {
const char *const kOwner = "qzOwner";
const char *const kOverflowEntry = "qzOverflowEntry";
} // namespace

CommandBar::CommandBar(const QString &name, QWidget *parent) : QToolBar(parent) {
    setObjectName(name);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(24, 24));
    // Events sent while the QToolBar constructor runs do not reach this class's event(), so the
    // first look at the menu is taken here.
    watchOverflow();
}

bool CommandBar::event(QEvent *e) {
    const bool r = QToolBar::event(e);
    switch (e->type()) {
    case QEvent::ParentChange:
        // A new parent may give the bar a new overflow menu.
        watchOverflow();
        break;
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::Show:
        // The toolkit's layout, run just before, disables the overflow button when only buttons are left
        // out, since it lists none of them; here they are listed.
        if (m_overflow)
            if (auto *ext = qobject_cast<QToolButton *>(m_overflow->parentWidget())) ext->setEnabled(true);
        break;
    default:
        break;
    }
    return r;
}

QMenu *CommandBar::overflowMenu() const {
    // This is the toolkit's internal object name for the overflow button. If it is not found, the
    // result is nullptr and watchOverflow() connects nothing.
    auto *ext = findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
    return ext ? ext->menu() : nullptr;
}

void CommandBar::watchOverflow() {
    QMenu *m = overflowMenu();
    // The same menu must not be connected twice, or each opening would fill it twice.
    if (!m || m == m_overflow) return;
    m_overflow = m;
    // The toolbar lists only plain actions there, and the bar's items are buttons.
    connect(m, &QMenu::aboutToShow, this, [this] { fillOverflow(); });
}

void CommandBar::fillOverflow() {
    QMenu *m = m_overflow;
    if (!m) return;
    // Only entries marked by an earlier fill are taken out; the toolkit's own stay. actions()
    // returns a copy of the list, so removing inside the loop does not disturb it.
    for (QAction *a : m->actions())
        if (a->property(kOverflowEntry).toBool()) {
            m->removeAction(a);
            a->deleteLater();
        }
    for (QAction *a : actions()) {
        auto *b = qobject_cast<QToolButton *>(widgetForAction(a));
        // A visible action with a button that is not visible means the layout had no room for it.
        // A button hidden with showItem() has a hidden action and gets no entry.
        if (!b || !a->isVisible() || b->isVisible()) continue;
        QAction *e = m->addAction(b->icon(), b->text().isEmpty() ? b->toolTip() : b->text());
        e->setProperty(kOverflowEntry, true);
        e->setObjectName(b->objectName());
        e->setEnabled(b->isEnabled());
        // The entry opens the button's own menu, which stays with its owner; such an entry needs
        // neither check state nor click.
        if (b->menu()) {
            e->setMenu(b->menu());
            continue;
        }
        // Checkable comes first, since setChecked() does nothing on an action that is not
        // checkable.
        e->setCheckable(b->isCheckable());
        e->setChecked(b->isChecked());
        // click() toggles a checkable button and runs its handlers as a press on the bar would.
        // With the button as context, the connection ends when the button is destroyed.
        connect(e, &QAction::triggered, b, [b] { b->click(); });
    }
}

QToolButton *CommandBar::addLargeButton(const QString &name, const QString &caption, const QIcon &icon,
                                        bool showCaption) {
    return insertLargeButton(nullptr, name, caption, icon, showCaption);
}

QToolButton *CommandBar::insertLargeButton(QWidget *before, const QString &name, const QString &caption,
                                           const QIcon &icon, bool showCaption) {
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(QString(caption).remove(u'&'));
    b->setIcon(icon);
    b->setAutoRaise(true);
    b->setToolButtonStyle(!showCaption    ? Qt::ToolButtonIconOnly
                          : icon.isNull() ? Qt::ToolButtonTextOnly
                                          : Qt::ToolButtonTextUnderIcon);
    QAction *antes = nullptr;
    // The test of before keeps nullptr from matching an action without a widget, such as a
    // separator, for which widgetForAction() is also null.
    for (QAction *a : actions())
        if (before && widgetForAction(a) == before) antes = a;
    if (antes)
        insertWidget(antes, b);
    else
        addWidget(b);
    return b;
}

QToolButton *CommandBar::addDropDownButton(const QString &name, const QString &caption, QMenu *menu,
                                           const QIcon &icon) {
    QToolButton *b = addLargeButton(name, caption, icon);
    b->setMenu(menu);
    // The button does not take ownership of the menu; the caller keeps it alive.
    b->setPopupMode(QToolButton::InstantPopup);
    return b;
}

void CommandBar::addRightAlignment() {
    auto *spacer = new QWidget(this);
    // The expanding spacer takes the free width and so pushes later items to the right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);
}

QToolButton *CommandBar::button(const QString &name) const {
    return findChild<QToolButton *>(name);
}

void CommandBar::showItem(QWidget *item, bool visible) {
    if (auto *bar = qobject_cast<QToolBar *>(item->parentWidget()))
        for (QAction *a : bar->actions())
            if (bar->widgetForAction(a) == item) {
                a->setVisible(visible);
                return;
            }
    item->setVisible(visible);
}

void CommandBar::setItemOwner(QWidget *item, QObject *owner) {
    // Held as a QPointer, the mark turns null when the owner dies, so a new object at the same
    // address never inherits its items.
    item->setProperty(kOwner, QVariant::fromValue(QPointer<QObject>(owner)));
}

// To be called while the owner still lives, and not with nullptr: an item without a mark reads as
// a null pointer and would match.
int CommandBar::removeItemsOwnedBy(const QObject *owner) {
    int removed = 0;
    const UpdatesLock lock(this);
    for (QAction *a : actions()) {
        QWidget *w = widgetForAction(a);
        if (!w || w->property(kOwner).value<QPointer<QObject>>() != owner) continue;
        removeAction(a);
        w->deleteLater();
        ++removed;
    }
    return removed;
}

CommandBar *CommandBar::find(const QWidget *window, const QString &name) {
    return window ? window->findChild<CommandBar *>(name) : nullptr;
}

// The earlier state is kept, not assumed to be on: an inner lock on the same widget restores
// "off", and only the outermost turns repaints on again. The widget must outlive the lock.
UpdatesLock::UpdatesLock(QWidget *widget) : m_widget(widget), m_was(widget && widget->updatesEnabled()) {
    if (m_widget) m_widget->setUpdatesEnabled(false);
}

UpdatesLock::~UpdatesLock() {
    if (m_widget) m_widget->setUpdatesEnabled(m_was);
}

} // namespace qz::widgets
