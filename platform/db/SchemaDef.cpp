/*
 * Builds table definitions column by column and index by index, refusing a wrong one with an Error
 * as it is declared. Each table keeps its columns in order plus a map from lower-case name to
 * position, which look-ups and index parsing use. Because indexes and the version column are
 * checked against the columns already present, those columns have to be added first; defaultNow()
 * and identifying() act on the column added last.
 */
#include "platform/db/SchemaDef.h"

#include "platform/db/DbError.h"

namespace qz::db {

int TableDef::columnIndex(const QString &name) const {
    return m_byName.value(name.toLower(), -1);
}

// Points into the column vector, so the result holds just until the next add().
const ColumnDef *TableDef::column(const QString &name) const {
    const int i = columnIndex(name);
    return i < 0 ? nullptr : &m_columns[size_t(i)];
}

const IndexDef *TableDef::index(const QString &name) const {
    for (const IndexDef &idx : m_indexes)
        if (idx.name.compare(name, Qt::CaseInsensitive) == 0) return &idx;
    return nullptr;
}

QString TableDef::rowKeyColumn() const {
    return m_autoInc.isEmpty() ? QStringLiteral("qz_rid") : m_autoInc;
}

bool TableDef::hasDefaults() const {
    for (const ColumnDef &c : m_columns)
        if (c.defaultValue != ColumnDef::Default::None) return true;
    return false;
}

TableDef &TableDef::add(const QString &name, FieldType type, int size) {
    if (m_byName.contains(name.toLower()))
        throw Error(QStringLiteral("%1: campo duplicado %2").arg(m_name, name));
    // The name is kept for the hidden key column of tables without an auto-increment column.
    if (name.compare(QLatin1String("qz_rid"), Qt::CaseInsensitive) == 0)
        throw Error(QStringLiteral("%1: o nome %2 é reservado").arg(m_name, name));
    // One auto-increment column at most, since it serves as the row key.
    if (type == FieldType::AutoInc) {
        if (!m_autoInc.isEmpty())
            throw Error(QStringLiteral("%1: mais de um campo auto-incremento").arg(m_name));
        m_autoInc = name;
    }
    // The size before the append is the new column's position.
    m_byName.insert(name.toLower(), int(m_columns.size()));
    m_columns.push_back(ColumnDef{name, type, size, ColumnDef::Default::None});
    return *this;
}

TableDef &TableDef::identifying() {
    if (m_columns.empty() || !isTextType(m_columns.back().type))
        throw Error(QStringLiteral("%1: chave de texto sem campo de texto").arg(m_name));
    m_columns.back().identifies = true;
    return *this;
}

TableDef &TableDef::defaultNow() {
    if (m_columns.empty() || !isDateType(m_columns.back().type))
        throw Error(QStringLiteral("%1: valor padrão de data sem campo de data").arg(m_name));
    m_columns.back().defaultValue = ColumnDef::Default::Now;
    return *this;
}

TableDef &TableDef::rowVersion(const QString &column) {
    const ColumnDef *c = this->column(column);
    if (!c || !isIntegerType(c->type))
        throw Error(QStringLiteral("%1: campo de versão inválido %2").arg(m_name, column));
    // Keeps the spelling of the declaration, not that of the argument.
    m_rowVersion = c->name;
    return *this;
}

TableDef &TableDef::index(const QString &name, const QString &columns) {
    if (index(name)) throw Error(QStringLiteral("%1: índice duplicado %2").arg(m_name, name));
    m_indexes.push_back(fieldsIndex(columns, name));
    return *this;
}

TableDef &TableDef::uniqueIndex(const QString &name, const QString &columns) {
    index(name, columns);
    // index() throws on a duplicate name or a wrong column list, so the last entry is the one just
    // added.
    m_indexes.back().unique = true;
    return *this;
}

IndexDef TableDef::fieldsIndex(const QString &columns, const QString &name) const {
    const QString label = name.isEmpty() ? QStringLiteral("\"%1\"").arg(columns) : name;
    IndexDef def{name, {}};
    // "Name; Day DESC" gives Name ascending and Day descending. Spare spaces and empty parts are
    // ignored, while a second word other than DESC is refused, ASC included.
    for (const QString &part : columns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(QLatin1Char(' '));
        bool desc = false;
        if (words.size() == 2 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
            desc = true;
        else if (words.size() != 1)
            throw Error(
                QStringLiteral("%1: coluna de índice inválida \"%2\" em %3").arg(m_name, part, label));
        const ColumnDef *c = column(words[0]);
        if (!c)
            throw Error(
                QStringLiteral("%1: o índice %2 cita o campo inexistente %3").arg(m_name, label, words[0]));
        def.columns.push_back(IndexColumn{c->name, desc});
    }
    if (def.columns.empty()) throw Error(QStringLiteral("%1: índice %2 sem campos").arg(m_name, label));
    return def;
}

TableDef &Schema::table(const QString &name) {
    if (TableDef *t = m_byName.value(name.toLower())) return *t;
    // Tables live behind unique_ptr, so the references handed out and the pointers in the map stay
    // valid as the list grows.
    m_tables.push_back(std::make_unique<TableDef>(name));
    m_byName.insert(name.toLower(), m_tables.back().get());
    return *m_tables.back();
}

const TableDef *Schema::find(const QString &name) const {
    return m_byName.value(name.toLower());
}

} // namespace qz::db
