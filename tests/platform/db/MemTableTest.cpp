// The in-memory dataset: run-time fields, an index kept in order, navigation, editing and look-ups.
#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"

using namespace qz;
using namespace qz::db;

namespace {

// Exercises a table held in memory, without the store fixture. The helpers build a closed table of
// debts, append one posted row at a time and list the IDs in cursor order. Fields have to be
// declared before open(), while the index fields may be changed on an open table. Listing the IDs
// runs the cursor to the end, so a test must seek again before it reads or edits a row.
MemTable debts() {
    MemTable m(QStringLiteral("mtDeb"));
    m.addField(QStringLiteral("Data"), FieldType::DateTime);
    m.addField(QStringLiteral("Valor"), FieldType::Money);
    m.addField(QStringLiteral("ID"), FieldType::UInt32);
    m.addField(QStringLiteral("Tipo"), FieldType::UInt8);
    return m;
}

void add(MemTable &m, int tipo, int id, const char *valor) {
    m.append();
    m.field(QStringLiteral("Tipo")).setInt(tipo);
    m.field(QStringLiteral("ID")).setInt(id);
    m.field(QStringLiteral("Valor")).setCurrency(Currency::fromString(QString::fromLatin1(valor)));
    m.post();
}

std::vector<int> ids(MemTable &m) {
    std::vector<int> out;
    for (m.first(); !m.eof(); m.next())
        out.push_back(m.field(QStringLiteral("ID")).asInt());
    return out;
}

} // namespace

TEST(MemTable, KeepsRowsInIndexOrderThroughAppendsAndEdits) {
    MemTable m = debts();
    m.setIndexFields(QStringLiteral("Tipo;ID"));
    m.open();
    add(m, 6, 10, "1.5");
    add(m, 1, 30, "2");
    add(m, 1, 20, "3");
    add(m, 6, 5, "4");
    // Tipo sorts first, then ID: (1,20), (1,30), (6,5), (6,10), whatever the order of the appends.
    EXPECT_EQ(ids(m), (std::vector<int>{20, 30, 5, 10}));
    EXPECT_TRUE(m.findKey({6, 10}));
    EXPECT_EQ(m.field(QStringLiteral("Valor")).asCurrency(), Currency::fromString(QStringLiteral("1.5")));
    // Changing Tipo from 6 to 1 gives the row the key (1,10), so post() must move it from last
    // place to first.
    m.edit();
    m.field(QStringLiteral("Tipo")).setInt(1);
    m.post();
    EXPECT_EQ(m.field(QStringLiteral("ID")).asInt(), 10); // the cursor follows the row
    EXPECT_EQ(ids(m), (std::vector<int>{10, 20, 30, 5}));
    // A key may give fewer values than the index has fields, and a miss returns false. More values
    // than fields is an error.
    EXPECT_FALSE(m.findKey({9}));
    EXPECT_THROW(m.findKey({1, 2, 3}), Error);
    // Reindexing sorts the rows already stored. From the highest value down they are 4, 3, 2 and
    // 1.5, which belong to IDs 5, 20, 30 and 10.
    m.setIndexFields(QStringLiteral("Valor DESC"));
    EXPECT_EQ(ids(m), (std::vector<int>{5, 20, 30, 10}));
    EXPECT_EQ(m.recordCount(), 4);
}

TEST(MemTable, LocateDeleteEmptyAndFieldChecks) {
    MemTable m(QStringLiteral("mtPaises"));
    m.addField(QStringLiteral("Cod"), FieldType::String, 2);
    m.addField(QStringLiteral("Nome"), FieldType::WideString, 40);
    m.addField(QStringLiteral("Seq"), FieldType::AutoInc);
    m.open();
    for (const char *name : {"Brasil", "Argentina", "Chile"}) {
        m.append();
        m.field(QStringLiteral("Cod")).setString(QString::fromLatin1(name).left(3)); // cut to 2
        m.field(QStringLiteral("Nome")).setString(QString::fromLatin1(name));
        m.post();
    }
    EXPECT_TRUE(m.locate(QStringLiteral("Nome"), {"chile"}, true));
    EXPECT_EQ(m.field(QStringLiteral("Cod")).asString(), QStringLiteral("Ch"));
    EXPECT_EQ(m.field(QStringLiteral("Seq")).asInt(), 3);
    // Without the last argument the search respects case and fails. The failed search leaves the
    // cursor on Chile, the row that deleteRecord() then removes.
    EXPECT_FALSE(m.locate(QStringLiteral("Nome"), {"chile"}));
    m.deleteRecord();
    // Deleting the last row sets eof, yet the cursor falls back to the row before it, so the
    // fields read Argentina.
    EXPECT_TRUE(m.eof());
    EXPECT_EQ(m.field(QStringLiteral("Nome")).asString(), QStringLiteral("Argentina"));
    EXPECT_THROW(m.field(QStringLiteral("Seq")).setInt(1), Error);              // not editing
    EXPECT_THROW(m.addField(QStringLiteral("Outro"), FieldType::Int32), Error); // open
    EXPECT_THROW(m.field(QStringLiteral("Nada")), Error);
    // Emptying removes the rows but keeps the table open with its fields, which then read as Null
    // instead of throwing.
    m.emptyTable();
    EXPECT_TRUE(m.isEmpty());
    EXPECT_TRUE(m.eof());
    EXPECT_TRUE(m.field(QStringLiteral("Nome")).isNull());
}
