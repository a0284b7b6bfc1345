/*
 * Holds cash-session IDs as inclusive ranges and writes them as an SQL condition. AddRange places
 * each range by its start and does not join neighbours; Merge does that as a separate step, which
 * shortens the condition. RemoveCX shrinks, splits or drops a range. SQL checks the field name and
 * then joins the text each range produces.
 */
#include "objects/qzCaixas.h"

#include <algorithm>
#include <stdexcept>

#include <QStringList>

namespace {

// The condition goes into SQL text as it stands, so the name is held to what a column name can be.
void ChecaCampo(const QString &Campo) {
    // all_of is true for an empty text, so emptiness is tested on its own. The ranges are plain
    // ASCII, so accented letters, spaces and quotes are refused.
    const bool ok = !Campo.isEmpty() && std::all_of(Campo.begin(), Campo.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'_' || c == u'.';
    });
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("Nome de campo inválido para a faixa de caixas: \"%1\"").arg(Campo).toStdString());
}

} // namespace

TqzCXRange::TqzCXRange(std::uint32_t aInicio, std::uint32_t aFim)
    : rInicio(std::min(aInicio, aFim)), rFim(std::max(aInicio, aFim)) {}

bool TqzCXRange::Merge(const TqzCXRange &B) {
    // The sum is done in 64 bits so that an end of 4294967295 does not wrap to 0 and match a range
    // starting at 0. 1..5 takes 6..9 and becomes 1..9; 1..5 and 7..9 stay apart.
    if (std::uint64_t(B.rInicio) != std::uint64_t(rFim) + 1) return false;
    rFim = B.rFim;
    return true;
}

QString TqzCXRange::SQL(const QString &Campo) const {
    ChecaCampo(Campo);
    if (Unico()) return QStringLiteral("(%1=%2)").arg(Campo).arg(rInicio);
    return QStringLiteral("((%1>=%2) and (%1<=%3))").arg(Campo).arg(rInicio).arg(rFim);
}

void TqzCXRange::Assign(const TqzCXRange &Outro) {
    rInicio = Outro.rInicio;
    rFim = Outro.rFim;
}

void TqzCaixas::AddRange(std::uint32_t aInicio, std::uint32_t aFim) {
    auto r = std::make_unique<TqzCXRange>(aInicio, aFim);
    const auto pos = std::find_if(FRanges.begin(), FRanges.end(),
                                  [&](const std::unique_ptr<TqzCXRange> &x) { return r->Smaller(*x); });
    FRanges.insert(pos, std::move(r));
}

void TqzCaixas::Merge() {
    std::size_t i = 0;
    while (i + 1 < FRanges.size()) {
        // After a join i stays put, so the grown range is compared with its new neighbour: 1..2,
        // 3..4, 5..5 ends as 1..5.
        if (FRanges[i]->Merge(*FRanges[i + 1]))
            FRanges.erase(FRanges.begin() + std::ptrdiff_t(i + 1));
        else
            ++i;
    }
}

void TqzCaixas::RemoveCX(std::uint32_t ID) {
    const auto it = std::find_if(FRanges.begin(), FRanges.end(),
                                 [ID](const std::unique_ptr<TqzCXRange> &r) { return r->InRange(ID); });
    if (it == FRanges.end()) return;
    TqzCXRange &r = **it;
    if (r.Unico()) {
        FRanges.erase(it);
    } else if (ID == r.rInicio) {
        // A single-ID range was handled above, so this one spans at least two IDs and moving an
        // end by one cannot cross the other.
        ++r.rInicio;
    } else if (ID == r.rFim) {
        --r.rFim;
    } else {
        // The old end is kept before the range is cut, since the second half needs it. Taking 5
        // out of 1..9 leaves 1..4 and adds 6..9.
        const std::uint32_t fim = r.rFim;
        r.rFim = ID - 1;
        AddRange(ID + 1, fim);
    }
}

std::uint32_t TqzCaixas::CaixaMin() const {
    return FRanges.empty() ? 0 : FRanges.front()->rInicio;
}

std::uint32_t TqzCaixas::CaixaMax() const {
    return FRanges.empty() ? 0 : FRanges.back()->rFim;
}

QString TqzCaixas::SQL(const QString &Campo) const {
    // Checked here as well as in each range, so a bad name is refused even when there are no
    // ranges.
    ChecaCampo(Campo);
    QStringList partes;
    for (const auto &r : FRanges)
        partes << r->SQL(Campo);
    const QString s = partes.join(QStringLiteral(" or "));
    // The outer parentheses keep the "or" chain together when the caller joins it to other
    // conditions with "and".
    return FRanges.size() > 1 ? u'(' + s + u')' : s;
}

void TqzCaixas::StartNewRange(std::uint32_t aInicio, std::uint32_t aFim) {
    Clear();
    if (aInicio != 0) AddRange(aInicio, aFim);
}

void TqzCaixas::Assign(const TqzCaixas &Outro) {
    // Without this, Clear would empty the source before it is copied.
    if (&Outro == this) return;
    Clear();
    DataI = Outro.DataI;
    DataF = Outro.DataF;
    // The source order is already the list order, so appending keeps it; each range is a new
    // object, shared with nobody.
    for (const auto &r : Outro.FRanges)
        FRanges.push_back(std::make_unique<TqzCXRange>(r->rInicio, r->rFim));
}
