#pragma once
// The rows of a table's view that a word index finds for a typed text, as a grid's row source: read a page
// at a time as the grid shows or counts them, each row once, in the order of its lowest matching key (the
// order a walk of the word index gives), so that a text with thousands of matches shows its first screen
// after one short read.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QSet>
#include <QString>

#include "platform/db/RowWindow.h"
#include "platform/widgets/TableRowSource.h"

namespace qz::db {
class Table;
class TableDef;
} // namespace qz::db

namespace qz::products {

class WordMatchSource : public qz::widgets::GridRowSource {
public:
    // The word index of the table by its name; the keys from low to high as typed (folded here).
    WordMatchSource(qz::db::Table &table, const QString &index, const QString &low, const QString &high,
                    qz::widgets::TableRowSource::Shape shape = {});
    ~WordMatchSource() override;

    const std::vector<qz::db::ColumnDef> &fields() const override { return m_fields; }
    int rowCount(int bound = -1) override;
    std::vector<Row> rows(int first, int count) override;

private:
    // Reads on until at least n rows were found or the matches end.
    void readUpTo(int n);

    std::unique_ptr<qz::db::Table> m_cursor;
    const qz::db::TableDef *m_side = nullptr;
    QString m_low, m_high;
    qz::widgets::TableRowSource::Shape m_shape;
    std::vector<qz::db::ColumnDef> m_fields;
    std::vector<qz::db::TableRow> m_found;
    QSet<std::int64_t> m_seen;
    std::optional<std::pair<QString, std::int64_t>> m_after;
    bool m_done = false;
};

} // namespace qz::products
