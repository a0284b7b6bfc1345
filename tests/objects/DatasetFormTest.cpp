/*
 * Checks how objects copy their properties to and from dataset rows by field name, with
 * SalvaDataset and LeDataset, and how an integer handle leads back to a live object. The
 * single-object tests build the same in-memory layout with Campos, save an object into a row that
 * is being edited, and read the row into that object or a second one. The list test goes through a
 * SQLite file instead and checks the stored rows with its own query before a second list loads
 * them. A single object fills only the current row, so there the caller does the append, edit and
 * post.
 */
#include <gtest/gtest.h>

#include "TestClasses.h"
#include "TestUtil.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/SchemaSync.h"
#include "platform/db/Table.h"

using qz::db::FieldType;

namespace {

// Fields named like the properties (in another case and order), one without a property, and the object
// handle.
void Campos(qz::db::MemTable &m) {
    m.addField("nome", FieldType::WideString, 100);
    m.addField("Inteiro", FieldType::Int32);
    // Unsigned on purpose: the first test saves -5 here and expects 0, not a wrapped value such as
    // 251.
    m.addField("Short", FieldType::UInt8);
    m.addField("Cardinal", FieldType::UInt32);
    m.addField("Ativo", FieldType::Bool);
    m.addField("Cor", FieldType::Int32);
    m.addField("Letra", FieldType::String, 1);
    m.addField("Double", FieldType::Double);
    m.addField("Data", FieldType::DateTime);
    m.addField("Valor", FieldType::Money);
    m.addField("Grande", FieldType::Int64);
    m.addField("Apelido", FieldType::Guid);
    m.addField("Oculto", FieldType::String, 10);
    m.addField("SemPropriedade", FieldType::Int32);
    m.addField("ObjectInt", FieldType::Int32);
    m.open();
}

} // namespace

TEST(DatasetForm, ObjectToRowAndBack) {
    qz::db::MemTable m;
    Campos(m);
    TTesteTudo t;
    t.FNome = QStringLiteral("ação");
    t.FInteiro = -7;
    t.FShort = -5;
    // Above 2147483647, so a trip through a signed 32-bit integer would show up as -294967296.
    t.FCardinal = 4000000000u;
    t.FAtivo = true;
    t.FCor = TCor::Azul;
    // Given as a code because "ç" takes two bytes in UTF-8 and this property holds a single char;
    // the String field must give back the same letter.
    t.FLetra = char(0xE7);
    t.FDouble = 0.25;
    t.FData = qz::DateTime(45000.75);
    t.FValor = qz::Currency::fromRaw(123456789012);
    t.FGrande = std::int64_t(1) << 40;
    t.FApelido = QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    t.FOculto = QStringLiteral("oculto");
    m.append();
    // Set before the save: no property matches this field, and the 99 must still be there
    // afterwards.
    m.field("SemPropriedade").setInt(99);
    t.SalvaDataset(m);
    m.post();

    EXPECT_EQ(m.field("nome").asString(), QStringLiteral("ação"));
    EXPECT_EQ(m.field("Inteiro").asInt(), -7);
    EXPECT_EQ(m.field("Short").asInt(), 0) << "a negative value goes into an unsigned field as 0";
    EXPECT_EQ(m.field("Cardinal").asInt64(), 4000000000LL);
    EXPECT_TRUE(m.field("Ativo").asBool());
    EXPECT_TRUE(m.field("Cor").isNull()) << "an enumeration goes only into a Boolean field";
    EXPECT_EQ(m.field("Letra").asString(), QStringLiteral("ç"));
    EXPECT_EQ(m.field("Double").asDouble(), 0.25);
    EXPECT_EQ(m.field("Data").asDateTime(), qz::DateTime(45000.75));
    EXPECT_EQ(m.field("Valor").asCurrency(), qz::Currency::fromRaw(123456789012));
    EXPECT_EQ(m.field("Grande").asInt64(), std::int64_t(1) << 40);
    EXPECT_EQ(m.field("Apelido").asGuid().toString(),
              QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    EXPECT_TRUE(m.field("Oculto").isNull());
    EXPECT_EQ(m.field("SemPropriedade").asInt(), 99);
    // The save also writes the object's handle into the row. The lookup gives &t only because t is
    // still alive here.
    EXPECT_EQ(TClasseCS::PorObjectInt(m.field("ObjectInt").asInt()), &t);

    TTesteTudo lido;
    // The saved object had Azul. Starting from a third state, Verde, shows that reading leaves the
    // property alone instead of resetting it.
    lido.FCor = TCor::Verde;
    lido.LeDataset(m);
    EXPECT_EQ(lido.FNome, t.FNome);
    EXPECT_EQ(lido.FInteiro, -7);
    EXPECT_EQ(lido.FCardinal, 4000000000u);
    EXPECT_TRUE(lido.FAtivo);
    EXPECT_EQ(lido.FCor, TCor::Verde) << "not read from a field that is not Boolean";
    EXPECT_EQ(lido.FLetra, char(0xE7));
    EXPECT_EQ(lido.FData, t.FData);
    EXPECT_EQ(lido.FValor, t.FValor);
    EXPECT_EQ(lido.FGrande, t.FGrande);
    EXPECT_EQ(lido.FApelido, t.FApelido);
    EXPECT_TRUE(lido.FOculto.isEmpty());
}

TEST(DatasetForm, EmptyTextAndTheEmptyGuidAreNullGuids) {
    qz::db::MemTable m;
    Campos(m);
    TTesteTudo t;
    m.append();
    t.SalvaDataset(m);
    EXPECT_TRUE(m.field("Apelido").isNull());
    // The save left a null; now the field holds a GUID value that is empty, and reading it must
    // give empty text too.
    m.field("Apelido").setGuid(qz::Guid::empty());
    m.post();
    // Both properties get a value first, so that the read has to clear them and cannot pass by
    // leaving them untouched.
    t.FApelido = QStringLiteral("x");
    t.FLetra = 'x';
    m.edit();
    m.field("Letra").setNull();
    t.LeDataset(m);
    EXPECT_TRUE(t.FApelido.isEmpty());
    EXPECT_EQ(t.FLetra, '\0');
}

TEST(DatasetForm, ObjectHandleOutlivesNoObject) {
    // Kept outside the block so that the number is still known after its object is destroyed.
    int handle = 0;
    {
        TTesteTudo t;
        handle = t.ObjectInt();
        EXPECT_EQ(t.ObjectInt(), handle);
        EXPECT_EQ(TClasseCS::PorObjectInt(handle), &t);
    }
    EXPECT_EQ(TClasseCS::PorObjectInt(handle), nullptr);
    TTesteTudo outro;
    // The new object may well get the memory of the destroyed one, yet its handle must differ, or
    // an old handle kept in a row would lead to the wrong object.
    EXPECT_NE(outro.ObjectInt(), handle);
}

TEST(DatasetForm, ListGoesIntoAStoreTableAndBack) {
    QTemporaryDir dir;
    qz::db::Schema schema;
    schema.table("Teste")
        .i32("Inteiro")
        .wstr("Nome", 50)
        .money("Valor")
        .boolean("Ativo")
        .index("IInteiro", "Inteiro");
    auto db = qz::db::Database::open(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("t.db")));
    // The database gets the schema by address. Declared earlier, the schema is also destroyed
    // later than db.
    db->setSchema(&schema);
    qz::db::SchemaSync::apply(*db, schema);

    TListaTeste lista;
    // Added as 2, then 1, the reverse of the index order, so that the order seen when reading
    // comes from the index and not from insertion.
    lista.Novo(2, QStringLiteral("dois"))->FValor = qz::Currency::fromString(QStringLiteral("2.5"));
    lista.Novo(1, QStringLiteral("um"))->FAtivo = true;
    qz::db::Table tab(*db, QStringLiteral("Teste"), QStringLiteral("IInteiro"));
    tab.open();
    lista.SalvaDataset(tab);

    // Read back with a query of its own, not through the code under test.
    {
        // The block ends the statement before the table is used again.
        qz::db::StatementRun q(
            db->statement(QStringLiteral("SELECT Inteiro, Nome, Valor, Ativo FROM Teste ORDER BY Inteiro")),
            {});
        ASSERT_TRUE(q->next());
        EXPECT_EQ(q->int64(0), 1);
        EXPECT_EQ(q->value(1, qz::db::FieldType::String).toString(), QStringLiteral("um"));
        ASSERT_TRUE(q->next());
        EXPECT_EQ(q->value(1, qz::db::FieldType::String).toString(), QStringLiteral("dois"));
        // Money is stored as an integer with four decimals: 2.5 * 10000 = 25000.
        EXPECT_EQ(q->int64(2), 25000);
        EXPECT_FALSE(q->next());
    }

    TListaTeste lida;
    // This item stays at position 0, so the two rows read land at 1 and 2, in the order of
    // Inteiro.
    lida.Novo(9, QStringLiteral("já estava"));
    tab.refresh();
    lida.LeDataset(tab);
    ASSERT_EQ(lida.Count(), 3) << "the list is not emptied first";
    EXPECT_EQ(lida.Item(1)->FNome, QStringLiteral("um"));
    EXPECT_TRUE(lida.Item(1)->FAtivo);
    EXPECT_EQ(lida.Item(2)->FValor, qz::Currency::fromString(QStringLiteral("2.5")));
}
