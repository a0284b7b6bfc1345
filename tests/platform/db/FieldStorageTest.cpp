// Every column type is written through a table and read back both through the layer and, independently, as
// the stored form by plain SQL.
#include "TestSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

class FieldStorage : public StoreTest {};

TEST_P(FieldStorage, EveryTypeRoundTripsAndIsStoredInItsDocumentedForm) {
    const Guid uid = Guid::parse(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"));
    const DateTime when = DateTime::encode(2024, 2, 29, 13, 45, 10, 250);
    Table t(*db, QStringLiteral("Mov"));
    t.open();
    t.append();
    t.field(QStringLiteral("Tran")).setInt64(4294967295LL);
    t.field(QStringLiteral("Produto")).setInt(7);
    t.field(QStringLiteral("DataHora")).setDateTime(when);
    t.field(QStringLiteral("Quant")).setDouble(0.1);
    t.field(QStringLiteral("Unitario")).setCurrency(Currency::fromString(QStringLiteral("-1234.5678")));
    t.field(QStringLiteral("Cancelado")).setBool(true);
    t.field(QStringLiteral("Pend")).setBool(false);
    t.field(QStringLiteral("Descr")).setString(QStringLiteral("Pão de queijo"));
    t.field(QStringLiteral("UID")).setGuid(uid);
    t.field(QStringLiteral("Obs")).setString(QStringLiteral("linha 1\r\nlinha 2 ção"));
    t.field(QStringLiteral("Img")).setBytes(QByteArray("\x00\x01\xff", 3));
    t.field(QStringLiteral("Caixa")).setInt(-3);
    t.field(QStringLiteral("Grande")).setInt64(-9000000000000000000LL);
    t.field(QStringLiteral("DataNF")).setDateTime(when);
    t.post();
    const std::int64_t id = t.field(QStringLiteral("ID")).asInt64();
    EXPECT_GT(id, 0);

    Table r(*db, QStringLiteral("Mov"), QStringLiteral("IID"));
    r.open();
    ASSERT_TRUE(r.findKey({Variant(std::int64_t(id))}));
    EXPECT_EQ(r.field(QStringLiteral("Tran")).asInt64(), 4294967295LL);
    EXPECT_EQ(r.field(QStringLiteral("DataHora")).asDateTime(), when);
    EXPECT_EQ(r.field(QStringLiteral("Quant")).asDouble(), 0.1);
    EXPECT_EQ(r.field(QStringLiteral("Unitario")).asCurrency().raw(), -12345678);
    EXPECT_TRUE(r.field(QStringLiteral("Cancelado")).asBool());
    EXPECT_FALSE(r.field(QStringLiteral("Pend")).asBool());
    EXPECT_FALSE(r.field(QStringLiteral("Pend")).isNull());
    EXPECT_EQ(r.field(QStringLiteral("Descr")).asString(),
              QStringLiteral("Pão de que")); // cut to 10 characters
    EXPECT_EQ(r.field(QStringLiteral("UID")).asGuid(), uid);
    EXPECT_EQ(r.field(QStringLiteral("Obs")).asString(), QStringLiteral("linha 1\r\nlinha 2 ção"));
    EXPECT_EQ(r.field(QStringLiteral("Img")).asBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(r.field(QStringLiteral("Caixa")).asInt(), -3);
    EXPECT_EQ(r.field(QStringLiteral("Grande")).asInt64(), -9000000000000000000LL);
    EXPECT_EQ(r.field(QStringLiteral("DataNF")).asDateTime(), when.datePart()); // a date keeps whole days
    EXPECT_EQ(r.field(QStringLiteral("RecVer")).asInt(), 1);

    // Null reads as zero values and says so.
    EXPECT_TRUE(r.field(QStringLiteral("Item")).isNull());
    EXPECT_EQ(r.field(QStringLiteral("Item")).asInt(), 0);
    EXPECT_EQ(r.field(QStringLiteral("Debito")).asCurrency(), Currency());
    EXPECT_TRUE(r.field(QStringLiteral("Debito")).asVariant().isNull());

    Query q(*db, QStringLiteral("SELECT Unitario, Cancelado, UID, DataHora, Img FROM Mov WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), std::int64_t(id));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(QStringLiteral("Unitario")).value().toLongLong(), -12345678); // raw count
    EXPECT_EQ(q.field(QStringLiteral("Unitario")).asCurrency().raw(), -12345678);
    EXPECT_EQ(q.field(QStringLiteral("UID")).value().toString(),
              QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"));
    EXPECT_EQ(q.field(QStringLiteral("DataHora")).value().toDouble(), when.value()); // day count
    EXPECT_TRUE(q.field(QStringLiteral("Cancelado")).asBool());
    if (isPostgres())
        EXPECT_EQ(q.field(QStringLiteral("Cancelado")).value().typeId(), QMetaType::Bool);
    else
        EXPECT_EQ(q.field(QStringLiteral("Cancelado")).value().toLongLong(), 1);
}

TEST_P(FieldStorage, BadValuesAreRefusedNamingTheFieldAndNothingIsWritten) {
    Table t(*db, QStringLiteral("Mov"));
    t.open();
    t.append();
    struct Case {
        const char *what;
        std::function<void()> act;
        const char *mentions;
    };
    const std::vector<Case> cases = {
        {"out of range u8", [&] { t.field(QStringLiteral("Tipo")).setInt(256); }, "Mov.Tipo"},
        {"negative unsigned", [&] { t.field(QStringLiteral("Produto")).setInt(-1); }, "Mov.Produto"},
        {"text into integer", [&] { t.field(QStringLiteral("Produto")).setString(QStringLiteral("abc")); },
         "Mov.Produto"},
        {"bad GUID text", [&] { t.field(QStringLiteral("UID")).setString(QStringLiteral("{nope}")); },
         "Mov.UID"},
        {"date into boolean", [&] { t.field(QStringLiteral("Cancelado")).setDateTime(DateTime::now()); },
         "Mov.Cancelado"},
        {"bytes into integer", [&] { t.field(QStringLiteral("Item")).setBytes("x"); }, "Mov.Item"},
        {"unknown field", [&] { t.field(QStringLiteral("NaoExiste")); }, "NaoExiste"},
        {"read GUID as money", [&] { t.field(QStringLiteral("UID")).asCurrency(); }, "Mov.UID"},
    };
    for (const Case &c : cases) {
        try {
            c.act();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.mentions))) << c.what << ": " << e.what();
        }
    }
    t.cancel();
    EXPECT_THROW(Table(*db, QStringLiteral("Desconhecida")), Error);
    EXPECT_THROW(Table(*db, QStringLiteral("Mov"), QStringLiteral("INada")), Error);
    EXPECT_THROW(t.field(QStringLiteral("Tipo")).setInt(1), Error); // not in edit state
    Query count(*db, QStringLiteral("SELECT COUNT(*) AS n FROM Mov"));
    count.open();
    EXPECT_EQ(count.field(QStringLiteral("n")).asInt(), 0);
}

TEST_P(FieldStorage, ConversionsBetweenKindsFollowTheFieldType) {
    Table t(*db, QStringLiteral("Mov"));
    t.open();
    t.append();
    t.field(QStringLiteral("Unitario")).setInt(5); // whole units
    t.field(QStringLiteral("Produto")).setString(QStringLiteral(" 42 "));
    t.field(QStringLiteral("Cancelado")).setString(QStringLiteral("True"));
    t.field(QStringLiteral("Quant")).setString(QStringLiteral("2,5"));
    t.field(QStringLiteral("Descr")).setVariant(Variant(12));
    t.field(QStringLiteral("Debito")).setDouble(0.00005); // half a unit of 1/10000 rounds to even
    t.field(QStringLiteral("UID")).setString(QStringLiteral(" {0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9} "));
    t.post();
    EXPECT_EQ(t.field(QStringLiteral("Unitario")).asCurrency(), Currency::fromInt(5));
    EXPECT_EQ(t.field(QStringLiteral("Unitario")).asString(), QStringLiteral("5"));
    EXPECT_EQ(t.field(QStringLiteral("Produto")).asInt(), 42);
    EXPECT_TRUE(t.field(QStringLiteral("Cancelado")).asBool());
    EXPECT_EQ(t.field(QStringLiteral("Quant")).asDouble(), 2.5);
    EXPECT_EQ(t.field(QStringLiteral("Descr")).asInt(), 12);
    EXPECT_EQ(t.field(QStringLiteral("Debito")).asCurrency().raw(), 0);
    EXPECT_EQ(t.field(QStringLiteral("Cancelado")).asVariant().kind(), Variant::Kind::Boolean);
    EXPECT_EQ(t.field(QStringLiteral("UID")).asString(),
              QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"));
}

TEST_P(FieldStorage, DoublesAtTheEdgesOfTheirRangeReadBackExactly) {
    const std::vector<double> values = {
        0.1,        1.0 / 3, -0.0,   1e-300,       4.9406564584124654e-324, 1.7976931348623157e308,
        123456.789, 1e21,    2.5e-7, -45000.000001};
    Table t(*db, QStringLiteral("Mov"));
    t.open();
    for (double v : values) {
        t.append();
        t.field(QStringLiteral("Quant")).setDouble(v);
        t.post();
    }
    Query q(*db, QStringLiteral("SELECT Quant FROM Mov ORDER BY ID"));
    q.open();
    for (double v : values) {
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field(0).asDouble(), v);
        q.next();
    }
}

QZ_DB_BACKENDS(FieldStorage);
