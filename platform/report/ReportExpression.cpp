/*
 * Splits a text into literal and bracketed parts, which the report builder then fills with values.
 * parse scans from left to right and hands each reference to parseField, and fields reduces the
 * result to the references alone. No data set is consulted here, so only the form of a name is
 * checked, not whether it exists.
 */
#include "platform/report/ReportExpression.h"

#include "platform/report/ReportError.h"

namespace qz::report {

namespace {

ExpressionPart part(ExpressionPart::Kind kind, const QString &text = {}) {
    ExpressionPart p;
    p.kind = kind;
    p.text = text;
    return p;
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

ExpressionPart ReportExpression::parseField(const QString &reference) {
    const QString r = reference.trimmed();
    // The first dot separates the two names, so a quoted field name may hold further dots or
    // blanks, as in ds."Unit Price". A dot at 0 would mean an empty data set name.
    const qsizetype dot = r.indexOf(u'.');
    const auto bad = [&] { return ReportError(QStringLiteral("referência inválida \"%1\"").arg(reference)); };
    if (dot <= 0) throw bad();
    ExpressionPart p;
    p.kind = ExpressionPart::Kind::Field;
    p.dataSet = r.left(dot);
    for (QChar c : p.dataSet)
        if (!isNameChar(c)) throw bad();
    QString f = r.mid(dot + 1);
    if (f.size() >= 2 && f.startsWith(u'"') && f.endsWith(u'"')) {
        f = f.mid(1, f.size() - 2);
        if (f.contains(u'"')) throw bad();
    } else {
        for (QChar c : f)
            if (!isNameChar(c)) throw bad();
    }
    if (f.trimmed().isEmpty()) throw bad();
    p.field = f;
    return p;
}

std::vector<ExpressionPart> ReportExpression::parse(const QString &text) {
    std::vector<ExpressionPart> parts;
    QString literal;
    qsizetype i = 0;
    // Called before each bracket part and at the end, so literals keep their place: "Page [PAGE#]"
    // gives the literal "Page " and then a Page part.
    const auto flush = [&] {
        if (literal.isEmpty()) return;
        parts.push_back(part(ExpressionPart::Kind::Literal, literal));
        literal.clear();
    };
    while (i < text.size()) {
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        const qsizetype close = text.indexOf(u']', i + 1);
        if (close < 0) throw ReportError(QStringLiteral("colchete sem fechamento em \"%1\"").arg(text));
        const QString inner = text.mid(i + 1, close - i - 1).trimmed();
        flush();
        if (inner.compare(QStringLiteral("PAGE#"), Qt::CaseInsensitive) == 0)
            parts.push_back(part(ExpressionPart::Kind::Page));
        else if (inner.compare(QStringLiteral("TOTALPAGES#"), Qt::CaseInsensitive) == 0)
            parts.push_back(part(ExpressionPart::Kind::TotalPages));
        else if (inner.contains(u'+')) {
            ExpressionPart sum;
            sum.kind = ExpressionPart::Kind::Sum;
            // parseField trims each term, so blanks around the plus do no harm; an empty term
            // throws.
            for (const QString &term : inner.split(u'+'))
                sum.terms.push_back(parseField(term));
            parts.push_back(std::move(sum));
        } else
            parts.push_back(parseField(inner));
        i = close + 1;
    }
    flush();
    return parts;
}

std::vector<ExpressionPart> ReportExpression::fields(const QString &text) {
    std::vector<ExpressionPart> out;
    for (ExpressionPart &p : parse(text)) {
        if (p.kind == ExpressionPart::Kind::Field) out.push_back(std::move(p));
        // Only a Sum has terms, so a Field that was just moved out adds nothing more.
        for (ExpressionPart &t : p.terms)
            out.push_back(std::move(t));
    }
    return out;
}

} // namespace qz::report
