/*
 * Writes time-stamped diagnostic lines to a text file in a "logs" folder, under the program's
 * folder or a home set by the caller. Calls that need the shared state get it from liveState and
 * take its mutex; the helpers ending in Locked expect that mutex to be held. WriteDebugLog opens
 * the file on demand, folds repeated lines into a count and writes the rest, and the Log functions
 * build a text and pass it on. The calls that use the state swallow exceptions, so a logging
 * failure does not reach the caller.
 */
#include "base/qzDebugLog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include <cxxabi.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "platform/core/DateTime.h"

namespace {

// A folder that could not be used is tried again only after this pause, so that a log that cannot be written
// costs one failed open per pause and not one per line.
constexpr auto RetryPause = std::chrono::seconds(5);

const QString Dashes = QString(49, u'-');

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

// Kept outside LogState because it must still be readable after that object is destroyed.
std::atomic<bool> g_finalised{false};

struct LogState {
    // Not recursive: code that runs under it must not call the public functions that lock it.
    std::mutex mutex;
    bool ligado = false;
    std::unique_ptr<std::FILE, FileCloser> file;
    QString home;
    // Empty when no failure is pending. The steady clock keeps changes of the system time from
    // stretching or cutting the pause.
    std::optional<std::chrono::steady_clock::time_point> lastFailure;
    // The last line's text and how often it came again since: a line that repeats itself is written once
    // and then counted, so that a loop that fails the same way cannot fill the disk.
    QString lastText;
    int repeated = 0;

    // The body runs before the members are destroyed, so the flag is already set when the file
    // closes.
    ~LogState() { g_finalised = true; }
};

// The state, or null once it is gone at program end (lines written after that are dropped).
LogState *liveState() {
    static LogState s;
    return g_finalised ? nullptr : &s;
}

QString programFilePath() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    // Without an application object the path comes from the Linux link to the running executable,
    // so lines can be logged before that object exists.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString programDir(const LogState &s) {
    if (!s.home.isEmpty()) return s.home;
    return QFileInfo(programFilePath()).absolutePath();
}

QString logsFolder(const LogState &s) {
    return programDir(s) + QDir::separator() + QStringLiteral("logs");
}

QString programName() {
    QString name = QFileInfo(programFilePath()).fileName();
    // Cuts at the first dot, not the last: "app.v2.bin" gives "app".
    int dot = name.indexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    return name;
}

QString threadTagDepuracao() {
    if (IsMainThread()) return QStringLiteral("main.t");
    // Padded to six digits, so 4321 becomes "004321"; longer ids are not cut.
    return QStringLiteral("%1").arg(qint64(::gettid()), 6, 10, QChar(u'0'));
}

// Needs an open file. The flush hands each line to the system at once, so it outlives a crash of
// this process.
void writeText(LogState &s, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), s.file.get());
    std::fflush(s.file.get());
}

bool openLocked(LogState &s) {
    if (s.file) return true;
    const auto now = std::chrono::steady_clock::now();
    // After a failure at second 10, calls before second 15 return here without touching the disk.
    if (s.lastFailure && now - *s.lastFailure < RetryPause) return false;

    const QString folder = logsFolder(s);
    // The result is not needed: if the folder cannot be made, the open below fails and starts the
    // pause.
    QDir().mkpath(folder);
    const qz::DateTime opened = qz::DateTime::now();
    // Two opens within the same second give the same name; append mode then adds to that file
    // instead of emptying it.
    const QString path = folder + QDir::separator() + programName() + QStringLiteral("_debug_") +
                         opened.format(QStringLiteral("yyyymmddhhnnss")) + QStringLiteral(".txt");
    // "e": the descriptor is not inherited by programs this one starts.
    s.file.reset(std::fopen(QFile::encodeName(path).constData(), "abe"));
    if (!s.file) {
        s.lastFailure = now;
        return false;
    }
    s.lastFailure.reset();
    writeText(s, Dashes + u'\n' + QStringLiteral("  INICIO: ") +
                     opened.format(QStringLiteral("dd/mm/yyyy hh:nn:ss")) + u'\n' + Dashes + u'\n');
    return true;
}

QString stamp() {
    return qz::DateTime::now().format(QStringLiteral("dd/mm/yyyy hh:nn:ss.zzz")) + QStringLiteral(" - ") +
           threadTagDepuracao() + QStringLiteral(" - ");
}

// The count of a folded line, once another line comes or the file closes.
void flushRepeatsLocked(LogState &s) {
    // The stamp shows when the count is written, not when the last repeat came.
    if (s.repeated > 0 && s.file)
        writeText(s, stamp() +
                         QStringLiteral("(a linha anterior repetiu-se mais %1 vez(es))\n").arg(s.repeated));
    s.repeated = 0;
}

void closeLocked(LogState &s) {
    // Must come before the file is released, or the count would have nowhere to go. Clearing
    // lastText lets the same text be written in full in the next file.
    flushRepeatsLocked(s);
    s.lastText.clear();
    s.file.reset();
}

} // namespace

void SetDebugLigado(bool ligado) {
    try {
        LogState *live = liveState();
        if (!live) return;
        LogState &s = *live;
        std::lock_guard lock(s.mutex);
        // Opens or closes nothing: the file opens with the next line, and an open one stays open
        // after switching off until CloseDebugLog or a forced line closes it.
        s.ligado = ligado;
    } catch (...) {
    }
}

bool DebugLigado() {
    try {
        LogState *live = liveState();
        if (!live) return false;
        std::lock_guard lock(live->mutex);
        return live->ligado;
    } catch (...) {
        return false;
    }
}

void SetDebugLogHome(const QString &programDir) {
    try {
        LogState *live = liveState();
        if (!live) return;
        LogState &s = *live;
        std::lock_guard lock(s.mutex);
        s.home = programDir;
        // The pause belonged to the old folder, so the new one may be tried at once. A file
        // already open stays in use.
        s.lastFailure.reset();
    } catch (...) {
    }
}

QString DebugLogFolder() {
    try {
        LogState *live = liveState();
        if (!live) return {};
        std::lock_guard lock(live->mutex);
        return logsFolder(*live);
    } catch (...) {
        return {};
    }
}

bool IsMainThread() {
    if (const QCoreApplication *app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    // On Linux the first thread's id equals the process id.
    return ::gettid() == ::getpid();
}

QString DebugClassName(const std::type_info &type) {
    int status = 0;
    // The demangled name is allocated with malloc, so it must be released with free.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !demangled) return QStringLiteral("Exception");
    return QString::fromUtf8(demangled.get());
}

void WriteDebugLog(const QString &text, bool force) {
    try {
        LogState *live = liveState();
        if (!live) return;
        LogState &s = *live;
        std::lock_guard lock(s.mutex);
        const bool ligado = s.ligado;
        // openLocked comes last in the condition, so a line that is neither enabled nor forced
        // creates no file.
        if ((ligado || force) && openLocked(s)) {
            if (text.trimmed().isEmpty()) {
                flushRepeatsLocked(s);
                // A blank line ends the run: the same text after it is written again, not counted.
                s.lastText.clear();
                writeText(s, QStringLiteral("\n"));
            } else if (text == s.lastText && !force) {
                // Four equal lines in a row give one written line and later a count of 3. Forced
                // lines do not come here, so they are written each time.
                ++s.repeated;
            } else {
                flushRepeatsLocked(s);
                s.lastText = text;
                writeText(s, stamp() + text + u'\n');
            }
        }
        // A forced line with the log off leaves no file open; the next one opens a file of its own time.
        if (force && !ligado) closeLocked(s);
    } catch (...) {
    }
}

void OpenDebugLog() {
    try {
        LogState *live = liveState();
        if (!live) return;
        LogState &s = *live;
        std::lock_guard lock(s.mutex);
        // Works with the log switched off too, and leaves that switch as it is.
        openLocked(s);
    } catch (...) {
    }
}

void CloseDebugLog() {
    try {
        LogState *live = liveState();
        if (!live) return;
        LogState &s = *live;
        std::lock_guard lock(s.mutex);
        // Switched off as well, since the next ordinary line would otherwise open a new file.
        s.ligado = false;
        closeLocked(s);
        s.lastFailure.reset();
    } catch (...) {
    }
}

void LogDebug(const QString &text) {
    WriteDebugLog(text, false);
}

void LogDebugClassEx(const QString &className, const QString &text, bool force) {
    try {
        // Joining the text can itself throw, before WriteDebugLog's own handler is reached, hence
        // the try here.
        WriteDebugLog(className.isEmpty() ? text : className + QStringLiteral(" - ") + text, force);
    } catch (...) {
    }
}

void LogExceptionClass(const QString &className, const QString &context, const std::exception &e,
                       bool force) {
    try {
        QString line;
        if (!className.isEmpty()) line += className + QStringLiteral(" - ");
        if (!context.isEmpty()) line += context + QStringLiteral(" - ");
        // typeid on the reference gives the thrown object's real type, so a std::runtime_error is
        // named as such and not as std::exception.
        line += DebugClassName(typeid(e)) + QStringLiteral(" - ") + QString::fromUtf8(e.what());
        WriteDebugLog(line, force);
    } catch (...) {
    }
}
