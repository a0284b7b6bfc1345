// Statements bind and read values exactly on both databases, keep "?" inside quoted texts as text, and fail
// with the database's own kind of error, leaving the session usable.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "MovRows.h"
#include "TestSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/PgStatement.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

namespace {

// TEST_P needs a fixture type that carries the suite's name, and this one adds nothing of its own:
// db, isPostgres() and the choice of database come in through StoreTest.
class StatementValues : public StoreTest {};

} // namespace

// This is pure text rewriting, so a plain TEST without a database will do. numberedPlaceholders()
// returns the SQL in PostgreSQL's $1, $2 form and hands the number of placeholders back through
// its second argument.
TEST(PgPlaceholders, AreNumberedOutsideQuotedTextsAndNames) {
    struct Case {
        const char *sql;
        const char *numbered;
        int count;
    };
    // The third case has a "?" in a literal and one in a quoted name, and the one outside still
    // becomes $1, not $3. In the fourth the doubled quote does not end the literal, so the "?"
    // after it is still text. The last has a "::" cast right behind a placeholder.
    const Case cases[] = {
        {"SELECT 1", "SELECT 1", 0},
        {"UPDATE t SET a = ?, b = ? WHERE c = ?", "UPDATE t SET a = $1, b = $2 WHERE c = $3", 3},
        {"SELECT '?', \"a?b\" FROM t WHERE x = ?", "SELECT '?', \"a?b\" FROM t WHERE x = $1", 1},
        {"SELECT 'it''s ?' || ?", "SELECT 'it''s ?' || $1", 1},
        {"SELECT setval(?::regclass, ?, true)", "SELECT setval($1::regclass, $2, true)", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // Starting from -1 exposes a count that was not written at all, which a start at 0 would
        // hide in the first case.
        int count = -1;
        EXPECT_EQ(PgStatement::numberedPlaceholders(QString::fromUtf8(c.sql), &count),
                  QString::fromUtf8(c.numbered));
        EXPECT_EQ(count, c.count);
    }
}

TEST_P(StatementValues, ValuesComeBackBitForBitAndAsTheDatabaseStoredThem) {
    struct Linha {
        std::int64_t grande;
        double quant;
        QString descr;
        QByteArray img;
    };
    // The extremes of 64 bits do not survive a trip through double, 0.1 + 0.2 needs 17 significant
    // digits to come back the same, and \x41 looks like PostgreSQL's hex form of bytes though it
    // is four plain characters. The first blob is given its length because it begins with a zero
    // byte, where a C string would end.
    const Linha linhas[] = {
        {std::numeric_limits<std::int64_t>::max(), 46007.123456789012, QStringLiteral("ação 'x' \"y\" ?"),
         QByteArray("\0\xff\\x00'", 6)},
        {std::numeric_limits<std::int64_t>::min() + 1, 0.1 + 0.2, QStringLiteral("\\x41"),
         QByteArray("\\x41")},
        {-1, 1e-300, QStringLiteral(" "), QByteArray(1, '\0')},
    };
    Statement &ins = db->statement(
        QStringLiteral("INSERT INTO Mov (Produto, Grande, Quant, Obs, Img) VALUES (?, ?, ?, ?, ?)"));
    // The index is stored as Produto, by which the second loop finds the row again. The run is a
    // local of the iteration, so it ends before the next one binds the same statement.
    for (size_t i = 0; i < std::size(linhas); ++i)
        StatementRun run(ins,
                         {QVariant(qlonglong(i)), QVariant(qlonglong(linhas[i].grande)),
                          QVariant(linhas[i].quant), QVariant(linhas[i].descr), QVariant(linhas[i].img)});

    // Read back by the same kind of statement, and checked by the database itself against literals.
    Statement &sel = db->statement(
        QStringLiteral("SELECT Grande, Quant, Obs, Img, length(Img) FROM Mov WHERE Produto = ?"));
    for (size_t i = 0; i < std::size(linhas); ++i) {
        SCOPED_TRACE(i);
        StatementRun run(sel, {QVariant(qlonglong(i))});
        ASSERT_TRUE(run->next());
        // Column 0 is read as a QVariant and again through int64(), and both ways must give the
        // same number.
        EXPECT_EQ(run->value(0, FieldType::Int64).toLongLong(), linhas[i].grande);
        EXPECT_EQ(run->int64(0), linhas[i].grande);
        EXPECT_EQ(run->value(1, FieldType::Double).toDouble(), linhas[i].quant);
        EXPECT_EQ(run->value(2, FieldType::WideMemo).toString(), linhas[i].descr);
        EXPECT_EQ(run->value(3, FieldType::Blob).toByteArray(), linhas[i].img);
        // The database counts these bytes. For the blob that spells \x41 it has to say 4; a 1
        // would mean the text was decoded into a single "A" on its way in.
        EXPECT_EQ(run->int64(4), linhas[i].img.size());
        EXPECT_FALSE(run->next());
    }
    // A value damaged in the same way on writing and on reading would pass the loop above.
    // Literals parsed by the database rule that out, and row 0 alone meets the three conditions.
    Query q(*db, QStringLiteral("SELECT Produto FROM Mov WHERE Grande = 9223372036854775807 AND "
                                "Quant = 46007.123456789012 AND Obs = 'ação ''x'' \"y\" ?'"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(0).asInt(), 0);

    // A "?" inside a quoted text is no placeholder.
    Statement &lit = db->statement(QStringLiteral("SELECT Produto FROM Mov WHERE Obs = ' ' OR Produto = ?"));
    StatementRun run(lit, {QVariant(qlonglong(1))});
    int rows = 0;
    while (run->next())
        ++rows;
    // Produto 2 has the single blank as its Obs and Produto 1 is the bound value, which makes two
    // rows.
    EXPECT_EQ(rows, 2);
}

namespace {

// A stored text's UTF-8 or a blob's bytes in hex, as the database itself spells them; "<null>" for NULL.
QString storedHex(Database &db, const char *column, int produto) {
    const bool bytes = qstrcmp(column, "Img") == 0;
    // SQLite's hex() takes texts and blobs alike but answers in capitals, hence lower().
    // PostgreSQL's encode() takes bytes and answers in small letters, so a text has to go through
    // convert_to() first.
    const QString hex = db.backend() == Backend::Sqlite ? QStringLiteral("lower(hex(%1))")
                        : bytes                         ? QStringLiteral("encode(%1, 'hex')")
                                : QStringLiteral("encode(convert_to(%1, 'UTF8'), 'hex')");
    // SQLite's hex() gives an empty text for NULL, the same as for an empty value, so n asks
    // separately whether the column is NULL.
    Query q(db, QStringLiteral("SELECT %1 AS h, %2 IS NULL AS n FROM Mov WHERE Produto = :p")
                    .arg(hex.arg(QLatin1String(column)), QLatin1String(column)));
    q.setParam(QStringLiteral("p"), produto);
    q.open();
    if (q.recordCount() != 1) return QStringLiteral("<%1 rows>").arg(q.recordCount());
    return q.field(QStringLiteral("n")).asBool() ? QStringLiteral("<null>")
                                                 : q.field(QStringLiteral("h")).asString();
}

} // namespace

TEST_P(StatementValues, TextsAndBytesAreStoredAsTheirExactUtf8AndBytes) {
    QString lone = QStringLiteral("a");
    lone += QChar(0xd800); // a high surrogate with nothing after it
    lone += QLatin1Char('b');
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every += char(b);
    // 5000 times "ç" at two bytes each plus "fim" make 10003 bytes out of 5003 characters, so a
    // length taken in characters would cut the text short.
    const QString longText = QString(5000, QChar(0x00e7)) + QStringLiteral("fim");
    struct Case {
        const char *what;
        QVariant value;
        const char *column;
        QString hex; // as the database spells the stored value; "<null>" for NULL
    };
    // The order matters: the one-letter text comes right after the 10003 bytes, where leftovers
    // would show. "ação" becomes 61 c3a7 c3a3 6f. QString(QLatin1String("")) is empty but not null
    // and must be stored as an empty text, while QString() is null and must become NULL;
    // QByteArray("") and QByteArray() differ in the same way.
    const Case cases[] = {
        {"plain text", QStringLiteral("Caixa 1"), "Obs", QStringLiteral("43616978612031")},
        {"accents", QStringLiteral("ação"), "Obs", QStringLiteral("61c3a7c3a36f")},
        {"a pair of surrogates", QString::fromUtf8("\xf0\x9f\x98\x80"), "Obs", QStringLiteral("f09f9880")},
        {"a lone surrogate, as toUtf8 spells it", lone, "Obs", QString::fromLatin1(lone.toUtf8().toHex())},
        {"a long text", longText, "Obs", QString::fromLatin1(longText.toUtf8().toHex())},
        {"a short text in the long one's place", QStringLiteral("x"), "Obs", QStringLiteral("78")},
        {"an empty text", QString(QLatin1String("")), "Obs", QString()},
        {"a null text", QString(), "Obs", QStringLiteral("<null>")},
        {"no value", QVariant(), "Obs", QStringLiteral("<null>")},
        {"every byte", every, "Img", QString::fromLatin1(every.toHex())},
        {"no bytes", QByteArray(""), "Img", QString()},
        {"null bytes", QByteArray(), "Img", QStringLiteral("<null>")},
    };
    // One statement for all, so that each run binds where the previous one left its texts.
    Statement &ins = db->statement(QStringLiteral("INSERT INTO Mov (Produto, Obs, Img) VALUES (?, ?, ?)"));
    int produto = 0;
    for (const Case &c : cases) {
        // The column not under test gets "-". Produto counts from 1 to 12 in the order of the
        // cases, and the checking loop starts over from 0 to meet the same rows.
        const bool text = qstrcmp(c.column, "Obs") == 0;
        StatementRun(ins, {QVariant(qlonglong(++produto)), text ? c.value : QVariant(QStringLiteral("-")),
                           text ? QVariant(QByteArray("-")) : c.value});
    }
    produto = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(storedHex(*db, c.column, ++produto).toStdString(), c.hex.toStdString());
    }
}

TEST_P(StatementValues, NumbersOfEveryWidthAreStoredExactly) {
    struct Case {
        const char *what;
        QVariant value;
        const char *column;
        const char *literal; // the same number written in SQL
    };
    // The int minimum is a subtraction because the literal 2147483648 does not fit an int.
    // -9007199254740993 is odd and just past 2^53, so a detour through double would store ...992.
    // 5e-324 is the smallest positive double, which a fixed number of decimals would turn into 0.
    const Case cases[] = {
        {"int", QVariant(int(-2147483647 - 1)), "Grande", "-2147483648"},
        {"unsigned int", QVariant(uint(4294967295u)), "Grande", "4294967295"},
        {"64 bits", QVariant(qlonglong(-9007199254740993)), "Grande", "-9007199254740993"},
        {"unsigned 64 bits", QVariant(qulonglong(7)), "Grande", "7"},
        {"whole double", QVariant(3.0), "Quant", "3"},
        {"largest short whole double", QVariant(99999.0), "Quant", "99999"},
        {"smallest short whole double", QVariant(-99999.0), "Quant", "-99999"},
        {"whole double past the short ones", QVariant(100000.0), "Quant", "100000"},
        {"day", QVariant(46007.0), "Quant", "46007"},
        {"day and time", QVariant(46007.5625), "Quant", "46007.5625"},
        {"above 2^53", QVariant(9007199254740994.0), "Quant", "9007199254740994"},
        {"tiny", QVariant(5e-324), "Quant", "5e-324"},
        {"zero", QVariant(0.0), "Quant", "0"},
    };
    Statement &ins =
        db->statement(QStringLiteral("INSERT INTO Mov (Produto, Grande, Quant) VALUES (?, ?, ?)"));
    int produto = 0;
    for (const Case &c : cases) {
        const bool whole = qstrcmp(c.column, "Grande") == 0;
        StatementRun(ins, {QVariant(qlonglong(++produto)), whole ? c.value : QVariant(qlonglong(0)),
                           whole ? QVariant(0.0) : c.value});
    }
    Statement &sel = db->statement(QStringLiteral("SELECT Grande, Quant FROM Mov WHERE Produto = ?"));
    produto = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++produto;
        // The database compares the stored value with the number written out in SQL, so a count of
        // 1 proves the write without reading the value back.
        Query q(*db, QStringLiteral("SELECT COUNT(*) AS n FROM Mov WHERE Produto = %1 AND %2 = %3")
                         .arg(produto)
                         .arg(QLatin1String(c.column), QLatin1String(c.literal)));
        q.open();
        EXPECT_EQ(q.field(QStringLiteral("n")).asInt(), 1);
        StatementRun run(sel, {QVariant(qlonglong(produto))});
        ASSERT_TRUE(run->next());
        if (qstrcmp(c.column, "Quant") == 0) {
            const double back = run->value(1, FieldType::Double).toDouble();
            // Comparing the bits is stricter than ==, which takes 0.0 and -0.0 as equal.
            // constData() points at the value inside the QVariant, so a Quant case has to hold a
            // double.
            EXPECT_EQ(std::memcmp(&back, c.value.constData(), sizeof back), 0) << back;
        }
    }
    // A negative zero keeps its sign where the database keeps it.
    if (isPostgres()) {
        // Row 100 lies beyond the 13 numbered cases. The sign is read from the text because a
        // comparison in SQL treats -0 and 0 as equal.
        StatementRun(ins, {QVariant(qlonglong(100)), QVariant(qlonglong(0)), QVariant(-0.0)});
        Query q(*db, QStringLiteral("SELECT Quant::text AS t FROM Mov WHERE Produto = 100"));
        q.open();
        EXPECT_EQ(q.field(QStringLiteral("t")).asString(), QStringLiteral("-0"));
    }
}

TEST_P(StatementValues, EachRunWritesItsOwnValuesWhateverTheRunBeforeBound) {
    // Runs of one statement where a value repeats, changes its type, or follows a run whose blob or long
    // text was let go of, with the stored row read back by the database.
    const QString longText(5000, QLatin1Char('x'));
    struct Run {
        QVariant grande, quant, obs, img;
        const char *stored; // Grande, Quant, Obs length, Img length
    };
    // In the stored form Quant is multiplied by ten, so 2.5 reads 25, and "-" stands for NULL. Run
    // 1 repeats run 0 without the blob, run 3 drops the long text, and run 6 swaps the types of
    // run 5, a double for Grande and an integer for Quant, yet must store the same.
    const Run runs[] = {
        {qlonglong(5), 2.5, QStringLiteral("a"), QByteArray("xy"), "5|25|1|2"},
        {qlonglong(5), 2.5, QStringLiteral("a"), QVariant(), "5|25|1|-"},
        {qlonglong(5), 2.5, longText, QVariant(), "5|25|5000|-"},
        {qlonglong(5), 2.5, QVariant(), QVariant(), "5|25|-|-"},
        {QVariant(), QVariant(), QVariant(), QVariant(), "-|-|-|-"},
        {qlonglong(1), 1.0, QStringLiteral("b"), QVariant(), "1|10|1|-"},
        {1.0, qlonglong(1), QStringLiteral("b"), QVariant(), "1|10|1|-"},
        {qlonglong(0), -0.0, QStringLiteral("b"), QVariant(), "0|0|1|-"},
    };
    Statement &ins = db->statement(
        QStringLiteral("INSERT INTO Mov (Produto, Grande, Quant, Obs, Img) VALUES (?, ?, ?, ?, ?)"));
    // The whole series is written before anything is read, so the runs follow one another directly
    // on the one statement.
    for (size_t i = 0; i < std::size(runs); ++i)
        StatementRun(ins, {QVariant(qlonglong(i)), runs[i].grande, runs[i].quant, runs[i].obs, runs[i].img});
    for (size_t i = 0; i < std::size(runs); ++i) {
        SCOPED_TRACE(i);
        // Casting to text makes both databases answer in the same spelling, and COALESCE keeps a
        // NULL apart from a 0.
        Query q(*db,
                QStringLiteral("SELECT COALESCE(CAST(Grande AS TEXT), '-') AS g, COALESCE(CAST(CAST(Quant * "
                               "10 AS INTEGER) AS TEXT), '-') AS q, COALESCE(CAST(length(Obs) AS TEXT), "
                               "'-') AS o, COALESCE(CAST(length(Img) AS TEXT), '-') AS b FROM Mov WHERE "
                               "Produto = %1")
                    .arg(i));
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        QStringList got;
        for (const char *f : {"g", "q", "o", "b"})
            got << q.field(QString::fromLatin1(f)).asString();
        EXPECT_EQ(got.join(QLatin1Char('|')).toStdString(), runs[i].stored);
    }
}

TEST_P(StatementValues, WritesCountTheRowsTheyTouched) {
    qz::test::insertSeven(*db);
    struct Case {
        const char *sql;
        std::int64_t rows;
    };
    // insertSeven() puts five rows under Produto 1 and one under Produto 2. An update that finds
    // no row is a success with a count of 0, not an error.
    const Case cases[] = {
        {"UPDATE Mov SET Quant = ? WHERE Produto = 9", 0},
        {"UPDATE Mov SET Quant = ? WHERE Produto = 2", 1},
        {"UPDATE Mov SET Quant = ? WHERE Produto = 1", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        StatementRun run(db->statement(QString::fromLatin1(c.sql)), {QVariant(1.5)});
        EXPECT_EQ(run->rowsAffected(), c.rows);
    }
}

TEST_P(StatementValues, QueriesReadWideNumbersInFull) {
    if (!isPostgres()) GTEST_SKIP() << "SQLite has no decimal type";
    // The number has 20 digits before the point and 10 after it, just what NUMERIC(30,10) holds,
    // while a double keeps about 17. The parameter appears twice in the SQL but is set once.
    Query q(*db, QStringLiteral(
                     "SELECT CAST(:v AS NUMERIC(30,10)) AS v, CAST(:v AS NUMERIC(30,10)) IS NULL AS n"));
    q.setParam(QStringLiteral("v"), QStringLiteral("12345678901234567890.1234567891"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("12345678901234567890.1234567891"));
    EXPECT_FALSE(q.field(1).asBool());
}

TEST_P(StatementValues, ErrorsKeepTheirKindAndTheSessionGoesOn) {
    Statement &ins = db->statement(QStringLiteral("INSERT INTO Contador (ID, Nome) VALUES (?, ?)"));
    StatementRun(ins, {QVariant(qlonglong(1)), QVariant(QStringLiteral("um"))});
    // After a failed statement PostgreSQL refuses everything else in the transaction until it is
    // rolled back. Row 1 was stored before the transaction, so it is there to collide with and
    // outlives the rollback.
    db->beginTransaction({QStringLiteral("Contador")});
    EXPECT_THROW(StatementRun(ins, {QVariant(qlonglong(1)), QVariant(QStringLiteral("outro"))}),
                 KeyViolation);
    db->rollback();
    try {
        // One value for two placeholders has to be refused, with both counts in the message.
        StatementRun run(ins, {QVariant(qlonglong(2))});
        ADD_FAILURE() << "ran with a value missing";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("1 valores para 2"))) << e.what();
    }
    try {
        // The error has to come from statement() itself, before any run. The match ignores case
        // because PostgreSQL folds unquoted names and reports Nada as nada.
        db->statement(QStringLiteral("SELECT Nada FROM Contador"));
        ADD_FAILURE() << "prepared an unknown column";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("nada"), Qt::CaseInsensitive)) << e.what();
    }
    // The same statement must still work after the failures. The refused run also carried ID 2;
    // had it stored a row, this insert would hit the key.
    StatementRun(ins, {QVariant(qlonglong(2)), QVariant(QStringLiteral("dois"))});
    Query q(*db, QStringLiteral("SELECT ID, Nome FROM Contador ORDER BY ID"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    q.next();
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("dois"));
}

// TEST_P tests do not run until their suite is instantiated with parameters, which is this macro's
// part.
QZ_DB_BACKENDS(StatementValues);
