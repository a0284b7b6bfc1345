#pragma once
// The column header of a data grid: sort indicator, a filter button in every section that has one, an
// owner-draw hook, and dragging a section down out of the header (onto the group-by box).
#include <functional>

#include <QHeaderView>

namespace qz::widgets {

struct HeaderDrawInfo {
    QPainter *painter = nullptr;
    QRect rect;
    int column = -1; // logical section
    QString caption;
    int alignment = 0;
    bool sorted = false;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QRect filterButton; // empty when the column shows none
    bool filterActive = false;
    bool filterPressed = false;
};
// Returns true when it painted the section (the header then paints nothing of its own).
using HeaderPainter = std::function<bool(const HeaderDrawInfo &)>;
// The filter button's mark as the header draws it, for painters that replace the section's drawing.
void drawFilterButton(QPainter *p, const QRect &r, bool active);

class GridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    static constexpr const char *ColumnMime = "application/x-qz-grid-column";

    explicit GridHeaderView(QWidget *parent = nullptr);

    void setHeaderPainter(HeaderPainter painter);
    void setFilterButtonsShown(bool shown);
    bool filterButtonsShown() const { return m_filterButtons; }
    // Which sections show a filtered state on their button.
    void setFilterActive(std::function<bool(int logical)> isActive) { m_isActive = std::move(isActive); }
    QRect filterButtonRect(int logical) const; // in header coordinates
    // Width the caption of a section needs.
    int contentWidth(int logical) const { return sectionSizeFromContents(logical).width(); }
    // The name carried by a section dragged out of the header.
    void setDragName(std::function<QString(int logical)> nameOf) { m_nameOf = std::move(nameOf); }

signals:
    void filterButtonClicked(int logical, const QPoint &globalPos);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect buttonRect(const QRect &section) const;

    HeaderPainter m_painter;
    bool m_filterButtons = true;
    std::function<bool(int)> m_isActive;
    std::function<QString(int)> m_nameOf;
    int m_pressed = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
};

} // namespace qz::widgets
