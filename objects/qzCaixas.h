#pragma once
// A set of cash-session IDs kept as sorted ranges, with the period it stands for, that turns into the
// condition selecting those sessions' rows. The condition is made of the range numbers and the caller's field
// name only, never of outside text.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/core/DateTime.h"

class TqzCXRange {
public:
    // The two ends in ascending order.
    TqzCXRange(std::uint32_t aInicio, std::uint32_t aFim);

    bool InRange(std::uint32_t ID) const { return rInicio <= ID && ID <= rFim; }
    bool Unico() const { return rInicio == rFim; }
    bool Smaller(const TqzCXRange &Outro) const { return rInicio < Outro.rInicio; }
    // True when B starts right after this range ends: this range then takes B's end, and the caller frees B.
    bool Merge(const TqzCXRange &B);
    // "(F=N)" for a single ID, "((F>=A) and (F<=B))" for a span.
    QString SQL(const QString &Campo) const;
    void Assign(const TqzCXRange &Outro);

    std::uint32_t rInicio = 0;
    std::uint32_t rFim = 0;
};

class TqzCaixas {
public:
    TqzCaixas() = default;
    TqzCaixas(const TqzCaixas &) = delete;
    TqzCaixas &operator=(const TqzCaixas &) = delete;

    void Clear() { FRanges.clear(); }
    int Count() const { return int(FRanges.size()); }
    // An index outside the list throws std::out_of_range.
    TqzCXRange &GetRange(int I) const { return *FRanges.at(std::size_t(I)); }

    void AddCaixa(std::uint32_t ID) { AddRange(ID, ID); }
    // Goes before the first range that starts after it, so ranges with the same start keep the order of
    // adding.
    void AddRange(std::uint32_t aInicio, std::uint32_t aFim);
    // Joins each range with the ones that follow on without a gap.
    void Merge();
    // Takes the ID out of the first range that holds it; an ID no range holds changes nothing.
    void RemoveCX(std::uint32_t ID);
    // 0 when there are no ranges.
    std::uint32_t CaixaMin() const;
    std::uint32_t CaixaMax() const;
    // The ranges' conditions joined by " or " (in parentheses when more than one); empty without ranges. The
    // field name must be a plain column name (letters, digits, "_", "."), else std::invalid_argument.
    QString SQL(const QString &Campo) const;
    // Clears and, unless aInicio is 0, adds aInicio..aFim.
    void StartNewRange(std::uint32_t aInicio, std::uint32_t aFim);
    void Assign(const TqzCaixas &Outro);

    qz::DateTime DataI;
    qz::DateTime DataF;

private:
    std::vector<std::unique_ptr<TqzCXRange>> FRanges;
};
