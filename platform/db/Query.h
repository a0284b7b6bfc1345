#pragma once
// One SQL statement with named parameters (":name"), always bound. open() reads every row of a result into
// memory and finishes the statement; exec() runs a statement without rows and returns the rows affected.
// Money in results is its stored form, the raw count, so asCurrency on a money column or sum gives the
// amount.
#include <vector>

#include <QHash>
#include <QString>
#include <QVariant>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/Variant.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace qz::db {

class Query : public Dataset {
public:
    explicit Query(Database &db, const QString &sql = QString());

    Database &database() const { return m_db; }
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    // Milliseconds for each run (0: no limit); a run that takes longer fails with an error.
    void setTimeout(int ms) { m_timeoutMs = ms; }

    void setParam(const QString &name, const Variant &v);
    void setParam(const QString &name, const QString &v) { setParam(name, Variant(v)); }
    void setParam(const QString &name, const char *v) { setParam(name, Variant(v)); }
    void setParam(const QString &name, int v) { setParam(name, Variant(v)); }
    void setParam(const QString &name, std::int64_t v) { setParam(name, Variant(v)); }
    void setParam(const QString &name, double v) { setParam(name, Variant(v)); }
    void setParam(const QString &name, bool v) { setParam(name, Variant(v)); }
    void setParam(const QString &name, Currency v) { setParam(name, Variant(v)); }
    void setParam(const QString &name, DateTime v) { setParam(name, Variant(v)); }
    void setParam(const QString &name, const Guid &v) { setParam(name, Variant(v.toString())); }
    void setParam(const QString &name, const QByteArray &v);
    void setNull(const QString &name);

    void open();
    std::int64_t exec();
    void close();
    bool isOpen() const { return m_open; }

    // Reads a result column as a declared type (e.g. Bool or DateTime of a SQLite INTEGER/REAL column).
    void setFieldType(const QString &field, FieldType type);

    void first() { m_pos = 0; }
    void last() { m_pos = m_rows.empty() ? 0 : m_rows.size() - 1; }
    void next();
    void prior();
    bool eof() const { return m_rows.empty() || m_pos >= m_rows.size(); }
    bool bof() const { return m_rows.empty() || m_atBof; }
    bool isEmpty() const { return m_rows.empty(); }
    std::int64_t recordCount() const { return std::int64_t(m_rows.size()); }

    QVariant value(int index) override;
    void setValue(int index, QVariant canonical) override;

    // Placeholder names of an SQL text, skipping quoted texts and "::" casts.
    static QStringList parameterNames(const QString &sql);

private:
    // The text with "?" for each placeholder, run on a statement the session keeps prepared; false when the
    // text is not a plain read or write (those run once through a query of their own).
    bool runKept(bool readRows, std::int64_t *affected);
    void readResult(Statement &st);

    Database &m_db;
    QString m_sql;
    QStringList m_names;
    QString m_positional;              // empty: the text is not kept prepared
    std::vector<QString> m_uses;       // lower-case name of each "?" of m_positional, in order
    QHash<QString, QVariant> m_params; // lower-case name → stored form
    int m_timeoutMs = 0;
    bool m_open = false;
    std::vector<std::vector<QVariant>> m_rows;
    size_t m_pos = 0;
    bool m_atBof = true;
};

} // namespace qz::db
