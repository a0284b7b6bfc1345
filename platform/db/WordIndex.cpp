#include "platform/db/WordIndex.h"

#include <algorithm>
#include <optional>

#include <QSet>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/db/TextFold.h"

namespace qz::db {

namespace {

const QLatin1String kPrefix("qz_words_");
const QLatin1String kWholePrefix("qz_keys_");

// The tail of a folded text from a position, cut at the key length in characters, as the database's
// substr() counts them.
QString tail(const QString &folded, qsizetype from) {
    qsizetype end = from;
    for (int n = 0; n < WordIndex::kKeyLength && end < folded.size(); ++n)
        end += folded.at(end).isHighSurrogate() && end + 1 < folded.size() ? 2 : 1;
    return folded.mid(from, end - from);
}

} // namespace

bool WordIndex::isWhole(const TableDef &side) {
    return side.name().startsWith(kWholePrefix);
}

QString WordIndex::sideTable(const QString &table, const QString &index) {
    return kPrefix + table + QLatin1Char('_') + index;
}

QString WordIndex::wholeSideTable(const QString &table, const QString &index) {
    return kWholePrefix + table + QLatin1Char('_') + index;
}

namespace {

void defineSide(Schema &schema, const QString &table, const QString &index, const QString &column,
                bool whole) {
    const TableDef *source = schema.find(table);
    const ColumnDef *c = source ? source->column(column) : nullptr;
    if (!c || !isTextType(c->type))
        throw Error(QStringLiteral("%1: o índice de palavras %2 precisa de um campo de texto, não %3")
                        .arg(table, index, column));
    const QString side = whole ? WordIndex::wholeSideTable(source->name(), index)
                               : WordIndex::sideTable(source->name(), index);
    if (schema.find(side)) throw Error(QStringLiteral("%1: índice duplicado %2").arg(table, index));
    // Columns named after the table and the column, so that the side table names its source by itself.
    schema.table(side)
        .i64(source->name())
        .wstr(c->name, WordIndex::kKeyLength)
        .index(QStringLiteral("IKey"), c->name)
        .index(QStringLiteral("IRow"), source->name());
}

} // namespace

void WordIndex::define(Schema &schema, const QString &table, const QString &index, const QString &column) {
    defineSide(schema, table, index, column, false);
}

void WordIndex::defineWhole(Schema &schema, const QString &table, const QString &index,
                            const QString &column) {
    defineSide(schema, table, index, column, true);
}

std::vector<const TableDef *> WordIndex::sideTablesOf(const Schema &schema, const TableDef &table) {
    std::vector<const TableDef *> out;
    // Every cursor asks this: most tables fail on the prefix's first letter.
    for (const auto &t : schema.tables())
        if ((t->name().startsWith(kPrefix) || isWhole(*t)) && sourceOf(schema, *t) == &table)
            out.push_back(t.get());
    return out;
}

const TableDef *WordIndex::sourceOf(const Schema &schema, const TableDef &side) {
    const QLatin1String prefix = isWhole(side) ? kWholePrefix : kPrefix;
    if (!side.name().startsWith(prefix) || side.columns().size() != 2) return nullptr;
    const QString &table = side.columns()[0].name;
    if (!side.name().startsWith(prefix + table + QLatin1Char('_'), Qt::CaseInsensitive)) return nullptr;
    const TableDef *source = schema.find(table);
    return source && source->column(column(side)) ? source : nullptr;
}

QString WordIndex::fold(const QString &text) {
    return tail(TextFold::fold(text), 0);
}

QStringList WordIndex::keys(const QString &text) {
    const QString f = TextFold::fold(text);
    QStringList out;
    if (f.isEmpty()) return out;
    QSet<QString> seen;
    const auto add = [&](qsizetype from) {
        QString k = tail(f, from);
        if (!seen.contains(k)) {
            seen.insert(k);
            out << std::move(k);
        }
    };
    add(0);
    for (qsizetype i = 1; i < f.size(); ++i)
        if (TextFold::isSeparator(f.at(i - 1)) && !TextFold::isSeparator(f.at(i))) add(i);
    return out;
}

QStringList WordIndex::keys(const TableDef &side, const QString &text) {
    if (!isWhole(side)) return keys(text);
    const QString f = fold(text);
    return f.isEmpty() ? QStringList() : QStringList{f};
}

namespace {

const TableDef &sideOf(Database &db, const TableDef &source, const QString &index) {
    const TableDef *side = db.schema()->find(WordIndex::sideTable(source.name(), index));
    if (!side) side = db.schema()->find(WordIndex::wholeSideTable(source.name(), index));
    if (!side || WordIndex::sourceOf(*db.schema(), *side) != &source)
        throw Error(QStringLiteral("Índice %1 não encontrado em %2").arg(index, source.name()));
    return *side;
}

} // namespace

std::vector<std::int64_t> WordIndex::range(Database &db, const QString &table, const QString &index,
                                           const QString &low, const QString &high, int limit, int offset) {
    const TableDef &source = db.tableDef(table);
    const TableDef &side = sideOf(db, source, index);
    const Dialect &d = db.dialect();
    const QString row = d.quote(source.name()), key = d.quote(column(side));
    // A whole-text index holds one key a row: its own index gives the order, page by page.
    const QString order = isWhole(side)
                              ? QStringLiteral(" ORDER BY ") + key + QStringLiteral(", ") + row
                              : QStringLiteral(" GROUP BY ") + row + QStringLiteral(" ORDER BY MIN(") + key +
                                    QStringLiteral("), ") + row;
    const QString page =
        limit > 0 ? QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(std::max(offset, 0)) : QString();
    Statement &st = db.statement(QStringLiteral("SELECT ") + row + QStringLiteral(" FROM ") +
                                 d.quote(side.name()) + QStringLiteral(" WHERE ") + key +
                                 QStringLiteral(" >= ? AND ") + key + QStringLiteral(" <= ?") + order + page);
    StatementRun run(st);
    st.bindField(FieldType::WideString, QVariant(fold(low)));
    st.bindField(FieldType::WideString, QVariant(fold(high)));
    st.exec();
    std::vector<std::int64_t> rows;
    while (st.next())
        rows.push_back(st.int64(0));
    return rows;
}

int WordIndex::walk(Table &table, const QString &index, const QString &low, const QString &high,
                    const std::function<bool()> &each) {
    const TableDef &side = sideOf(table.database(), table.def(), index);
    const QString flo = fold(low), fhi = fold(high);
    const bool whole = isWhole(side);
    QSet<std::int64_t> seen;
    std::optional<std::pair<QString, std::int64_t>> after;
    int visited = 0;
    // The rows come whole with their keys, in the key index's order, a page a statement: a short walk reads
    // only its first rows. A row's first key in that order is its lowest; rows of equal keys come in the
    // order their keys were written. Pages stay short: PostgreSQL plans a range of bound keys as a few rows,
    // and walks the index only while the page is shorter than that.
    for (int page = 32;; page = 64) {
        std::vector<Table::KeyedRow> rows = table.readKeyed(side, flo, fhi, after, page);
        const bool last = int(rows.size()) < page;
        for (Table::KeyedRow &k : rows) {
            after = std::make_pair(k.key, k.keyRow);
            if (!whole) {
                if (seen.contains(k.row.rid)) continue;
                seen.insert(k.row.rid);
            }
            table.placeRow(std::move(k.row));
            ++visited;
            if (!each()) return visited;
        }
        if (last) return visited;
    }
}

} // namespace qz::db
