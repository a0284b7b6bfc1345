/*
 * Drives a PostgreSQL cluster through a shell script, one action per call, with the temporary
 * folder telling the script which cluster is meant. A non-empty m_url marks a cluster that was
 * started; down() and up() leave it as it is, so the destructor stops the cluster in either state,
 * before the folder is removed.
 */
#include "PrivateCluster.h"

#include <QFile>
#include <QProcess>

namespace qz::test {

PrivateCluster::~PrivateCluster() {
    if (!m_url.isEmpty()) run(QStringLiteral("stop"));
}

bool PrivateCluster::start() {
    if (!m_dir.isValid()) return false;
    // The cluster's owner (postgres, when the tests run as root) must reach the folder.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    const auto [rc, out] = run(QStringLiteral("start"));
    if (rc != 0) return false;
    m_url = out;
    return !m_url.isEmpty();
}

bool PrivateCluster::down() {
    return run(QStringLiteral("down")).first == 0;
}

bool PrivateCluster::up() {
    return run(QStringLiteral("up")).first == 0;
}

std::pair<int, QString> PrivateCluster::run(const QString &action) {
    QProcess p;
    p.start(QStringLiteral(QZ_SOURCE_DIR "/scripts/pg-test-server.sh"), {action, m_dir.path()});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        return {-1, QString()};
    }
    // A script ended by a signal gives -1, so that it cannot pass for success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

} // namespace qz::test
