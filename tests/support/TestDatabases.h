#pragma once
// A fresh database per test on each backend: a SQLite file in a temporary folder, or a uniquely named
// database on the PostgreSQL server of QZ_TEST_PG (dropped afterwards), so tests can run in parallel.
#include <memory>
#include <string>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/db/Database.h"

namespace qz::test {

enum class DbKind { Sqlite, Postgres };

std::string dbKindName(const ::testing::TestParamInfo<DbKind> &info);

class ScratchDatabase {
public:
    // Null (with the reason) when PostgreSQL is asked for and QZ_TEST_PG is not set.
    static std::unique_ptr<ScratchDatabase> create(DbKind kind, QString *unavailable);
    ~ScratchDatabase();

    const QString &url() const { return m_url; }
    DbKind kind() const { return m_kind; }
    std::unique_ptr<qz::db::Database> open(const qz::db::OpenOptions &options = {}) const;

private:
    ScratchDatabase() = default;
    DbKind m_kind = DbKind::Sqlite;
    QString m_url;
    QString m_adminUrl;
    QString m_pgName;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Parameterised over both backends; a missing PostgreSQL fails under CI=true and skips elsewhere.
class DbTest : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override;
    void TearDown() override;
    bool isPostgres() const { return GetParam() == DbKind::Postgres; }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<qz::db::Database> db;
};

// Every row of the named tables as sorted text, to compare a database before and after a refused write.
QString dumpTables(qz::db::Database &db, const QStringList &tables);

#define QZ_DB_BACKENDS(Suite)                                                                                \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                                \
                             ::testing::Values(::qz::test::DbKind::Sqlite, ::qz::test::DbKind::Postgres),    \
                             ::qz::test::dbKindName)

} // namespace qz::test
