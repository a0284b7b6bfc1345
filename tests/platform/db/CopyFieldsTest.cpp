// Copying a row by field name between store tables and memory tables, as record dialogs do.
#include "platform/db/CopyFields.h"
#include "TestSchema.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

namespace {

const QByteArray Bytes("\x00\xFF\x10img\x00", 7);

// The editing copy of a Mov row: an auto-increment ID, a calculated source field it also has, and a
// field the table lacks.
void camposDaCopia(MemTable &mt) {
    mt.addField(QStringLiteral("ID"), FieldType::AutoInc);
    mt.addField(QStringLiteral("UNITARIO"), FieldType::Money);
    mt.addField(QStringLiteral("Img"), FieldType::Blob);
    mt.addField(QStringLiteral("Descr"), FieldType::WideString, 10);
    mt.addField(QStringLiteral("Obs"), FieldType::WideMemo);
    mt.addField(QStringLiteral("Fator"), FieldType::Int32);
    mt.addField(QStringLiteral("SoNaCopia"), FieldType::Int32);
}

class CopyFields : public StoreTest {
protected:
    QVariant stored(const QString &sql) {
        Query q(*db, sql);
        q.open();
        return q.isEmpty() ? QVariant() : q.field(0).value();
    }
};

TEST_P(CopyFields, RowGoesIntoAMemoryCopyByNameWithItsIdAndExactBytes) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.addCalcField(QStringLiteral("Fator"), FieldType::Int32);
    t.onCalcFields = [](Table &self) { self.field(QStringLiteral("Fator")).setInt(7); };
    t.open();
    t.insert();
    t.field(QStringLiteral("Unitario")).setCurrency(Currency::fromString(QStringLiteral("12.34")));
    t.field(QStringLiteral("Img")).setBytes(Bytes);
    t.field(QStringLiteral("Descr")).setString(QStringLiteral("caneta"));
    t.post();

    for (const bool force : {false, true}) {
        SCOPED_TRACE(force);
        MemTable mt;
        camposDaCopia(mt);
        mt.open();
        mt.insert();
        mt.field(QStringLiteral("SoNaCopia")).setInt(5);
        copyFields(t, mt, QString(), force);
        mt.post();
        // A memory table takes the auto-increment value; names match in any case.
        EXPECT_EQ(mt.field(QStringLiteral("ID")).asInt(), t.field(QStringLiteral("ID")).asInt());
        EXPECT_EQ(mt.field(QStringLiteral("Unitario")).asCurrency().raw(), 123400);
        EXPECT_EQ(mt.field(QStringLiteral("Img")).asBytes(), Bytes);
        EXPECT_EQ(mt.field(QStringLiteral("Descr")).asString(), QStringLiteral("caneta"));
        EXPECT_TRUE(mt.field(QStringLiteral("Obs")).isNull());
        EXPECT_EQ(mt.field(QStringLiteral("SoNaCopia")).asInt(), 5);
        // Only a forced copy takes a calculated field of the source.
        EXPECT_EQ(mt.field(QStringLiteral("Fator")).isNull(), !force);
    }
}

TEST_P(CopyFields, CopyBackKeepsTheDatabaseIdOnInsertAndTheExcludedNamesOnEdit) {
    Table t(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    t.open();
    t.insert();
    t.post();
    const int antigo = t.field(QStringLiteral("ID")).asInt();
    MemTable mt;
    camposDaCopia(mt);
    mt.open();
    mt.insert();
    mt.field(QStringLiteral("ID")).setInt(antigo);
    mt.field(QStringLiteral("Unitario")).setCurrency(Currency::fromString(QStringLiteral("0.07")));
    mt.field(QStringLiteral("Descr")).setString(QStringLiteral("novo"));
    mt.post();

    // A new row gets its ID from the database, not from the copy.
    t.insert();
    copyFields(mt, t);
    t.post();
    const int id = t.field(QStringLiteral("ID")).asInt();
    EXPECT_NE(id, antigo);
    EXPECT_EQ(stored(QStringLiteral("SELECT Unitario FROM Mov WHERE ID = %1").arg(id)).toLongLong(), 700);

    // An edit that excludes ID and Descr (in any case) changes neither.
    mt.edit();
    mt.field(QStringLiteral("Unitario")).setCurrency(Currency::fromString(QStringLiteral("1.99")));
    mt.field(QStringLiteral("Descr")).setString(QStringLiteral("outro"));
    mt.post();
    t.edit();
    copyFields(mt, t, QStringLiteral("|id|DESCR|"));
    t.post();
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Mov")).toLongLong(), 2);
    EXPECT_EQ(stored(QStringLiteral("SELECT Unitario FROM Mov WHERE ID = %1").arg(id)).toLongLong(), 19900);
    EXPECT_EQ(stored(QStringLiteral("SELECT Descr FROM Mov WHERE ID = %1").arg(id)).toString(),
              QStringLiteral("novo"));
}

QZ_DB_BACKENDS(CopyFields);

} // namespace
