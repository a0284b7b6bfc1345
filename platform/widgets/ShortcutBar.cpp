/*
 * Keeps a column of tool buttons, each carrying its tag and caption as dynamic properties. Lookups
 * by tag or name go through the bar's direct children, so a button is found whether or not it is
 * in the exclusive group; membership of the group decides whether it can be down. A click is
 * passed on as clicked with the button's tag, while setDown changes the check state without that
 * signal.
 */
#include "platform/widgets/ShortcutBar.h"

#include <QButtonGroup>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::widgets {

namespace {
const char *const kTag = "qzTag";
const char *const kCaptionProp = "qzCaption";
} // namespace

ShortcutBar::ShortcutBar(QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_group(new QButtonGroup(this)) {
    m_group->setExclusive(true);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(1);
    m_layout->addStretch();
}

QToolButton *ShortcutBar::addButton(const QString &name, const QString &caption, const QIcon &icon, int tag) {
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setProperty(kTag, tag);
    // The text is blank while captions are hidden, so setCaptionsShown takes the caption back from
    // this property.
    b->setProperty(kCaptionProp, caption);
    b->setText(m_captions ? caption : QString());
    b->setToolTip(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(m_captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    b->setCheckable(true);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_group->addButton(b, tag);
    // The stretch from the constructor stays the last item and keeps the buttons at the top: with
    // two buttons there are 3 items, and the third button goes in at index 2.
    m_layout->insertWidget(m_layout->count() - 1, b);
    connect(b, &QToolButton::clicked, this, [this, tag] { emit clicked(tag); });
    return b;
}

QToolButton *ShortcutBar::button(int tag) const {
    for (QToolButton *b : buttons())
        if (b->property(kTag).toInt() == tag) return b;
    return nullptr;
}

QToolButton *ShortcutBar::buttonByName(const QString &name) const {
    return findChild<QToolButton *>(name, Qt::FindDirectChildrenOnly);
}

QList<QToolButton *> ShortcutBar::buttons() const {
    return findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
}

void ShortcutBar::setCheckButton(int tag, bool check) {
    QToolButton *b = button(tag);
    if (!b) return;
    if (check && !m_group->buttons().contains(b)) {
        b->setCheckable(true);
        m_group->addButton(b, tag);
    } else if (!check && m_group->buttons().contains(b)) {
        // Leaving the group comes first, because an exclusive group does not let its checked
        // button be unchecked.
        m_group->removeButton(b);
        b->setChecked(false);
        b->setCheckable(false);
    }
}

void ShortcutBar::setDown(int tag) {
    QToolButton *b = button(tag);
    if (b && m_group->buttons().contains(b)) b->setChecked(true);
}

int ShortcutBar::downTag() const {
    QAbstractButton *b = m_group->checkedButton();
    return b ? b->property(kTag).toInt() : -1;
}

void ShortcutBar::setCaptionsShown(bool shown, int width) {
    m_captions = shown;
    for (QToolButton *b : buttons()) {
        b->setText(shown ? b->property(kCaptionProp).toString() : QString());
        b->setToolButtonStyle(shown ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        if (width > 0)
            b->setFixedWidth(width);
        else {
            // setFixedWidth sets both the minimum and the maximum, so both are released for the
            // automatic width.
            b->setMinimumWidth(0);
            b->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
}

} // namespace qz::widgets
