// Tax lines, automatic prices and spread shares against exact integer arithmetic done here, in cents and
// hundredths of a percent, so that no binary float stands between a rule and its stored digits.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "objects/FormatSettings.h"
#include "objects/qzConfig.h"
#include "objects/qzMovEst.h"
#include "tests/support/CasasDecimais.h"
#include "tests/support/TestHelpers.h"

using qz::test::M;

using qz::Currency;

namespace {

using I128 = __int128;

// n / d rounded half to even, d > 0.
I128 halfEven(I128 n, I128 d) {
    const bool neg = n < 0;
    const I128 m = neg ? -n : n;
    I128 q = m / d;
    const I128 r = m % d;
    if (2 * r > d || (2 * r == d && q % 2 != 0)) ++q;
    return neg ? -q : q;
}

// A value in 1/10000 rounded to whole cents, halves away from zero (as each item's tax is kept).
Currency emCentavos(Currency c) {
    const std::int64_t r = c.raw();
    const std::int64_t m = (r < 0 ? -r : r) + 50;
    return Currency::fromRaw((r < 0 ? -1 : 1) * (m / 100 * 100));
}

class MoneyExact : public ::testing::Test {
protected:
    qz::test::CasasDecimais duas{2};

    // The tax of one line on an item of `total`, the rate in hundredths of a percent.
    static Currency Imposto(Currency total, std::int64_t centesimos, bool incluido) {
        TqzItemMovEst it;
        it.imTotalSemDesc = total;
        TqzTaxItem *t = it.imTaxItens.NewItem();
        t->tiTax_id = 1;
        t->tiTax_perc = double(centesimos) / 100; // as the rate column stores it
        t->tiTax_incluido = incluido;
        return t->Valor();
    }
};

} // namespace

TEST_F(MoneyExact, WorkedExamplesLandOnTheExactDigits) {
    // 485.05 × 19.9 % = 96.52495 exactly: 96.5250 to the 1/10000, kept as 96.53, in the summary and the
    // sale's total
    EXPECT_EQ(Imposto(M("485.05"), 1990, false), M("96.53"));
    TqzMovEst me;
    me.SetTipo(4);
    TqzItemMovEst *it = me.NewIME();
    it->imQuant = 1;
    it->imUnitario = it->imTotalSemDesc = M("485.05");
    TqzTaxItem *t = it->imTaxItens.NewItem();
    t->tiTax_id = 7;
    t->tiTax_perc = 19.9;
    me.SetTotalBruto(me.Itens().calcTotalBruto());
    me.SalvaDescPago();
    EXPECT_EQ(me.tax_incluir(), M("96.53"));
    EXPECT_EQ(me.TotalFinal(), M("581.58"));

    TqzConfig c(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(c.CalcPreco(qz::Variant(64.83), M("26.50")), M("43.68")) << "26.50 × 1.6483 = 43.679950";
    EXPECT_EQ(c.CalcPreco(qz::Variant(QStringLiteral("64,83")), M("26.50")), M("43.68"));
    EXPECT_EQ(Imposto(M("100"), 1000, true), M("9.09"));
    EXPECT_EQ(Imposto(M("-100"), 1000, true), M("-9.09"));
    EXPECT_EQ(Imposto(M("0.50"), 100, false), M("0.01")) << "0.0050 rounds away from zero";
}

TEST_F(MoneyExact, RandomLinesPricesAndSharesMatchIntegerArithmetic) {
    std::mt19937_64 gerador(20260421);
    const auto entre = [&](std::int64_t a, std::int64_t b) {
        return std::uniform_int_distribution<std::int64_t>(a, b)(gerador);
    };
    TqzConfig c(QLocale(QLocale::Portuguese, QLocale::Brazil));
    int diferencas = 0;
    for (int i = 0; i < 100000 && diferencas < 10; ++i) {
        const std::int64_t centavos = entre(1, 100000); // up to 1 000.00
        const std::int64_t taxa = entre(1, 3000);       // 0.01 % to 30 %
        const Currency total = Currency::fromRaw(centavos * 100);
        // on top: total × taxa / 10000, in 1/10000; included: total − total × 10000 / (10000 + taxa); then
        // cents
        const Currency somado =
            emCentavos(Currency::fromRaw(std::int64_t(halfEven(I128(centavos) * taxa, 100))));
        const Currency incluso = emCentavos(
            total - Currency::fromRaw(std::int64_t(halfEven(I128(centavos) * 100 * 10000, 10000 + taxa))));
        const Currency custo = total;
        // cost × (10000 + markup) / 10000 to 1/10000, then cut to cents
        const std::int64_t preco4 = std::int64_t(halfEven(I128(centavos) * 100 * (10000 + taxa), 10000));
        const Currency preco = Currency::fromRaw(preco4 / 100 * 100);
        if (Imposto(total, taxa, false) != somado || Imposto(total, taxa, true) != incluso ||
            c.CalcPreco(qz::Variant(double(taxa) / 100), custo) != preco) {
            ++diferencas;
            ADD_FAILURE() << "total " << total.toString().toStdString() << " rate " << taxa;
        }
    }

    for (int i = 0; i < 20000 && diferencas < 10; ++i) {
        TqzMovEst me;
        me.SetTipo(4);
        std::vector<std::int64_t> totais;
        std::int64_t soma = 0;
        for (int k = entre(2, 5); k > 0; --k) {
            totais.push_back(entre(1, 100000));
            soma += totais.back();
            TqzItemMovEst *it = me.NewIME();
            it->imQuant = 1;
            it->imUnitario = it->imTotalSemDesc = Currency::fromRaw(totais.back() * 100);
        }
        const std::int64_t desconto = entre(1, soma);
        me.SetTotalBruto(me.Itens().calcTotalBruto());
        me.SetDescRat(Currency::fromRaw(desconto * 100));
        me.SalvaDescPago();
        // Every share but the last is desconto × total / soma cut to cents; the last takes the rest.
        std::int64_t resto = desconto;
        for (size_t k = 0; k < totais.size(); ++k) {
            const std::int64_t cota =
                k + 1 == totais.size() ? resto : std::int64_t(I128(desconto) * totais[k] / soma);
            resto -= cota;
            if (me.Itens().GetItem(int(k))->imDescRat != Currency::fromRaw(cota * 100)) {
                ++diferencas;
                ADD_FAILURE() << "discount " << desconto << " over " << soma << " item " << k;
            }
        }
    }
    EXPECT_EQ(diferencas, 0);
}
