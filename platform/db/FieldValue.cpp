/*
 * Converts between the program's value types and the canonical QVariant of a field, by rules
 * chosen from the column type in the Target. Canonical means qlonglong for integers and raw money,
 * double for doubles and dates, bool for booleans, QString for texts and GUIDs, QByteArray for
 * blobs and an invalid QVariant for Null; a Number may hold several of these. The from functions
 * produce that form, the to functions read it, and compare orders two such values. Failed
 * conversions throw errors that name the field. The only shared state is the report of cut texts,
 * guarded by cutMutex.
 */
#include "platform/db/FieldValue.h"

#include <cmath>
#include <functional>
#include <limits>
#include <mutex>

#include <QSet>

#include "platform/db/DbError.h"

namespace qz::db::value {

namespace {

QString fieldName(const Target &t) {
    return t.owner + QLatin1Char('.') + t.column.name;
}

// This and the two helpers below are noreturn, so a switch case can end with a call to one of them
// without running into the next case.
[[noreturn]] void mismatch(const Target &t, const QString &given) {
    throw Error(QStringLiteral("Tipo incompatível no campo %1 (%2): %3")
                    .arg(fieldName(t), typeName(t.column.type), given));
}

[[noreturn]] void cannotRead(const Target &t, const QString &as) {
    throw Error(QStringLiteral("O campo %1 (%2) não pode ser lido como %3")
                    .arg(fieldName(t), typeName(t.column.type), as));
}

[[noreturn]] void invalidText(const Target &t, const QString &text) {
    // Both values go into one arg call, so a %2 inside the user's text is not mistaken for a
    // placeholder.
    throw Error(QStringLiteral("'%1' não é um valor válido para o campo %2").arg(text, fieldName(t)));
}

// Refuses a number outside the column's range instead of letting it wrap: 256 in a UInt8 column
// throws, with 0 and 255 named as the limits. The result is a qlonglong whatever the column's
// width, which is what compare and the readers expect.
QVariant checkedInt(const Target &t, std::int64_t v) {
    const FieldType type = t.column.type;
    if (v < minValue(type) || v > maxValue(type))
        throw Error(QStringLiteral("Valor %1 fora do intervalo do campo %2 (%3 a %4)")
                        .arg(v)
                        .arg(fieldName(t))
                        .arg(minValue(type))
                        .arg(maxValue(type)));
    return QVariant(qlonglong(v));
}

// The bounds lie just inside the 64-bit limit of about 9.223e18, because llround has no defined
// result for a value that does not fit. NaN and infinities are refused for the same reason. Halves
// round away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t roundToInt64(const Target &t, double v) {
    if (!std::isfinite(v) || v >= 9.2e18 || v <= -9.2e18) invalidText(t, QString::number(v));
    return std::llround(v);
}

// Guards both the reporter and the set of columns already reported.
std::mutex cutMutex;
std::function<void(const QString &)> cutReporter;
QSet<QString> columnsCut;

// Limits a text to the column's size, where a size of zero or less means no limit. The caller gets
// the shortened text back, and the loss is reported once per column for the life of the process.
QString cut(const Target &t, const QString &v) {
    const int size = t.column.size;
    if (size <= 0 || v.size() <= size) return v;
    // A column that identifies its row must not be shortened, since two different keys could
    // become one: with size 5, ABCDE1 and ABCDE2 would both turn into ABCDE.
    if (t.column.identifies)
        throw TextTooLong(QStringLiteral("O texto \"%1\" tem %2 caracteres; o campo %3 aceita até %4")
                              .arg(v.left(60))
                              .arg(v.size())
                              .arg(fieldName(t))
                              .arg(size));
    {
        std::lock_guard lock(cutMutex);
        if (!columnsCut.contains(fieldName(t))) {
            columnsCut.insert(fieldName(t));
            const QString line =
                QStringLiteral("Texto cortado em %2 caracteres no campo %1 (avisado uma vez por campo)")
                    .arg(fieldName(t))
                    .arg(size);
            // The reporter runs while cutMutex is held, and that mutex is not recursive. A
            // reporter must therefore not call setTextCutReporter or store a text that would
            // itself be cut.
            if (cutReporter)
                cutReporter(line);
            else
                qInfo("%s", qPrintable(line));
        }
    }
    return v.left(size);
}

// Accepts Portuguese and English words in either case, with or without the accent in não. Other
// text, the empty one included, gives no value, and the callers turn that into an error.
std::optional<bool> parseBool(const QString &text) {
    const QString s = text.trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("s") ||
        s == QLatin1String("sim") || s == QLatin1String("1") || s == QLatin1String("y") ||
        s == QLatin1String("yes"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("n") ||
        s == QString::fromUtf8("não") || s == QLatin1String("nao") || s == QLatin1String("0") ||
        s == QLatin1String("no"))
        return false;
    return std::nullopt;
}

// Takes comma or point as the decimal mark but no thousands separators: 12,5 gives 12.5, while
// 1.234,56 becomes 1.234.56 and is refused.
std::optional<double> parseDouble(const QString &text) {
    QString s = text.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// A text that parses as a GUID differs from the canonical braced upper-case form only in the case of its
// letters; most are canonical already and are kept as they are.
QString canonicalGuid(const QString &valid) {
    for (const QChar c : valid)
        if (c >= u'a' && c <= u'f') return valid.toUpper();
    return valid;
}

// A Date keeps whole days, so 45000.75 becomes 45000; the other types keep the time of day in the
// fraction.
double dayValue(FieldType type, double v) {
    return type == FieldType::Date ? std::floor(v) : v;
}

} // namespace

QVariant fromInt64(const Target &t, std::int64_t v) {
    const FieldType type = t.column.type;
    if (isIntegerType(type)) return checkedInt(t, v);
    switch (type) {
    case FieldType::Number:
        return QVariant(qlonglong(v));
    case FieldType::Money:
        // A whole number means whole units of money, so 5 is stored as the raw count 50000.
        return fromCurrency(t, Currency::fromInt(v));
    case FieldType::Double:
        return QVariant(double(v));
    case FieldType::DateTime:
    case FieldType::Date:
        return QVariant(double(v));
    case FieldType::Bool:
        // Only 0 and 1 have a boolean meaning here; another number is an error and is not taken as
        // true.
        if (v == 0 || v == 1) return QVariant(v == 1);
        mismatch(t, QString::number(v));
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::WideMemo:
        return QVariant(cut(t, QString::number(v)));
    default:
        mismatch(t, QStringLiteral("inteiro"));
    }
}

QVariant fromDouble(const Target &t, double v) {
    const FieldType type = t.column.type;
    if (isIntegerType(type)) return checkedInt(t, roundToInt64(t, v));
    switch (type) {
    case FieldType::Money:
        // CurrencyError knows nothing of the column, so it is replaced by an error that names the
        // field.
        try {
            return QVariant(qlonglong(Currency::fromDouble(v).raw()));
        } catch (const CurrencyError &) {
            invalidText(t, QString::number(v));
        }
    case FieldType::Double:
    case FieldType::Number:
        // NaN is neither less nor greater than another number, so compare would report it as equal
        // to all of them.
        if (std::isnan(v)) invalidText(t, QStringLiteral("NaN"));
        return QVariant(v);
    case FieldType::DateTime:
    case FieldType::Date:
        return QVariant(dayValue(type, v));
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::WideMemo:
        // Seventeen significant digits are enough to get the same double back from the text.
        return QVariant(cut(t, QString::number(v, 'g', 17)));
    default:
        mismatch(t, QStringLiteral("número"));
    }
}

QVariant fromCurrency(const Target &t, Currency v) {
    const FieldType type = t.column.type;
    switch (type) {
    case FieldType::Money:
    case FieldType::Number:
        // A Number receives the raw count as well, which is how toCurrency reads it back.
        return QVariant(qlonglong(v.raw()));
    case FieldType::Double:
        return QVariant(v.toDouble());
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::WideMemo:
        return QVariant(cut(t, v.toString()));
    default:
        // Integer columns receive the amount rounded to whole units, not the raw count: 2.50 is
        // stored as 3.
        if (isIntegerType(type)) return checkedInt(t, roundToInt64(t, v.toDouble()));
        mismatch(t, QStringLiteral("moeda"));
    }
}

// The words written to text columns are among those parseBool accepts, so toBool can read them
// back.
QVariant fromBool(const Target &t, bool v) {
    const FieldType type = t.column.type;
    if (type == FieldType::Bool) return QVariant(v);
    if (isIntegerType(type) || type == FieldType::Number) return QVariant(qlonglong(v ? 1 : 0));
    if (isTextType(type)) return QVariant(cut(t, v ? QStringLiteral("True") : QStringLiteral("False")));
    mismatch(t, QStringLiteral("lógico"));
}

QVariant fromDateTime(const Target &t, DateTime v) {
    const FieldType type = t.column.type;
    if (isDateType(type) || type == FieldType::Double || type == FieldType::Number)
        return QVariant(dayValue(type, v.value()));
    if (isTextType(type)) return QVariant(cut(t, v.format(QStringLiteral("dd/mm/yyyy hh:nn:ss"))));
    mismatch(t, QStringLiteral("data e hora"));
}

QVariant fromGuid(const Target &t, const Guid &v) {
    const FieldType type = t.column.type;
    if (type == FieldType::Guid || isTextType(type)) return QVariant(cut(t, v.toString()));
    // A blob takes the GUID's bytes instead of its text, and toGuid reads them back with
    // fromBytes.
    if (type == FieldType::Blob) return QVariant(v.toBytes());
    mismatch(t, QStringLiteral("GUID"));
}

// Text columns keep the text as it is, spaces included, while most other types trim it before
// parsing. Input that does not parse throws an error quoting the text as given.
QVariant fromString(const Target &t, const QString &v) {
    const FieldType type = t.column.type;
    if (isTextType(type)) return QVariant(cut(t, v));
    if (isIntegerType(type)) {
        bool ok = false;
        // Whole numbers only: 12,5 is refused here, whereas fromDouble would round 12.5 to 13.
        const qlonglong n = v.trimmed().toLongLong(&ok);
        if (!ok) invalidText(t, v);
        return checkedInt(t, n);
    }
    switch (type) {
    case FieldType::Guid: {
        // An empty text clears a GUID column, since there is no GUID to parse.
        if (v.isEmpty()) return QVariant();
        const QString text = v.trimmed();
        if (!Guid::tryParse(text)) invalidText(t, v);
        return QVariant(canonicalGuid(text));
    }
    case FieldType::Money: {
        // The text is an amount of money and not the raw count, unlike what EditableResult accepts
        // for a typed cell.
        const std::optional<Currency> c = Currency::tryFromString(v.trimmed());
        if (!c) invalidText(t, v);
        return QVariant(qlonglong(c->raw()));
    }
    case FieldType::Double:
    case FieldType::Number: {
        const std::optional<double> d = parseDouble(v);
        if (!d) invalidText(t, v);
        return QVariant(*d);
    }
    case FieldType::Bool: {
        const std::optional<bool> b = parseBool(v);
        if (!b) invalidText(t, v);
        return QVariant(*b);
    }
    case FieldType::Blob:
        return QVariant(v.toUtf8());
    default:
        mismatch(t, QStringLiteral("texto"));
    }
}

QVariant fromBytes(const Target &t, const QByteArray &v) {
    const FieldType type = t.column.type;
    if (type == FieldType::Blob) return QVariant(v);
    // Memo columns take the bytes as UTF-8 text; the sized text types refuse them.
    if (type == FieldType::Memo || type == FieldType::WideMemo) return QVariant(QString::fromUtf8(v));
    mismatch(t, QStringLiteral("binário"));
}

// Dispatches on the kind the Variant holds, and the function called then checks it against the
// column type. Empty and Null both become Null.
QVariant fromVariant(const Target &t, const Variant &v) {
    switch (v.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        return QVariant();
    case Variant::Kind::Integer:
    case Variant::Kind::Int64:
        return fromInt64(t, v.toInt64());
    case Variant::Kind::Double:
        return fromDouble(t, v.toDouble());
    case Variant::Kind::Currency:
        return fromCurrency(t, v.toCurrency());
    case Variant::Kind::Date:
        return fromDateTime(t, v.toDateTime());
    case Variant::Kind::String:
        return fromString(t, v.toString());
    case Variant::Kind::Boolean:
        return fromBool(t, v.toBool());
    }
    return QVariant();
}

// Builds a key value without the range check and the cutting that fromVariant applies. A text
// longer than the column therefore stays whole and does not turn into a different, shorter key.
QVariant keyFromVariant(const Target &t, const Variant &v) {
    const FieldType type = t.column.type;
    if (isIntegerType(type) && (v.kind() == Variant::Kind::Integer || v.kind() == Variant::Kind::Int64)) {
        std::int64_t n = v.toInt64();
        // A negative number for an unsigned column is taken as the same bits read unsigned,
        // limited to the column's width: -1 becomes 4294967295 for UInt32 and 255 for UInt8.
        if (isUnsigned(type) && n < 0) n = std::int64_t(std::uint64_t(n) & std::uint64_t(maxValue(type)));
        return QVariant(qlonglong(n));
    }
    if (isTextType(type) && v.kind() == Variant::Kind::String) return QVariant(v.toString());
    return fromVariant(t, v);
}

// Brings a value read from the database to canonical form, so later code need not know the
// backend: a boolean held as 0 or 1 becomes a bool, and a narrower integer becomes a qlonglong.
// Values already of the right type are passed on without conversion.
QVariant fromStorage(FieldType type, const QVariant &stored) {
    if (isNull(stored)) return QVariant();
    switch (type) {
    case FieldType::Bool:
        return QVariant(stored.toBool());
    case FieldType::Money:
        return QVariant(stored.toLongLong());
    case FieldType::Double:
    case FieldType::DateTime:
    case FieldType::Date:
        return QVariant(stored.toDouble());
    case FieldType::Guid:
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::WideMemo:
        return stored.typeId() == QMetaType::QString ? stored : QVariant(stored.toString());
    case FieldType::Blob:
        return QVariant(stored.toByteArray());
    case FieldType::Number:
        // The query does not know this column's type, so the value keeps the type it arrived with.
        // That is why the readers below look at typeId for a Number.
        return stored;
    default:
        return stored.typeId() == QMetaType::LongLong ? stored : QVariant(stored.toLongLong());
    }
}

std::int64_t toInt64(const Target &t, const QVariant &v) {
    // The type is checked before Null, so reading a GUID or blob as an integer fails even when the
    // row holds no value. The number, currency, boolean, date, GUID and bytes readers keep the
    // same order.
    if (t.column.type == FieldType::Guid || t.column.type == FieldType::Blob)
        cannotRead(t, QStringLiteral("inteiro"));
    if (isNull(v)) return 0;
    const FieldType type = t.column.type;
    if (isIntegerType(type)) return v.toLongLong();
    switch (type) {
    case FieldType::Money:
        return roundToInt64(t, Currency::fromRaw(v.toLongLong()).toDouble());
    case FieldType::Bool:
        return v.toBool() ? 1 : 0;
    case FieldType::Double:
    case FieldType::DateTime:
    case FieldType::Date:
        return roundToInt64(t, v.toDouble());
    case FieldType::Number:
        if (v.typeId() == QMetaType::Double) return roundToInt64(t, v.toDouble());
        if (v.typeId() == QMetaType::QString) {
            const std::optional<double> d = parseDouble(v.toString());
            if (!d) invalidText(t, v.toString());
            return roundToInt64(t, *d);
        }
        return v.toLongLong();
    default:
        if (isTextType(type)) {
            bool ok = false;
            const qlonglong n = v.toString().trimmed().toLongLong(&ok);
            if (!ok) invalidText(t, v.toString());
            return n;
        }
        cannotRead(t, QStringLiteral("inteiro"));
    }
}

// Needed because UInt32, AutoInc and Int64 columns can hold more than an int: 3000000000 is a
// valid UInt32 but throws here.
int toInt(const Target &t, const QVariant &v) {
    const std::int64_t n = toInt64(t, v);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw Error(QStringLiteral("Valor %1 do campo %2 não cabe em um inteiro de 32 bits")
                        .arg(n)
                        .arg(fieldName(t)));
    return int(n);
}

double toDouble(const Target &t, const QVariant &v) {
    if (t.column.type == FieldType::Guid || t.column.type == FieldType::Blob)
        cannotRead(t, QStringLiteral("número"));
    if (isNull(v)) return 0.0;
    const FieldType type = t.column.type;
    if (isIntegerType(type)) return double(v.toLongLong());
    switch (type) {
    case FieldType::Money:
        return Currency::fromRaw(v.toLongLong()).toDouble();
    case FieldType::Double:
    case FieldType::DateTime:
    case FieldType::Date:
        return v.toDouble();
    case FieldType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case FieldType::Number:
        if (v.typeId() == QMetaType::QString) {
            const std::optional<double> d = parseDouble(v.toString());
            if (!d) invalidText(t, v.toString());
            return *d;
        }
        return v.toDouble();
    default:
        if (isTextType(type)) {
            const std::optional<double> d = parseDouble(v.toString());
            if (!d) invalidText(t, v.toString());
            return *d;
        }
        cannotRead(t, QStringLiteral("número"));
    }
}

// Integers and doubles count as whole units and money as the raw count. Booleans, dates, GUIDs and
// blobs have no reading as an amount and throw, even when Null.
Currency toCurrency(const Target &t, const QVariant &v) {
    const FieldType k = t.column.type;
    if (k == FieldType::Guid || k == FieldType::Blob || k == FieldType::Bool || isDateType(k))
        cannotRead(t, QStringLiteral("moeda"));
    if (isNull(v)) return Currency();
    const FieldType type = t.column.type;
    if (isIntegerType(type)) return Currency::fromInt(v.toLongLong());
    switch (type) {
    case FieldType::Money:
        return Currency::fromRaw(v.toLongLong());
    case FieldType::Double:
        return Currency::fromDouble(v.toDouble());
    case FieldType::Number:
        // Query results carry money in its stored form, the raw count.
        if (v.typeId() == QMetaType::QString) {
            // A text of digits is the raw count, so "12500" gives 1.25. If it has a decimal part
            // it is parsed as a double and rounded to a whole raw count.
            bool ok = false;
            const qlonglong raw = v.toString().toLongLong(&ok);
            if (ok) return Currency::fromRaw(raw);
            const std::optional<double> d = parseDouble(v.toString());
            if (!d) invalidText(t, v.toString());
            return Currency::fromRaw(roundToInt64(t, *d));
        }
        if (v.typeId() == QMetaType::Double) return Currency::fromRaw(roundToInt64(t, v.toDouble()));
        return Currency::fromRaw(v.toLongLong());
    default:
        if (isTextType(type)) {
            // In a text column the content is an amount written out, so it is parsed as currency
            // and not as a raw count.
            const std::optional<Currency> c = Currency::tryFromString(v.toString().trimmed());
            if (!c) invalidText(t, v.toString());
            return *c;
        }
        cannotRead(t, QStringLiteral("moeda"));
    }
}

bool toBool(const Target &t, const QVariant &v) {
    const FieldType k = t.column.type;
    if (!(k == FieldType::Bool || isIntegerType(k) || k == FieldType::Number || isTextType(k)))
        cannotRead(t, QStringLiteral("lógico"));
    if (isNull(v)) return false;
    const FieldType type = t.column.type;
    if (type == FieldType::Bool) return v.toBool();
    if (isIntegerType(type) || type == FieldType::Number) return v.toLongLong() != 0;
    if (isTextType(type)) {
        // Texts must be one of the words parseBool knows. "2" throws, although an integer column
        // holding 2 reads as true.
        const std::optional<bool> b = parseBool(v.toString());
        if (!b) invalidText(t, v.toString());
        return *b;
    }
    cannotRead(t, QStringLiteral("lógico"));
}

DateTime toDateTime(const Target &t, const QVariant &v) {
    const FieldType k = t.column.type;
    if (!(isDateType(k) || k == FieldType::Double || k == FieldType::Number))
        cannotRead(t, QStringLiteral("data e hora"));
    if (isNull(v)) return DateTime();
    const FieldType type = t.column.type;
    if (isDateType(type) || type == FieldType::Double || type == FieldType::Number)
        return DateTime(v.toDouble());
    cannotRead(t, QStringLiteral("data e hora"));
}

Guid toGuid(const Target &t, const QVariant &v) {
    const FieldType k = t.column.type;
    if (!(k == FieldType::Guid || k == FieldType::Blob || isTextType(k)))
        cannotRead(t, QStringLiteral("GUID"));
    if (isNull(v)) return Guid::empty();
    const FieldType type = t.column.type;
    if (type == FieldType::Blob) return Guid::fromBytes(v.toByteArray());
    if (type == FieldType::Guid || isTextType(type)) {
        const QString s = v.toString();
        // An empty text means the empty GUID, as Null does; other text that does not parse throws.
        if (s.isEmpty()) return Guid::empty();
        const std::optional<Guid> g = Guid::tryParse(s);
        if (!g) invalidText(t, s);
        return *g;
    }
    cannotRead(t, QStringLiteral("GUID"));
}

// Gives the text form for display. Null becomes an empty string, so callers that must tell it from
// an empty text have to test for Null first.
QString toString(const Target &t, const QVariant &v) {
    if (isNull(v)) return QString();
    const FieldType type = t.column.type;
    if (isIntegerType(type)) return QString::number(v.toLongLong());
    switch (type) {
    case FieldType::Money:
        return Currency::fromRaw(v.toLongLong()).toString();
    case FieldType::Double:
        // Fifteen digits hide binary rounding noise: 0.1 reads as 0.1, where the seventeen used by
        // fromDouble would give 0.10000000000000001.
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::DateTime:
        return DateTime(v.toDouble()).format(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    case FieldType::Date:
        return DateTime(v.toDouble()).format(QStringLiteral("dd/mm/yyyy"));
    case FieldType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

QByteArray toBytes(const Target &t, const QVariant &v) {
    const FieldType k = t.column.type;
    if (!(k == FieldType::Blob || k == FieldType::Guid || isTextType(k)))
        cannotRead(t, QStringLiteral("binário"));
    if (isNull(v)) return QByteArray();
    const FieldType type = t.column.type;
    if (type == FieldType::Blob) return v.toByteArray();
    // A GUID is returned as the UTF-8 bytes of its braced text, not as the binary form that
    // fromGuid puts in a blob.
    if (isTextType(type) || type == FieldType::Guid) return v.toString().toUtf8();
    cannotRead(t, QStringLiteral("binário"));
}

// Null is tested first here, so a Null gives a null Variant for whatever column type, blobs
// included; a blob with a value throws.
Variant toVariant(const Target &t, const QVariant &v) {
    if (isNull(v)) return Variant::null();
    const FieldType type = t.column.type;
    if (isIntegerType(type)) {
        const qlonglong n = v.toLongLong();
        // Integers use the int form when they fit and the 64-bit form otherwise, so the resulting
        // kind depends on the value and not on the column's width.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return Variant(int(n));
        return Variant(std::int64_t(n));
    }
    switch (type) {
    case FieldType::Money:
        return Variant(Currency::fromRaw(v.toLongLong()));
    case FieldType::Double:
        return Variant(v.toDouble());
    case FieldType::DateTime:
    case FieldType::Date:
        return Variant(DateTime(v.toDouble()));
    case FieldType::Bool:
        return Variant(v.toBool());
    case FieldType::Number:
        if (v.typeId() == QMetaType::Double) return Variant(v.toDouble());
        if (v.typeId() == QMetaType::QString) return Variant(v.toString());
        return Variant(std::int64_t(v.toLongLong()));
    case FieldType::Blob:
        cannotRead(t, QStringLiteral("variante"));
    default:
        return Variant(v.toString());
    }
}

// Returns -1, 0 or 1. Null equals Null and sorts before other values. The type of the first value
// decides how both are read, so the two should come from columns of the same type.
int compare(const QVariant &a, const QVariant &b) {
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    switch (a.typeId()) {
    case QMetaType::LongLong: {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::Bool:
        return int(a.toBool()) - int(b.toBool());
    case QMetaType::QByteArray: {
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default: {
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

// An empty function sends the report back to qInfo. Columns already reported stay in the set, so a
// new reporter does not hear of them again.
void setTextCutReporter(std::function<void(const QString &)> report) {
    std::lock_guard lock(cutMutex);
    cutReporter = std::move(report);
}

} // namespace qz::db::value
