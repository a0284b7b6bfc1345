// The word index: the keys a text gets, the side table kept by the database's own triggers through every
// write of every writer (the layer, plain SQL, the backend's shell), the search of a word prefix in any case
// or accent, the conversion of an older database, and nothing left by a rolled-back or failed write.
#include "platform/db/WordIndex.h"
#include "Consulta.h"
#include "ShellSql.h"
#include "TestDatabases.h"
#include "platform/db/DbError.h"
#include "platform/db/SchemaSync.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"

using namespace qz;
using namespace qz::db;

namespace {

// Like the template table: no auto-increment column, so the row key is the layer's own.
void addModelo(Schema &s) {
    s.table(QStringLiteral("Modelo")).u8(QStringLiteral("Tipo")).wmemo(QStringLiteral("Nome"));
}

const QString kSide = QStringLiteral("qz_words_Modelo_IBusca");

struct KeyCase {
    QString text;
    QStringList keys;
};

std::vector<KeyCase> keyCases() {
    const QString longWord(120, QLatin1Char('x'));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    return {
        {QStringLiteral("Recibo de Venda"), {"recibo de venda", "de venda", "venda"}},
        {QStringLiteral("ORÇAMENTO Padrão Ñandú"), {"orcamento padrao nandu", "padrao nandu", "nandu"}},
        // A leading separator: the whole text and the tail after it.
        {QStringLiteral("(Novo) Recibo"), {"(novo) recibo", "novo) recibo", "recibo"}},
        // A run of separators is one cut; a trailing one starts nothing.
        {QStringLiteral("A4 -- bobina/80mm."), {"a4 -- bobina/80mm.", "bobina/80mm.", "80mm."}},
        {QStringLiteral("a!b\"c(d)e,f-g.h/i:j;k=l?m[n\\o]p_q{r|s}t"),
         {"a!b\"c(d)e,f-g.h/i:j;k=l?m[n\\o]p_q{r|s}t",
          "b\"c(d)e,f-g.h/i:j;k=l?m[n\\o]p_q{r|s}t",
          "c(d)e,f-g.h/i:j;k=l?m[n\\o]p_q{r|s}t",
          "d)e,f-g.h/i:j;k=l?m[n\\o]p_q{r|s}t",
          "e,f-g.h/i:j;k=l?m[n\\o]p_q{r|s}t",
          "f-g.h/i:j;k=l?m[n\\o]p_q{r|s}t",
          "g.h/i:j;k=l?m[n\\o]p_q{r|s}t",
          "h/i:j;k=l?m[n\\o]p_q{r|s}t",
          "i:j;k=l?m[n\\o]p_q{r|s}t",
          "j;k=l?m[n\\o]p_q{r|s}t",
          "k=l?m[n\\o]p_q{r|s}t",
          "l?m[n\\o]p_q{r|s}t",
          "m[n\\o]p_q{r|s}t",
          "n\\o]p_q{r|s}t",
          "o]p_q{r|s}t",
          "p_q{r|s}t",
          "q{r|s}t",
          "r|s}t",
          "s}t",
          "t"}},
        // Other signs belong to the word.
        {QStringLiteral("R$10 x+y #3"), {"r$10 x+y #3", "x+y #3", "#3"}},
        {QStringLiteral("ab ab"), {"ab ab", "ab"}},
        {QString(), {}},
        {longWord + QStringLiteral(" fim"), {QString(100, QLatin1Char('x')), "fim"}},
        // The cut counts characters, as the database's substr() does, and never splits one in two.
        {QString(99, QLatin1Char('a')) + emoji + QStringLiteral("b c"),
         {QString(99, QLatin1Char('a')) + emoji, "c"}},
        // Marks written apart from their letter, a non-breaking space, letters the fold leaves alone.
        {QStringLiteral("Pa\u0303o\u00A0Fr\u00E2ncês ŁÓDŹ Ωmega ß"),
         {"pao\u00A0frances łodz Ωmega ß", "frances łodz Ωmega ß", "łodz Ωmega ß", "Ωmega ß", "ß"}},
    };
}

} // namespace

TEST(WordKeys, EachTailThatStartsAWordFoldedAndCut) {
    for (const KeyCase &c : keyCases()) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(WordIndex::keys(c.text), c.keys);
    }
    EXPECT_EQ(WordIndex::fold(QStringLiteral("Gôndola ÁÉÍÓÚ àèìòù ÃÕ Ç")),
              QStringLiteral("gondola aeiou aeiou ao c"));
}

TEST(WordKeys, DefiningNeedsATextColumnOfAKnownTable) {
    Schema s;
    addModelo(s);
    EXPECT_THROW(WordIndex::define(s, QStringLiteral("Modelo"), QStringLiteral("I"), QStringLiteral("Tipo")),
                 Error);
    EXPECT_THROW(WordIndex::define(s, QStringLiteral("Nada"), QStringLiteral("I"), QStringLiteral("Nome")),
                 Error);
    WordIndex::define(s, QStringLiteral("Modelo"), QStringLiteral("IBusca"), QStringLiteral("Nome"));
    EXPECT_THROW(
        WordIndex::define(s, QStringLiteral("Modelo"), QStringLiteral("IBusca"), QStringLiteral("Nome")),
        Error);
    // A table whose name begins like another's is not taken for its source.
    s.table(QStringLiteral("Modelo_X")).wmemo(QStringLiteral("Nome"));
    WordIndex::define(s, QStringLiteral("Modelo_X"), QStringLiteral("I"), QStringLiteral("Nome"));
    EXPECT_EQ(WordIndex::sideTablesOf(s, *s.find(QStringLiteral("Modelo"))),
              std::vector<const TableDef *>{s.find(kSide)});
}

class WordIndexDb : public qz::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (!db) return;
        addModelo(schema);
        WordIndex::define(schema, QStringLiteral("Modelo"), QStringLiteral("IBusca"), QStringLiteral("Nome"));
        db->setSchema(&schema);
        SchemaSync::apply(*db, schema);
    }

    std::int64_t add(Table &t, int tipo, const QString &nome) {
        t.insert();
        t.field(QStringLiteral("Tipo")).setInt(tipo);
        t.field(QStringLiteral("Nome")).setString(nome);
        t.post();
        return t.rowId();
    }
    // The keys stored for a row, read back from the side table.
    QStringList stored(std::int64_t row) {
        db::Query q = qz::test::consulta(
            *db, QStringLiteral("SELECT Nome FROM %1 WHERE Modelo = :r ORDER BY Nome").arg(kSide),
            {{QStringLiteral("r"), Variant(row)}});
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }
    std::int64_t count(const QString &sql) {
        db::Query q = qz::test::consulta(*db, sql);
        return q.field(0).asInt64();
    }
    // As a program before the triggers left the store.
    void dropTriggers() {
        db::Query q = qz::test::consulta(
            *db, isPostgres() ? QStringLiteral("SELECT tgname FROM pg_trigger WHERE NOT tgisinternal")
                              : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
        QStringList names;
        for (; !q.eof(); q.next())
            names << q.field(0).asString();
        ASSERT_FALSE(names.isEmpty());
        for (const QString &tr : names)
            db->execute(isPostgres() ? QStringLiteral("DROP TRIGGER \"%1\" ON modelo").arg(tr)
                                     : QStringLiteral("DROP TRIGGER \"%1\"").arg(tr));
    }
    std::vector<std::int64_t> search(const QString &typed) {
        return WordIndex::range(*db, QStringLiteral("Modelo"), QStringLiteral("IBusca"), typed,
                                typed + QStringLiteral("zzzzzzzzz"));
    }

    Schema schema;
};

// Many rows, several words each that match: the walk reads them a page at a time and must give each row
// once, in the order of its lowest key, as the keys' own range does, and keep the cursor's filter.
TEST_P(WordIndexDb, AWalkOverManyPagesGivesEachRowOnceInTheOrderOfItsLowestKey) {
    Table t(*db, QStringLiteral("Modelo"));
    t.open();
    {
        TransactionGuard tr(*db, {QStringLiteral("Modelo")});
        tr.watch(t);
        for (int i = 0; i < 300; ++i)
            add(t, i % 3 == 0 ? 1 : 0,
                QStringLiteral("Pa%1 Pb%2 X%3")
                    .arg((i * 37) % 101, 3, 10, QLatin1Char('0'))
                    .arg(i % 7)
                    .arg(i));
        tr.commit();
    }
    const std::vector<std::int64_t> ordem = search(QStringLiteral("p"));
    ASSERT_EQ(ordem.size(), 300u);
    const auto anda = [&](int para) {
        std::vector<std::int64_t> rows;
        WordIndex::walk(t, QStringLiteral("IBusca"), QStringLiteral("p"), QStringLiteral("pzzzzzzzzz"), [&] {
            rows.push_back(t.rowId());
            return int(rows.size()) < para;
        });
        return rows;
    };
    EXPECT_EQ(anda(1000), ordem);
    EXPECT_EQ(anda(40), std::vector<std::int64_t>(ordem.begin(), ordem.begin() + 40));
    t.setFilter(QStringLiteral("Tipo = 0"));
    t.setFiltered(true);
    std::vector<std::int64_t> filtradas;
    for (std::int64_t r : ordem) {
        db::Query q = qz::test::consulta(*db, QStringLiteral("SELECT Tipo FROM Modelo WHERE qz_rid = :r"),
                                         {{QStringLiteral("r"), Variant(r)}});
        if (q.field(0).asInt64() == 0) filtradas.push_back(r);
    }
    EXPECT_EQ(filtradas.size(), 200u);
    EXPECT_EQ(anda(1000), filtradas);
}

TEST_P(WordIndexDb, InsertRenameAndDeleteKeepTheSideTableRight) {
    Table t(*db, QStringLiteral("Modelo"));
    t.open();
    const std::int64_t a = add(t, 0, QStringLiteral("Recibo Padrão"));
    const std::int64_t b = add(t, 0, QString());
    EXPECT_EQ(stored(a), (QStringList{"padrao", "recibo padrao"}));
    EXPECT_EQ(stored(b), QStringList());

    ASSERT_TRUE(t.gotoRowId(a));
    t.edit();
    t.field(QStringLiteral("Nome")).setString(QStringLiteral("Cupom (80mm)"));
    t.post();
    EXPECT_EQ(stored(a), (QStringList{"80mm)", "cupom (80mm)"}));

    // A write that leaves the name as it was leaves its keys as they were.
    const std::int64_t before = count(QStringLiteral("SELECT MAX(qz_rid) FROM %1").arg(kSide));
    t.edit();
    t.field(QStringLiteral("Tipo")).setInt(2);
    t.field(QStringLiteral("Nome")).setString(QStringLiteral("Cupom (80mm)"));
    t.post();
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(qz_rid) FROM %1").arg(kSide)), before);

    ASSERT_TRUE(t.gotoRowId(b));
    t.edit();
    t.field(QStringLiteral("Nome")).setString(QStringLiteral("Etiqueta"));
    t.post();
    EXPECT_EQ(stored(b), QStringList{"etiqueta"});

    ASSERT_TRUE(t.gotoRowId(a));
    t.deleteRecord();
    EXPECT_EQ(stored(a), QStringList());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kSide)), 1);
}

TEST_P(WordIndexDb, AWordPrefixIsFoundInAnyCaseAndAccentOnceARow) {
    Table t(*db, QStringLiteral("Modelo"));
    t.open();
    const std::int64_t venda = add(t, 0, QStringLiteral("Recibo de Venda"));
    const std::int64_t orc = add(t, 1, QStringLiteral("Orçamento Padrão"));
    const std::int64_t etq = add(t, 2, QStringLiteral("Etiqueta gôndola"));
    const std::int64_t pedido = add(t, 0, QStringLiteral("Pedido (venda) - venda"));
    using Rows = std::vector<std::int64_t>;
    struct Case {
        const char *typed;
        Rows rows;
    } cases[] = {
        // In the order of each row's lowest key in the range, a row with two such keys once.
        {"", {venda, etq, orc, pedido}},
        {"ven", {venda, pedido}},
        {"VENDA", {venda, pedido}},
        {"padrao", {orc}},
        {"PADRÃO", {orc}},
        {"orç", {orc}},
        {"Gon", {etq}},
        {"de v", {venda}},
        {"ecibo", {}},
        {"zzz", {}},
        {"'; DELETE FROM Modelo; --", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(search(QString::fromUtf8(c.typed)), c.rows);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Modelo")), 4);

    // A cursor walks the rows in that order and keeps its filter.
    t.setFilter(QStringLiteral("Tipo = 0"));
    t.setFiltered(true);
    QStringList seen;
    const int n =
        WordIndex::walk(t, QStringLiteral("IBusca"), QStringLiteral("p"), QStringLiteral("pzzzzzzzzz"), [&] {
            seen << t.field(QStringLiteral("Nome")).asString();
            return true;
        });
    EXPECT_EQ(n, 1);
    EXPECT_EQ(seen, QStringList{"Pedido (venda) - venda"});
    t.setFiltered(false);
    EXPECT_EQ(WordIndex::walk(t, QStringLiteral("IBusca"), QStringLiteral("v"), QStringLiteral("vzzzzzzzzz"),
                              [] { return false; }),
              1);

    // A name changed by plain SQL is found by its new name only.
    db->execute(QStringLiteral("UPDATE Modelo SET Nome = 'Outro Padrinho' WHERE qz_rid = %1").arg(orc));
    EXPECT_EQ(search(QStringLiteral("padrao")), Rows{});
    EXPECT_EQ(search(QStringLiteral("padri")), Rows{orc});
    EXPECT_EQ(WordIndex::walk(t, QStringLiteral("IBusca"), QStringLiteral("padrao"),
                              QStringLiteral("padraozzzzzzzzz"), [] { return true; }),
              0);
    try {
        WordIndex::range(*db, QStringLiteral("Modelo"), QStringLiteral("INada"), QStringLiteral("a"),
                         QStringLiteral("b"));
        ADD_FAILURE() << "an unknown word index was searched";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Índice INada não encontrado em Modelo"));
    }
}

// The keys come from the database itself: a bound statement and the backend's own shell write, rename and
// delete rows, and the side table holds what the rule gives for each text.
TEST_P(WordIndexDb, EveryWriterGetsTheKeysOfTheRule) {
    const auto sorted = [](QStringList l) {
        std::sort(l.begin(), l.end(),
                  [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
        return l;
    };
    const auto storedSorted = [&](std::int64_t row) { return sorted(stored(row)); };
    const std::vector<KeyCase> cases = keyCases();
    std::vector<std::int64_t> rows;
    for (const KeyCase &c : cases) {
        db::Query q(*db);
        q.setSql(QStringLiteral("INSERT INTO Modelo (Tipo, Nome) VALUES (0, :n)"));
        if (c.text.isNull())
            q.setNull(QStringLiteral("n"));
        else
            q.setParam(QStringLiteral("n"), c.text);
        q.exec();
        rows.push_back(count(QStringLiteral("SELECT MAX(qz_rid) FROM Modelo")));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text.toStdString());
        EXPECT_EQ(storedSorted(rows[i]), sorted(cases[i].keys));
    }

    qz::test::shellSql(*db, QStringLiteral("INSERT INTO Modelo (Tipo, Nome) VALUES (3, 'Etiqueta Gôndola');\n"
                                           "UPDATE Modelo SET Nome = 'Cupom Fiscal' WHERE qz_rid = %1;\n"
                                           "UPDATE Modelo SET Tipo = 9 WHERE qz_rid = %2;\n"
                                           "DELETE FROM Modelo WHERE qz_rid = %3;\n")
                                .arg(rows[0])
                                .arg(rows[1])
                                .arg(rows[2]));
    const std::int64_t etiqueta = count(QStringLiteral("SELECT qz_rid FROM Modelo WHERE Tipo = 3"));
    EXPECT_EQ(stored(etiqueta), (QStringList{"etiqueta gondola", "gondola"}));
    EXPECT_EQ(stored(rows[0]), (QStringList{"cupom fiscal", "fiscal"}));
    EXPECT_EQ(storedSorted(rows[1]), sorted(cases[1].keys));
    EXPECT_EQ(stored(rows[2]), QStringList());
    EXPECT_EQ(search(QStringLiteral("GÔND")), std::vector<std::int64_t>{etiqueta});
    EXPECT_EQ(search(QStringLiteral("recibo")), std::vector<std::int64_t>{});
}

// A store whose keys an older program wrote (without triggers, some of them stale) gets the triggers and
// keys rebuilt once, and then keeps them for every writer.
TEST_P(WordIndexDb, AnOlderStoreIsConvertedOnce) {
    Table t(*db, QStringLiteral("Modelo"));
    t.open();
    const std::int64_t a = add(t, 0, QStringLiteral("Recibo Padrão"));
    const std::int64_t b = add(t, 0, QStringLiteral("Etiqueta"));
    dropTriggers();
    db->execute(QStringLiteral("UPDATE Modelo SET Nome = 'Cupom' WHERE qz_rid = %1").arg(b));
    db->execute(QStringLiteral("INSERT INTO %1 (Modelo, Nome) VALUES (%2, 'velha')").arg(kSide).arg(a));
    EXPECT_EQ(stored(b), QStringList{"etiqueta"});

    const SchemaSync::Report r = SchemaSync::apply(*db, schema);
    EXPECT_EQ(r.keys, QStringList{kSide});
    EXPECT_TRUE(r.tables.isEmpty());
    EXPECT_EQ(stored(a), (QStringList{"padrao", "recibo padrao"}));
    EXPECT_EQ(stored(b), QStringList{"cupom"});
    EXPECT_FALSE(SchemaSync::apply(*db, schema).changed());

    db->execute(QStringLiteral("UPDATE Modelo SET Nome = 'Pedido' WHERE qz_rid = %1").arg(a));
    EXPECT_EQ(stored(a), QStringList{"pedido"});
}

TEST_P(WordIndexDb, AnOlderDatabaseGetsTheKeysOfItsRowsOnUpgrade) {
    // A database made before the index, with many rows.
    dropTriggers();
    db->execute(QStringLiteral("DROP TABLE %1").arg(kSide));
    db->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1203) "
                       "INSERT INTO Modelo (Tipo, Nome) SELECT 0, 'Modelo ' || i FROM n"));
    db->execute(QStringLiteral("INSERT INTO Modelo (Tipo, Nome) VALUES (1, NULL)"));

    const SchemaSync::Report r = SchemaSync::apply(*db, schema);
    EXPECT_EQ(r.tables, QStringList{kSide});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kSide)), 2 * 1203);
    const std::int64_t row1000 =
        count(QStringLiteral("SELECT qz_rid FROM Modelo WHERE Nome = 'Modelo 1000'"));
    EXPECT_EQ(stored(row1000), (QStringList{"1000", "modelo 1000"}));
    EXPECT_EQ(search(QStringLiteral("1000")), std::vector<std::int64_t>{row1000});
    EXPECT_EQ(search(QStringLiteral("120")).size(), 5u); // 120, 1200 to 1203

    EXPECT_FALSE(SchemaSync::apply(*db, schema).changed());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kSide)), 2 * 1203);
}

TEST_P(WordIndexDb, ARolledBackOrFailedWriteLeavesNoKeys) {
    Table t(*db, QStringLiteral("Modelo"));
    t.open();
    const std::int64_t a = add(t, 0, QStringLiteral("Recibo"));
    const QString before = qz::test::dumpTables(*db, {QStringLiteral("Modelo"), kSide});

    db->beginTransaction();
    add(t, 0, QStringLiteral("Orçamento"));
    ASSERT_TRUE(t.gotoRowId(a));
    t.edit();
    t.field(QStringLiteral("Nome")).setString(QStringLiteral("Cupom"));
    t.post();
    db->rollback();
    EXPECT_EQ(qz::test::dumpTables(*db, {QStringLiteral("Modelo"), kSide}), before);
    EXPECT_EQ(stored(a), QStringList{"recibo"});

    // Keys that cannot be written take their row with them, and the edit stays to be posted again.
    db->execute(QStringLiteral("DROP TABLE %1").arg(kSide));
    t.insert();
    t.field(QStringLiteral("Nome")).setString(QStringLiteral("Pedido"));
    EXPECT_THROW(t.post(), Error);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Modelo")), 1);
    EXPECT_EQ(t.state(), Table::State::Insert);
    EXPECT_EQ(t.field(QStringLiteral("Nome")).asString(), QStringLiteral("Pedido"));
    SchemaSync::apply(*db, schema);
    t.post();
    EXPECT_EQ(stored(t.rowId()), QStringList{"pedido"});
    EXPECT_EQ(stored(a), QStringList{"recibo"});
}

QZ_DB_BACKENDS(WordIndexDb);
