/*
 * Stores a window's dock and toolbar arrangement as a marker followed by Qt's saveState() bytes,
 * and checks the marker before giving the rest to restoreState(). Qt matches panels by object
 * name, so they must be added, under unchanged names, before restoreLayout() is called.
 */
#include "platform/widgets/DockPanels.h"

#include <QDataStream>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QSaveFile>

namespace qz::widgets {

namespace {
const QByteArray kMagic("QZDOCK1\n");
// Goes into both saveState() and restoreState(); after a change Qt refuses layouts saved under the
// former number.
constexpr int kStateVersion = 1;
constexpr qint64 kMaxFile = 4 * 1024 * 1024;
} // namespace

QDockWidget *DockPanels::addPanel(QMainWindow &window, const QString &name, const QString &title,
                                  QWidget *content, Qt::DockWidgetArea area) {
    auto *dock = new QDockWidget(title, &window);
    dock->setObjectName(name);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    dock->setWidget(content);
    window.addDockWidget(area, dock);
    return dock;
}

bool DockPanels::saveLayout(const QMainWindow &window, const QString &path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(kMagic);
    f.write(window.saveState(kStateVersion));
    // An earlier write error makes commit() fail and leaves the previous file in place.
    return f.commit();
}

bool DockPanels::restoreLayout(QMainWindow &window, const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFile) return false;
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith(kMagic)) return false;
    return window.restoreState(bytes.mid(kMagic.size()), kStateVersion);
}

} // namespace qz::widgets
