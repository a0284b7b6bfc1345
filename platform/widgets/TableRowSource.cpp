/*
 * Reads a table's view page by page for a grid, through a cursor cloned at construction. The
 * constructor settles the field list, rows turns each record into a row of that width, and summary
 * has the cursor aggregate the fields that keepsStored finds unchanged by the shape. rows also
 * remembers the last record of each page, so that the page after it can continue from there.
 */
#include "platform/widgets/TableRowSource.h"

#include "platform/core/Currency.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Table.h"

namespace qz::widgets {

using qz::db::FieldType;

TableRowSource::TableRowSource(qz::db::Table &table, Shape shape)
    : m_cursor(table.cloneView()), m_shape(std::move(shape)) {
    std::vector<qz::db::ColumnDef> own;
    for (int i = 0; i < m_cursor->fieldCount(); ++i)
        own.push_back(m_cursor->fieldDef(i));
    m_fields = m_shape.fields ? m_shape.fields(std::move(own)) : std::move(own);
}

TableRowSource::~TableRowSource() = default;

GridSnapshot TableRowSource::snapshot(qz::db::Table &table, Shape shape) {
    return GridSnapshot(std::make_shared<TableRowSource>(table, std::move(shape)));
}

int TableRowSource::rowCount(int bound) {
    return int(bound < 0 ? m_cursor->recordCount() : m_cursor->countUpTo(bound));
}

std::vector<GridRowSource::Row> TableRowSource::rows(int first, int count) {
    if (count <= 0) return {};
    // The map is keyed by the position of a page's last row: once rows(0, 50) has read 50 rows,
    // position 49 holds the last one, and rows(50, 50) finds it under first - 1.
    const auto after = m_after.find(first - 1);
    std::vector<qz::db::TableRow> read = after != m_after.end()
                                             ? m_cursor->readRowsAfter(after->second, count)
                                             : m_cursor->readRows(first, count);
    // Enough keys to page back and forth over a long list without an offset; a jump far away reads with one.
    constexpr size_t kKeysKept = 1024;
    // Losing the keys only means that later pages are read by position again. Clearing comes
    // before storing, so the key of the page just read survives.
    if (m_after.size() >= kKeysKept) m_after.clear();
    if (!read.empty()) m_after[first + int(read.size()) - 1] = read.back();
    std::vector<Row> out;
    out.reserve(read.size());
    for (qz::db::TableRow &r : read) {
        Row values = m_cursor->valuesOf(std::move(r));
        if (m_shape.row) m_shape.row(values);
        // Each row must be as wide as m_fields, whatever the shape's function left in it: missing
        // cells are added empty, surplus ones are cut off.
        values.resize(m_fields.size());
        out.push_back(std::move(values));
    }
    return out;
}

// The aggregate runs with the grid's own field number, so the table must have the same field, by
// type and name, at that very position. A field the shape moved from 2 to 3 fails the test.
bool TableRowSource::keepsStored(int field) const {
    if (field < 0 || size_t(field) >= m_fields.size() || field >= m_cursor->fieldCount() ||
        m_cursor->isCalculated(field))
        return false;
    const qz::db::ColumnDef &own = m_cursor->fieldDef(field);
    return own.type == m_fields[size_t(field)].type &&
           own.name.compare(m_fields[size_t(field)].name, Qt::CaseInsensitive) == 0;
}

// No result (nullopt) means that the summary is not answered here; a SummaryValue without a value
// is an answer, as for the average of no rows.
std::optional<SummaryValue> TableRowSource::summary(SummaryKind kind, int field) {
    if (kind == SummaryKind::None || !keepsStored(field)) return std::nullopt;
    const FieldType type = m_fields[size_t(field)].type;
    SummaryValue out;
    if (kind == SummaryKind::Count) {
        out.type = FieldType::Int64;
        out.value = m_cursor->aggregate(QStringLiteral("COUNT"), field).toLongLong();
        return out;
    }
    const bool money = type == FieldType::Money;
    const bool integer = qz::db::isIntegerType(type);
    const bool real = type == FieldType::Double || type == FieldType::Number;
    if (!money && !integer && !real) {
        // Texts and dates keep their own order (the grid's, not the database's); they have no sum.
        if (kind == SummaryKind::Min || kind == SummaryKind::Max) return std::nullopt;
        return SummaryValue{};
    }
    if (kind == SummaryKind::Min || kind == SummaryKind::Max) {
        out.type = type;
        const QVariant v = m_cursor->aggregate(
            kind == SummaryKind::Min ? QStringLiteral("MIN") : QStringLiteral("MAX"), field);
        if (!qz::db::value::isNull(v)) out.value = v;
        return out;
    }
    const QVariant sum = m_cursor->aggregate(QStringLiteral("SUM"), field);
    const bool none = qz::db::value::isNull(sum);
    if (kind == SummaryKind::Sum) {
        out.type = money ? FieldType::Money : integer ? FieldType::Int64 : FieldType::Double;
        // The sum of nothing is 0, whereas minimum, maximum and average then leave the value
        // unset.
        out.value = money || integer ? QVariant(none ? qlonglong(0) : sum.toLongLong())
                                     : QVariant(none ? 0.0 : sum.toDouble());
        return out;
    }
    const qlonglong count = m_cursor->aggregate(QStringLiteral("COUNT"), field).toLongLong();
    if (count == 0 || none) return out;
    // A money average is divided as Currency from the raw integer sum, without passing through a
    // double.
    if (money) {
        out.type = FieldType::Money;
        out.value = qlonglong((Currency::fromRaw(sum.toLongLong()) / std::int64_t(count)).raw());
    } else {
        out.type = FieldType::Double;
        out.value = sum.toDouble() / double(count);
    }
    return out;
}

} // namespace qz::widgets
