#include "platform/widgets/CommandBar.h"

#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace qz::widgets {

namespace {
const char *const kOwner = "qzOwner";
} // namespace

CommandBar::CommandBar(const QString &name, QWidget *parent) : QToolBar(parent) {
    setObjectName(name);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(24, 24));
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
    b->setPopupMode(QToolButton::InstantPopup);
    return b;
}

void CommandBar::addRightAlignment() {
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);
}

QToolButton *CommandBar::button(const QString &name) const {
    return findChild<QToolButton *>(name);
}

void CommandBar::setItemOwner(QWidget *item, QObject *owner) {
    item->setProperty(kOwner, QVariant::fromValue(QPointer<QObject>(owner)));
}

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

UpdatesLock::UpdatesLock(QWidget *widget) : m_widget(widget), m_was(widget && widget->updatesEnabled()) {
    if (m_widget) m_widget->setUpdatesEnabled(false);
}

UpdatesLock::~UpdatesLock() {
    if (m_widget) m_widget->setUpdatesEnabled(m_was);
}

} // namespace qz::widgets
