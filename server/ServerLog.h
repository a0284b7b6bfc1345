#pragma once
// The store server's own log: one line per event worth keeping (start, stop, connections, refused frames,
// requests it does not serve), always written, to <home>/logs/qelserv.log and, in the foreground, to standard
// error. Lines also go to the debug log while its switch is on. Thread-safe; never throws.
// Crash tests set QZ_TEST_KILL_AFTER_LOG to a text: the process then kills itself (SIGKILL) right after it
// wrote the first line that holds it, the way a power cut would stop it there.
#include <cstdio>
#include <memory>
#include <mutex>

#include <QString>

namespace qz::server {

class ServerLog {
public:
    // The folder is created when missing. An empty folder writes to standard error only.
    ServerLog(const QString &logsDir, bool toStderr);
    ~ServerLog();
    ServerLog(const ServerLog &) = delete;
    ServerLog &operator=(const ServerLog &) = delete;

    void write(const QString &text);
    QString path() const { return m_path; }

private:
    struct Closer {
        void operator()(std::FILE *f) const { std::fclose(f); }
    };
    std::mutex m_mutex;
    QString m_path;
    std::unique_ptr<std::FILE, Closer> m_file;
    bool m_stderr;
    QString m_killAfter;
};

} // namespace qz::server
