#pragma once
// A statement run on the sqlite3 handle of a session's connection, without Qt Sql in between: values are
// bound by position and read straight into their canonical form. Values are bound and read as Qt's SQLite
// driver does (integers, doubles, UTF-8 texts, blobs; a null text or blob is NULL), so both paths see the
// same stored data.
#include <string>

#include <QByteArray>

#include "platform/db/Statement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qz::db {

class Database;

class SqliteStatement final : public Statement {
public:
    // Prepares the text; a text that does not prepare throws as SqlAccess::fail does.
    SqliteStatement(const Database &db, sqlite3 *handle, const QString &sql);
    ~SqliteStatement() override;

    void bind(const QVariant &stored) override;
    void bindField(FieldType type, const QVariant &canonical) override;
    void exec() override;
    bool next() override;
    QVariant value(int column, FieldType type) override;
    std::int64_t int64(int column) override;
    int columnCount() override;
    QString columnName(int column) override;
    QMetaType columnMetaType(int column) override;
    QVariant driverValue(int column) override { return driverForm(column); }
    std::int64_t rowsAffected() override;
    std::int64_t lastInsertId() override;
    void reset() noexcept override;

private:
    // What a placeholder holds since its last bind; only numbers and NULL are compared.
    struct Bound {
        enum Kind : char { Null, Integer, Real, Other } kind = Null;
        std::int64_t bits = 0; // the integer, or the double's bits
    };
    void bindNumber(Bound::Kind kind, std::int64_t bits);
    void rebind(Bound &now, Bound::Kind kind, std::int64_t bits);
    void bindText(const QString &text);
    QVariant driverForm(int column) const;
    [[noreturn]] void fail(int code);

    const Database &m_db;
    sqlite3 *m_handle;
    sqlite3_stmt *m_stmt = nullptr;
    int m_parameters = 0;
    int m_nextParameter = 1;
    // The UTF-8 of the text bound to each placeholder, bound without a copy; each keeps its room from one
    // run to the next, so that binding a text allocates nothing once it has grown.
    std::vector<std::string> m_texts;
    std::vector<QByteArray> m_blobs; // blobs bound without a copy, alive until reset
    std::vector<Bound> m_now;        // one for each placeholder
    bool m_longText = false;         // a text's room is above what is kept between runs
    bool m_rowPending = false;       // exec stepped onto the first row, which next() hands out
    bool m_done = true;
};

} // namespace qz::db
