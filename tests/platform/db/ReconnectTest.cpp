// A PostgreSQL session that asks for it takes a new connection when the server dropped its own (a restart):
// the tables and queries made before go on, with their kept statements, outside a transaction; inside one, or
// without the option, the loss stays an error. No error text names the database's user.
#include <gtest/gtest.h>

#include "PrivateCluster.h"
#include "TestStoreSchema.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaSync.h"
#include "platform/db/Table.h"

namespace qz::test {
namespace {

using db::Database;

class Reconnect : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("QZ_TEST_PG").isEmpty()) GTEST_SKIP() << "no PostgreSQL for the tests";
        ASSERT_TRUE(cluster.start());
    }
    std::unique_ptr<Database> open(bool reconnect) {
        db::OpenOptions o;
        o.reconnect = reconnect;
        auto d = Database::open(cluster.url(), o);
        d->setSchema(&testSchema());
        return d;
    }
    static void addMov(db::Table &t, int produto) {
        t.append();
        t.field(QStringLiteral("Produto")).setInt(produto);
        t.field(QStringLiteral("Descr")).setString(QStringLiteral("m%1").arg(produto));
        t.post();
    }
    static std::int64_t count(Database &d) {
        db::Query q(d, QStringLiteral("SELECT COUNT(*) AS n FROM Mov WHERE Produto > :p"));
        q.setParam(QStringLiteral("p"), 0);
        q.open();
        return q.field(QStringLiteral("n")).asInt64();
    }
    void restart() {
        ASSERT_TRUE(cluster.down());
        ASSERT_TRUE(cluster.up());
    }

    PrivateCluster cluster;
};

TEST_F(Reconnect, TablesAndQueriesOfTheSessionGoOnAfterARestartWithTheirKeptStatements) {
    auto d = open(true);
    db::SchemaSync::apply(*d, testSchema());
    db::Table t(*d, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    addMov(t, 7);
    ASSERT_EQ(count(*d), 1);
    const auto epoch = d->connectionEpoch();
    restart();

    // A kept read, a kept insert and a kept update of the same table, on the new connection.
    EXPECT_EQ(count(*d), 1);
    EXPECT_EQ(d->connectionEpoch(), epoch + 1);
    addMov(t, 8);
    t.refresh();
    t.first();
    ASSERT_FALSE(t.eof());
    t.edit();
    t.field(QStringLiteral("Descr")).setString(QStringLiteral("depois"));
    t.post();
    EXPECT_EQ(count(*d), 2);
    EXPECT_TRUE(t.findKey({std::int64_t(t.field(QStringLiteral("ID")).asInt64())}));
    EXPECT_EQ(t.field(QStringLiteral("Descr")).asString(), QStringLiteral("depois"));
    auto other = open(false);
    db::Query q(*other, QStringLiteral("SELECT COUNT(*) AS n FROM Mov WHERE Descr = 'depois'"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("n")).asInt64(), 1) << "what was written is stored";
}

TEST_F(Reconnect, WithoutTheOptionOrInsideATransactionTheLossIsAnErrorThatNamesNoUser) {
    auto kept = open(false);
    db::SchemaSync::apply(*kept, testSchema());
    auto inTransaction = open(true);
    ASSERT_EQ(count(*kept), 0);
    ASSERT_EQ(count(*inTransaction), 0);
    inTransaction->beginTransaction();
    ASSERT_EQ(count(*inTransaction), 0);
    restart();

    for (Database *d : {kept.get(), inTransaction.get()}) {
        try {
            count(*d);
            ADD_FAILURE() << "a read on a dropped connection went through";
        } catch (const db::Error &e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_FALSE(text.contains(QStringLiteral("postgres@"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("SELECT"))) << text.toStdString();
        }
    }
    // The transaction's end lets the session take a new connection.
    try {
        inTransaction->rollback();
    } catch (const db::Error &) {
    }
    EXPECT_EQ(count(*inTransaction), 0);
}

} // namespace
} // namespace qz::test
