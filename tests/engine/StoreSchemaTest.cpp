// The store schema: a new database on either backend has every table, column and index of the definition; an
// older database gets what it lacks; a missing table is reported by name.
#include <algorithm>
#include <optional>

#include <QSet>

#include "TestDatabases.h"
#include "engine/qzSchema.h"
#include "platform/core/DateTime.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/WordIndex.h"

using namespace qz;
using namespace qz::db;
using qz::test::DbTest;

namespace {

// Names are compared in lower case because PostgreSQL folds unquoted identifiers to lower case
// while SQLite keeps them as written. Names that differ only in case become one entry in the set.
QSet<QString> lower(const QStringList &names) {
    QSet<QString> s;
    for (const QString &n : names)
        s.insert(n.toLower());
    return s;
}

// Reads the column names from the backend's own catalog, not from the schema definition, so the
// definition can be checked against what was really created. An unknown table gives an empty set
// rather than an error.
QSet<QString> columnsOf(Database &db, const QString &table) {
    Query q(db,
            db.backend() == Backend::Sqlite
                ? QStringLiteral("SELECT name FROM pragma_table_info(:t)")
                : QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                 "current_schema() AND table_name = :t"));
    // information_schema compares the name as plain text, so it must be given in the folded form;
    // SQLite matches table names in any case.
    q.setParam(QStringLiteral("t"), db.backend() == Backend::Sqlite ? table : table.toLower());
    q.open();
    QStringList names;
    for (; !q.eof(); q.next())
        names << q.field(0).asString();
    return lower(names);
}

// Returns the index names of the whole database, not of one table. Callers therefore compare names
// that carry the table as a prefix, or only the end of the name.
QSet<QString> indexesOf(Database &db) {
    Query q(db, db.backend() == Backend::Sqlite
                    ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
                    : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
    q.open();
    QStringList names;
    for (; !q.eof(); q.next())
        names << q.field(0).asString();
    return lower(names);
}

// Rows of the table found through a search-key index by a typed prefix, in any case or accent.
struct SearchCase {
    // The index name is read as Latin-1 and the typed text as UTF-8, so only the typed text may
    // hold accents. The row count is exact, and 0 states that the text must not be found.
    const char *index;
    const char *typed;
    size_t rows;
};

// A prefix search is written as a range from the typed text to the same text followed by a run of
// z. Typing "ab" asks for "ab" to "abzzzzzzzzzzz", which takes in the keys of both AB-1 and ab-2.
// A failed case does not stop the others, and the index and text are printed to tell them apart.
template <size_t N> void expectFound(Database &db, const QString &table, const SearchCase (&cases)[N]) {
    for (const SearchCase &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(
            WordIndex::range(db, table, QLatin1String(c.index), typed, typed + QStringLiteral("zzzzzzzzzzz"))
                .size(),
            c.rows)
            << c.index << " " << c.typed;
    }
}

} // namespace

// The fixture adds nothing to DbTest, which supplies the db used below; the separate class gives
// these tests their own suite name.
class StoreSchema : public DbTest {};

TEST_P(StoreSchema, NewDatabaseHasEveryTableColumnAndIndex) {
    const SchemaSync::Report report = upgradeStoreDatabase(*db);
    // As many tables reported as defined means that the run created them all, so the database must
    // start without them.
    EXPECT_EQ(report.tables.size(), qsizetype(storeSchema().tables().size()));
    const QSet<QString> tables = lower(db->tableNames());
    const QSet<QString> indexes = indexesOf(*db);
    for (const auto &t : storeSchema().tables()) {
        // Stops the test at a missing table, since each of its columns would otherwise be reported
        // as missing too.
        ASSERT_TRUE(tables.contains(t->name().toLower())) << t->name().toStdString();
        const QSet<QString> cols = columnsOf(*db, t->name());
        for (const ColumnDef &c : t->columns())
            EXPECT_TRUE(cols.contains(c.name.toLower()))
                << (t->name() + QLatin1Char('.') + c.name).toStdString();
        // An index is stored under the table name, an underscore and its own name: ISessao of Tran
        // is looked up as "tran_isessao". The prefix lets several tables use the same short index
        // name.
        for (const IndexDef &i : t->indexes())
            EXPECT_TRUE(indexes.contains((t->name() + QLatin1Char('_') + i.name).toLower()))
                << (t->name() + QLatin1Char('.') + i.name).toStdString();
    }
    // A second run over a complete database must find nothing to do. A column or index that the
    // upgrade fails to recognise as already present would show up here as a change.
    EXPECT_FALSE(upgradeStoreDatabase(*db).changed());
}

// Checks only the definition in memory and never touches the database, so a failure here points to
// the schema and not to a backend.
TEST_P(StoreSchema, EngineTablesCarryTheNamedIndexesAndColumnTypes) {
    const Schema &s = storeSchema();
    // The columns are listed in key order and separated by semicolons. Order counts:
    // "Tipo;ID;Cliente" and "ID;Tipo;Cliente" would be different indexes.
    struct Idx {
        const char *table, *index, *columns;
    };
    for (const Idx &i :
         {Idx{"Tran", "ISessao", "Sessao;ID"},
          Idx{"Tran", "IMovVlrPagPendCxFCxDH", "MovValor;PagPend;CaixaPag;FechamentoCX;DataHora;ID"},
          Idx{"Tran", "IUID_ref", "UID_ref;Tipo;Cancelado"}, Idx{"MovEst", "IProduto", "Produto;DataHora;ID"},
          Idx{"MovEst", "ITranItem", "Tran;Item"}, Idx{"ITran", "ITipoItemTran", "TipoItem;ItemID;Tran"},
          Idx{"Caixa", "IAberto", "Aberto"}, Idx{"Debito", "ITipoID", "Tipo;ID;Cliente"},
          Idx{"NFE", "IChaveAmbStatus", "Chave;tpAmb;Status"},
          Idx{"movest_tax", "I_movest_tax_id", "movest;tax_id"}, Idx{"tipotran", "I_tipo", "tipo"},
          Idx{"Usuario", "IUsername", "Username"}, Idx{"syslog", "IInfo", "Info"},
          Idx{"Terminal", "ITermID", "TermID"}}) {
        const TableDef *t = s.find(QString::fromLatin1(i.table));
        // Both lookups give pointers that are used right after, so a missing table or index must
        // end the test here instead of being dereferenced.
        ASSERT_TRUE(t) << i.table;
        const IndexDef *idx = t->index(QString::fromLatin1(i.index));
        ASSERT_TRUE(idx) << i.table << "." << i.index;
        QStringList cols;
        for (const IndexColumn &c : idx->columns)
            cols << c.name;
        EXPECT_EQ(cols.join(QLatin1Char(';')), QString::fromLatin1(i.columns)) << i.index;
    }
    // An exact count, so adding a column to Tran or removing one means changing this number as
    // well.
    EXPECT_EQ(s.find(QStringLiteral("Tran"))->columns().size(), 102u);
    // Caixa is signed in MovEst but unsigned in Tran. The two types must not be made equal just
    // because the names match.
    EXPECT_EQ(s.find(QStringLiteral("MovEst"))->column(QStringLiteral("Caixa"))->type, FieldType::Int32);
    EXPECT_EQ(s.find(QStringLiteral("Tran"))->column(QStringLiteral("Caixa"))->type, FieldType::UInt32);
    EXPECT_EQ(s.find(QStringLiteral("Tran"))->column(QStringLiteral("UpdID"))->type, FieldType::Guid);
    EXPECT_EQ(s.find(QStringLiteral("Tran"))->rowVersionColumn(), QStringLiteral("RecVer"));
}

TEST_P(StoreSchema, ATransactionRowRoundTripsThroughTheEngineTables) {
    upgradeStoreDatabase(*db);
    // Opened on the index IUID, which is the key that findKey searches further down.
    Table tran(*db, QStringLiteral("Tran"), QStringLiteral("IUID"));
    tran.addCalcField(QStringLiteral("Debito"), FieldType::Money); // the main dataset's open amount
    // Derives the open amount from two other fields of the same row: with TotalFinal 10.5 and Pago
    // 4 it gives 6.5. The field and this handler are both in place before the table is opened.
    tran.onCalcFields = [](Table &t) {
        t.field(QStringLiteral("Debito"))
            .setCurrency(t.field(QStringLiteral("TotalFinal")).asCurrency() -
                         t.field(QStringLiteral("Pago")).asCurrency());
    };
    tran.open();
    const Guid uid = Guid::create();
    tran.append();
    tran.field(QStringLiteral("UID")).setGuid(uid);
    tran.field(QStringLiteral("Tipo")).setInt(4);
    tran.field(QStringLiteral("TotalFinal")).setCurrency(Currency::fromString(QStringLiteral("10.5")));
    tran.field(QStringLiteral("Pago")).setCurrency(Currency::fromString(QStringLiteral("4")));
    tran.field(QStringLiteral("PagPend")).setBool(false);
    tran.post();
    // Looks the row up again by key after the post, so the values below are read from the row
    // found and not merely from the edit in progress. The GUID is passed as text.
    ASSERT_TRUE(tran.findKey({uid.toString()}));
    EXPECT_EQ(tran.field(QStringLiteral("Debito")).asCurrency(), Currency::fromString(QStringLiteral("6.5")));
    // The test never sets RecVer. A newly posted row gets version 1 from the layer itself.
    EXPECT_EQ(tran.field(QStringLiteral("RecVer")).asInt(), 1);
    // Tran also has a stored column called Debito. It must stay null, which shows that the
    // calculated value of the same name is not written to the database by post.
    Query q(*db, QStringLiteral("SELECT COUNT(*) FROM Tran WHERE UID = :u AND Debito IS NULL"));
    q.setParam(QStringLiteral("u"), uid);
    q.open();
    EXPECT_EQ(q.field(0).asInt(), 1);
}

TEST_P(StoreSchema, OlderDatabaseGetsMissingColumnsAndMissingTablesAreNamed) {
    // The old store has one table with two columns, so one upgrade has to add both missing tables
    // and missing columns.
    Schema old;
    old.table(QStringLiteral("Caixa")).autoInc(QStringLiteral("ID")).boolean(QStringLiteral("Aberto"));
    db->setSchema(&old);
    SchemaSync::apply(*db, old);
    db->execute(QStringLiteral("INSERT INTO Caixa (Aberto) VALUES (true)"));
    // From here on the full definition is in force while the database still has only the old
    // Caixa. The two checks below need that mismatch, so they must come before the upgrade.
    db->setSchema(&storeSchema());
    try {
        // Caixa exists and Tran does not, so the message must name the second table and not simply
        // the first one asked for.
        checkStoreTables(*db, {QStringLiteral("Caixa"), QStringLiteral("Tran")});
        ADD_FAILURE() << "missing table not reported";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tran: tabela não encontrada no banco de dados"));
    }
    Table tran(*db, QStringLiteral("Tran"));
    try {
        // Opening reports the missing table by name too. Only the start of the message is compared
        // here, as the rest may differ from the one above.
        Table::openAll({&tran});
        ADD_FAILURE() << "opened a missing table";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Tran: "))) << e.what();
    }

    // Now the gaps are filled. The report names each added column and index as table, dot, name.
    const SchemaSync::Report r = upgradeStoreDatabase(*db);
    EXPECT_TRUE(r.columns.contains(QStringLiteral("Caixa.Usuario")));
    EXPECT_TRUE(r.indexes.contains(QStringLiteral("Caixa.IAberto")));
    Table caixa(*db, QStringLiteral("Caixa"), QStringLiteral("IAberto"));
    caixa.open();
    // The row was inserted before the index IAberto existed. Finding it through a range on that
    // index shows that the new index also covers old rows.
    caixa.setRange({true}, {true});
    EXPECT_EQ(caixa.recordCount(), 1);
    // A column added by the upgrade is null in the rows that were already there.
    EXPECT_TRUE(caixa.field(QStringLiteral("Usuario")).isNull());
}

TEST_P(StoreSchema, TemplatesOfAnOlderStoreAreFoundByAWordOfTheirName) {
    Schema old;
    old.table(QStringLiteral("Doc")).u8(QStringLiteral("Tipo")).wmemo(QStringLiteral("Nome"));
    db->setSchema(&old);
    SchemaSync::apply(*db, old);
    db->execute(
        QStringLiteral("INSERT INTO Doc (Tipo, Nome) VALUES (0, 'Recibo Padrão 80mm'), (3, 'Débito')"));

    upgradeStoreDatabase(*db);
    // Same prefix range as in expectFound, but it returns the row ids themselves, so a test can
    // check which row was found and not only how many.
    const auto search = [&](const QString &typed) {
        return WordIndex::range(*db, QStringLiteral("Doc"), QStringLiteral("ISuperBuscaDoc"), typed,
                                typed + QStringLiteral("zzzzzzzzz"));
    };
    // The old definition does not declare qz_rid. It is the row id that the word index returns and
    // that gotoRowId accepts.
    Query q(*db, QStringLiteral("SELECT qz_rid FROM Doc WHERE Tipo = 3"));
    q.open();
    const std::int64_t debito = q.field(0).asInt64();
    // Finds "Débito" from "DEB", so neither case nor accent matters, and the row predates the
    // search keys.
    EXPECT_EQ(search(QStringLiteral("DEB")), std::vector<std::int64_t>{debito});
    // "80" begins the third word of "Recibo Padrão 80mm": a match may start at any word, not only
    // at the start of the name.
    EXPECT_EQ(search(QStringLiteral("80")).size(), 1u);

    Table doc(*db, QStringLiteral("Doc"));
    doc.open();
    ASSERT_TRUE(doc.gotoRowId(debito));
    // Renaming through the cursor must replace the row's words. The new name is then found by its
    // second word, "avulso", the old word no longer finds it, and the other template keeps its
    // own.
    doc.edit();
    doc.field(QStringLiteral("Nome")).setString(QStringLiteral("Pagamento avulso"));
    doc.post();
    EXPECT_EQ(search(QStringLiteral("AVUL")), std::vector<std::int64_t>{debito});
    EXPECT_TRUE(search(QStringLiteral("deb")).empty());
    EXPECT_EQ(search(QStringLiteral("recibo")).size(), 1u);
}

TEST_P(StoreSchema, ProductsOfAnOlderStoreAreFoundByCodeAndDescriptionInAnyCaseOrAccent) {
    Schema old;
    old.table(QStringLiteral("Produto"))
        .autoInc(QStringLiteral("ID"))
        .wstr(QStringLiteral("Codigo"), 30)
        .wstr(QStringLiteral("Descricao"), 100);
    db->setSchema(&old);
    SchemaSync::apply(*db, old);
    db->execute(QStringLiteral("INSERT INTO Produto (Codigo, Descricao) VALUES ('AB-1', 'CAFÉ PILÃO'), "
                               "('ab-2', 'Pão de Queijo'), ('X9', 'Açúcar')"));

    upgradeStoreDatabase(*db);
    // ICodigo and IDescricao match from the start of the value, so "b" does not find AB-1 and
    // "queijo" does not find "Pão de Queijo", while "PAO D" does, across the space. ISuperBusca
    // matches the start of any word, so there "queijo" is found. The old rows have no value for
    // IEanGtin, and searching it gives no rows instead of an error.
    const SearchCase cases[] = {
        {"ICodigo", "ab", 2},         {"ICodigo", "AB-2", 1},       {"ICodigo", "b", 0},
        {"IDescricao", "café", 1},    {"IDescricao", "PAO D", 1},   {"IDescricao", "queijo", 0},
        {"ISuperBusca", "queijo", 1}, {"ISuperBusca", "acucar", 1}, {"IEanGtin", "7", 0},
    };
    expectFound(*db, QStringLiteral("Produto"), cases);
}

TEST_P(StoreSchema, AnOlderStoresCustomersKeepTheirRowsAndAreFoundByNameOrRgInAnyCaseOrAccent) {
    Schema old;
    old.table(QStringLiteral("Cliente"))
        .autoInc(QStringLiteral("ID"))
        .wstr(QStringLiteral("Nome"), 50)
        .money(QStringLiteral("Debito"))
        .index(QStringLiteral("IID"), QStringLiteral("ID"));
    db->setSchema(&old);
    SchemaSync::apply(*db, old);
    // Plain SQL writes the money column in its stored unit of 1/10000, so 123456 is 12.3456.
    db->execute(QStringLiteral("INSERT INTO Cliente (Nome, Debito) VALUES ('JOSÉ DA CONCEIÇÃO', 123456), "
                               "('Maria Antônia', 0)"));

    const SchemaSync::Report r = upgradeStoreDatabase(*db);
    for (const char *column : {"Cliente.endereco_id", "Cliente.CPF_sodig", "Cliente.Cedente", "Cliente.Foto"})
        EXPECT_TRUE(r.columns.contains(QLatin1String(column))) << column;
    const QSet<QString> indexes = indexesOf(*db);
    // Stored index names begin with the table name, so only the end is compared, in lower case:
    // "INome" is matched by "cliente_inome".
    for (const char *index : {"INome", "IFornecedorCPF_sodig", "IDebito", "IFornecedorUltVisita",
                              "I_endereco_id", "IUFNome", "IUFCodigo"})
        EXPECT_TRUE(std::any_of(indexes.begin(), indexes.end(), [&](const QString &n) {
            return n.endsWith(QString::fromLatin1(index).toLower());
        })) << index;
    Query kept(*db, QStringLiteral("SELECT Debito FROM Cliente WHERE Nome = 'JOSÉ DA CONCEIÇÃO'"));
    kept.open();
    ASSERT_FALSE(kept.eof());
    // The upgrade adds many columns to this table; the stored integer must come through unscaled
    // and unrounded.
    EXPECT_EQ(kept.field(0).asInt64(), 123456);

    // A row written by plain SQL after the upgrade is found as well: the database keeps the keys.
    db->execute(QStringLiteral("INSERT INTO Cliente (Nome, Rg) VALUES ('Élida Souza', 'MG-12.345')"));
    // "conceicao" is the third word of a name, so it is found by ISuperBusca but not by INome.
    // "mg-12" finds the Rg "MG-12.345", hyphen included, while "12" alone does not, because that
    // key too is matched from its start. "elida" and "souza" belong to the row inserted after the
    // upgrade.
    const SearchCase cases[] = {
        {"INome", "jose da conc", 1},
        {"INome", "MARIA ANTONIA", 1},
        {"INome", "conceicao", 0},
        {"INome", "elida", 1},
        {"ISuperBusca", "conceicao", 1},
        {"ISuperBusca", "souza", 1},
        {"IRG", "mg-12", 1},
        {"IRG", "12", 0},
    };
    expectFound(*db, QStringLiteral("Cliente"), cases);
}

// CPF_sodig, Aniversario and TemDebito follow Cpf, DataNasc and Debito whoever writes the row: rows of an
// older store once at the upgrade, then plain SQL, the layer's own cursor, and a writer that sets the keys by
// hand.
TEST_P(StoreSchema, ACustomersDocumentDigitsBirthdayKeyAndDebtFlagAreKeptByTheDatabaseForEveryWriter) {
    // The old table has Cpf but neither DataNasc nor Debito, nor the three derived columns. The
    // upgrade has to add them all and fill the digits for the existing row.
    Schema old;
    old.table(QStringLiteral("Cliente"))
        .autoInc(QStringLiteral("ID"))
        .wstr(QStringLiteral("Nome"), 50)
        .wstr(QStringLiteral("Cpf"), 20)
        .index(QStringLiteral("IID"), QStringLiteral("ID"));
    db->setSchema(&old);
    SchemaSync::apply(*db, old);
    db->execute(QStringLiteral("INSERT INTO Cliente (Nome, Cpf) VALUES ('Antigo', '123.456.789-09')"));
    upgradeStoreDatabase(*db);
    // Run again, nothing is remade or rewritten.
    upgradeStoreDatabase(*db);

    // Joins the two keys with a bar so that one comparison covers both. No such row gives "?",
    // which cannot be mistaken for a row whose keys are both empty, "|".
    const auto chaves = [&](const QString &nome) {
        Query q(*db, QStringLiteral("SELECT CPF_sodig, Aniversario FROM Cliente WHERE Nome = :n"));
        q.setParam(QStringLiteral("n"), nome);
        q.open();
        return q.eof() ? QStringLiteral("?") : q.field(0).asString() + u'|' + q.field(1).asString();
    };
    // The punctuation of 123.456.789-09 is dropped. Nothing follows the bar because the old row
    // has no birth date.
    EXPECT_EQ(chaves(QStringLiteral("Antigo")), QStringLiteral("12345678909|"));

    Query ins(*db, QStringLiteral("INSERT INTO Cliente (Nome, Cpf, DataNasc) VALUES (:n, :c, :d)"));
    ins.setParam(QStringLiteral("n"), QStringLiteral("Novo"));
    // The leading space, the punctuation and the trailing letter must all disappear, leaving the
    // 14 digits. The birthday key is month and day without the year: 28 February 1987 gives
    // "0228".
    ins.setParam(QStringLiteral("c"), QStringLiteral(" 12.345.678/0001-95 x"));
    ins.setParam(QStringLiteral("d"), DateTime::encode(1987, 2, 28));
    ins.exec();
    EXPECT_EQ(chaves(QStringLiteral("Novo")), QStringLiteral("12345678000195|0228"));

    Table t(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
    t.open();
    t.append();
    t.field(QStringLiteral("Nome")).setString(QStringLiteral("Pela Tabela"));
    t.field(QStringLiteral("Cpf")).setString(QStringLiteral("987.654.321-00"));
    t.field(QStringLiteral("DataNasc")).setDateTime(DateTime::encode(2000, 12, 31));
    t.post();
    EXPECT_EQ(chaves(QStringLiteral("Pela Tabela")), QStringLiteral("98765432100|1231"));

    // Set by hand, the keys are derived again; a cleared document and birthday clear them.
    db->execute(
        QStringLiteral("UPDATE Cliente SET CPF_sodig = '1', Aniversario = '9999' WHERE Nome = 'Novo'"));
    // That update touched only the derived columns, yet they return to what Cpf and DataNasc give.
    EXPECT_EQ(chaves(QStringLiteral("Novo")), QStringLiteral("12345678000195|0228"));
    db->execute(QStringLiteral("UPDATE Cliente SET Cpf = NULL, DataNasc = NULL WHERE Nome = 'Novo'"));
    EXPECT_EQ(chaves(QStringLiteral("Novo")), QStringLiteral("|"));

    // TemDebito: a debt from 0.0009 up (the money column counts 1/10000).
    const struct {
        // In stored units, 10 is 0.0010 and is the smallest amount here that sets the flag; 9,
        // zero and negative amounts leave it off.
        std::int64_t debito;
        bool tem;
    } debitos[] = {{5, false}, {9, false}, {10, true}, {123456, true}, {0, false}, {-20, false}};
    // The same row is updated each time, so the flag must also go back off: it is on at 123456 and
    // off again at 0.
    for (const auto &c : debitos) {
        Query up(*db, QStringLiteral("UPDATE Cliente SET Debito = :d WHERE Nome = 'Novo'"));
        up.setParam(QStringLiteral("d"), c.debito);
        up.exec();
        Query q(*db, QStringLiteral("SELECT TemDebito FROM Cliente WHERE Nome = 'Novo'"));
        q.open();
        // The flag comes from a plain query, and SQLite has no boolean type of its own, so the
        // field is told to be read as Bool.
        q.setFieldType(QStringLiteral("TemDebito"), qz::db::FieldType::Bool);
        EXPECT_EQ(q.field(0).asBool(), c.tem) << c.debito;
    }
}

TEST_P(StoreSchema, AnOlderStoresProductsGetTheNumbersOfTheirCodes) {
    Schema old;
    old.table(QStringLiteral("Produto"))
        .autoInc(QStringLiteral("ID"))
        .wstr(QStringLiteral("Codigo"), 30)
        .wstr(QStringLiteral("Codigo2"), 30)
        .u32(QStringLiteral("CodigoNum"))
        .wstr(QStringLiteral("Descricao"), 100);
    db->setSchema(&old);
    SchemaSync::apply(*db, old);
    // A code has a number only if, with outer spaces removed, it is all digits and fits 32
    // unsigned bits: "00042" gives 42 and 4294967295 is kept, while 4294967296, "12.5", "1e3",
    // "AB-1" and an empty code give 0. A null codigo2 stands for a database null and also expects
    // 0.
    struct Case {
        const char *codigo, *codigo2;
        std::int64_t codigoNum, codigo2Num;
    } cases[] = {
        {"123", "", 123, 0},       {"00042", "7", 42, 7}, {" 77 ", nullptr, 77, 0},
        {"AB-1", "99", 0, 99},     {"12.5", "1e3", 0, 0}, {"4294967295", "4294967296", 4294967295LL, 0},
        {"", "12345678901", 0, 0},
    };
    // CodigoNum is left out of the insert, so it is null until the upgrade fills it; Codigo2Num
    // does not exist yet in this table.
    for (const Case &c : cases) {
        Query ins(*db,
                  QStringLiteral("INSERT INTO Produto (Codigo, Codigo2, Descricao) VALUES (:c, :c2, 'x')"));
        ins.setParam(QStringLiteral("c"), QString::fromLatin1(c.codigo));
        if (c.codigo2)
            ins.setParam(QStringLiteral("c2"), QString::fromLatin1(c.codigo2));
        else
            ins.setNull(QStringLiteral("c2"));
        ins.exec();
    }
    // A row that already has its number keeps it, whatever its code says.
    db->execute(QStringLiteral("INSERT INTO Produto (Codigo, CodigoNum, Descricao) VALUES ('555', 9, 'y')"));

    upgradeStoreDatabase(*db);
    // Ordered by the auto-increment ID, the rows come back in the order they were inserted, which
    // lets the loop below pair them with the cases by position.
    const auto numeros = [&](const QString &descricao) {
        Query q(*db, QStringLiteral("SELECT Codigo, CodigoNum, Codigo2Num FROM Produto WHERE Descricao = :d "
                                    "ORDER BY ID"));
        q.setParam(QStringLiteral("d"), descricao);
        q.open();
        std::vector<std::pair<std::int64_t, std::int64_t>> out;
        for (; !q.eof(); q.next()) {
            // A code without a number must be stored as 0, not left null.
            EXPECT_FALSE(q.field(1).isNull()) << q.field(0).asString().toStdString();
            out.emplace_back(q.field(1).asInt64(), q.field(2).asInt64());
        }
        return out;
    };
    const auto filled = numeros(QStringLiteral("x"));
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(filled.size(), std::size(cases));
    for (size_t i = 0; i < filled.size(); ++i) {
        EXPECT_EQ(filled[i].first, cases[i].codigoNum) << cases[i].codigo;
        EXPECT_EQ(filled[i].second, cases[i].codigo2Num) << cases[i].codigo;
    }
    const auto kept = numeros(QStringLiteral("y"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].first, 9);
    // Found by its number afterwards, as a product the editor wrote.
    Query porNumero(*db, QStringLiteral("SELECT count(*) FROM Produto WHERE CodigoNum = 42"));
    porNumero.open();
    EXPECT_EQ(porNumero.field(0).asInt64(), 1);
}

TEST_P(StoreSchema, AnOlderStoresProductsGetTheirStockOnHandOnceWithTheirVersionRaised) {
    Schema old;
    old.table(QStringLiteral("Produto"))
        .autoInc(QStringLiteral("ID"))
        .wstr(QStringLiteral("Descricao"), 100)
        .boolean(QStringLiteral("NaoControlaEstoque"))
        .dbl(QStringLiteral("EstoqueAtual"))
        .dbl(QStringLiteral("EstoquePend"))
        .dbl(QStringLiteral("EstoqueTot"))
        .u32(QStringLiteral("CodigoNum"))
        .u32(QStringLiteral("Codigo2Num"))
        .u32(QStringLiteral("RecVer"));
    db->setSchema(&old);
    SchemaSync::apply(*db, old);
    // An empty esperado means that EstoqueTot must be null after the upgrade. The total is
    // EstoqueAtual plus EstoquePend, with null counted as zero: 10.375 + 2.5 = 12.875. Products
    // marked NaoControlaEstoque get null instead. RecVer rises only where the stored total
    // changes, so 7.1 + 0.2 with 7.3 already stored keeps its version.
    struct Case {
        const char *descricao;
        bool semControle;
        std::optional<double> atual, pend, tot; // as stored before
        std::optional<double> esperado;
        int versoes; // how much RecVer rises
    } cases[] = {
        {"reservado", false, 10.375, 2.5, 0, 12.875, 1},
        {"sem total", false, -1.25, 0.125, std::nullopt, -1.125, 1},
        {"nunca movido", false, std::nullopt, std::nullopt, std::nullopt, 0, 1},
        {"em dia", false, 7.1, 0.2, 7.3, 7.3, 0},
        {"sem controle", true, std::nullopt, 3, 0, std::nullopt, 1},
        {"sem controle, vazio", true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0},
    };
    // Binds a database null for an absent value, which keeps "never stored" apart from a stored
    // zero.
    const auto opcional = [](Query &q, const char *nome, std::optional<double> v) {
        if (v)
            q.setParam(QLatin1String(nome), *v);
        else
            q.setNull(QLatin1String(nome));
    };
    for (const Case &c : cases) {
        // Both code numbers are given as 0 and not left null, so these rows already have them and
        // only the stock should move RecVer from its starting 4.
        Query ins(*db, QStringLiteral("INSERT INTO Produto (Descricao, NaoControlaEstoque, EstoqueAtual, "
                                      "EstoquePend, EstoqueTot, CodigoNum, Codigo2Num, RecVer) "
                                      "VALUES (:d, :nc, :a, :p, :t, 0, 0, 4)"));
        ins.setParam(QStringLiteral("d"), QString::fromUtf8(c.descricao));
        ins.setParam(QStringLiteral("nc"), c.semControle);
        opcional(ins, "a", c.atual);
        opcional(ins, "p", c.pend);
        opcional(ins, "t", c.tot);
        ins.exec();
    }

    upgradeStoreDatabase(*db);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.descricao);
        Query q(*db, QStringLiteral("SELECT EstoqueTot, RecVer FROM Produto WHERE Descricao = :d"));
        q.setParam(QStringLiteral("d"), QString::fromUtf8(c.descricao));
        q.open();
        ASSERT_FALSE(q.isEmpty());
        // Null and zero are different results here: a product never moved gets 0, one without
        // stock control gets null.
        EXPECT_EQ(q.field(0).isNull(), !c.esperado);
        if (c.esperado) {
            EXPECT_DOUBLE_EQ(q.field(0).asDouble(), *c.esperado);
        }
        EXPECT_EQ(q.field(1).asInt64(), 4 + c.versoes);
    }

    // Once only: a later start leaves the engine's own values alone, a forced zero included.
    db->execute(QStringLiteral("UPDATE Produto SET EstoqueTot = 0 WHERE Descricao = 'reservado'"));
    // The row still holds 10.375 and 2.5, so a repeated calculation would put 12.875 back over the
    // zero and raise the version to 6.
    upgradeStoreDatabase(*db);
    Query depois(*db, QStringLiteral("SELECT EstoqueTot, RecVer FROM Produto WHERE Descricao = 'reservado'"));
    depois.open();
    EXPECT_EQ(depois.field(0).asDouble(), 0.0);
    EXPECT_EQ(depois.field(1).asInt64(), 5);
    // The upgrade leaves one syslog row with Info "EstoqueTot", and the second run must not add
    // another.
    Query marcas(*db, QStringLiteral("SELECT COUNT(*) FROM syslog WHERE Info = 'EstoqueTot'"));
    marcas.open();
    EXPECT_EQ(marcas.field(0).asInt64(), 1);
}

TEST_P(StoreSchema, AnOlderStoresFiscalRowsAndSupplierCodesGainTheNFeItemColumnsAndKeepLongCodesWhole) {
    Schema old;
    old.table(QStringLiteral("DadosFiscais"))
        .autoInc(QStringLiteral("ID"))
        .guid(QStringLiteral("UID"))
        .wmemo(QStringLiteral("Dados"))
        .index(QStringLiteral("IID"), QStringLiteral("ID"));
    // Ref is declared with 20 characters here, fewer than the 45-character code written later, so
    // the upgrade has to make room in an existing column.
    old.table(QStringLiteral("ProdFor"))
        .guid(QStringLiteral("UID"))
        .u32(QStringLiteral("Produto"))
        .u32(QStringLiteral("Fornecedor"))
        .str(QStringLiteral("Ref"), 20)
        .u16(QStringLiteral("Pos"));
    db->setSchema(&old);
    SchemaSync::apply(*db, old);
    db->execute(QStringLiteral("INSERT INTO DadosFiscais (Dados) VALUES ('ncm=22030000')"));
    db->execute(
        QStringLiteral("INSERT INTO ProdFor (Produto, Fornecedor, Ref, Pos) VALUES (7, 3, 'A-1', 1)"));

    const SchemaSync::Report r = upgradeStoreDatabase(*db);
    for (const char *column :
         {"DadosFiscais.ChaveNFE", "DadosFiscais.NomeFor", "DadosFiscais.nItem", "DadosFiscais.Produto",
          "DadosFiscais.DataNF", "DadosFiscais.CNPJFor", "DadosFiscais.Quant", "DadosFiscais.QuantOrig",
          "DadosFiscais.DadosFiscais", "DadosFiscais.CustoU"})
        EXPECT_TRUE(r.columns.contains(QLatin1String(column))) << column;
    // LinkXML and ConvUnid are not in the old definition, so their indexes can only come from
    // tables the upgrade creates.
    const QSet<QString> indexes = indexesOf(*db);
    for (const char *index : {"dadosfiscais_ichavenfenitem", "dadosfiscais_iprodutodatanf",
                              "dadosfiscais_icnpjforprodutodatanf", "linkxml_iforlink", "convunid_iabuniv"})
        EXPECT_TRUE(indexes.contains(QLatin1String(index))) << index;
    const QSet<QString> tables = lower(db->tableNames());
    EXPECT_TRUE(tables.contains(QStringLiteral("linkxml")));
    EXPECT_TRUE(tables.contains(QStringLiteral("convunid")));

    Query kept(*db, QStringLiteral("SELECT Dados, ChaveNFE FROM DadosFiscais"));
    kept.open();
    ASSERT_FALSE(kept.eof());
    EXPECT_EQ(kept.field(0).asString(), QStringLiteral("ncm=22030000"));
    EXPECT_TRUE(kept.field(1).isNull());

    // Supplier codes are compared whole, so a 45-character code must come back as it was written.
    const QString longo = QStringLiteral("FORN-000000000000000000000000000000000000-XYZ");
    // Guards the literal itself: if it were shortened, the check for whole codes would prove less.
    ASSERT_EQ(longo.size(), 45);
    // ProdFor is an old table that was altered and LinkXML a new one, so both ways of getting the
    // column are covered. The two differ only in the name of the code field, Ref or Link.
    for (const QString &tabela : {QStringLiteral("ProdFor"), QStringLiteral("LinkXML")}) {
        Table t(*db, tabela);
        t.open();
        t.insert();
        t.field(QStringLiteral("Produto")).setInt64(7);
        t.field(QStringLiteral("Fornecedor")).setInt64(3);
        t.field(tabela == QStringLiteral("ProdFor") ? QStringLiteral("Ref") : QStringLiteral("Link"))
            .setString(longo);
        t.post();
    }
    // Leaves out the old row, so the only code returned is the long one just written.
    Query ref(*db, QStringLiteral("SELECT Ref FROM ProdFor WHERE Ref <> 'A-1'"));
    ref.open();
    EXPECT_EQ(ref.field(0).asString(), longo);
    Query link(*db, QStringLiteral("SELECT Link FROM LinkXML"));
    link.open();
    EXPECT_EQ(link.field(0).asString(), longo);
    // The supplier row from before the upgrade is still found by its short code and keeps its
    // position.
    Query antigo(*db, QStringLiteral("SELECT Pos FROM ProdFor WHERE Ref = 'A-1'"));
    antigo.open();
    EXPECT_EQ(antigo.field(0).asInt64(), 1);
}

// Tests written with TEST_P run only once their suite is instantiated with parameters, which is
// done here for the database backends.
QZ_DB_BACKENDS(StoreSchema);
