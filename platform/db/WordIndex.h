#pragma once
// A word index over a text column: for each row one key per tail of the text that starts at a word (folded
// by TextFold, cut at 100 characters), so that a key range from a typed text to the same text followed by
// "zzzzzzzzz" finds the rows with a word that starts with it, in any case and with or without accents. The
// keys live in a side table "qz_words_<table>_<index>" whose columns are named after the table (its row key)
// and the column (the key). The database keeps them by its own triggers (WordKeyTriggers), for every writer;
// SchemaSync creates the side table and its triggers and rebuilds the keys of an older database. A whole-text
// index (defineWhole) keeps only the first of those keys, the folded text itself: a key range on it is a
// prefix search that ignores case and accents ("café" finds "CAFÉ"), in a side table "qz_keys_…".
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/db/SchemaDef.h"

namespace qz::db {

class Database;
class Table;

class WordIndex {
public:
    static constexpr int kKeyLength = 100;

    // Adds the word index of a text column of a table the schema already holds.
    static void define(Schema &schema, const QString &table, const QString &index, const QString &column);
    // The same with one key per row, the folded whole text.
    static void defineWhole(Schema &schema, const QString &table, const QString &index,
                            const QString &column);
    static QString sideTable(const QString &table, const QString &index);
    static QString wholeSideTable(const QString &table, const QString &index);

    // TextFold's fold, cut at kKeyLength characters (never inside a surrogate pair).
    static QString fold(const QString &text);
    // The keys of a text, each once: the whole text, and the tail after every run of separators that a word
    // follows. The triggers write the same keys; this is the rule they follow, in C++.
    static QStringList keys(const QString &text);
    // The keys a side table keeps for a text: keys(text), or only the first one for a whole-text index.
    static QStringList keys(const TableDef &side, const QString &text);

    // The row keys of the table whose some key lies in [low, high] (both folded like the keys), each row
    // once, in the order of its lowest such key.
    // With a limit above 0, at most that many rows after the first offset ones (a page of the same order).
    static std::vector<std::int64_t> range(Database &db, const QString &table, const QString &index,
                                           const QString &low, const QString &high, int limit = 0,
                                           int offset = 0);
    // Puts the cursor on each of those rows that is in its view (its range and filter still apply), and calls
    // each until it answers false; returns how many rows it visited.
    // Rows whose lowest keys are equal come in the order those keys were written. A page of rows a statement.
    static int walk(Table &table, const QString &index, const QString &low, const QString &high,
                    const std::function<bool()> &each);

    // For the layer itself: the side tables of a table's word indexes, the source of a side table (nullptr
    // when it is none), the column a side table indexes, and whether it keeps the whole text only.
    static std::vector<const TableDef *> sideTablesOf(const Schema &schema, const TableDef &table);
    static const TableDef *sourceOf(const Schema &schema, const TableDef &side);
    static const QString &column(const TableDef &side) { return side.columns()[1].name; }
    static bool isWhole(const TableDef &side);
};

} // namespace qz::db
