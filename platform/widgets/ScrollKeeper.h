#pragma once
// Keeps where the user looks in every grid under a widget while its rows are read again: the scroll
// positions are put back when the keeper goes (the grids keep their focused row themselves).
#include <QPointer>
#include <utility>
#include <vector>

class QAbstractScrollArea;
class QWidget;

namespace qz::widgets {

class ScrollKeeper {
public:
    explicit ScrollKeeper(QWidget &root);
    ~ScrollKeeper();
    ScrollKeeper(const ScrollKeeper &) = delete;
    ScrollKeeper &operator=(const ScrollKeeper &) = delete;

private:
    struct Position {
        QPointer<QAbstractScrollArea> area;
        int vertical;
        int horizontal;
    };
    std::vector<Position> m_positions;
};

} // namespace qz::widgets
