// Statements bind and read values exactly on both databases, keep "?" inside quoted texts as text, and fail
// with the database's own kind of error, leaving the session usable.
#include <cstdint>
#include <iterator>
#include <limits>

#include "TestSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/PgStatement.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

using namespace qz;
using namespace qz::db;
using qz::test::StoreTest;

namespace {

class StatementValues : public StoreTest {};

} // namespace

TEST(PgPlaceholders, AreNumberedOutsideQuotedTextsAndNames) {
    struct Case {
        const char *sql;
        const char *numbered;
        int count;
    };
    const Case cases[] = {
        {"SELECT 1", "SELECT 1", 0},
        {"UPDATE t SET a = ?, b = ? WHERE c = ?", "UPDATE t SET a = $1, b = $2 WHERE c = $3", 3},
        {"SELECT '?', \"a?b\" FROM t WHERE x = ?", "SELECT '?', \"a?b\" FROM t WHERE x = $1", 1},
        {"SELECT 'it''s ?' || ?", "SELECT 'it''s ?' || $1", 1},
        {"SELECT setval(?::regclass, ?, true)", "SELECT setval($1::regclass, $2, true)", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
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
    const Linha linhas[] = {
        {std::numeric_limits<std::int64_t>::max(), 46007.123456789012, QStringLiteral("ação 'x' \"y\" ?"),
         QByteArray("\0\xff\\x00'", 6)},
        {std::numeric_limits<std::int64_t>::min() + 1, 0.1 + 0.2, QStringLiteral("\\x41"),
         QByteArray("\\x41")},
        {-1, 1e-300, QStringLiteral(" "), QByteArray(1, '\0')},
    };
    Statement &ins = db->statement(
        QStringLiteral("INSERT INTO Mov (Produto, Grande, Quant, Obs, Img) VALUES (?, ?, ?, ?, ?)"));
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
        EXPECT_EQ(run->value(0, FieldType::Int64).toLongLong(), linhas[i].grande);
        EXPECT_EQ(run->int64(0), linhas[i].grande);
        EXPECT_EQ(run->value(1, FieldType::Double).toDouble(), linhas[i].quant);
        EXPECT_EQ(run->value(2, FieldType::WideMemo).toString(), linhas[i].descr);
        EXPECT_EQ(run->value(3, FieldType::Blob).toByteArray(), linhas[i].img);
        EXPECT_EQ(run->int64(4), linhas[i].img.size());
        EXPECT_FALSE(run->next());
    }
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
    EXPECT_EQ(rows, 2);
}

TEST_P(StatementValues, QueriesReadWideNumbersInFull) {
    if (!isPostgres()) GTEST_SKIP() << "SQLite has no decimal type";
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
    db->beginTransaction({QStringLiteral("Contador")});
    EXPECT_THROW(StatementRun(ins, {QVariant(qlonglong(1)), QVariant(QStringLiteral("outro"))}),
                 KeyViolation);
    db->rollback();
    try {
        StatementRun run(ins, {QVariant(qlonglong(2))});
        ADD_FAILURE() << "ran with a value missing";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("1 valores para 2"))) << e.what();
    }
    try {
        db->statement(QStringLiteral("SELECT Nada FROM Contador"));
        ADD_FAILURE() << "prepared an unknown column";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("nada"), Qt::CaseInsensitive)) << e.what();
    }
    StatementRun(ins, {QVariant(qlonglong(2)), QVariant(QStringLiteral("dois"))});
    Query q(*db, QStringLiteral("SELECT ID, Nome FROM Contador ORDER BY ID"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    q.next();
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("dois"));
}

QZ_DB_BACKENDS(StatementValues);
