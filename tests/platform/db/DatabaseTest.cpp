// Opening a store, its settings, the catalogue and auto-increment values.
#include "TestSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

TEST(ConnectionInfoParse, ReadsBothFormsAndRefusesAPasswordInTheText) {
    const ConnectionInfo s = ConnectionInfo::parse(QStringLiteral("sqlite:/var/lib/loja/qel.db"));
    EXPECT_EQ(s.backend, Backend::Sqlite);
    EXPECT_EQ(s.path, QStringLiteral("/var/lib/loja/qel.db"));
    const ConnectionInfo p = ConnectionInfo::parse(QStringLiteral("postgresql://admin@10.0.0.5:5433/loja"));
    EXPECT_EQ(p.backend, Backend::Postgres);
    EXPECT_EQ(p.user, QStringLiteral("admin"));
    EXPECT_EQ(p.host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(p.port, 5433);
    EXPECT_EQ(p.database, QStringLiteral("loja"));
    EXPECT_EQ(p.withDatabase(QStringLiteral("outra")).toUrl(),
              QStringLiteral("postgresql://admin@10.0.0.5:5433/outra"));
    try {
        ConnectionInfo::parse(QStringLiteral("postgresql://admin:segredo123@host:5432/loja"));
        ADD_FAILURE() << "accepted a password";
    } catch (const Error &e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("segredo123")));
    }
    EXPECT_THROW(ConnectionInfo::parse(QStringLiteral("mysql://x/y")), Error);
    EXPECT_THROW(ConnectionInfo::parse(QStringLiteral("sqlite:")), Error);
}

TEST(SqliteJournal, WalOnlyOnReleasesWithTheFix) {
    struct Case {
        int version;
        bool wal;
    };
    for (const Case c : {Case{3040001, false}, Case{3044005, false}, Case{3044006, true},
                         Case{3045000, false}, Case{3050006, false}, Case{3050007, true},
                         Case{3051002, false}, Case{3051003, true}, Case{3052000, true}})
        EXPECT_EQ(Database::sqliteWalSafe(c.version), c.wal) << c.version;
}

class Sessions : public StoreTest {};

TEST_P(Sessions, SqliteRunsDurableWithTheJournalItsLibraryAllows) {
    if (isPostgres()) {
        Query q(*db, QStringLiteral("SELECT current_setting('synchronous_commit')"));
        q.open();
        EXPECT_EQ(q.field(0).asString(), QStringLiteral("on"));
        return;
    }
    const bool wal = Database::sqliteWalSafe(Database::sqliteLibraryVersion());
    EXPECT_EQ(db->journalMode(), wal ? QStringLiteral("wal") : QStringLiteral("delete"));
    Query q(*db, QStringLiteral("PRAGMA synchronous"));
    q.open();
    EXPECT_EQ(q.field(0).asInt(), 2); // FULL
    Query fk(*db, QStringLiteral("PRAGMA foreign_keys"));
    fk.open();
    EXPECT_EQ(fk.field(0).asInt(), 1);
}

TEST_P(Sessions, AnotherConnectionSeesTheSameStore) {
    EXPECT_TRUE(db->tableNames().contains(isPostgres() ? QStringLiteral("mov") : QStringLiteral("Mov")));
    EXPECT_TRUE(db->tableExists(QStringLiteral("MOV")));
    EXPECT_FALSE(db->tableExists(QStringLiteral("Fantasma")));
    {
        Table t(*db, QStringLiteral("Contador"));
        t.open();
        t.append();
        t.field(QStringLiteral("Nome")).setString(QStringLiteral("x"));
        t.post();
    }
    auto other = db->connectAgain();
    Table t(*other, QStringLiteral("Contador"));
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_P(Sessions, AutoIncrementLastValueCanBeReadAndSet) {
    EXPECT_EQ(db->lastAutoInc(QStringLiteral("Contador")), 0);
    Table t(*db, QStringLiteral("Contador"));
    t.open();
    for (int i = 0; i < 3; ++i) {
        t.append();
        t.post();
    }
    EXPECT_EQ(db->lastAutoInc(QStringLiteral("Contador")), 3);
    db->setLastAutoInc(QStringLiteral("Contador"), 100);
    EXPECT_EQ(db->lastAutoInc(QStringLiteral("Contador")), 100);
    t.append();
    t.post();
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 101);
    // An explicit value beyond the counter moves it on, so the next row does not collide.
    t.append();
    t.field(QStringLiteral("ID")).setInt(500);
    t.post();
    t.append();
    t.post();
    EXPECT_EQ(t.field(QStringLiteral("ID")).asInt(), 501);
    EXPECT_THROW(db->lastAutoInc(QStringLiteral("Cad")), Error); // no auto-increment column
}

TEST_P(Sessions, ColumnDefaultFillsTheInsertTime) {
    const DateTime before = DateTime::now();
    Table t(*db, QStringLiteral("Registro"));
    t.open();
    t.append();
    t.field(QStringLiteral("Proc")).setInt(1);
    t.post();
    const double got = t.field(QStringLiteral("DataHora")).asDateTime().value();
    EXPECT_NEAR(got, before.value(), 5.0 / 86400.0); // local time, a few seconds apart at most
}

QZ_DB_BACKENDS(Sessions);
