#pragma once
// An in-memory dataset with fields defined at run time, an optional index on fields (kept sorted),
// navigation, editing, locate and the same field access as the store tables. An AutoInc field takes the next
// number on post.
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/core/Variant.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace qz::db {

class MemTable : public Dataset {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Key = std::vector<Variant>;

    explicit MemTable(const QString &name = QStringLiteral("MemTable"));

    // Field definitions change only while the table is closed.
    void addField(const QString &name, FieldType type, int size = 0);
    void clearFields();

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // "A;B DESC"; empty: the order of insertion.
    void setIndexFields(const QString &fields);
    const QString &indexFields() const { return m_indexText; }

    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_rows.empty(); }
    std::int64_t recordCount() const { return std::int64_t(m_rows.size()); }
    bool findKey(const Key &key);
    bool locate(const QString &fields, const Key &values, bool caseInsensitive = false);

    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    void emptyTable();

    QVariant value(int index) override;
    void setValue(int index, QVariant canonical) override;

private:
    struct IndexPart {
        int field;
        bool descending;
    };
    void checkOpen() const;
    void checkBrowse();
    int compareRows(const std::vector<QVariant> &a, const std::vector<QVariant> &b) const;
    size_t insertPosition(const std::vector<QVariant> &row) const;
    void sortRows();

    std::vector<ColumnDef> m_defs;
    std::vector<IndexPart> m_index;
    QString m_indexText;
    std::vector<std::vector<QVariant>> m_rows;
    std::vector<QVariant> m_buffer;
    State m_state = State::Inactive;
    bool m_appending = false;
    size_t m_pos = 0;
    bool m_bof = true, m_eof = true;
    std::int64_t m_nextAuto = 1;
};

} // namespace qz::db
