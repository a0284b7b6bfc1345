#pragma once
// The texts of memos and barcodes: literal text with [ds."Field"], [a."X" + b."Y"], [PAGE#] and
// [TOTALPAGES#] in brackets.
#include <vector>

#include <QString>

namespace qz::report {

struct ExpressionPart {
    // Sum: the money fields of `terms` added up (a paid amount and its discount).
    enum class Kind { Literal, Field, Sum, Page, TotalPages };
    Kind kind = Kind::Literal;
    QString text; // literal text
    QString dataSet;
    QString field;
    std::vector<ExpressionPart> terms;
};

class ReportExpression {
public:
    // Throws ReportError (without the template's name) on an unclosed bracket or a reference it cannot read.
    static std::vector<ExpressionPart> parse(const QString &text);
    // One reference ds."Field" (or ds.Field) on its own, as colour and bold bindings give it.
    static ExpressionPart parseField(const QString &reference);
    // Every field a text refers to, sums included.
    static std::vector<ExpressionPart> fields(const QString &text);
};

} // namespace qz::report
