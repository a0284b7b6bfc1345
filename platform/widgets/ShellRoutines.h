#pragma once
// Opening files, programs and addresses without a shell: a program is started with its arguments as a fixed
// list (no shell parses them, so blanks and ";" stay inside their argument); a document or an address goes
// to the desktop's opener (xdg-open) as one argument. And the standard URL encoding.
#include <QString>
#include <QStringList>

class QWidget;

// Nothing when the trimmed file is empty (false). With wait, waits up to timeoutMs (negative: no limit)
// for the program to end. The verb is "open" on this platform and the show mode and owner are not used.
// True when a process was started.
bool ShellExec(const QString &file, const QStringList &parameters, const QString &folder, int timeoutMs,
               bool wait, const QString &verb = QStringLiteral("open"), int showMode = 1,
               QWidget *owner = nullptr);
// ShellExec with the verb "open", no wait.
bool ShellOpen(const QString &file, const QStringList &parameters = {}, const QString &folder = {},
               QWidget *owner = nullptr);
// Percent-encoding of every byte of the UTF-8 text but letters, digits and "-._~".
QString UrlEncode(const QString &text);
