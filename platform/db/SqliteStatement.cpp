/*
 * Runs one SQLite command directly through the C interface. A run binds the placeholders in order,
 * calls exec(), then next() until it returns false, and ends with reset(). exec() already takes
 * the first step, and m_rowPending passes that row on to the first next(). m_now remembers the
 * numbers and nulls in place so that repeats are not bound again. Texts and blobs are bound
 * without a copy, so m_texts and m_blobs must keep them unchanged while SQLite may still read
 * them.
 */
#include "platform/db/SqliteStatement.h"

#include <algorithm>
#include <cstring>

#include <QSqlError>
#include <QStringEncoder>
#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldValue.h"
#include "platform/db/SqlAccess.h"
#include "platform/db/StatementBinding.h"

namespace qz::db {

namespace {

// The room a placeholder's text keeps between runs; a longer text's is let go of when the run ends.
constexpr size_t kKeptTextRoom = 4096;

// True for an empty text as well. The cast keeps bytes above 127 from turning into negative
// characters.
bool onlySpace(const char *text) {
    for (; *text; ++text)
        if (!QChar::isSpace(uchar(*text))) return false;
    return true;
}

} // namespace

SqliteStatement::SqliteStatement(const Database &db, sqlite3 *handle, const QString &sql)
    : Statement(sql), m_db(db), m_handle(handle) {
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    // The length counts the terminating zero, which spares SQLite a copy of the text. tail points
    // into that same buffer, so it must outlive the check below.
    const int rc = sqlite3_prepare_v3(handle, text.constData(), int(text.size()) + 1,
                                      SQLITE_PREPARE_PERSISTENT, &m_stmt, &tail);
    if (rc != SQLITE_OK) fail(rc);
    // A text that is empty or only a comment prepares without error but gives no statement. For
    // "SELECT 1; SELECT 2" the tail is " SELECT 2", so it is refused.
    if (!m_stmt || (tail && !onlySpace(tail))) {
        // The destructor does not run when the constructor throws, so the statement is freed here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw Error(QStringLiteral("Erro no banco de dados: o texto deve ter um único comando [%1]")
                        .arg(sql.left(300)));
    }
    m_parameters = sqlite3_bind_parameter_count(m_stmt);
    // Sized once and not resized later: a short std::string keeps its bytes inside itself, so
    // moving it would leave SQLite with a dead pointer.
    m_texts.resize(size_t(m_parameters));
    m_now.resize(size_t(m_parameters));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_stmt);
}

// Ends in SqlAccess::fail(), which throws. The message and the extended code are read before
// reset(), while they still describe this failure.
void SqliteStatement::fail(int code) {
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_handle));
    // The extended code tells a unique key from the other constraints.
    const int extended = sqlite3_extended_errcode(m_handle);
    // The low byte of an extended code is the basic one: 2067 (unique key) & 0xff = 19
    // (constraint). If they do not match, the code passed in is kept.
    if ((extended & 0xff) == code) code = extended;
    reset();
    SqlAccess::fail(m_db,
                    QSqlError(QStringLiteral("falha ao executar o comando"), text, QSqlError::StatementError,
                              QString::number(code)),
                    sql());
}

void SqliteStatement::bindText(const QString &text) {
    // Marks the placeholder as holding no known number, so a number bound here later is not
    // skipped as a repeat.
    m_now[size_t(m_nextParameter - 1)].kind = Bound::Other;
    std::string &utf8 = m_texts[size_t(m_nextParameter - 1)];
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // Sized for the worst case first, then cut down to the bytes the encoder really wrote.
    utf8.resize(size_t(encoder.requiredSpace(text.size())));
    utf8.resize(size_t(encoder.appendToBuffer(utf8.data(), text) - utf8.data()));
    // A lone surrogate: spelt as QString::toUtf8 spells it ("?"), which the encoder does not.
    if (encoder.hasError()) utf8 = text.toUtf8().toStdString();
    // Tests the capacity, not the length, since capacity is the memory that would be held between
    // runs.
    if (utf8.capacity() > kKeptTextRoom) m_longText = true;
    const int rc = sqlite3_bind_text64(m_stmt, m_nextParameter, utf8.data(), sqlite3_uint64(utf8.size()),
                                       SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) fail(rc);
    ++m_nextParameter;
}

// If the bind fails, the entry stays at Other, which bindNumber() does not ask for, so the next
// attempt binds again.
void SqliteStatement::rebind(Bound &now, Bound::Kind kind, std::int64_t bits) {
    now.kind = Bound::Other; // until the bind has gone through
    int rc;
    if (kind == Bound::Integer) {
        rc = sqlite3_bind_int64(m_stmt, m_nextParameter, bits);
    } else if (kind == Bound::Real) {
        double d;
        // Restores the double from its exact bits; a cast would convert the integer's value
        // instead.
        std::memcpy(&d, &bits, sizeof d);
        rc = sqlite3_bind_double(m_stmt, m_nextParameter, d);
    } else {
        rc = sqlite3_bind_null(m_stmt, m_nextParameter);
    }
    if (rc != SQLITE_OK) fail(rc);
    now = {kind, bits};
}

inline void SqliteStatement::bindNumber(Bound::Kind kind, std::int64_t bits) {
    // A placeholder keeps its value from one run to the next: one that a cursor's next row repeats is
    // left as it is.
    Bound &now = m_now[size_t(m_nextParameter - 1)];
    // The kind counts as well as the bits: the integer 0 and the real 0.0 have the same bits but
    // are different values to SQLite.
    if (now.kind != kind || now.bits != bits) rebind(now, kind, bits);
    ++m_nextParameter;
}

void SqliteStatement::bind(const QVariant &v) {
    // Placeholders count from 1. This check also keeps the m_now and m_texts look-ups below within
    // range.
    if (m_nextParameter > m_parameters)
        throw Error(QStringLiteral("Erro no banco de dados: valores demais para %1 parâmetros [%2]")
                        .arg(m_parameters)
                        .arg(sql().left(300)));
    switch (bindingType(v)) {
    case QMetaType::UnknownType:
        return bindNumber(Bound::Null, 0);
    case QMetaType::LongLong:
        return bindNumber(Bound::Integer, *static_cast<const qlonglong *>(v.constData()));
    case QMetaType::Bool:
        return bindNumber(Bound::Integer, *static_cast<const bool *>(v.constData()) ? 1 : 0);
    case QMetaType::Int:
        return bindNumber(Bound::Integer, *static_cast<const int *>(v.constData()));
    case QMetaType::UInt:
        // Widening to 64 bits keeps large values positive, such as 4294967295.
        return bindNumber(Bound::Integer, *static_cast<const uint *>(v.constData()));
    case QMetaType::Double: {
        std::int64_t bits;
        // Kept as bits, so a repeated NaN counts as equal and -0.0 differs from 0.0.
        std::memcpy(&bits, v.constData(), sizeof bits);
        return bindNumber(Bound::Real, bits);
    }
    case QMetaType::QByteArray: {
        m_now[size_t(m_nextParameter - 1)].kind = Bound::Other;
        // This copy keeps the bytes alive until reset(), as SQLite is given only a pointer to
        // them.
        m_blobs.push_back(*static_cast<const QByteArray *>(v.constData()));
        const int rc = sqlite3_bind_blob64(m_stmt, m_nextParameter, m_blobs.back().constData(),
                                           sqlite3_uint64(m_blobs.back().size()), SQLITE_STATIC);
        if (rc != SQLITE_OK) fail(rc);
        ++m_nextParameter;
        return;
    }
    case QMetaType::QString:
        return bindText(*static_cast<const QString *>(v.constData()));
    default:
        return bindText(v.toString());
    }
}

void SqliteStatement::bindField(FieldType, const QVariant &canonical) {
    // Canonical values bind as they are here: booleans as 0/1, and every null as NULL.
    bind(canonical);
}

void SqliteStatement::exec() {
    // m_nextParameter is the next placeholder to fill, so with two placeholders a full set leaves
    // it at 3. On a mismatch the reset lets the next run start again at 1.
    if (m_nextParameter != m_parameters + 1) {
        const int given = m_nextParameter - 1;
        reset();
        throw Error(QStringLiteral("Erro no banco de dados: %1 valores para %2 parâmetros [%3]")
                        .arg(given)
                        .arg(m_parameters)
                        .arg(sql().left(300)));
    }
    // A command without rows does all its work in this step; a query stops at its first row.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_rowPending = true;
        m_done = false;
    } else if (rc == SQLITE_DONE) {
        m_rowPending = false;
        m_done = true;
    } else {
        fail(rc);
    }
}

bool SqliteStatement::next() {
    // exec() has already stepped onto this row, so stepping again would lose it.
    if (m_rowPending) {
        m_rowPending = false;
        return true;
    }
    // Stepping a finished statement would make SQLite run it again from the start.
    if (m_done) return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        m_done = true;
        return false;
    }
    fail(rc);
}

// Text and blobs are copied, because SQLite's pointers last only until the next step or reset.
QVariant SqliteStatement::driverForm(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                                   sqlite3_column_bytes(m_stmt, column)));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                                          sqlite3_column_bytes(m_stmt, column)));
    }
}

QVariant SqliteStatement::value(int column, FieldType type) {
    // The common cases straight from the column; the rest as the driver's form through the one conversion.
    // The cell is read through its value object, which takes the connection's lock once instead of at each
    // call; only this session's thread uses the connection.
    sqlite3_value *cell = sqlite3_column_value(m_stmt, column);
    // What decides is how the cell is stored, not how the column was declared. A stored type that
    // does not suit the field type matches no branch below and goes through fromStorage() at the
    // end.
    const int stored = sqlite3_value_type(cell);
    if (stored == SQLITE_NULL) return QVariant();
    if (stored == SQLITE_INTEGER) {
        if (isIntegerType(type) || type == FieldType::Money || type == FieldType::Number)
            return QVariant(qlonglong(sqlite3_value_int64(cell)));
        if (type == FieldType::Bool) return QVariant(sqlite3_value_int64(cell) != 0);
    } else if (stored == SQLITE_FLOAT) {
        if (isDateType(type) || type == FieldType::Double || type == FieldType::Number)
            return QVariant(sqlite3_value_double(cell));
    } else if (stored == SQLITE_TEXT && (isTextType(type) || type == FieldType::Guid)) {
        // The text is fetched before its length, so that the byte count is that of the UTF-8 form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(cell));
        return QVariant(QString::fromUtf8(text, sqlite3_value_bytes(cell)));
    }
    return value::fromStorage(type, driverForm(column));
}

int SqliteStatement::columnCount() {
    return sqlite3_column_count(m_stmt);
}

QString SqliteStatement::columnName(int column) {
    // As Qt's driver names it: without the quotes of a quoted alias.
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column)).remove(QLatin1Char('"'));
}

QMetaType SqliteStatement::columnMetaType(int column) {
    // Qt's driver: the declared type's name when the column has one, else the type of the first row's value.
    const char *declared = sqlite3_column_decltype(m_stmt, column);
    // Expressions such as count(*) have no declared type.
    if (declared && *declared) {
        const QByteArray t = QByteArray(declared).toLower();
        if (t == "integer" || t == "int") return QMetaType(QMetaType::Int);
        // NUMERIC(15,2) matches by its prefix and gives Double. Names not listed, such as
        // VARCHAR(40) or BIGINT, end up as QString.
        if (t == "double" || t == "float" || t == "real" || t.startsWith("numeric"))
            return QMetaType(QMetaType::Double);
        if (t == "blob") return QMetaType(QMetaType::QByteArray);
        if (t == "boolean" || t == "bool") return QMetaType(QMetaType::Bool);
        return QMetaType(QMetaType::QString);
    }
    // For such a column, ask between exec() and the first next(); later the type comes back
    // invalid.
    if (!m_rowPending) return QMetaType();
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QMetaType(QMetaType::Int);
    case SQLITE_FLOAT:
        return QMetaType(QMetaType::Double);
    case SQLITE_BLOB:
        return QMetaType(QMetaType::QByteArray);
    case SQLITE_TEXT:
        return QMetaType(QMetaType::QString);
    default:
        return QMetaType();
    }
}

// A NULL cell reads as 0.
std::int64_t SqliteStatement::int64(int column) {
    return sqlite3_column_int64(m_stmt, column);
}

// SQLite keeps this count, like the last row id below, for the connection and not for the
// statement, so read it before another command changes rows.
std::int64_t SqliteStatement::rowsAffected() {
    return sqlite3_changes64(m_handle);
}

std::int64_t SqliteStatement::lastInsertId() {
    return sqlite3_last_insert_rowid(m_handle);
}

void SqliteStatement::reset() noexcept {
    // The constructor's fail() gets here before a statement exists.
    if (!m_stmt) return;
    sqlite3_reset(m_stmt);
    // A run binds every placeholder before it steps, so what stays bound is never read again; only what
    // is large is let go of.
    if (!m_blobs.empty() || m_longText) {
        // Unbinds before the buffers are freed, as SQLite still points into them. The placeholders
        // are NULL afterwards, so m_now has to be forgotten too.
        sqlite3_clear_bindings(m_stmt);
        std::fill(m_now.begin(), m_now.end(), Bound{});
        m_blobs.clear();
        // Swapping with an empty string releases the memory, whereas clear() would keep the
        // capacity.
        for (std::string &text : m_texts)
            if (text.capacity() > kKeptTextRoom) std::string().swap(text);
        m_longText = false;
    }
    m_nextParameter = 1;
    m_rowPending = false;
    // Makes next() return false until exec() has run again.
    m_done = true;
}

} // namespace qz::db
