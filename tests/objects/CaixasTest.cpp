/*
 * Checks a list of session ID ranges: how it is kept sorted, merged, split and copied, and how it
 * turns into an SQL condition. Adding places a range by its start but leaves neighbours apart;
 * Merge is a separate step that joins them. Most tests compare the whole list as one text made by
 * Faixas, so order and count are checked together.
 */
#include <gtest/gtest.h>

#include "objects/qzCaixas.h"

namespace {

// "a..b c..d" of the ranges in order.
std::string Faixas(const TqzCaixas &c) {
    std::string out;
    for (int i = 0; i < c.Count(); ++i) {
        if (i) out += ' ';
        out += std::to_string(c.GetRange(i).rInicio) + ".." + std::to_string(c.GetRange(i).rFim);
    }
    return out;
}

// Empties the list, adds the sessions one at a time and merges once at the end, so the ranges
// depend on the IDs and not on their order.
TqzCaixas &Sessoes(TqzCaixas &c, std::initializer_list<std::uint32_t> ids) {
    c.Clear();
    for (const std::uint32_t id : ids)
        c.AddCaixa(id);
    c.Merge();
    return c;
}

} // namespace

TEST(Caixas, ChosenSessionsBecomeSortedRangesAndTheirCondition) {
    TqzCaixas c;
    Sessoes(c, {3, 1, 2, 7, 8});
    EXPECT_EQ(Faixas(c), "1..3 7..8");
    EXPECT_EQ(c.SQL(QStringLiteral("Caixa")),
              QStringLiteral("(((Caixa>=1) and (Caixa<=3)) or ((Caixa>=7) and (Caixa<=8)))"));
    EXPECT_EQ(c.CaixaMin(), 1u);
    EXPECT_EQ(c.CaixaMax(), 8u);

    Sessoes(c, {12});
    // A range of one session becomes a plain equality instead of a pair of bounds.
    EXPECT_EQ(c.SQL(QStringLiteral("Caixa")), QStringLiteral("(Caixa=12)"));
    c.Clear();
    // An empty list gives no condition at all, and 0 for both ends.
    EXPECT_EQ(c.SQL(QStringLiteral("Caixa")), QString());
    EXPECT_EQ(c.CaixaMin(), 0u);
    EXPECT_EQ(c.CaixaMax(), 0u);
}

TEST(Caixas, RangesMergeOnlyWithoutAGap) {
    // Bounds given in reverse are swapped, so rInicio is not above rFim.
    const TqzCXRange invertida(9, 4);
    EXPECT_EQ(invertida.rInicio, 4u);
    EXPECT_EQ(invertida.rFim, 9u);

    TqzCaixas c;
    c.AddRange(5, 6);
    c.AddRange(1, 3);
    c.Merge();
    // Session 4 is missing, so the ranges stay apart; adding 4..4 closes the gap and the three
    // become 1..6.
    EXPECT_EQ(Faixas(c), "1..3 5..6");
    c.AddRange(4, 4);
    c.Merge();
    EXPECT_EQ(Faixas(c), "1..6");

    // The top of the ID range does not wrap round to a following range that starts at 0.
    TqzCXRange topo(4294967290u, 4294967295u);
    // In 32 bits, 4294967295 + 1 is 0, so a test of end plus one against the next start would
    // wrongly join these two.
    EXPECT_FALSE(topo.Merge(TqzCXRange(0, 3)));
    EXPECT_EQ(topo.rFim, 4294967295u);
}

TEST(Caixas, RangesWithTheSameStartKeepTheOrderOfAdding) {
    TqzCaixas c;
    c.AddRange(5, 9);
    c.AddRange(5, 6);
    c.AddRange(2, 2);
    // The later 5..6 goes after the equal start 5..9, and 2..2 moves to the front.
    EXPECT_EQ(Faixas(c), "2..2 5..9 5..6");
}

TEST(Caixas, RemovingASessionSplitsShrinksOrDropsItsRange) {
    // The rows take an ID from the middle, from a range of one, from either end and from outside;
    // an ID outside changes nothing.
    const struct {
        std::uint32_t inicio, fim, remove;
        const char *fica;
    } casos[] = {
        {1, 9, 5, "1..4 6..9"}, {5, 5, 5, ""},      {1, 9, 1, "2..9"},
        {1, 9, 9, "1..8"},      {1, 9, 12, "1..9"}, {1, 2, 2, "1..1"},
    };
    for (const auto &k : casos) {
        TqzCaixas c;
        c.AddRange(k.inicio, k.fim);
        c.RemoveCX(k.remove);
        EXPECT_EQ(Faixas(c), k.fica) << k.inicio << ".." << k.fim << " - " << k.remove;
    }
    // Only the first range that holds the ID loses it; the split part lands in order.
    TqzCaixas c;
    c.AddRange(1, 9);
    c.AddRange(3, 4);
    c.AddRange(20, 25);
    c.RemoveCX(3);
    // Removing 3 from 1..9 leaves 1..2 and 4..9. The second part goes behind 3..4, which has the
    // lower start and still holds 3.
    EXPECT_EQ(Faixas(c), "1..2 3..4 4..9 20..25");
}

TEST(Caixas, StartNewRangeAndAssignCarryRangesAndDates) {
    TqzCaixas c;
    c.AddRange(1, 3);
    // StartNewRange replaces what was there, and a start of 0 leaves the list empty.
    c.StartNewRange(0, 7);
    EXPECT_EQ(c.Count(), 0);
    c.StartNewRange(10, 14);
    EXPECT_EQ(Faixas(c), "10..14");

    c.AddRange(20, 20);
    c.DataI = qz::DateTime(45000);
    c.DataF = qz::DateTime(45001);
    TqzCaixas copia;
    // Assign must discard this range, not add to it.
    copia.AddRange(99, 99);
    copia.Assign(c);
    EXPECT_EQ(Faixas(copia), "10..14 20..20");
    EXPECT_EQ(copia.DataI, qz::DateTime(45000));
    EXPECT_EQ(copia.DataF, qz::DateTime(45001));
    c.GetRange(0).rFim = 30;
    EXPECT_EQ(copia.GetRange(0).rFim, 14u) << "the copy owns its own ranges";
}

TEST(Caixas, TheConditionTakesOnlyAPlainFieldName) {
    TqzCaixas c;
    c.AddCaixa(3);
    EXPECT_EQ(c.SQL(QStringLiteral("t.Caixa")), QStringLiteral("(t.Caixa=3)"));
    // The name goes into the condition as text, so apart from a qualifying point, blanks and
    // punctuation are refused.
    for (const char *ruim : {"", "Caixa) or (1=1", "Caixa;--", "Caixa "})
        EXPECT_THROW(c.SQL(QString::fromLatin1(ruim)), std::invalid_argument) << ruim;
    TqzCaixas vazia;
    // The name is checked even when there are no ranges and it would not be used.
    EXPECT_THROW(vazia.SQL(QStringLiteral("x'")), std::invalid_argument);
}
