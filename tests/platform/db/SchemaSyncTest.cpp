// Creating a database from a definition and upgrading an older one without touching its rows.
#include "platform/db/SchemaSync.h"
#include "TestDatabases.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

using namespace qz;
using namespace qz::db;
using qz::test::DbTest;

class SchemaUpgrade : public DbTest {};

// Applies two definitions in turn to one database, with a row written in between, and reads from
// each report exactly what that apply added.
TEST_P(SchemaUpgrade, AddsMissingTablesColumnsAndIndexesAndKeepsRows) {
    Schema v1;
    v1.table(QStringLiteral("Cliente"))
        .autoInc(QStringLiteral("ID"))
        .wstr(QStringLiteral("Nome"), 50)
        .index(QStringLiteral("IID"), QStringLiteral("ID"));
    db->setSchema(&v1);
    SchemaSync::Report r1 = SchemaSync::apply(*db, v1);
    EXPECT_EQ(r1.tables, QStringList{QStringLiteral("Cliente")});
    EXPECT_EQ(r1.indexes, QStringList{QStringLiteral("Cliente.IID")});
    {
        // The cursor lives only in this block, so it is gone before the second definition is
        // applied.
        Table t(*db, QStringLiteral("Cliente"));
        t.open();
        t.append();
        t.field(QStringLiteral("Nome")).setString(QStringLiteral("Ana"));
        t.post();
    }

    Schema v2;
    v2.table(QStringLiteral("Cliente"))
        .autoInc(QStringLiteral("ID"))
        .wstr(QStringLiteral("Nome"), 50)
        .money(QStringLiteral("Debito"))
        .boolean(QStringLiteral("SemFidelidade"))
        .index(QStringLiteral("IID"), QStringLiteral("ID"))
        .index(QStringLiteral("INome"), QStringLiteral("Nome DESC"));
    v2.table(QStringLiteral("syslog"))
        .autoInc(QStringLiteral("ID"))
        .dateTime(QStringLiteral("DataHora"))
        .defaultNow();
    // Asked before the upgrade: Cliente already exists, though two columns short, so only syslog
    // counts as missing.
    EXPECT_EQ(SchemaSync::missingTables(*db, v2), QStringList{QStringLiteral("syslog")});
    db->setSchema(&v2);
    SchemaSync::Report r2 = SchemaSync::apply(*db, v2);
    EXPECT_EQ(r2.tables, QStringList{QStringLiteral("syslog")});
    // Only columns added to an existing table are listed; those of the new syslog come with its
    // table and do not appear.
    EXPECT_EQ(r2.columns,
              (QStringList{QStringLiteral("Cliente.Debito"), QStringLiteral("Cliente.SemFidelidade")}));
    EXPECT_EQ(r2.indexes, QStringList{QStringLiteral("Cliente.INome")});
    // A second apply of the same definition must find nothing left to do.
    EXPECT_FALSE(SchemaSync::apply(*db, v2).changed());

    Table t(*db, QStringLiteral("Cliente"), QStringLiteral("INome"));
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.field(QStringLiteral("Nome")).asString(), QStringLiteral("Ana"));
    // The row is older than the column, so it reads as null and not as 0.
    EXPECT_TRUE(t.field(QStringLiteral("Debito")).isNull());
    t.edit();
    t.field(QStringLiteral("SemFidelidade")).setBool(true);
    t.post();
    Query q(*db, QStringLiteral("SELECT COUNT(*) FROM Cliente WHERE SemFidelidade = true"));
    q.open();
    EXPECT_EQ(q.field(0).asInt(), 1);
}

TEST_P(SchemaUpgrade, AFailedUpgradeChangesNothing) {
    Schema bad;
    bad.table(QStringLiteral("Boa")).autoInc(QStringLiteral("ID"));
    bad.table(QStringLiteral("Ruim")).autoInc(QStringLiteral("ID"));
    db->setSchema(&bad);
    // Boa comes first in the definition and could be created; the failure on Ruim must leave no
    // trace of it and no open transaction.
    db->execute(QStringLiteral("CREATE TABLE Ruim (Outro INTEGER)")); // no row key: cannot be upgraded
    EXPECT_THROW(SchemaSync::apply(*db, bad), Error);
    EXPECT_FALSE(db->tableExists(QStringLiteral("Boa")));
    EXPECT_FALSE(db->inTransaction());
}

QZ_DB_BACKENDS(SchemaUpgrade);

TEST(SchemaDefinition, RefusesDuplicatesAndUnknownIndexFields) {
    Schema s;
    TableDef &t = s.table(QStringLiteral("T")).autoInc(QStringLiteral("ID")).i32(QStringLiteral("A"));
    // Field names are compared without regard to case, so "a" clashes with "A"; index names follow
    // the same rule further down.
    EXPECT_THROW(t.i32(QStringLiteral("a")), Error);
    EXPECT_THROW(t.index(QStringLiteral("IX"), QStringLiteral("B")), Error);
    // A table takes a single autoInc field, even under another name.
    EXPECT_THROW(t.autoInc(QStringLiteral("ID2")), Error);
    // Semicolons separate the index fields and DESC belongs to its own field, so columns[0] is A,
    // descending.
    t.index(QStringLiteral("IA"), QStringLiteral("A DESC;ID"));
    EXPECT_THROW(t.index(QStringLiteral("ia"), QStringLiteral("A")), Error);
    EXPECT_TRUE(t.index(QStringLiteral("IA"))->columns[0].descending);
    EXPECT_EQ(&s.table(QStringLiteral("t")), &t); // later definitions extend the same table
}
