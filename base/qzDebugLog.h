#pragma once
// The debug log: trace lines in <program folder>/logs/<program>_debug_<yyyymmddhhnnss>.txt, written only
// while the switch is on or when a caller forces one line. Every routine may be called from any thread and
// never throws.
#include <cstddef>
#include <exception>
#include <typeinfo>

#include <QString>

// The switch; the local setting Debug = "S" turns it on. Off at start.
void SetDebugLigado(bool ligado);
bool DebugLigado();

// The program folder the "logs" folder lives in; empty means the folder of the executable. A new folder is
// tried at the next line even when the previous one failed a moment ago.
void SetDebugLogHome(const QString &programDir);
QString DebugLogFolder();

// The class name a log line shows for a type ("TqzMovEst"); "Exception" when it cannot be read.
QString DebugClassName(const std::type_info &type);
// The program's main thread: the application's thread, or the process's first one before there is an
// application.
bool IsMainThread();
template <typename T> QString DebugClassName(const T *obj) {
    return obj ? DebugClassName(typeid(*obj)) : QString();
}

void WriteDebugLog(const QString &text, bool force = false);
void OpenDebugLog();
// Switches the log off and closes the file; a later line with the switch on opens a new file.
void CloseDebugLog();

void LogDebug(const QString &text);

// An empty class name writes the text alone.
void LogDebugClassEx(const QString &className, const QString &text, bool force);
inline void LogDebugClass(const QString &className, const QString &text) {
    LogDebugClassEx(className, text, false);
}

template <typename T> void LogDebugObjEx(const T *obj, const QString &text, bool force) {
    LogDebugClassEx(DebugClassName(obj), text, force);
}
template <typename T> void LogDebugObj(const T *obj, const QString &text) {
    LogDebugObjEx(obj, text, false);
}
inline void LogDebugObjEx(std::nullptr_t, const QString &text, bool force) {
    LogDebugClassEx({}, text, force);
}
inline void LogDebugObj(std::nullptr_t, const QString &text) {
    LogDebugClassEx({}, text, false);
}

// class - context - exception class - message; the class and the context are left out when empty.
void LogExceptionClass(const QString &className, const QString &context, const std::exception &e,
                       bool force = false);
template <typename T>
void LogException(const T *obj, const QString &context, const std::exception &e, bool force = false) {
    LogExceptionClass(DebugClassName(obj), context, e, force);
}
inline void LogException(std::nullptr_t, const QString &context, const std::exception &e,
                         bool force = false) {
    LogExceptionClass({}, context, e, force);
}
