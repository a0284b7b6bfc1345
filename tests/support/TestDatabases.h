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

// What a scratch database holds when it is handed out.
enum class ScratchContent {
    Empty,
    StoreSchema, // the store's current tables, as the engine makes them
    NewStore,    // the same, marked as made by this engine, as a store server leaves a new store's tables
};

class ScratchDatabase {
public:
    // Null (with the reason) when PostgreSQL is asked for and QZ_TEST_PG is not set. On PostgreSQL a store's
    // tables come from a template database made once per build of the test program (its statements take
    // there most of a test's time); on SQLite the store's tables are left to the test, where they are cheap.
    static std::unique_ptr<ScratchDatabase> create(DbKind kind, QString *unavailable,
                                                   ScratchContent content = ScratchContent::Empty);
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
    explicit DbTest(ScratchContent content = ScratchContent::Empty) : m_content(content) {}
    void SetUp() override;
    void TearDown() override;
    bool isPostgres() const { return GetParam() == DbKind::Postgres; }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<qz::db::Database> db;

private:
    ScratchContent m_content;
};

// Every row of the named tables as sorted text, to compare a database before and after a refused write.
QString dumpTables(qz::db::Database &db, const QStringList &tables);

#define QZ_DB_BACKENDS(Suite)                                                                                \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                                \
                             ::testing::Values(::qz::test::DbKind::Sqlite, ::qz::test::DbKind::Postgres),    \
                             ::qz::test::dbKindName)

} // namespace qz::test
