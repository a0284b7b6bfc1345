#pragma once
// The categories of the categorised log and its category text: a comma list of names, each "+" (included, the
// default) or "-" (excluded), such as "+lcAll,-lcTrace" or "[lcInfo, -lcDebug]".
#include <cstdint>
#include <initializer_list>
#include <optional>

#include <QString>
#include <QStringList>

enum TLogCategory : int {
    lcNone,
    lcAll,
    lcExcept,
    lcInfo,
    lcTrace,
    lcMsgs,
    lcDebug,
    lcDBReplication,
    lcDBIntegrity,
    lcSeguranca,
    lcNivel1,
    lcNivel2,
    lcNivel3,
    lcFrm2Xlate,
    lcXlateDetail,
    lcXNoSuppor,
    lcXNoTrnslt,
    lcXlate,
    lcHTTP_req,
};
constexpr int LogCategoryCount = lcHTTP_req + 1;

// The name in settings ("lcInfo") and the short name in lines ("Info").
QString LogCategoryName(TLogCategory c);
QString LogCategoryShortName(TLogCategory c);
// Without case; none for an unknown name.
std::optional<TLogCategory> LogCategoryFromName(const QString &name);

class TLogCategories {
public:
    constexpr TLogCategories() = default;
    constexpr TLogCategories(TLogCategory c) : m_bits(bit(c)) {}
    constexpr TLogCategories(std::initializer_list<TLogCategory> list) {
        for (TLogCategory c : list)
            m_bits |= bit(c);
    }

    constexpr bool contains(TLogCategory c) const { return (m_bits & bit(c)) != 0; }
    constexpr bool intersects(TLogCategories o) const { return (m_bits & o.m_bits) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr void add(TLogCategory c) { m_bits |= bit(c); }
    constexpr void remove(TLogCategory c) { m_bits &= ~bit(c); }
    // The category of the lowest set bit; none when empty.
    std::optional<TLogCategory> lowest() const;
    // The names of the set categories in bit order.
    QStringList names() const;
    constexpr bool operator==(const TLogCategories &) const = default;

private:
    static constexpr std::uint32_t bit(TLogCategory c) { return std::uint32_t(1) << int(c); }
    std::uint32_t m_bits = 0;
};

// A category text read against the custom categories known at that moment.
struct TLogCategorySelection {
    TLogCategories included;
    TLogCategories excluded;
    QStringList customIncluded;
    QStringList customExcluded;
    // The signed, trimmed items joined by ",".
    QString normalized;

    static TLogCategorySelection Parse(const QString &text, const QStringList &customCategories);

    // A line passes when it meets the included categories and none of the excluded, or lcAll is included.
    bool Passes(TLogCategories categories) const;
    // A line of custom categories passes when one of them is included (or lcAll is) and not excluded.
    bool PassesCustom(const QStringList &categories) const;
};
