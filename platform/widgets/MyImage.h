#pragma once
// An image button drawn from an image list: faded while the mouse is off, as it is under the mouse, grey
// while pressed (each mode can be changed), faded when disabled; with Colorize on, the hover state is drawn
// tinted blue. Every property change repaints at once.
#include <QWidget>

#include "platform/widgets/ImageList.h"

class TMyImage : public QWidget {
    Q_OBJECT
public:
    explicit TMyImage(QWidget *parent = nullptr);

    void setImageList(const qz::widgets::ImageList *list);
    void setImageIndex(int index);
    int ImageIndex() const { return m_index; }
    void setColorize(bool on);
    bool Colorize() const { return m_colorize; }
    void setMouseOverDrawMode(qz::widgets::DrawMode m);
    void setMouseOffDrawMode(qz::widgets::DrawMode m);
    void setMouseDownDrawMode(qz::widgets::DrawMode m);

    bool hot() const { return m_hot; }
    bool mouseDown() const { return m_down; }
    // The mode the next paint uses, and whether it tints.
    qz::widgets::DrawMode currentDrawMode() const;
    bool drawsColorized() const;

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    const qz::widgets::ImageList *m_list = nullptr;
    int m_index = -1;
    bool m_colorize = false;
    qz::widgets::DrawMode m_over = qz::widgets::DrawMode::Normal;
    qz::widgets::DrawMode m_off = qz::widgets::DrawMode::Faded;
    qz::widgets::DrawMode m_downMode = qz::widgets::DrawMode::GrayScale;
    bool m_hot = false;
    bool m_down = false;
};
