#pragma once
// A focusable, selectable panel: its colour is ColorFocus while it has the focus, else ColorSelected while
// selected, else ColorNormal. Key presses go to OnKeyDown when assigned, else the usual way.
#include <functional>

#include <QColor>
#include <QFrame>

class TMyPanel : public QFrame {
    Q_OBJECT
public:
    using KeyHandler = std::function<void(TMyPanel &sender, int &key, Qt::KeyboardModifiers shift)>;

    explicit TMyPanel(QWidget *parent = nullptr);

    QColor ColorFocus() const { return m_focus; }
    QColor ColorNormal() const { return m_normal; }
    QColor ColorSelected() const { return m_selected; }
    void setColorFocus(const QColor &c);
    void setColorNormal(const QColor &c);
    void setColorSelected(const QColor &c);
    bool Selected() const { return m_isSelected; }
    void setSelected(bool selected);
    bool hasFocusState() const { return m_hasFocus; }
    // The colour shown now.
    QColor currentColor() const;

    KeyHandler OnKeyDown;

signals:
    void OnFocusChange(TMyPanel *sender);
    void OnSelChange(TMyPanel *sender);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setFocusState(bool focused);
    void applyColor();

    QColor m_focus, m_normal, m_selected;
    bool m_isSelected = false;
    bool m_hasFocus = false;
};
