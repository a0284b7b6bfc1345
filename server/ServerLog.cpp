/*
 * Writes time-stamped lines to an appended log file and, if asked, to standard error, under one
 * mutex so that lines from different threads don't mix. With no folder, or when the file can't be
 * opened, the file part is skipped and the rest goes on.
 */
#include "server/ServerLog.h"

#include <csignal>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "base/qzDebugLog.h"

namespace qz::server {

ServerLog::ServerLog(const QString &logsDir, bool toStderr)
    : m_stderr(toStderr), m_killAfter(qEnvironmentVariable("QZ_TEST_KILL_AFTER_LOG")) {
    if (logsDir.isEmpty()) return;
    QDir().mkpath(logsDir);
    m_path = logsDir + QDir::separator() + QStringLiteral("qelserv.log");
    m_file.reset(std::fopen(QFile::encodeName(m_path).constData(), "a"));
    if (!m_file && m_stderr) std::fprintf(stderr, "qelserv: não foi possível abrir %s\n", qPrintable(m_path));
}

ServerLog::~ServerLog() = default;

void ServerLog::write(const QString &text) {
    try {
        // The time is taken before the lock, so under contention neighbouring lines may be
        // slightly out of time order.
        const QByteArray line =
            (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")) + text + u'\n')
                .toUtf8();
        {
            std::lock_guard lock(m_mutex);
            if (m_file) {
                std::fwrite(line.constData(), 1, size_t(line.size()), m_file.get());
                // Flushed per line: text still in the stdio buffer would be lost if the process
                // were killed.
                std::fflush(m_file.get());
            }
            if (m_stderr) std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
            if (!m_killAfter.isEmpty() && text.contains(m_killAfter)) {
                std::fflush(stderr);
                ::raise(SIGKILL);
            }
        }
        if (DebugLigado()) WriteDebugLog(text);
    } catch (...) {
    }
}

} // namespace qz::server
