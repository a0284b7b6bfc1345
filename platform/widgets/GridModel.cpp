/*
 * Presents a flat snapshot of rows as a Qt item tree, filtered, sorted and grouped. The setters
 * for columns, data, sort keys, groups and filters end in rebuild, which makes m_ordered from the
 * rows that pass, sorts it, splits it into nested nodes and records each row's place. Views then
 * ask index, parent, rowCount and data, which walk those nodes. Columns reach the data through
 * m_fieldOf, so mapFields must run before rebuild when columns or snapshot change. A windowed
 * snapshot, whose rows are counted bit by bit, grows through fetchUpTo; sorting or filtering it
 * reads it whole first.
 */
#include "platform/widgets/GridModel.h"

#include <algorithm>
#include <optional>

#include <QCollator>
#include <QFont>

#include "platform/db/FieldValue.h"
#include "platform/widgets/DisplayFormat.h"
#include "platform/widgets/GridRowSource.h"
#include "platform/widgets/GridTexts.h"

namespace qz::widgets {

using qz::db::FieldType;
namespace value = qz::db::value;

// A group, or the root. Its children are the nested groups if there are any, else the data rows.
// Model indexes carry the node that holds the item, not the item's own node, which is how a data
// row gets an index without a node of its own.
struct GridModel::Node {
    Node *parent = nullptr;
    int indexInParent = 0;
    int level = -1; // the root is -1
    int groupColumn = -1;
    QVariant key;
    QString text;
    std::vector<std::unique_ptr<Node>> groups;
    std::vector<int> rows; // every data row under the node, in display order
};

namespace {

using TextKeys = std::vector<std::optional<QCollatorSortKey>>;

// Sorting and grouping share this collator, so texts that sort as equal, such as "Ana" and "ANA",
// also end up in one group.
QCollator &collator() {
    static QCollator c = [] {
        QCollator x(QLocale(QLocale::Portuguese, QLocale::Brazil));
        x.setCaseSensitivity(Qt::CaseInsensitive);
        return x;
    }();
    return c;
}

// One sort key column with its values pulled out of the variants once: numbers as integers or doubles,
// texts as collation keys; Null sorts first.
struct SortColumn {
    int field = -1;
    bool descending = false;
    enum class Kind { Variant, Integer, Real, Text } kind = Kind::Variant;
    // These arrays are indexed by data row, not by position in the list being sorted; only the one
    // for the chosen kind is filled.
    std::vector<qint64> ints;
    std::vector<double> reals;
    std::shared_ptr<TextKeys> keys;
    std::vector<char> nulls;
};

// Returns negative, zero or positive for rows a and b. The sign is turned at the end for
// descending order, nulls included: null, 3, 5 becomes 5, 3, null.
int compareCells(const GridSnapshot &data, int a, int b, const SortColumn &sc) {
    int c;
    switch (sc.kind) {
    case SortColumn::Kind::Variant:
        c = value::compare(data.value(a, sc.field), data.value(b, sc.field));
        break;
    default: {
        const bool na = sc.nulls[size_t(a)], nb = sc.nulls[size_t(b)];
        if (na || nb) {
            c = na == nb ? 0 : na ? -1 : 1;
        } else if (sc.kind == SortColumn::Kind::Integer) {
            const qint64 x = sc.ints[size_t(a)], y = sc.ints[size_t(b)];
            c = x < y ? -1 : x > y ? 1 : 0;
        } else if (sc.kind == SortColumn::Kind::Real) {
            const double x = sc.reals[size_t(a)], y = sc.reals[size_t(b)];
            c = x < y ? -1 : x > y ? 1 : 0;
        } else {
            // Both keys exist here, because a row without one is marked null and was settled
            // above.
            c = (*sc.keys)[size_t(a)]->compare(*(*sc.keys)[size_t(b)]);
        }
    }
    }
    return sc.descending ? -c : c;
}

// Builds each collation key once per row, so the many comparisons of a sort don't collate the
// texts again.
std::shared_ptr<TextKeys> textKeys(const GridSnapshot &data, int field, const std::vector<int> &rows) {
    auto keys = std::make_shared<TextKeys>(size_t(data.rowCount()));
    for (int r : rows) {
        const QVariant &v = data.value(r, field);
        if (!value::isNull(v)) (*keys)[size_t(r)] = collator().sortKey(v.toString());
    }
    return keys;
}

// Picks the representation by field type and fills it for the given rows. The field index must be
// valid. Types outside the three groups stay Variant and are compared from the snapshot each time.
SortColumn sortColumn(const GridSnapshot &data, int field, bool descending, const std::vector<int> &rows) {
    SortColumn sc;
    sc.field = field;
    sc.descending = descending;
    const FieldType type = data.fields()[size_t(field)].type;
    if (qz::db::isTextType(type))
        sc.kind = SortColumn::Kind::Text;
    else if (qz::db::isIntegerType(type) || type == FieldType::Money || type == FieldType::Bool)
        sc.kind = SortColumn::Kind::Integer;
    else if (type == FieldType::Double || type == FieldType::Number || qz::db::isDateType(type))
        sc.kind = SortColumn::Kind::Real;
    else
        return sc;
    const size_t n = size_t(data.rowCount());
    // Rows start as null and lose the mark when a value is read, so a row not in the list counts
    // as null.
    sc.nulls.assign(n, 1);
    if (sc.kind == SortColumn::Kind::Text) sc.keys = textKeys(data, field, rows);
    if (sc.kind == SortColumn::Kind::Integer) sc.ints.assign(n, 0);
    if (sc.kind == SortColumn::Kind::Real) sc.reals.assign(n, 0);
    for (int r : rows) {
        const QVariant &v = data.value(r, field);
        if (value::isNull(v)) continue;
        sc.nulls[size_t(r)] = 0;
        if (sc.kind == SortColumn::Kind::Integer)
            sc.ints[size_t(r)] = type == FieldType::Bool ? qint64(v.toBool()) : v.toLongLong();
        else if (sc.kind == SortColumn::Kind::Real)
            sc.reals[size_t(r)] = v.toDouble();
    }
    return sc;
}

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {}

// Defined here because unique_ptr needs the complete Node to destroy it.
GridModel::~GridModel() = default;

void GridModel::setColumns(std::vector<GridColumn> columns) {
    for (auto &c : columns)
        if (c.name.isEmpty()) c.name = c.field;
    m_columns = std::move(columns);
    // Filters, sort keys and groups refer to columns by index, so new columns make the old ones
    // meaningless.
    m_filters.assign(m_columns.size(), ColumnFilter());
    m_sort.clear();
    m_groups.clear();
    mapFields();
    rebuild();
}

int GridModel::columnIndex(const QString &name) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void GridModel::updateColumn(int c, const GridColumn &column) {
    GridColumn updated = column;
    // Field and name stay as they were, which keeps m_fieldOf and lookups by name valid without
    // mapFields.
    updated.field = m_columns[size_t(c)].field;
    updated.name = m_columns[size_t(c)].name;
    m_columns[size_t(c)] = updated;
    rebuild();
}

void GridModel::setSnapshot(GridSnapshot data) {
    m_data = std::move(data);
    mapFields();
    rebuild();
}

// Keeps one entry per column; a negative one marks a column whose field the snapshot lacks, which
// then shows empty text and is left out of sorting and filtering.
void GridModel::mapFields() {
    m_fieldOf.clear();
    for (const auto &c : m_columns)
        m_fieldOf.push_back(m_data.fieldIndex(c.field));
}

void GridModel::setSortKeys(std::vector<SortKey> keys) {
    std::erase_if(keys, [&](const SortKey &k) { return k.column < 0 || k.column >= columnCount(); });
    m_sort = std::move(keys);
    rebuild();
}

void GridModel::sort(int column, Qt::SortOrder order) {
    if (column < 0) {
        setSortKeys({});
        return;
    }
    setSortKeys({SortKey{column, order}});
}

void GridModel::setGroupColumns(std::vector<int> columns) {
    std::erase_if(columns, [&](int c) { return c < 0 || c >= columnCount(); });
    m_groups = std::move(columns);
    rebuild();
}

void GridModel::setFilter(int column, const ColumnFilter &filter) {
    m_filters[size_t(column)] = filter;
    rebuild();
}

void GridModel::clearFilters() {
    m_filters.assign(m_columns.size(), ColumnFilter());
    rebuild();
}

// Swaps in a whole layout with one rebuild instead of one per setter. A count that differs from
// the current columns changes nothing, since filters and keys go by index.
void GridModel::applyState(std::vector<GridColumn> columns, std::vector<SortKey> keys,
                           std::vector<int> groups, std::vector<ColumnFilter> filters) {
    if (columns.size() != m_columns.size() || filters.size() != m_columns.size()) return;
    for (size_t c = 0; c < columns.size(); ++c) {
        columns[c].field = m_columns[c].field;
        columns[c].name = m_columns[c].name;
    }
    m_columns = std::move(columns);
    m_filters = std::move(filters);
    std::erase_if(keys, [&](const SortKey &k) { return k.column < 0 || k.column >= columnCount(); });
    std::erase_if(groups, [&](int c) { return c < 0 || c >= columnCount(); });
    m_sort = std::move(keys);
    m_groups = std::move(groups);
    rebuild();
}

void GridModel::setCellHook(CellHook hook) {
    m_cellHook = std::move(hook);
    // Styles are asked for at drawing time, so a new hook needs a repaint, not a rebuild.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QString GridModel::displayText(int dataRow, int column) const {
    const int f = fieldOf(column);
    if (f < 0) return {};
    return DisplayFormat::text(m_data.value(dataRow, f), m_data.fields()[size_t(f)].type,
                               m_columns[size_t(column)].displayFormat);
}

QVariant GridModel::rawValue(int dataRow, int column) const {
    const int f = fieldOf(column);
    return f < 0 ? QVariant() : m_data.value(dataRow, f);
}

FieldType GridModel::columnType(int column) const {
    const int f = fieldOf(column);
    return f < 0 ? FieldType::WideString : m_data.fields()[size_t(f)].type;
}

CellStyle GridModel::cellStyle(int dataRow, int column) const {
    CellStyle s;
    s.foreground = m_columns[size_t(column)].fontColor;
    if (m_cellHook) m_cellHook(*this, dataRow, column, s);
    return s;
}

// Group columns come first, in group order, since buildGroups needs equal values side by side; a
// sort key on such a column only gives its direction. With groups {2} and keys {5 descending, 2
// descending} the rows sort by 2 descending, then 5 descending.
void GridModel::sortRows(std::vector<int> &rows) const {
    std::vector<SortColumn> keys;
    auto add = [&](int column, bool descending) {
        const int f = fieldOf(column);
        if (f >= 0) keys.push_back(sortColumn(m_data, f, descending, rows));
    };
    for (int g : m_groups) {
        auto it = std::find_if(m_sort.begin(), m_sort.end(), [&](const SortKey &k) { return k.column == g; });
        add(g, it != m_sort.end() && it->order == Qt::DescendingOrder);
    }
    for (const auto &k : m_sort)
        if (std::find(m_groups.begin(), m_groups.end(), k.column) == m_groups.end())
            add(k.column, k.order == Qt::DescendingOrder);
    if (keys.empty()) return;
    // Stable, so rows equal in every key keep the order they came in.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (const auto &sc : keys)
            if (const int c = compareCells(m_data, a, b, sc)) return c < 0;
        return false;
    });
}

// Splits the node's rows into runs of equal value in the column of this level and repeats inside
// each run. A row is compared only with the run it follows, so values scattered by a wrong order
// would give several groups for one value.
void GridModel::buildGroups(Node &node, int level) {
    if (level >= int(m_groups.size())) return;
    const int column = m_groups[size_t(level)];
    const int f = fieldOf(column);
    const bool text = f >= 0 && qz::db::isTextType(m_data.fields()[size_t(f)].type);
    auto same = [&](int a, int b) {
        // A column without a field puts all rows into one group.
        if (f < 0) return true;
        const QVariant &x = m_data.value(a, f), &y = m_data.value(b, f);
        if (text && !value::isNull(x) && !value::isNull(y)) {
            const QString tx = x.toString(), ty = y.toString();
            return tx == ty || collator().compare(tx, ty) == 0;
        }
        return value::compare(x, y) == 0;
    };
    Node *current = nullptr;
    for (int r : node.rows) {
        if (!current || !same(current->rows.front(), r)) {
            auto g = std::make_unique<Node>();
            g->parent = &node;
            g->indexInParent = int(node.groups.size());
            g->level = level;
            g->groupColumn = column;
            // The first row lends the key, so a group of "Ana" and "ANA" is titled with whichever
            // sorted first.
            g->key = f < 0 ? QVariant() : m_data.value(r, f);
            current = g.get();
            node.groups.push_back(std::move(g));
        }
        current->rows.push_back(r);
    }
    for (auto &g : node.groups) {
        buildGroups(*g, level + 1);
        g->text = groupText(*g);
    }
}

// Gives the caption and value, then the summaries of the columns that ask for one. With caption
// City, value Recife and a count of 3 it reads "City: Recife", two spaces, then the count's name
// and ": 3" in brackets.
QString GridModel::groupText(const Node &node) const {
    const GridColumn &gc = m_columns[size_t(node.groupColumn)];
    const int f = fieldOf(node.groupColumn);
    QString t = gc.caption + QStringLiteral(": ") +
                (f < 0 ? QString()
                       : DisplayFormat::text(node.key, m_data.fields()[size_t(f)].type, gc.displayFormat));
    QStringList parts;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const GridColumn &col = m_columns[c];
        if (col.groupSummary == SummaryKind::None) continue;
        const SummaryValue v = GridSummary::compute(col.groupSummary, m_data, fieldOf(int(c)), node.rows);
        const QString kind = GridTexts::text(summaryKindName(col.groupSummary));
        const QString value = GridSummary::text(col.groupSummary, v, col.displayFormat);
        parts << (col.groupSummary == SummaryKind::Count
                      ? kind + QStringLiteral(": ") + value
                      : kind + u' ' + col.caption + QStringLiteral(": ") + value);
    }
    if (!parts.isEmpty()) t += QStringLiteral("  (") + parts.join(QStringLiteral("; ")) + u')';
    return t;
}

// Tells whether the present order or selection can be had only by reading the full list. A sort
// key or filter on a column without a field has no effect, so it does not force the read.
bool GridModel::needsEveryRow() const {
    const auto mapped = [&](int c) { return c >= 0 && c < columnCount() && fieldOf(c) >= 0; };
    for (const SortKey &k : m_sort)
        if (mapped(k.column)) return true;
    for (int g : m_groups)
        if (mapped(g)) return true;
    for (size_t c = 0; c < m_filters.size(); ++c)
        if (m_filters[c].active() && mapped(int(c))) return true;
    return false;
}

void GridModel::rebuild() {
    // Must come before the nodes are replaced, as indexes held by views point into them.
    beginResetModel();
    if (m_data.windowed() && needsEveryRow()) m_data.materialize();
    m_ordered.clear();
    m_ordered.reserve(size_t(m_data.rowCount()));
    std::vector<int> active;
    for (size_t c = 0; c < m_filters.size(); ++c)
        if (m_filters[c].active() && fieldOf(int(c)) >= 0) active.push_back(int(c));
    for (int r = 0; r < m_data.rowCount(); ++r) {
        bool pass = true;
        for (int c : active) {
            const QVariant &v = m_data.value(r, fieldOf(c));
            if (!m_filters[size_t(c)].matches(v, columnType(c), displayText(r, c))) {
                pass = false;
                break;
            }
        }
        if (pass) m_ordered.push_back(r);
    }
    sortRows(m_ordered);
    m_root = std::make_unique<Node>();
    m_root->rows = m_ordered;
    buildGroups(*m_root, 0);
    // Filtered-out rows keep the null node, for which indexOfDataRow gives an invalid index.
    m_rowPlace.assign(size_t(m_data.rowCount()), {nullptr, -1});
    std::function<void(const Node &)> place = [&](const Node &n) {
        // A row is listed in every node from the root down to its innermost group; only the
        // innermost one is its parent in the tree, so the walk records rows there.
        if (!n.groups.empty()) {
            for (const auto &g : n.groups)
                place(*g);
            return;
        }
        for (size_t i = 0; i < n.rows.size(); ++i)
            m_rowPlace[size_t(n.rows[i])] = {&n, int(i)};
    };
    place(*m_root);
    // Emptied, not computed: footerValue works them out when first asked.
    m_footer.assign(m_columns.size(), std::nullopt);
    endResetModel();
    emit rebuilt();
}

SummaryValue GridModel::footerValue(int column) const {
    if (column < 0 || column >= int(m_footer.size())) return SummaryValue();
    // One call fills the entry of every column, so the value read next is there, and other footers
    // cost nothing more.
    if (!m_footer[size_t(column)]) computeFooters();
    return *m_footer[size_t(column)];
}

void GridModel::computeFooters() const {
    GridRowSource *source = m_data.source();
    GridSnapshot whole; // a windowed snapshot's rows, read once for the summaries its source cannot give
    bool read = false;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (m_footer[c]) continue;
        const SummaryKind kind = m_columns[c].footer;
        const int f = fieldOf(int(c));
        if (kind == SummaryKind::None || f < 0) {
            m_footer[c] = SummaryValue();
            continue;
        }
        if (source)
            if (std::optional<SummaryValue> v = source->summary(kind, f)) {
                m_footer[c] = std::move(v);
                continue;
            }
        // The copy is read whole, once for all columns, so m_data itself stays windowed.
        if (source && !read) {
            whole = m_data;
            whole.materialize();
            read = true;
        }
        if (!source) {
            // Without a source the totals cover only the rows that pass the filters.
            m_footer[c] = GridSummary::compute(kind, m_data, f, m_ordered);
            continue;
        }
        // The rows counted so far may be fewer than the source's.
        std::vector<int> every(size_t(whole.rowCount()));
        for (int r = 0; r < whole.rowCount(); ++r)
            every[size_t(r)] = r;
        m_footer[c] = GridSummary::compute(kind, whole, f, every);
    }
}

QString GridModel::footerText(int column) const {
    const GridColumn &c = m_columns[size_t(column)];
    return GridSummary::text(c.footer, footerValue(column), c.displayFormat);
}

// Lists a column's texts from all rows, whatever the filters. Sorting goes by value, so 2 comes
// before 10; duplicates are judged by shown text, so two numbers that format alike appear once,
// and empty texts are left out.
QStringList GridModel::distinctTexts(int column) const {
    const int f = fieldOf(column);
    if (f < 0) return {};
    // A windowed snapshot is read whole once here rather than a page at a time in value order.
    GridSnapshot whole;
    if (m_data.windowed()) {
        whole = m_data;
        whole.materialize();
    }
    const GridSnapshot &data = m_data.windowed() ? whole : m_data;
    std::vector<int> rows(size_t(data.rowCount()));
    for (int r = 0; r < data.rowCount(); ++r)
        rows[size_t(r)] = r;
    const SortColumn sc = sortColumn(data, f, false, rows);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return compareCells(data, a, b, sc) < 0; });
    const GridColumn &col = m_columns[size_t(column)];
    QStringList out;
    QSet<QString> seen;
    for (int r : rows) {
        const QString t =
            DisplayFormat::text(data.value(r, f), data.fields()[size_t(f)].type, col.displayFormat);
        if (t.isEmpty() || seen.contains(t)) continue;
        seen.insert(t);
        out << t;
    }
    return out;
}

// Returns a position in the filtered and sorted list, not a data row, or -1. The search does not
// wrap round, and a negative start counts as 0.
int GridModel::findIncremental(int column, const QString &prefix, int from) const {
    if (column < 0 || column >= columnCount() || prefix.isEmpty()) return -1;
    for (int i = std::max(0, from); i < int(m_ordered.size()); ++i)
        if (displayText(m_ordered[size_t(i)], column).startsWith(prefix, Qt::CaseInsensitive)) return i;
    return -1;
}

void GridModel::noteShown(int dataRow) const {
    // Not the item views' fetchMore: a tree view asks for more on every layout, which would count on
    // through the whole list.
    if (m_counting || !m_data.windowed() || m_data.complete()) return;
    // Counting on starts when a row of the last page is shown: if a page were 100 rows and 1000
    // were counted, row 900 would start it and row 899 would not.
    if (dataRow < m_data.rowCount() - GridSnapshot::kPageRows) return;
    m_counting = true;
    auto *self = const_cast<GridModel *>(this);
    // Queued, because data() can run inside the view's painting, where inserting rows would change
    // the model under it. m_counting keeps further cells from queueing the same step.
    QMetaObject::invokeMethod(
        self,
        [self] {
            self->m_counting = false;
            self->fetchUpTo(self->m_data.rowCount() + GridSnapshot::kRowsCounted);
        },
        Qt::QueuedConnection);
}

void GridModel::fetchUpTo(int rows) {
    // Only a windowed snapshot is incomplete, and it is a flat list in the source's order.
    if (!m_data.windowed() || m_data.complete()) return;
    const int before = m_data.rowCount();
    if (rows >= 0 && rows <= before) return;
    // The new count is known only after growing. The model still reports the old one until the
    // rows are added below, because rowCount reads the root's rows and not the snapshot.
    m_data.grow(rows);
    const int after = m_data.rowCount();
    if (after <= before) return;
    beginInsertRows(QModelIndex(), before, after - 1);
    m_ordered.reserve(size_t(after));
    m_rowPlace.reserve(size_t(after));
    for (int r = before; r < after; ++r) {
        m_ordered.push_back(r);
        m_root->rows.push_back(r);
        // Unsorted and unfiltered, a row's number is also its position under the root.
        m_rowPlace.emplace_back(m_root.get(), r);
    }
    // Footers stay: a windowed list's are over all of its source's rows, not the rows counted.
    endInsertRows();
}

GridModel::Node *GridModel::nodeOf(const QModelIndex &parent) const {
    if (!parent.isValid()) return m_root.get();
    Node *p = static_cast<Node *>(parent.internalPointer());
    if (p->groups.empty()) return nullptr; // data rows have no children
    return p->groups[size_t(parent.row())].get();
}

QModelIndex GridModel::index(int row, int column, const QModelIndex &parent) const {
    Node *n = nodeOf(parent);
    if (!n || row < 0 || column < 0 || column >= columnCount()) return {};
    const size_t count = n->groups.empty() ? n->rows.size() : n->groups.size();
    if (size_t(row) >= count) return {};
    return createIndex(row, column, n);
}

QModelIndex GridModel::parent(const QModelIndex &child) const {
    if (!child.isValid()) return {};
    Node *p = static_cast<Node *>(child.internalPointer());
    // Items held by the root are top level. Otherwise the holding node is itself the parent, and
    // its index carries the node above it.
    if (p == m_root.get()) return {};
    return createIndex(p->indexInParent, 0, p->parent);
}

int GridModel::rowCount(const QModelIndex &parent) const {
    // By Qt's convention only column 0 has children.
    if (parent.isValid() && parent.column() != 0) return 0;
    Node *n = nodeOf(parent);
    if (!n) return 0;
    return int(n->groups.empty() ? n->rows.size() : n->groups.size());
}

int GridModel::columnCount(const QModelIndex &) const {
    return int(m_columns.size());
}

bool GridModel::isGroup(const QModelIndex &index) const {
    if (!index.isValid()) return false;
    return !static_cast<Node *>(index.internalPointer())->groups.empty();
}

int GridModel::dataRowOf(const QModelIndex &index) const {
    if (!index.isValid() || isGroup(index)) return -1;
    const Node *p = static_cast<Node *>(index.internalPointer());
    return p->rows[size_t(index.row())];
}

QModelIndex GridModel::indexOfDataRow(int dataRow, int column) const {
    if (dataRow < 0 || size_t(dataRow) >= m_rowPlace.size()) return {};
    const auto [node, row] = m_rowPlace[size_t(dataRow)];
    if (!node) return {};
    return createIndex(row, column, const_cast<Node *>(node));
}

QVariant GridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid()) return {};
    const int c = index.column();
    if (isGroup(index)) {
        const Node *g = static_cast<Node *>(index.internalPointer())->groups[size_t(index.row())].get();
        switch (role) {
        case Qt::DisplayRole:
            return c == 0 ? g->text : QString();
        case IsGroupRole:
            return true;
        case GroupLevelRole:
            return g->level;
        case DataRowRole:
            return -1;
        case BoldRole:
            return true;
        case Qt::FontRole: {
            QFont f;
            f.setBold(true);
            return f;
        }
        default:
            return {};
        }
    }
    const int r = dataRowOf(index);
    switch (role) {
    case Qt::DisplayRole:
        // Showing a row near the end is what makes a windowed list count on.
        noteShown(r);
        return displayText(r, c);
    case Qt::EditRole:
        // With a writer the editor gets text for every type, the same form setData compares and
        // hands to the writer; null becomes empty text.
        if (m_write) {
            const QVariant v = rawValue(r, c);
            return v.isNull() ? QString() : v.toString();
        }
        return rawValue(r, c);
    case RawValueRole:
        return rawValue(r, c);
    case DataRowRole:
        return r;
    case IsGroupRole:
        return false;
    case GroupLevelRole:
        // Data rows sit one step below the deepest group: 2 group columns give levels 0 and 1 and
        // rows at 2.
        return int(m_groups.size());
    case Qt::TextAlignmentRole: {
        // Zero means no choice was made, and the type decides: numbers go right, but AutoInc left.
        const int a = m_columns[size_t(c)].alignment;
        if (a) return a;
        const FieldType t = columnType(c);
        const bool number = t == FieldType::Money || t == FieldType::Double || t == FieldType::Number ||
                            (qz::db::isIntegerType(t) && t != FieldType::AutoInc);
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole: {
        const CellStyle s = cellStyle(r, c);
        return s.foreground.isValid() ? QVariant(s.foreground) : QVariant();
    }
    case Qt::BackgroundRole: {
        const CellStyle s = cellStyle(r, c);
        return s.background.isValid() ? QVariant(s.background) : QVariant();
    }
    case BoldRole:
        return cellStyle(r, c).bold;
    case StrikeOutRole:
        return cellStyle(r, c).strikeOut;
    case Qt::FontRole: {
        // Without a hook nothing here sets bold or strike-out, so the view's own font is used.
        if (!m_cellHook) return {};
        const CellStyle st = cellStyle(r, c);
        if (!st.bold && !st.strikeOut) return {};
        QFont f;
        f.setBold(st.bold);
        f.setStrikeOut(st.strikeOut);
        return f;
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return m_columns[size_t(section)].caption;
    return {};
}

// Walks depth first, so each group's heading comes right before its content.
void GridModel::addLines(const Node &node, std::vector<Line> &out) const {
    if (node.groups.empty()) {
        for (int r : node.rows)
            out.push_back(Line{false, int(m_groups.size()), r, {}});
        return;
    }
    for (const auto &g : node.groups) {
        out.push_back(Line{true, g->level, -1, g->text});
        addLines(*g, out);
    }
}

std::vector<GridModel::Line> GridModel::lines() const {
    std::vector<Line> out;
    out.reserve(m_ordered.size());
    addLines(*m_root, out);
    return out;
}

// An empty writer makes the grid read-only; an empty canEdit opens every column that has a field.
void GridModel::setCellWriter(std::function<bool(int column)> canEdit, CellWriter write) {
    m_canEdit = std::move(canEdit);
    m_write = std::move(write);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    if (m_write && index.isValid() && !isGroup(index) && fieldOf(index.column()) >= 0 &&
        (!m_canEdit || m_canEdit(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int r = dataRowOf(index);
    const int f = fieldOf(index.column());
    if (r < 0 || f < 0) return false;
    const QString text = value.toString();
    const QVariant before = m_data.value(r, f);
    // Leaving an editor without a change returns before the writer runs.
    if ((before.isNull() ? QString() : before.toString()) == text) return false;
    const std::optional<QVariant> stored = m_write(r, index.column(), text);
    if (!stored) return false;
    // The writer's answer is stored, not the typed text, so it may normalise the value; no answer
    // means refusal and leaves the cell alone.
    m_data.setValue(r, f, *stored);
    emit dataChanged(index, index);
    return true;
}

} // namespace qz::widgets
