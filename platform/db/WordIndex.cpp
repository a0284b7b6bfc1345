#include "platform/db/WordIndex.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <QSet>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace qz::db {

namespace {

const QLatin1String kPrefix("qz_words_");
const QLatin1String kWholePrefix("qz_keys_");

bool isWhole(const TableDef &side) {
    return side.name().startsWith(kWholePrefix);
}
constexpr int kFillPage = 500;

bool isSeparator(QChar c) {
    switch (c.unicode()) {
    case ' ':
    case '!':
    case '"':
    case '(':
    case ')':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ';':
    case '=':
    case '?':
    case '[':
    case '\\':
    case ']':
    case '_':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        return c.isSpace();
    }
}

QString foldWhole(const QString &text) {
    // Lower case first: some capitals lower to a letter and a combining mark, which then goes too.
    const QString d = text.toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) out += c;
    return out;
}

// The tail of a folded text from a position, cut at the key length.
QString tail(const QString &folded, qsizetype from) {
    qsizetype n = std::min<qsizetype>(folded.size() - from, WordIndex::kKeyLength);
    if (from + n < folded.size() && n > 0 && folded.at(from + n - 1).isHighSurrogate()) --n;
    return folded.mid(from, n);
}

// The database compares keys as UTF-8 bytes (SQLite's binary order, PostgreSQL's "C" collation).
bool within(const QString &key, const QByteArray &low, const QByteArray &high) {
    const QByteArray k = key.toUtf8();
    return k >= low && k <= high;
}

} // namespace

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
    return tail(foldWhole(text), 0);
}

QStringList WordIndex::keys(const QString &text) {
    const QString f = foldWhole(text);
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
        if (isSeparator(f.at(i - 1)) && !isSeparator(f.at(i))) add(i);
    return out;
}

QStringList WordIndex::keys(const TableDef &side, const QString &text) {
    if (!isWhole(side)) return keys(text);
    const QString f = fold(text);
    return f.isEmpty() ? QStringList() : QStringList{f};
}

void WordIndex::remove(Database &db, const TableDef &side, std::int64_t row) {
    const Dialect &d = db.dialect();
    Statement &st =
        db.statement(QStringLiteral("DELETE FROM ") + d.quote(side.name()) + QStringLiteral(" WHERE ") +
                     d.quote(side.columns()[0].name) + QStringLiteral(" = ?"));
    StatementRun run(st, {QVariant(qlonglong(row))});
    db.noteWrite(side.name());
}

void WordIndex::write(Database &db, const TableDef &side, std::int64_t row, const QVariant &text) {
    remove(db, side, row);
    const QStringList k = text.isNull() ? QStringList() : keys(side, text.toString());
    if (k.isEmpty()) return;
    const Dialect &d = db.dialect();
    Statement &st =
        db.statement(QStringLiteral("INSERT INTO ") + d.quote(side.name()) + QStringLiteral(" (") +
                     d.quote(side.columns()[0].name) + QStringLiteral(", ") + d.quote(column(side)) +
                     QStringLiteral(") VALUES (?, ?)"));
    for (const QString &key : k) {
        StatementRun run(st);
        st.bindField(FieldType::Int64, QVariant(qlonglong(row)));
        st.bindField(FieldType::WideString, QVariant(key));
        st.exec();
    }
}

void WordIndex::fill(Database &db, const TableDef &side, const TableDef &source) {
    const Dialect &d = db.dialect();
    const QString rowKey = d.quote(source.rowKeyColumn());
    const ColumnDef &c = *source.column(column(side));
    Statement &st =
        db.statement(QStringLiteral("SELECT ") + rowKey + QStringLiteral(", ") + d.quote(c.name) +
                     QStringLiteral(" FROM ") + d.quote(source.name()) + QStringLiteral(" WHERE ") + rowKey +
                     QStringLiteral(" > ? ORDER BY ") + rowKey + QStringLiteral(" LIMIT %1").arg(kFillPage));
    // In pages, each read to its end before its keys are written.
    std::int64_t after = std::numeric_limits<std::int64_t>::min();
    for (;;) {
        std::vector<std::pair<std::int64_t, QVariant>> rows;
        {
            StatementRun run(st, {QVariant(qlonglong(after))});
            while (st.next())
                rows.emplace_back(st.int64(0), st.value(1, c.type));
        }
        for (const auto &[rid, text] : rows)
            write(db, side, rid, text);
        if (int(rows.size()) < kFillPage) return;
        after = rows.back().first;
    }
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
    const int f = table.requireField(column(side));
    const QString flo = fold(low), fhi = fold(high);
    const QByteArray lo = flo.toUtf8(), hi = fhi.toUtf8();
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
            // A row whose text was changed behind the layer's back keeps its old keys until it is next
            // written.
            const QStringList keysNow = keys(side, table.field(f).asString());
            if (std::none_of(keysNow.begin(), keysNow.end(),
                             [&](const QString &key) { return within(key, lo, hi); }))
                continue;
            ++visited;
            if (!each()) return visited;
        }
        if (last) return visited;
    }
}

} // namespace qz::db
