#pragma once
// The progress window of the self-gated maintenance steps (AbreFrmProg, TFrmProg.OnProgress, FechaFrmProg):
// the host installs its own, the admin program its window and the store server a writer to its log. Without
// one the steps report nothing. One window serves the process; the steps run on the host's start thread.
#include <cstdint>

#include <QString>

namespace qz::engine {

class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void progress(const QString &aTarefa, std::uint32_t aPos, std::uint32_t aTotal) = 0;
};

// Installs the host's window (nullptr: none) and returns the one it replaces.
ProgressWindow *setProgressWindow(ProgressWindow *window);
ProgressWindow *progressWindow();

// Open for a scope, closed again on every way out.
class ProgressWindowScope {
public:
    ProgressWindowScope();
    ~ProgressWindowScope();
    ProgressWindowScope(const ProgressWindowScope &) = delete;
    ProgressWindowScope &operator=(const ProgressWindowScope &) = delete;
    void progress(const QString &aTarefa, std::uint32_t aPos, std::uint32_t aTotal);
};

} // namespace qz::engine
