/*
 * Decides whether a grid row passes the filter of one column, and turns filter kinds and operators
 * into texts and back. matches() settles the list and blank kinds first, then the blank operators,
 * then blank cells, so the comparisons at its end see only cells with a value. Ordering operators
 * go through compareTo(), which reads the operand as the column's type and falls back to text; the
 * like, begins, ends and contains operators look at the display text alone.
 */
#include "platform/widgets/ColumnFilter.h"

#include <optional>

#include <QRegularExpression>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/db/FieldValue.h"

namespace qz::widgets {

using qz::db::FieldType;

namespace {

struct OpInfo {
    const char *name;
    const char *caption;
};

// Indexed by int(Op), so the rows must keep the order of the enum and number OpCount. The first
// text of a row is what opFromName() looks for: renaming it makes a layout saved with the old name
// unreadable.
const OpInfo kOps[ColumnFilter::OpCount] = {
    {"equals", "equals"},
    {"notEquals", "does not equal"},
    {"less", "is less than"},
    {"lessOrEqual", "is less than or equal to"},
    {"greater", "is greater than"},
    {"greaterOrEqual", "is greater than or equal to"},
    {"like", "like"},
    {"notLike", "not like"},
    {"between", "between"},
    {"notBetween", "not between"},
    {"beginsWith", "begins with"},
    {"notBeginsWith", "does not begin with"},
    {"endsWith", "ends with"},
    {"notEndsWith", "does not end with"},
    {"contains", "contains"},
    {"notContains", "does not contain"},
    {"isBlank", "is blank"},
    {"isNotBlank", "is not blank"},
};

// Indexed by int(Kind), in the order of the enum; kindFromName() counts these five.
const char *const kKinds[] = {"none", "values", "blanks", "nonBlanks", "custom"};

QString plainNumber(QString t) {
    t = t.trimmed();
    // A comma marks the decimal sign, and points are then thousands separators: "1.234,50" becomes
    // "1234.50". Without a comma the text stays as typed, so "12.5" is still 12.5.
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    return t;
}

// The operand as a canonical value of the column type; nullopt when it does not read as one.
std::optional<QVariant> typedOperand(const QString &text, FieldType type) {
    if (type == FieldType::Money) {
        const auto c = Currency::tryFromString(plainNumber(text));
        if (!c) return std::nullopt;
        return QVariant(qlonglong(c->raw()));
    }
    if (qz::db::isIntegerType(type)) {
        bool ok = false;
        // A fraction does not read as an integer: "12,5" becomes "12.5", toLongLong() refuses it,
        // and compareTo() goes on with texts.
        const qlonglong v = plainNumber(text).toLongLong(&ok);
        if (!ok) return std::nullopt;
        return QVariant(v);
    }
    if (type == FieldType::Double || type == FieldType::Number) {
        bool ok = false;
        const double v = plainNumber(text).toDouble(&ok);
        if (!ok) return std::nullopt;
        return QVariant(v);
    }
    if (qz::db::isDateType(type)) {
        // parse() throws on a text that does not fit the pattern; the empty catch moves on to the
        // next, shorter one. Here mm is the month and nn the minutes.
        for (const char *pattern : {"dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy hh:nn", "dd/mm/yyyy"}) {
            try {
                return QVariant(DateTime::parse(text.trimmed(), QString::fromLatin1(pattern)).value());
            } catch (const std::exception &) {
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// <0, 0, >0; texts (and operands that do not read as the type) compare by display text without case.
int compareTo(const QVariant &value, FieldType type, const QString &display, const QString &operand) {
    // The operand alone decides the way of comparing: in an integer column "15" compares as a
    // number, "abc" against the cell's display text.
    if (const auto typed = typedOperand(operand, type)) return qz::db::value::compare(value, *typed);
    return display.compare(operand, Qt::CaseInsensitive);
}

// Translates the pattern one character at a time, escaping what is not a wildcard: "A%_1." becomes
// "A.*.1\.". The result is anchored at both ends, so "abc" matches only the whole text and "%abc%"
// finds it anywhere; the dot option lets "%" run across line breaks.
bool likeMatch(const QString &display, const QString &pattern) {
    QString rx;
    for (const QChar c : pattern) {
        if (c == u'%')
            rx += QStringLiteral(".*");
        else if (c == u'_')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    return re.match(display).hasMatch();
}

} // namespace

bool ColumnFilter::matches(const QVariant &v, FieldType type, const QString &display) const {
    // A value that is not null but displays as nothing counts as blank too.
    const bool blank = qz::db::value::isNull(v) || display.isEmpty();
    switch (kind) {
    case Kind::None:
        return true;
    case Kind::Values:
        // An exact, case-sensitive match, made before the blank rules: a blank cell passes only
        // when its display text is in the list.
        return values.contains(display);
    case Kind::Blanks:
        return blank;
    case Kind::NonBlanks:
        return !blank;
    case Kind::Custom:
        break;
    }
    const auto cs = Qt::CaseInsensitive;
    switch (op) {
    case Op::IsBlank:
        return blank;
    case Op::IsNotBlank:
        return !blank;
    default:
        break;
    }
    // A blank cell has nothing to compare, so it passes the negated operators and fails the
    // others: with operand 10 it passes "does not equal" and fails "is less than".
    if (blank)
        return op == Op::NotEquals || op == Op::NotLike || op == Op::NotBetween || op == Op::NotBeginsWith ||
               op == Op::NotEndsWith || op == Op::NotContains;
    switch (op) {
    case Op::Equals:
        return compareTo(v, type, display, operand) == 0;
    case Op::NotEquals:
        return compareTo(v, type, display, operand) != 0;
    case Op::Less:
        return compareTo(v, type, display, operand) < 0;
    case Op::LessOrEqual:
        return compareTo(v, type, display, operand) <= 0;
    case Op::Greater:
        return compareTo(v, type, display, operand) > 0;
    case Op::GreaterOrEqual:
        return compareTo(v, type, display, operand) >= 0;
    case Op::Like:
        return likeMatch(display, operand);
    case Op::NotLike:
        return !likeMatch(display, operand);
    case Op::Between:
    case Op::NotBetween: {
        // Both ends belong to the range: 10 to 20 keeps 10 and 20. The ends are not swapped when
        // given in reverse, so as numbers 20 to 10 holds no value.
        const bool in =
            compareTo(v, type, display, operand) >= 0 && compareTo(v, type, display, operand2) <= 0;
        return op == Op::Between ? in : !in;
    }
    // From here on the formatted text counts, even for numbers: a cell shown as "1.234,50" begins
    // with "1.2" and not with "12".
    case Op::BeginsWith:
        return display.startsWith(operand, cs);
    case Op::NotBeginsWith:
        return !display.startsWith(operand, cs);
    case Op::EndsWith:
        return display.endsWith(operand, cs);
    case Op::NotEndsWith:
        return !display.endsWith(operand, cs);
    case Op::Contains:
        return display.contains(operand, cs);
    case Op::NotContains:
        return !display.contains(operand, cs);
    default:
        return true;
    }
}

QString ColumnFilter::kindName(Kind kind) {
    return QString::fromLatin1(kKinds[int(kind)]);
}

ColumnFilter::Kind ColumnFilter::kindFromName(const QString &name) {
    for (int i = 0; i < 5; ++i)
        if (name == QLatin1String(kKinds[i])) return Kind(i);
    // An unknown name gives a filter that is not active and lets every row through.
    return Kind::None;
}

QString ColumnFilter::opName(Op op) {
    return QString::fromLatin1(kOps[int(op)].name);
}

ColumnFilter::Op ColumnFilter::opFromName(const QString &name, bool *ok) {
    for (int i = 0; i < OpCount; ++i)
        if (name == QLatin1String(kOps[i].name)) {
            if (ok) *ok = true;
            return Op(i);
        }
    // An unknown name also returns Equals; only ok tells it from a real "equals".
    if (ok) *ok = false;
    return Op::Equals;
}

QString ColumnFilter::opCaption(Op op) {
    return QString::fromLatin1(kOps[int(op)].caption);
}

} // namespace qz::widgets
