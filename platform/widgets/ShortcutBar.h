#pragma once
// The main window's shortcut bar: large check buttons in one group, exactly one of them down once one was
// pressed (pressing the down one keeps it down), each with a tag that tells which frame it shows. A button
// taken out of the group acts as a plain button. Captions can be hidden (width 0: automatic).
#include <QIcon>
#include <QWidget>

class QButtonGroup;
class QToolButton;
class QVBoxLayout;

namespace qz::widgets {

class ShortcutBar : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutBar(QWidget *parent = nullptr);

    QToolButton *addButton(const QString &name, const QString &caption, const QIcon &icon, int tag);
    QToolButton *button(int tag) const;
    QToolButton *buttonByName(const QString &name) const;
    QList<QToolButton *> buttons() const;
    // In the group (check button) or out of it (plain button).
    void setCheckButton(int tag, bool check);
    void setDown(int tag);
    int downTag() const; // -1 when none is down
    void setCaptionsShown(bool shown, int width);
    bool captionsShown() const { return m_captions; }

signals:
    void clicked(int tag);

private:
    QVBoxLayout *m_layout;
    QButtonGroup *m_group;
    bool m_captions = true;
};

} // namespace qz::widgets
