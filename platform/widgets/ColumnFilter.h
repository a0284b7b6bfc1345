#pragma once
// The filter of one grid column, as its drop-down sets it: a list of shown values, blanks, non-blanks, or a
// custom condition of the filter dialog. Values are matched by their display text; custom comparisons of
// numbers, money and dates compare values, texts compare without case.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/FieldType.h"

namespace qz::widgets {

struct ColumnFilter {
    enum class Kind { None, Values, Blanks, NonBlanks, Custom };
    enum class Op {
        Equals,
        NotEquals,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Like, // "%" any series of characters, "_" any single character
        NotLike,
        Between,
        NotBetween,
        BeginsWith,
        NotBeginsWith,
        EndsWith,
        NotEndsWith,
        Contains,
        NotContains,
        IsBlank,
        IsNotBlank,
    };
    static constexpr int OpCount = 18;

    Kind kind = Kind::None;
    QStringList values; // Kind::Values: the display texts shown
    Op op = Op::Equals;
    QString operand, operand2; // Kind::Custom; operand2 only for the "between" pair

    bool active() const { return kind != Kind::None; }
    bool matches(const QVariant &canonical, qz::db::FieldType type, const QString &display) const;

    // Texts of the layout, and the built-in caption of each operator (GridTexts translates it).
    static QString kindName(Kind kind);
    static Kind kindFromName(const QString &name);
    static QString opName(Op op);
    static Op opFromName(const QString &name, bool *ok = nullptr);
    static QString opCaption(Op op);

    bool operator==(const ColumnFilter &) const = default;
};

} // namespace qz::widgets
