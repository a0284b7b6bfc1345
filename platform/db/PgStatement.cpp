/*
 * Runs one prepared statement on a libpq connection and turns the text the server returns into the
 * values Qt's driver would give, or straight into field values. The constructor prepares the SQL;
 * each run then binds every parameter in order into one shared text buffer, and checkBound() turns
 * the offsets into pointers just before sending. exec() waits for a result, which next() steps
 * through and the column readers use, while execWrite() and sendForRows() can hand the run to the
 * pipeline and keep no result here. After a run the same statement can be bound again.
 */
#include "platform/db/PgStatement.h"

#include <atomic>
#include <charconv>
#include <cstring>
#include <limits>

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QTime>
#include <libpq-fe.h>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldValue.h"
#include "platform/db/PgPipeline.h"
#include "platform/db/SqlAccess.h"
#include "platform/db/StatementBinding.h"

namespace qz::db {

namespace {

// Type ids of the server's catalogue (pg_type), for the types whose values are read or sent by form.
namespace oid {
constexpr Oid Bool = 16;
constexpr Oid Bytea = 17;
constexpr Oid Int8 = 20;
constexpr Oid Int2 = 21;
constexpr Oid Int4 = 23;
constexpr Oid Regproc = 24;
constexpr Oid Text = 25;
constexpr Oid Xid = 28;
constexpr Oid Cid = 29;
constexpr Oid Float4 = 700;
constexpr Oid Float8 = 701;
constexpr Oid Abstime = 702;
constexpr Oid Reltime = 703;
constexpr Oid Bpchar = 1042;
constexpr Oid Varchar = 1043;
constexpr Oid Date = 1082;
constexpr Oid Time = 1083;
constexpr Oid Timestamp = 1114;
constexpr Oid Timestamptz = 1184;
constexpr Oid Timetz = 1266;
constexpr Oid Numeric = 1700;
constexpr Oid QtOid = 2278; // what Qt's driver takes for the object-id type, read as an integer there
} // namespace oid

// Shared by the whole process, so two statements do not get the same name even on one connection.
// It is written in hexadecimal: the tenth statement is qzst_a.
std::atomic<unsigned> g_pgStatementCounter{0};

// The value type Qt's driver gives a column of a server type.
QMetaType driverType(Oid type) {
    switch (type) {
    case oid::Bool:
        return QMetaType(QMetaType::Bool);
    case oid::Int8:
        return QMetaType(QMetaType::LongLong);
    case oid::Int2:
    case oid::Int4:
    case oid::QtOid:
    case oid::Regproc:
    case oid::Xid:
    case oid::Cid:
        return QMetaType(QMetaType::Int);
    case oid::Numeric:
    case oid::Float4:
    case oid::Float8:
        return QMetaType(QMetaType::Double);
    case oid::Abstime:
    case oid::Reltime:
    case oid::Date:
        return QMetaType(QMetaType::QDate);
    case oid::Time:
    case oid::Timetz:
        return QMetaType(QMetaType::QTime);
    case oid::Timestamp:
    case oid::Timestamptz:
        return QMetaType(QMetaType::QDateTime);
    case oid::Bytea:
        return QMetaType(QMetaType::QByteArray);
    default:
        return QMetaType(QMetaType::QString);
    }
}

bool parseInt64(const char *text, int length, std::int64_t *out) {
    const auto r = std::from_chars(text, text + length, *out);
    // The whole text must be consumed: "12" passes, while "12x" or a number too large for the type
    // fails and leaves the caller to its slower path.
    return r.ec == std::errc() && r.ptr == text + length;
}

bool parseDouble(const char *text, int length, double *out) {
    const auto r = std::from_chars(text, text + length, *out);
    return r.ec == std::errc() && r.ptr == text + length;
}

} // namespace

// Turns "a = ? AND b = 'x?' AND c = ?" into "a = $1 AND b = 'x?' AND c = $2" with a count of 2. A
// doubled quote inside a literal closes it and opens it again at once, so the text after it still
// counts as quoted.
QString PgStatement::numberedPlaceholders(const QString &sql, int *count) {
    QString out;
    out.reserve(sql.size() + sql.size() / 4);
    QChar closing;
    int n = 0;
    for (const QChar ch : sql) {
        if (!closing.isNull()) {
            if (ch == closing) closing = QChar();
            out += ch;
        } else if (ch == QLatin1Char('?')) {
            out += QLatin1Char('$');
            out += QString::number(++n);
        } else {
            if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) closing = ch;
            out += ch;
        }
    }
    *count = n;
    return out;
}

PgStatement::PgStatement(const Database &db, pg_conn *connection, const QString &sql, bool numericAsText)
    : Statement(sql), m_db(db), m_conn(connection),
      m_name("qzst_" + QByteArray::number(g_pgStatementCounter.fetch_add(1) + 1, 16)),
      m_numericAsText(numericAsText) {
    const QByteArray text = numberedPlaceholders(sql, &m_parameters).toUtf8();
    // PQprepare waits for its answer, which libpq does not allow in pipeline mode, so pending
    // writes have to be settled first.
    m_db.settleWrites();
    discardPending();
    PGresult *r = PQprepare(m_conn, m_name.constData(), text.constData(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        m_name.clear(); // nothing to let go of on the server
        fail(r, "Unable to prepare statement");
    }
    PQclear(r);
    m_starts.resize(size_t(m_parameters));
    m_pointers.resize(size_t(m_parameters));
}

PgStatement::~PgStatement() {
    PQclear(m_result);
    // An aborted transaction refuses it, and a result still being read would be lost to it.
    if (m_name.isEmpty() || PQstatus(m_conn) != CONNECTION_OK) return;
    m_db.settleQuietly();
    const PGTransactionStatusType t = PQtransactionStatus(m_conn);
    if (t != PQTRANS_IDLE && t != PQTRANS_INTRANS) return;
    // The name needs no quotes: its letters are lower case, so the server's folding of unquoted
    // names leaves it as it was prepared.
    PQclear(PQexec(m_conn, ("DEALLOCATE " + m_name).constData()));
}

void PgStatement::fail(PGresult *result, const char *what) {
    // The same error Qt's driver makes of it: the connection's message with the SQLSTATE after it.
    QString message = QString::fromUtf8(PQerrorMessage(m_conn));
    QString code;
    if (result) {
        // The field's text belongs to the result, so it is copied before the PQclear below.
        code = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        message += QStringLiteral("(%1)").arg(code);
    }
    PQclear(result);
    reset();
    SqlAccess::fail(
        m_db,
        QSqlError(QStringLiteral("QPSQL: ") + QLatin1String(what), message, QSqlError::StatementError, code),
        sql());
}

void PgStatement::discardPending() {
    // A Qt query still reading its rows one at a time holds the connection; running another statement
    // ends it there, as Qt's driver itself does.
    if (PQtransactionStatus(m_conn) != PQTRANS_ACTIVE) return;
    while (PGresult *r = PQgetResult(m_conn))
        PQclear(r);
}

// Appends the value to m_text and notes where it starts, or -1 for a null, which adds no text.
// Binding "ab", null and "cd" gives the bytes ab, 0, cd, 0 and the starts 0, -1 and 3. Offsets are
// kept because growth can move the buffer.
void PgStatement::bind(const QVariant &v) {
    if (m_bound >= m_parameters)
        throw Error(QStringLiteral("Erro no banco de dados: valores demais para %1 parâmetros [%2]")
                        .arg(m_parameters)
                        .arg(sql().left(300)));
    const int type = bindingType(v);
    if (type == QMetaType::UnknownType) {
        m_starts[size_t(m_bound++)] = -1;
        return;
    }
    m_starts[size_t(m_bound++)] = qsizetype(m_text.size());
    switch (type) {
    case QMetaType::Bool:
        m_text.appendChar(*static_cast<const bool *>(v.constData()) ? 't' : 'f');
        break;
    case QMetaType::LongLong:
        m_text.appendInteger(*static_cast<const qlonglong *>(v.constData()));
        break;
    case QMetaType::Int:
        m_text.appendInteger(*static_cast<const int *>(v.constData()));
        break;
    case QMetaType::UInt:
        m_text.appendInteger(*static_cast<const uint *>(v.constData()));
        break;
    case QMetaType::ULongLong:
        m_text.appendUnsigned(*static_cast<const qulonglong *>(v.constData()));
        break;
    case QMetaType::Double:
        m_text.appendDouble(*static_cast<const double *>(v.constData()));
        break;
    case QMetaType::QString:
        m_text.appendUtf8(*static_cast<const QString *>(v.constData()));
        break;
    case QMetaType::QByteArray:
        // Which Qt's driver sends too (a text column then keeps that text).
        m_text.appendBytea(*static_cast<const QByteArray *>(v.constData()));
        break;
    default:
        m_text.appendUtf8(v.toString());
    }
    // The runs pass no lengths to libpq, which then reads each value up to its zero byte; without
    // this one, a value would run on into the next.
    m_text.appendChar('\0');
}

void PgStatement::bindField(FieldType, const QVariant &canonical) {
    // A canonical value is its own stored form here; a null, whatever its type, goes as NULL.
    bind(canonical);
}

void PgStatement::checkBound() {
    if (m_bound != m_parameters) {
        // Kept for the message, since reset() sets m_bound to 0.
        const int given = m_bound;
        reset();
        throw Error(QStringLiteral("Erro no banco de dados: %1 valores para %2 parâmetros [%3]")
                        .arg(given)
                        .arg(m_parameters)
                        .arg(sql().left(300)));
    }
    PQclear(m_result);
    m_result = nullptr;
    // The text may have moved while it grew: the addresses are taken once it is whole.
    for (size_t i = 0; i < m_starts.size(); ++i)
        m_pointers[i] = m_starts[i] < 0 ? nullptr : m_text.at(size_t(m_starts[i]));
}

// With writes pending the statement joins the pipeline, and an earlier write's error can be thrown
// from here; otherwise it runs alone. Whenever it throws, the bound values are dropped, so the
// caller must bind them all again before another try.
void PgStatement::exec() {
    checkBound();
    PGresult *r = nullptr;
    if (PgPipeline *pipeline = m_db.pipeline(); pipeline && pipeline->pending()) {
        // The writes sent before it are read with it, in the same round trip.
        const PgPipeline::Run run = pipelineRun();
        try {
            r = pipeline->settle(&run);
        } catch (...) {
            reset();
            throw;
        }
    } else {
        try {
            m_db.throwKeptFailure();
        } catch (...) {
            reset();
            throw;
        }
        discardPending();
        r = PQexecPrepared(m_conn, m_name.constData(), m_parameters, m_pointers.data(), nullptr, nullptr, 0);
    }
    // The values have been sent. m_pointers is stale from here until checkBound() fills it for the
    // next run.
    m_text.clear();
    m_bound = 0;
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) fail(r, "Unable to create query");
    m_result = r;
    // Stands before the first row, so next() must be called before a column is read. A command
    // without rows leaves m_rows at 0.
    m_row = -1;
    m_rows = PQntuples(r);
    m_columns = PQnfields(r);
}

// The run borrows m_pointers and m_text, so it must be used before the next bind() or reset().
PgPipeline::Run PgStatement::pipelineRun() const {
    return {m_name, {}, m_parameters, m_pointers.data(), sql()};
}

// Common path of the deferred runs. libpq copies the values into its own buffer while sending, so
// reset() can drop them at once. No result stays here: afterwards next() returns false and
// rowsAffected() gives 0.
template <typename Send> void PgStatement::sendOnPipeline(Send send) {
    checkBound();
    try {
        m_db.throwKeptFailure();
        send(*m_db.pipeline(), pipelineRun());
    } catch (...) {
        reset();
        throw;
    }
    reset();
}

void PgStatement::execWrite(const QString &noRow) {
    if (!m_db.defersWrites()) {
        Statement::execWrite(noRow);
        return;
    }
    // An error of the write, or noRow when it touched no row, comes up later, when the pipeline is
    // read.
    sendOnPipeline([&](PgPipeline &pipeline, const PgPipeline::Run &run) { pipeline.send(run, noRow); });
}

// Unlike execWrite() this has no fallback for a database that does not defer writes:
// sendOnPipeline() dereferences the pipeline, so the caller must know there is one.
void PgStatement::sendForRows(std::function<void(pg_result *)> use) {
    sendOnPipeline(
        [&](PgPipeline &pipeline, const PgPipeline::Run &run) { pipeline.sendForRows(run, std::move(use)); });
}

// With two rows m_row goes from -1 to 0, to 1, and then to 2 with false. Staying at m_rows makes
// checkedColumn() refuse reads after the end, and further calls keep returning false.
bool PgStatement::next() {
    if (!m_result || m_row + 1 >= m_rows) {
        m_row = m_rows;
        return false;
    }
    ++m_row;
    return true;
}

void PgStatement::outOfResult(int column) const {
    throw Error(QStringLiteral("Erro no banco de dados: coluna %1 fora do resultado [%2]")
                    .arg(column)
                    .arg(sql().left(300)));
}

int PgStatement::checkedColumn(int column) const {
    if (!m_result || m_row < 0 || m_row >= m_rows || column < 0 || column >= m_columns) outOfResult(column);
    return column;
}

// The server's type and the wanted field type together choose the path. An int4 "42" wanted as
// Money is parsed directly; the same column wanted as text goes through driverValue() and
// value::fromStorage(). A null gives an untyped QVariant, whereas driverValue() gives one that
// carries the column's type.
QVariant PgStatement::value(int column, FieldType type) {
    checkedColumn(column);
    if (PQgetisnull(m_result, m_row, column)) return QVariant();
    // The common cases straight from the text; the rest as the driver's form through the one conversion.
    const char *text = PQgetvalue(m_result, m_row, column);
    const int length = PQgetlength(m_result, m_row, column);
    switch (PQftype(m_result, column)) {
    case oid::Bool:
        if (type == FieldType::Bool) return QVariant(text[0] == 't');
        break;
    case oid::Int2:
    case oid::Int4:
    case oid::Int8:
        if (std::int64_t n; (isIntegerType(type) || type == FieldType::Money) && parseInt64(text, length, &n))
            return QVariant(qlonglong(n));
        break;
    case oid::Float8:
        // A date field stored in a float8 column keeps its number as it is, without passing
        // through QDate.
        if (double d; (isDateType(type) || type == FieldType::Double) && parseDouble(text, length, &d))
            return QVariant(d);
        break;
    case oid::Text:
    case oid::Varchar:
    case oid::Bpchar:
        if (isTextType(type) || type == FieldType::Guid) return QVariant(QString::fromUtf8(text, length));
        break;
    default:
        break;
    }
    return value::fromStorage(type, driverValue(column));
}

QVariant PgStatement::driverValue(int column) {
    checkedColumn(column);
    const Oid type = PQftype(m_result, column);
    const QMetaType meta = driverType(type);
    if (PQgetisnull(m_result, m_row, column)) return QVariant(meta, nullptr);
    const char *text = PQgetvalue(m_result, m_row, column);
    const int length = PQgetlength(m_result, m_row, column);
    switch (meta.id()) {
    case QMetaType::Bool:
        return QVariant(text[0] == 't');
    case QMetaType::LongLong: {
        std::int64_t n = 0;
        // Text too large for a signed value is read as unsigned and its bits are kept:
        // 18446744073709551615 becomes -1.
        if (!parseInt64(text, length, &n)) n = qlonglong(QByteArray(text, length).toULongLong());
        return QVariant(qlonglong(n));
    }
    case QMetaType::Int:
        return QVariant(std::atoi(text));
    case QMetaType::Double: {
        // Keeps the digits as sent, so "0.10" does not become 0.1. columnMetaType() still reports
        // Double for such a column.
        if (type == oid::Numeric && m_numericAsText) return QVariant(QString::fromLatin1(text, length));
        double d = 0;
        if (!parseDouble(text, length, &d)) {
            if (qstricmp(text, "NaN") == 0)
                d = std::numeric_limits<double>::quiet_NaN();
            else if (qstricmp(text, "Infinity") == 0)
                d = std::numeric_limits<double>::infinity();
            else if (qstricmp(text, "-Infinity") == 0)
                d = -std::numeric_limits<double>::infinity();
            else
                return QVariant();
        }
        return QVariant(d);
    }
    case QMetaType::QDate:
        return QVariant(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case QMetaType::QTime:
        return QVariant(QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case QMetaType::QDateTime: {
        // The session runs in UTC: a time without its offset is a UTC one.
        QString s = QString::fromLatin1(text, length);
        // Skips the ten characters of the date and the space, whose hyphens would pass for an
        // offset. "2024-01-31 08:15:00" leaves "08:15:00" and gets a Z; "08:15:00-03" keeps its
        // own offset.
        const QStringView time = QStringView(s).mid(11);
        if (!time.contains(QLatin1Char('-')) && !time.contains(QLatin1Char('+')) &&
            !time.endsWith(QLatin1Char('Z')))
            s += QLatin1Char('Z');
        return QVariant(QDateTime::fromString(s, Qt::ISODate));
    }
    case QMetaType::QByteArray: {
        size_t size = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(size));
        // The buffer was allocated by libpq and must go back to it, after the copy above.
        PQfreemem(bytes);
        return QVariant(out);
    }
    default:
        return QVariant(QString::fromUtf8(text, length));
    }
}

// A null reads as 0, so a caller that must tell the two apart needs value().
std::int64_t PgStatement::int64(int column) {
    checkedColumn(column);
    if (PQgetisnull(m_result, m_row, column)) return 0;
    const Oid type = PQftype(m_result, column);
    std::int64_t n = 0;
    if ((type == oid::Int2 || type == oid::Int4 || type == oid::Int8) &&
        parseInt64(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column), &n))
        return n;
    return driverValue(column).toLongLong();
}

int PgStatement::columnCount() {
    return m_result ? PQnfields(m_result) : 0;
}

QString PgStatement::columnName(int column) {
    // Needs a result but no current row, so names can be read before next(); a column out of range
    // gives an empty name instead of an error.
    if (!m_result || column < 0 || column >= PQnfields(m_result)) return QString();
    return QString::fromUtf8(PQfname(m_result, column));
}

QMetaType PgStatement::columnMetaType(int column) {
    if (!m_result || column < 0 || column >= PQnfields(m_result)) return QMetaType();
    return driverType(PQftype(m_result, column));
}

std::int64_t PgStatement::rowsAffected() {
    if (!m_result) return 0;
    // The command tag's count, empty for a command that has none.
    const char *text = PQcmdTuples(m_result);
    std::int64_t n = 0;
    // "3" gives 3; the empty text fails to parse and gives 0.
    return parseInt64(text, int(std::strlen(text)), &n) ? n : 0;
}

std::int64_t PgStatement::lastInsertId() {
    // Inserts on PostgreSQL read their row back (RETURNING), key included.
    return 0;
}

// Drops the values and the result but keeps the prepared name, so the statement can be bound and
// run again. m_starts keeps old offsets, which checkBound() does not use because it demands a new
// value for every parameter first.
void PgStatement::reset() noexcept {
    m_text.clear();
    m_bound = 0;
    PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
    m_rows = 0;
    m_columns = 0;
}

} // namespace qz::db
