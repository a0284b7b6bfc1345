// The receipt's totals and payment lines for the sale, return and order fixtures, and the item lines' tax
// percentage text.
#include <gtest/gtest.h>

#include "objects/qzTaxDescr.h"
#include "printing/TotPagRecibo.h"

namespace {

using qz::Currency;

// Amounts are written as text, so a value such as 20.37 is parsed as a decimal and never passes
// through a double.
Currency reais(const char *texto) {
    return Currency::fromString(QString::fromLatin1(texto));
}

// Description, value and style: 'v' value bold, 'a' both bold; colour.
struct Linha {
    const char *descr;
    const char *valor;
    char estilo;
    int cor = CorTotPag::Preto;
};

std::vector<TLinhaTotPag> linhas(std::initializer_list<Linha> l) {
    std::vector<TLinhaTotPag> res;
    // The one colour of a case goes to both the description and the value. The value is bold in
    // either style; 'a' makes the description bold as well.
    for (const Linha &x : l)
        res.push_back({QString::fromUtf8(x.descr), reais(x.valor), x.cor, x.estilo == 'a', x.cor, true});
    return res;
}

// Text for the failure messages: description, value, style letter and the two colours. The style
// letter comes from DescrBold alone, so rows that differ only in the value's bold flag look the
// same here.
std::string mostra(const std::vector<TLinhaTotPag> &v) {
    std::string s;
    for (const TLinhaTotPag &l : v)
        s += l.Descr.toStdString() + "=" + l.Valor.toString().toStdString() + (l.DescrBold ? " a" : " v") +
             " " + std::to_string(l.DescrCor) + "/" + std::to_string(l.ValorCor) + "; ";
    return s;
}

TTotaisTran vendaDesconto() {
    TTotaisTran t;
    t.Tipo = 4;
    t.Total = reais("100.00");
    t.Desconto = reais("10.00");
    t.TotalFinal = reais("90.00");
    t.Pago = reais("100.00");
    t.Troco = reais("10.00");
    return t;
}

// With a single payment kind, its own line already says how much was paid, so no total paid
// follows it. The discount is what brings the subtotal.
TEST(MontaTotPag, SaleWithDiscountPaidInCashShowsChangeAndNoTotalPaid) {
    TqzTaxDescr semTax;
    const auto r = MontaTotPag(vendaDesconto(), semTax, {{QStringLiteral("Dinheiro"), reais("100.00")}}, true,
                               {}, TLinguaRecibo::PT);
    const auto esperado = linhas({{"Total Produtos", "100", 'v'},
                                  {"Desconto", "10", 'v'},
                                  {"Subtotal", "90", 'v'},
                                  {"Total a Pagar", "90", 'a'},
                                  {"Dinheiro", "100", 'v'},
                                  {"Troco", "10", 'v', CorTotPag::Verde}});
    EXPECT_EQ(r, esperado) << mostra(r);
}

TEST(MontaTotPag, TwoKindsOrCreditsUsedOrKindsNotPrintedAddTheTotalPaid) {
    TqzTaxDescr semTax;
    // Two kinds of 50.00 add up to the 100.00 of the total paid line. The prefix goes before each
    // kind's name and nowhere else.
    const auto duas = MontaTotPag(
        vendaDesconto(), semTax,
        {{QStringLiteral("Dinheiro"), reais("50.00")}, {QStringLiteral("Cartão"), reais("50.00")}}, true,
        QStringLiteral("Pg. "), TLinguaRecibo::PT);
    const auto esperado = linhas({{"Total Produtos", "100", 'v'},
                                  {"Desconto", "10", 'v'},
                                  {"Subtotal", "90", 'v'},
                                  {"Total a Pagar", "90", 'a'},
                                  {"Pg. Dinheiro", "50", 'v'},
                                  {"Pg. Cartão", "50", 'v'},
                                  {"Total Pago", "100", 'a'},
                                  {"Troco", "10", 'v', CorTotPag::Verde}});
    EXPECT_EQ(duas, esperado) << mostra(duas);

    // One kind only, but 80.00 in cash and 20.37 of credit make 100.37 paid; less the 90.00 due,
    // that gives 10.37 change. The language changes the fixed descriptions, while the payment name
    // stays as it was passed.
    TTotaisTran t = vendaDesconto();
    t.Pago = reais("80.00");
    t.CreditoUsado = reais("20.37");
    t.Troco = reais("10.37");
    const auto credito =
        MontaTotPag(t, semTax, {{QStringLiteral("Dinheiro"), reais("80.00")}}, true, {}, TLinguaRecibo::EN);
    const auto esperadoEN = linhas({{"Items Total", "100", 'v'},
                                    {"Discount", "10", 'v'},
                                    {"Subtotal", "90", 'v'},
                                    {"Total", "90", 'a'},
                                    {"Dinheiro", "80", 'v'},
                                    {"Credits", "20.37", 'v'},
                                    {"Total paid", "100.37", 'a'},
                                    {"Change", "10.37", 'v', CorTotPag::Verde}});
    EXPECT_EQ(credito, esperadoEN) << mostra(credito);

    // With the kinds switched off, the total paid line is the only trace of the payment, so it
    // appears even for a single kind.
    const auto semMeios =
        MontaTotPag(vendaDesconto(), semTax, {{QStringLiteral("Dinheiro"), reais("100.00")}}, false, {},
                    TLinguaRecibo::ES);
    const auto esperadoES = linhas({{"Total de Artículos", "100", 'v'},
                                    {"Descuento", "10", 'v'},
                                    {"Subtotal", "90", 'v'},
                                    {"Total", "90", 'a'},
                                    {"Total Pagado", "100", 'a'},
                                    {"Vuelto", "10", 'v', CorTotPag::Verde}});
    EXPECT_EQ(semMeios, esperadoES) << mostra(semMeios);
}

// Type 18 prints its own total line in place of the items total and the total to pay. The tax
// passed in must leave no row, and the payment of 30.00 comes out as -30.
TEST(MontaTotPag, ReturnCreditedToTheAccountHasNoTaxesNoTotalToPayAndNegativePayments) {
    TqzTaxDescr tax;
    tax.Add(1, QStringLiteral("ICMS"), false, 18, true, reais("30.00"), reais("4.58"));
    TTotaisTran t;
    t.Tipo = 18;
    t.Total = reais("30.00");
    t.TotalFinal = reais("30.00");
    const auto r =
        MontaTotPag(t, tax, {{QStringLiteral("Dinheiro"), reais("30.00")}}, true, {}, TLinguaRecibo::PT);
    const auto esperado =
        linhas({{"Total devolvido", "30", 'a'}, {"Creditado em conta", "30", 'a'}, {"Dinheiro", "-30", 'v'}});
    EXPECT_EQ(r, esperado) << mostra(r);
    // Same return with OpDevValor at 1: the line for the credit to the account goes away, and with
    // no payments given only the returned total is left.
    t.OpDevValor = 1;
    EXPECT_EQ(MontaTotPag(t, tax, {}, true, {}, TLinguaRecibo::PT), linhas({{"Total devolvido", "30", 'a'}}));
}

TEST(MontaTotPag, TaxesFreightAndPendingOrders) {
    // Only taxes included in the prices: the first line is the first tax; kit parents print none.
    TqzTaxDescr incluidas;
    // Included taxes are the share already inside the price: 50.00 - 50.00 / 1.18 gives 7.63, and
    // 50.00 - 50.00 / 1.05 gives 2.38. The row added with true as its third argument is the kit
    // parent, missing from the expected lines.
    incluidas.Add(1, QStringLiteral("ICMS 18%"), false, 18, true, reais("50.00"), reais("7.63"));
    incluidas.Add(2, QStringLiteral("Kit"), true, 5, true, reais("50.00"), reais("2.38"));
    incluidas.Add(3, QStringLiteral("ISS"), false, 5, true, reais("50.00"), reais("2.38"));
    TTotaisTran t;
    t.Tipo = 4;
    t.Total = reais("50.00");
    t.TotalFinal = reais("50.00");
    t.Pago = reais("50.00");
    EXPECT_EQ(
        MontaTotPag(t, incluidas, {{QStringLiteral("Pix"), reais("50.00")}}, true, {}, TLinguaRecibo::PT),
        linhas({{"ICMS 18%", "7.63", 'v'},
                {"ISS", "2.38", 'v'},
                {"Total a Pagar", "50", 'a'},
                {"Pix", "50", 'v'}}));
    // An exempt transaction shows its taxes as 0.
    t.tax_isento = true;
    // Only the first line is compared, because the call without payments changes what follows the
    // taxes.
    EXPECT_EQ(MontaTotPag(t, incluidas, {}, true, {}, TLinguaRecibo::PT).front(),
              linhas({{"ICMS 18%", "0", 'v'}}).front());

    // Freight of exactly 0.09 gives the items total but no freight line; 0.10 gives both.
    TqzTaxDescr semTax;
    TTotaisTran f;
    f.Tipo = 4;
    // The order has a debt of 20.09 and a payment is passed, yet neither may show while PagPend is
    // set.
    f.PagPend = true;
    f.Total = reais("20.00");
    f.Frete = reais("0.09");
    f.TotalFinal = reais("20.09");
    f.Debito = reais("20.09");
    // A pending order gets no payment, change, credit or balance lines.
    EXPECT_EQ(
        MontaTotPag(f, semTax, {{QStringLiteral("Dinheiro"), reais("5.00")}}, true, {}, TLinguaRecibo::PT),
        linhas({{"Total Produtos", "20", 'v'}, {"Total a Pagar", "20.09", 'a'}}));
    // One cent more crosses the limit. Debito keeps its old value, which does not matter here
    // because a pending order prints no balance.
    f.Frete = reais("0.10");
    f.TotalFinal = reais("20.10");
    EXPECT_EQ(MontaTotPag(f, semTax, {}, true, {}, TLinguaRecibo::PT),
              linhas({{"Total Produtos", "20", 'v'},
                      {"Taxa Entr./Frete", "0.1", 'a'},
                      {"Total a Pagar", "20.1", 'a'}}));

    // A tax added on top above 0.009 brings the items total; the balance due is red.
    TqzTaxDescr adicionada;
    // 8.25% of 10.00 is 0.825, entered as 0.83. Being added on top, it makes the final total
    // 10.83, and with nothing paid all of it is due.
    adicionada.Add(4, QStringLiteral("Sales Tax"), false, 8.25, false, reais("10.00"), reais("0.83"));
    TTotaisTran s;
    s.Tipo = 4;
    s.Total = reais("10.00");
    s.TotalFinal = reais("10.83");
    s.Debito = reais("10.83");
    EXPECT_EQ(MontaTotPag(s, adicionada, {}, true, {}, TLinguaRecibo::PT),
              linhas({{"Total Produtos", "10", 'v'},
                      {"Sales Tax", "0.83", 'v'},
                      {"Total a Pagar", "10.83", 'a'},
                      {"Valor Debitado", "10.83", 'v', CorTotPag::Vermelho}}));
}

// Type 8 gives 3 whatever the flag says; for type 4 the flag decides between 6 and 0. A return
// without the flag gets the same 0 as a sale.
TEST(TipoDocTran, DebtPaymentOrderAndSale) {
    EXPECT_EQ(TipoDocTran(8, false), 3);
    EXPECT_EQ(TipoDocTran(8, true), 3);
    EXPECT_EQ(TipoDocTran(4, true), 6);
    EXPECT_EQ(TipoDocTran(4, false), 0);
    EXPECT_EQ(TipoDocTran(18, false), 0);
}

// Two decimals are kept only where they are needed: 12.25 keeps both, 12.5 drops one and 12 drops
// the point too. Values below one keep their leading zero.
TEST(TaxPercStr, SumsWithoutTrailingZeros) {
    EXPECT_EQ(TaxPercStr(5 + 7.25), QStringLiteral("12.25%"));
    EXPECT_EQ(TaxPercStr(6 + 6), QStringLiteral("12%"));
    EXPECT_EQ(TaxPercStr(12.5), QStringLiteral("12.5%"));
    EXPECT_EQ(TaxPercStr(0.05), QStringLiteral("0.05%"));
}

} // namespace
