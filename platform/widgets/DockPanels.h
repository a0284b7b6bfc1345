#pragma once
// Docking panels of a main window: panels that dock but do not float, and the layout of every panel and
// toolbar saved to a file and read back.
#include <QString>

class QDockWidget;
class QMainWindow;
class QWidget;

namespace qz::widgets {

class DockPanels {
public:
    // A panel named (for the saved layout) and captioned, holding content, docked in an area.
    static QDockWidget *addPanel(QMainWindow &window, const QString &name, const QString &title,
                                 QWidget *content, Qt::DockWidgetArea area = Qt::LeftDockWidgetArea);
    // Written atomically; false when the file cannot be written.
    static bool saveLayout(const QMainWindow &window, const QString &path);
    // False, changing nothing, when the file is missing or is not a layout of this kind.
    static bool restoreLayout(QMainWindow &window, const QString &path);
};

} // namespace qz::widgets
