/*
 * Computes one summary of a field over a given list of rows and turns the result into text. The
 * value travels with its own type, which may differ from the field's: a count is an integer and an
 * average of integers a double, and the formatting relies on that type. Nulls are left out
 * throughout. An invalid value means there is nothing to show, and its text is empty.
 */
#include "platform/widgets/GridSummary.h"

#include "platform/core/Currency.h"
#include "platform/db/FieldValue.h"
#include "platform/widgets/DisplayFormat.h"
#include "platform/widgets/GridSnapshot.h"

namespace qz::widgets {

using qz::db::FieldType;
namespace value = qz::db::value;

// A negative field, a column the dataset lacks, gives no value. Over no rows, a count or a numeric
// sum is 0, while minimum, maximum and average stay invalid.
SummaryValue GridSummary::compute(SummaryKind kind, const GridSnapshot &data, int field,
                                  const std::vector<int> &rows) {
    SummaryValue out;
    if (kind == SummaryKind::None || field < 0) return out;
    const FieldType type = data.fields()[size_t(field)].type;
    qlonglong count = 0;
    if (kind == SummaryKind::Count) {
        for (int r : rows)
            if (!value::isNull(data.value(r, field))) ++count;
        out.value = count;
        out.type = FieldType::Int64;
        return out;
    }
    if (kind == SummaryKind::Min || kind == SummaryKind::Max) {
        out.type = type;
        for (int r : rows) {
            const QVariant &v = data.value(r, field);
            if (value::isNull(v)) continue;
            if (!out.value.isValid()) {
                // Copied, not referenced: in a windowed snapshot the reference may end when
                // another page is read. Among equal values the first one met stays.
                out.value = v;
                continue;
            }
            const int c = value::compare(v, out.value);
            if ((kind == SummaryKind::Min && c < 0) || (kind == SummaryKind::Max && c > 0)) out.value = v;
        }
        return out;
    }
    // Sum and average.
    const bool money = type == FieldType::Money;
    const bool integer = qz::db::isIntegerType(type);
    // One accumulator per kind of number, so that money and integers are not added up as doubles,
    // which would lose exactness in large totals.
    Currency moneySum;
    qlonglong intSum = 0;
    double realSum = 0;
    for (int r : rows) {
        const QVariant &v = data.value(r, field);
        if (value::isNull(v)) continue;
        ++count;
        if (money)
            moneySum += Currency::fromRaw(v.toLongLong());
        else if (integer)
            intSum += v.toLongLong();
        else
            realSum += v.toDouble();
    }
    // Types that cannot be added, such as text, end here without a value.
    if (!money && !integer && type != FieldType::Double && type != FieldType::Number) return out;
    if (kind == SummaryKind::Sum) {
        out.type = money ? FieldType::Money : integer ? FieldType::Int64 : FieldType::Double;
        out.value = money     ? QVariant(qlonglong(moneySum.raw()))
                    : integer ? QVariant(intSum)
                              : QVariant(realSum);
        return out;
    }
    if (count == 0) return out;
    if (money) {
        out.type = FieldType::Money;
        out.value = qlonglong((moneySum / std::int64_t(count)).raw());
    } else {
        out.type = FieldType::Double;
        // Divided as doubles, so the integers 1 and 2 average 1.5 rather than 1. The divisor
        // counts only the values that are not null.
        out.value = (integer ? double(intSum) : realSum) / double(count);
    }
    return out;
}

QString GridSummary::text(SummaryKind kind, const SummaryValue &v, const QString &displayFormat) {
    if (!v.value.isValid()) return {};
    // The column's format is meant for its values, not for how many there are, so a count ignores
    // it.
    if (kind == SummaryKind::Count) return DisplayFormat::text(v.value, FieldType::Int64, {});
    QString pattern = displayFormat;
    // A column of integers may have a pattern without decimals, which would cut an average of 1.5
    // down to a whole number.
    if (v.type == FieldType::Double && DisplayFormat::patternDecimals(pattern) <= 0)
        pattern = QStringLiteral("#,##0.00");
    return DisplayFormat::text(v.value, v.type, pattern);
}

} // namespace qz::widgets
