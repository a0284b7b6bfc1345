/*
 * Holds the process's progress window in an atomic pointer and forwards a scope's open, progress
 * and close to it. Each call loads the pointer anew, so a window installed in mid-scope receives
 * the remaining calls.
 */
#include "engine/ProgressWindow.h"

#include <atomic>

#include "base/qzDebugLog.h"

namespace qz::engine {

namespace {
std::atomic<ProgressWindow *> g_window{nullptr};
} // namespace

ProgressWindow *setProgressWindow(ProgressWindow *window) {
    return g_window.exchange(window);
}

ProgressWindow *progressWindow() {
    return g_window.load();
}

ProgressWindowScope::ProgressWindowScope() {
    if (ProgressWindow *w = progressWindow()) w->open();
}

ProgressWindowScope::~ProgressWindowScope() {
    // An exception that escaped a destructor would end the program, so a failed close is logged
    // instead.
    try {
        if (ProgressWindow *w = progressWindow()) w->close();
    } catch (const std::exception &e) {
        LogException(nullptr, QStringLiteral("FechaFrmProg"), e);
    }
}

void ProgressWindowScope::progress(const QString &aTarefa, std::uint32_t aPos, std::uint32_t aTotal) {
    if (ProgressWindow *w = progressWindow()) w->progress(aTarefa, aPos, aTotal);
}

} // namespace qz::engine
