#pragma once
// A cursor over one store table: an active named index, a key range, a filter, navigation, live editing and
// calculated fields. Rows are read in short pages in index order, and every statement is stepped to its end
// before a call returns, so no open statement holds a lock between calls. Buffered rows are re-read when the
// session starts or ends a transaction or writes the table through another cursor.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/core/Variant.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Filter.h"
#include "platform/db/RowWindow.h"
#include "platform/db/TableSql.h"

namespace qz::db {

struct LocateOptions {
    bool caseInsensitive = false; // ASCII letters only
    bool partialKey = false;      // texts: the field starts with the value
};

class Table : public Dataset {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Key = std::vector<Variant>;
    using Hook = std::function<void(Table &)>;

    using LocateOptions = qz::db::LocateOptions;

    // Index, range and filter, as the guards save and restore them.
    struct View {
        QString index;
        QString indexFields; // the column order used instead of a named index (then index is empty)
        bool hasRange = false;
        std::vector<QVariant> low, high; // canonical key values
        QString filter;
        bool filtered = false;
    };

    // The table must be in the session's schema; an unknown table or index throws.
    Table(Database &db, const QString &table, const QString &index = QString());
    ~Table() override;

    Database &database() const { return *m_db; }
    const TableDef &def() const { return *m_def; }

    // Fails with "<table>: <message>" when the table is missing from the database or cannot be read.
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // Opens each table in turn; the first failure propagates.
    static void openAll(std::initializer_list<Table *> tables);

    // Empty name: the order of the row key. Changing the index cancels the range.
    void setIndex(const QString &name);
    const QString &indexName() const { return m_indexName; }
    // Orders by stored columns ("A;B", a column followed by " DESC" sorts descending) instead of a named
    // index, with the same ranges and key searches; empty: the order of the row key. Like setIndex, it
    // cancels the range; setIndex drops it.
    void setIndexFieldNames(const QString &fields);
    const QString &indexFieldNames() const { return m_view.indexFields; }
    // Low and high keys in index order, full or partial, both ends inclusive.
    void setRange(const Key &low, const Key &high);
    void cancelRange();
    bool hasRange() const { return m_view.hasRange; }
    void setFilter(const QString &text);
    const QString &filter() const { return m_view.filter; }
    void setFiltered(bool on);
    bool filtered() const { return m_view.filtered; }
    View view() const;
    void setView(const View &view);

    void first();
    void last();
    void next();
    void prior();
    bool eof() const {
        settle();
        return m_eof;
    }
    bool bof() const {
        settle();
        return m_bof;
    }
    bool isEmpty();
    std::int64_t recordCount();
    // Exact match on the first key.size() fields of the active index; the cursor stays when none matches.
    bool findKey(const Key &key);
    // The first row at or after the key in index order; past the end, the last row with Eof set.
    void findNearest(const Key &key);
    // The first row of the view, in index order, whose fields ("A;B") equal the values.
    bool locate(const QString &fields, const Key &values, LocateOptions options = {});
    void refresh();

    // The current row's identity, and a move back to it (false when it left the view).
    std::int64_t rowId() const;
    bool gotoRowId(std::int64_t id);

    // For WordIndex: a page of the view's rows whose keys in a side table of this table lie in [low, high]
    // (folded keys), with the key and its own row in the side table, in the order of the side table's key
    // index after the given key and key row (none: from the start); a row with several such keys comes once
    // for each. One statement, the rows read whole.
    struct KeyedRow {
        QString key;
        std::int64_t keyRow = 0;
        TableRow row;
    };
    std::vector<KeyedRow> readKeyed(const TableDef &side, const QString &low, const QString &high,
                                    const std::optional<std::pair<QString, std::int64_t>> &after, int limit);
    // A row already read (readKeyed) becomes the current one, as gotoRowId would make it.
    void placeRow(TableRow row);

    // For a grid's row window. A second cursor on the same table and view, open when this one is, with the
    // same calculated fields and OnCalcFields: it reads pages while this one moves on.
    std::unique_ptr<Table> cloneView();
    // Up to limit rows of the view in order from the offset-th (0: the first), or right after a row read
    // before; the cursor does not move.
    std::vector<TableRow> readRows(std::int64_t offset, int limit);
    std::vector<TableRow> readRowsAfter(const TableRow &anchor, int limit);
    // Every field of a row so read, calculated ones as OnCalcFields fills them; the row becomes the current.
    std::vector<QVariant> valuesOf(TableRow row);
    // The view's rows, counted no further than the bound.
    std::int64_t countUpTo(std::int64_t bound);
    // SUM, MIN, MAX or COUNT of a stored field over the view, canonical (Null over no rows).
    QVariant aggregate(const QString &function, int field);

    void edit();
    void insert();
    void append() { insert(); }
    void post();
    void cancel();
    void deleteRecord();
    bool modified() const;

    // The stored fields ("A;B") a caller looks at: reads fetch only those, with the fields the cursor itself
    // needs (its indexes' columns, the row version, the auto-increment and word-indexed fields); empty: every
    // field. Another field of a row so read is read from the database when first looked at, so the values
    // are the same either way. An unknown or calculated field throws.
    void setReadFields(const QString &fields);
    const QString &readFields() const { return m_readNames; }

    // A calculated field, filled by onCalcFields and never stored; one named like a stored column replaces it
    // in this cursor. Only while closed.
    void addCalcField(const QString &name, FieldType type, int size = 0);

    Hook beforePost;
    Hook afterPost;
    Hook beforeDelete;
    Hook onCalcFields;
    bool hooksEnabled() const { return m_hooksEnabled; }
    void setHooksEnabled(bool on) { m_hooksEnabled = on; }

    QVariant value(int index) override;
    void setValue(int index, QVariant canonical) override;
    bool isCalculated(int index) const override { return index >= m_storedCount; }
    bool insertingStoredRow() const override { return m_state == State::Insert; }

private:
    // "Registro de … não encontrado": the error of a row another session deleted.
    const QString &notFound() const;
    using Row = TableRow;

    void buildLayout();
    void rebuildView();
    void buildOrder();
    const IndexDef *schemaIndex(const QString &name) const;
    void checkOpen() const {
        if (m_state == State::Inactive) notOpen();
    }
    [[noreturn]] void notOpen() const;
    void checkBrowse();
    // A new index, range, filter or view puts the cursor on its first row when the row is next looked at, so
    // that a view set and then searched or walked from its end reads its rows once.
    void settle() const;
    void readFirst();
    void readLast();
    void reread();
    // Whether the current row is as the database holds it; viewSetSince: also when a view without range or
    // filter was set after it was read.
    bool bufferIsCurrent(bool viewSetSince) const;
    // When the current row is the one row whose fields (-1: the row key) hold the canonical values, keeps it
    // as the only buffered row and answers true.
    bool onlyMatchIsCurrent(const std::vector<int> &fields, const std::vector<QVariant> &values);
    void revalidate();
    void markFresh();
    Row *currentRow();
    std::vector<QVariant> orderKey(const Row &row) const;
    std::vector<Row> fetch(const QString &condition, const std::vector<QVariant> &args, bool reverse,
                           int limit);
    Statement &selectStatement(const QString &condition, bool reverse, int limit, bool offset = false);
    std::vector<Row> fetchAfter(const Row &anchor, bool before, int limit);
    std::vector<Row> fetchAfterKey(const std::vector<QVariant> &key, bool before, int limit);
    Row readRow(Statement &st) const;
    int readColumnCount() const;
    void applyReadFields();
    // The fields a row read with only some of them lacks, from the database (a row being edited keeps the
    // fields already set).
    void readWhole(Row &row, bool editing);
    std::optional<Row> fetchById(std::int64_t rid, bool inView);
    void setWindow(std::vector<Row> rows, bool atStart, bool atEnd, bool currentLast = false);
    // The row alone in the window, as the current one, next to neither end.
    void setWindowRow(Row row);
    void placeAfterWrite(const std::vector<QVariant> &anchorKey);
    // Whether a row written lies in the view, when that can be told without the database: no view, or a range
    // alone over whole-number columns.
    std::optional<bool> inRange(const Row &row) const;
    void computeCalc(Row &row);
    std::vector<QVariant> convertKey(const Key &key, const char *what) const;
    Statement &insertStatement(InsertReturn back);
    // The kept statements go when the session's connection was replaced (or is, now, after a loss).
    void checkConnection();
    Statement &updateStatement(const std::vector<int> &fields);
    Row insertRow();
    Row updateRow();
    // An edit: the value a field is first changed from is kept, the value a field had when the edit began,
    // the order key it had, and the row as it was put back in the window.
    void keepReplaced(int field);
    QVariant editedFrom(int field) const;
    std::vector<QVariant> editedKey() const;
    void restoreEdited();
    QString tableName() const;
    QString indexLabel() const;

    Database *m_db;
    const TableDef *m_def;
    QString m_indexName;
    const IndexDef *m_index = nullptr;
    std::shared_ptr<const IndexDef> m_fieldsIndex; // what m_index points at for a column order
    State m_state = State::Inactive;
    bool m_hooksEnabled = true;

    std::vector<ColumnDef> m_calcDefs;
    QString m_readNames;
    mutable QString m_notFound;                          // notFound(), once built
    std::shared_ptr<const std::vector<bool>> m_readMask; // null: rows are read whole
    int m_storedCount = 0;
    int m_versionField = -1;
    int m_autoIncField = -1;

    TableSql m_sql;
    View m_view;
    Filter m_filter;
    std::vector<int> m_orderFields;       // field of each index column
    const IndexDef *m_orderFor = nullptr; // the index m_orderFields and the order's SQL were built for
    bool m_orderBuilt = false;
    // The orders of the schema's indexes (or the row key's, index null) built so far: a cursor goes back and
    // forth between a few of them, a guard putting the last one back each time.
    struct BuiltOrder {
        const IndexDef *index;
        std::vector<int> fields;
        TableSql::Order order;
    };
    std::vector<BuiltOrder> m_orders;
    // Read statements by what their text is made of, so a repeated read neither builds nor looks up its SQL.
    struct SelectKey {
        QString view, order, condition;
        int limit;
        bool offset;
        Statement *statement;
    };
    std::vector<SelectKey> m_selects;
    // Update statements by the fields they write.
    std::vector<std::pair<std::vector<int>, Statement *>> m_updates;
    std::uint64_t m_viewVersion = 0;

    RowWindow m_window;
    bool m_bof = true, m_eof = true;
    enum class Pending { None, First, Reread };
    Pending m_pending = Pending::None; // what settle() reads before the cursor's rows are looked at
    std::uint64_t m_winGeneration = 0, m_winTableVersion = 0;
    std::uint64_t m_readGeneration = 0; // when the window's rows were last all read (a kept row is older)
    int m_page = 32;

    Row m_buffer;
    std::vector<bool> m_changed;
    // While editing, the row is in m_buffer and the window's current row keeps only its key; what a cancel
    // needs to put the row back as it was waits here.
    std::vector<std::pair<int, QVariant>> m_replaced;
    std::shared_ptr<const std::vector<bool>> m_editReadFields;
    std::vector<QVariant> m_editCalc;
    bool m_editCalcValid = false;
    bool m_inCalc = false;

    std::int64_t m_count = -1;
    std::uint64_t m_countGeneration = 0, m_countTableVersion = 0, m_countView = 0;
    // Insert statements by the set of fields they write; the last one used is tried first.
    std::vector<std::pair<std::string, Statement *>> m_inserts;
    std::uint64_t m_connectionEpoch = 0; // of the session's connection the kept statements were made on
    size_t m_lastInsert = 0;
    std::string m_mask;                 // '1' for each field the insert being posted writes
    std::uint64_t *m_version = nullptr; // this table's write counter in the session
};

} // namespace qz::db
