// Query results written back: which selects name one table whose rows they can change, and edits stored by
// the row key through the table, on both backends.
#include <gtest/gtest.h>

#include "MovRows.h"
#include "TestSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/EditableResult.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

TEST(EditableResultText, OnlyAPlainSelectOfColumnsOfOneTableNamesItsTable) {
    struct Caso {
        const char *sql, *tabela;
    } casos[] = {
        {"select * from Mov", "Mov"},
        {"  SELECT ID, Descr FROM Mov WHERE Descr = 'a, b' ORDER BY ID LIMIT 3;", "Mov"},
        {"select \"Descr\", Mov.ID, mov.* from \"Mov\" where ID in (1, 2)", "Mov"},
        {"select * from Mov m", ""},
        {"select m.ID from Mov m", ""},
        {"select Cad.Nome, Mov.ID from Mov", ""},
        {"select * from Mov, Cad", ""},
        {"select * from Mov join Cad on 1 = 1", ""},
        {"select * from Mov natural join Cad", ""},
        {"select ID, Unitario * 2 from Mov", ""},
        {"select Descr AS ID from Mov", ""},
        {"select Descr ID from Mov", ""},
        {"select count(*) from Mov", ""},
        {"select distinct * from Mov", ""},
        {"select * from Mov union select * from Mov", ""},
        {"select Produto, ID from Mov group by Produto, ID", ""},
        {"select * from (select * from Mov) x", ""},
        {"select * from Mov -- comment", ""},
        {"select * from Mov where Descr = 'unclosed", ""},
        {"update Mov set Descr = 'x'", ""},
        {"with m as (select * from Mov) select * from m", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(EditableResult::singleTable(QString::fromUtf8(c.sql)), QString::fromUtf8(c.tabela));
    }
}

class EditableResults : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (db) qz::test::insertSeven(*db);
    }
    QVariant stored(const QString &sql) {
        Query q(*db, sql);
        q.open();
        return q.isEmpty() ? QVariant() : q.value(0);
    }
    std::vector<QVariant> row(Query &q) {
        std::vector<QVariant> r;
        for (int i = 0; i < q.fieldCount(); ++i)
            r.push_back(q.value(i));
        return r;
    }
};

TEST_P(EditableResults, AResultWithTheRowKeyWritesEachEditToItsRowAndOneWithoutItIsReadOnly) {
    Query sem(*db, QStringLiteral("SELECT Descr, Produto FROM Mov"));
    sem.open();
    EXPECT_FALSE(EditableResult::of(*db, sem));
    Query outra(*db, QStringLiteral("SELECT * FROM NaoEstaNoEsquema"));
    EXPECT_FALSE(EditableResult::of(*db, outra));

    Query q(*db, QStringLiteral("SELECT Descr, Unitario, Quant, ID FROM Mov WHERE ID IN (3, 4) ORDER BY ID"));
    q.open();
    std::optional<EditableResult> e = EditableResult::of(*db, q);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->table(), QStringLiteral("Mov"));
    EXPECT_TRUE(e->editable(0));
    EXPECT_FALSE(e->editable(3)); // the key
    const QVariant versao = stored(QStringLiteral("SELECT RecVer FROM Mov WHERE ID = 3"));

    // Values that would end the text in a spliced statement.
    const QVariant shown = e->write(row(q), 0, QStringLiteral("it's; --"));
    EXPECT_EQ(shown.toString(), QStringLiteral("it's; --"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Descr FROM Mov WHERE ID = 3")).toString(),
              QStringLiteral("it's; --"));
    EXPECT_EQ(stored(QStringLiteral("SELECT RecVer FROM Mov WHERE ID = 3")).toLongLong(),
              versao.toLongLong() + 1);
    e->write(row(q), 1, QStringLiteral("25001"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Unitario FROM Mov WHERE ID = 3")).toLongLong(), 25001);
    q.next();
    e->write(row(q), 2, QStringLiteral(""));
    EXPECT_TRUE(stored(QStringLiteral("SELECT Quant FROM Mov WHERE ID = 4")).isNull());
    EXPECT_EQ(stored(QStringLiteral("SELECT Descr FROM Mov WHERE ID = 4")).toString(), QStringLiteral("a"));
    EXPECT_THROW(e->write(row(q), 1, QStringLiteral("1,5")), Error);
    EXPECT_THROW(e->write(row(q), 3, QStringLiteral("99")), Error);

    Query apaga(*db, QStringLiteral("DELETE FROM Mov WHERE ID = 4"));
    apaga.exec();
    EXPECT_THROW(e->write(row(q), 0, QStringLiteral("volta")), Error);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Mov WHERE Descr = 'volta'")).toLongLong(), 0);
}

QZ_DB_BACKENDS(EditableResults);
