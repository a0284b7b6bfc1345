#pragma once
// A throwaway PostgreSQL cluster of one test's own (scripts/pg-test-server.sh), which the test may stop as an
// administrator would (its clients are told and dropped) and start again on the same port. Stopped when it
// goes.
#include <utility>

#include <QString>
#include <QTemporaryDir>

namespace qz::test {

class PrivateCluster {
public:
    PrivateCluster() = default;
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster &) = delete;
    PrivateCluster &operator=(const PrivateCluster &) = delete;

    // Makes and starts it; false when PostgreSQL is not there or does not start.
    bool start();
    bool down();
    bool up();
    // postgresql://postgres@127.0.0.1:PORT/postgres, trust authentication.
    const QString &url() const { return m_url; }

private:
    std::pair<int, QString> run(const QString &action);

    QTemporaryDir m_dir;
    QString m_url;
};

} // namespace qz::test
