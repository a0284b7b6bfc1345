#pragma once
// The fold of the search keys, in one table that the program and the database's own triggers both apply, so
// that a row written by any writer (a shell, an importer, the engine's SQL) gets the keys that a typed text
// folds to: ASCII capitals and the Latin letters of U+00C0 to U+017F go to their lower-case base letter,
// combining marks are dropped, every other character stays as it is. A plain replace() chain on SQLite and
// translate() on PostgreSQL can apply such a table; neither needs a function of ours.
#include <vector>

#include <QString>

namespace qz::db {

class TextFold {
public:
    struct Pair {
        char32_t from;
        char32_t to; // 0: the character is dropped
    };
    // Every character the fold changes, those it replaces first.
    static const std::vector<Pair> &pairs();
    static QString fold(const QString &text);
    // The characters between words: signs and every kind of space.
    static const QString &separators();
    static bool isSeparator(QChar c);
};

} // namespace qz::db
