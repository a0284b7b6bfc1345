/*
 * Holds the category names and decides which lines a selection lets through. Parse turns a text
 * such as +lcDebug,-lcTrace into included and excluded sets, with custom names in lists of their
 * own, and Passes and PassesCustom judge a line by them. Conversions between names and categories
 * go through one table.
 */
#include "base/LogCategories.h"

#include <array>

namespace {

struct Names {
    const char16_t *name;
    const char16_t *shortName;
};

// Indexed by the category's value, so the order must follow the enum; LogCategoryFromName casts
// the index straight back.
constexpr std::array<Names, LogCategoryCount> Table = {{
    {u"lcNone", u"None"},
    {u"lcAll", u"All"},
    {u"lcExcept", u"Except"},
    {u"lcInfo", u"Info"},
    {u"lcTrace", u"Trace"},
    {u"lcMsgs", u"Messages"},
    {u"lcDebug", u"Debug"},
    {u"lcDBReplication", u"DBReplication"},
    {u"lcDBIntegrity", u"DBIntegrity"},
    {u"lcSeguranca", u"Segurança"},
    {u"lcNivel1", u"Nivel1"},
    {u"lcNivel2", u"Nivel2"},
    {u"lcNivel3", u"Nivel3"},
    {u"lcFrm2Xlate", u"Frm2Xlate"},
    {u"lcXlateDetail", u"XlateDetail"},
    {u"lcXNoSuppor", u"XNoSuppor"},
    {u"lcXNoTrnslt", u"XNoTrnslt"},
    {u"lcXlate", u"lcXlate"},
    {u"lcHTTP_req", u"HTTP_req"},
}};

bool containsName(const QStringList &list, const QString &name) {
    return list.contains(name, Qt::CaseInsensitive);
}

} // namespace

QString LogCategoryName(TLogCategory c) {
    return QString::fromUtf16(Table.at(size_t(c)).name);
}

QString LogCategoryShortName(TLogCategory c) {
    return QString::fromUtf16(Table.at(size_t(c)).shortName);
}

std::optional<TLogCategory> LogCategoryFromName(const QString &name) {
    for (int i = 0; i < LogCategoryCount; ++i)
        if (name.compare(QString::fromUtf16(Table[size_t(i)].name), Qt::CaseInsensitive) == 0)
            return TLogCategory(i);
    return std::nullopt;
}

std::optional<TLogCategory> TLogCategories::lowest() const {
    for (int i = 0; i < LogCategoryCount; ++i)
        if (contains(TLogCategory(i))) return TLogCategory(i);
    return std::nullopt;
}

QStringList TLogCategories::names() const {
    QStringList result;
    for (int i = 0; i < LogCategoryCount; ++i)
        if (contains(TLogCategory(i))) result << LogCategoryName(TLogCategory(i));
    return result;
}

TLogCategorySelection TLogCategorySelection::Parse(const QString &text, const QStringList &customCategories) {
    TLogCategorySelection s;
    QString t = text.trimmed();
    // No choice means lcExcept; the step after the loop adds lcInfo.
    if (t.isEmpty() || t == QLatin1String("[]")) t = QStringLiteral("lcExcept");
    if (t.startsWith(u'[')) t.remove(0, 1);
    if (t.endsWith(u']')) t.chop(1);

    QStringList items;
    for (QString item : t.split(u',')) {
        item = item.trimmed();
        if (item.isEmpty()) continue;
        if (!item.startsWith(u'-') && !item.startsWith(u'+')) item.prepend(u'+');
        items << item;
        const bool exclude = item.startsWith(u'-');
        const QString name = item.mid(1).trimmed();
        // Built-in names are tried before custom ones. An item that is neither stays in the
        // normalized text but selects nothing.
        if (const auto c = LogCategoryFromName(name)) {
            // lcAll includes everything whatever its sign.
            if (*c == lcAll || !exclude)
                s.included.add(*c);
            else
                s.excluded.add(*c);
        } else if (containsName(customCategories, name)) {
            QStringList &list = exclude ? s.customExcluded : s.customIncluded;
            if (!containsName(list, name)) list << name;
        }
    }
    // Without lcAll these two are included even after -lcInfo; lcInfo then stands in both sets,
    // and Passes lets the exclusion win.
    if (!s.included.contains(lcAll)) {
        s.included.add(lcExcept);
        s.included.add(lcInfo);
    }
    s.normalized = items.join(u',');
    return s;
}

// With lcAll the exclusions have no say. Otherwise one excluded category blocks the line: with
// lcDebug included and lcTrace excluded, a line of both fails.
bool TLogCategorySelection::Passes(TLogCategories categories) const {
    if (included.contains(lcAll)) return true;
    return categories.intersects(included) && !categories.intersects(excluded);
}

// One accepted name is enough, and an excluded one does not block the others: with vendas included
// and caixa excluded, a line of both passes. Unlike in Passes, exclusions hold even under lcAll.
bool TLogCategorySelection::PassesCustom(const QStringList &categories) const {
    const bool all = included.contains(lcAll);
    for (const QString &c : categories)
        if ((all || containsName(customIncluded, c)) && !containsName(customExcluded, c)) return true;
    return false;
}
