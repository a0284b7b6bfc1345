#pragma once
// SQL conditions that compare rows with index keys in index order, Null sorting first in an ascending column
// and last in a descending one, as the datasets order them. Values are canonical (FieldValue.h) and are
// bound.
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/db/Dialect.h"

namespace qz::db {

struct KeyColumn {
    QString quoted;
    FieldType type = FieldType::Int64;
    bool descending = false;
};

enum class KeyOp { After, AtOrAfter, Before, AtOrBefore };

// The tuple of the first values.size() columns compared with the values (a prefix compare for a partial key).
// notNull: the caller rules out Null in column `first` already (the other bound of a range), so the text
// need not let it through; the values bound are the same.
QString keyCompareSql(const std::vector<KeyColumn> &columns, const std::vector<QVariant> &values, KeyOp op,
                      const Dialect &dialect, std::vector<QVariant> &args, size_t first = 0,
                      bool notNull = false);
// Column = value, or IS NULL.
QString keyEqualSql(const KeyColumn &column, const QVariant &value, const Dialect &dialect,
                    std::vector<QVariant> &args);
// The values the two above bind, in the same order, without writing their text: for a caller that keeps the
// text of a condition of the same shape.
void keyCompareArgs(const std::vector<KeyColumn> &columns, const std::vector<QVariant> &values, KeyOp op,
                    const Dialect &dialect, std::vector<QVariant> &args, size_t first = 0);
void keyEqualArgs(const KeyColumn &column, const QVariant &value, const Dialect &dialect,
                  std::vector<QVariant> &args);

} // namespace qz::db
