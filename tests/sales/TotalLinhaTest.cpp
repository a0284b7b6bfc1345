// The one line-total rule: the same amount whether the line was launched, edited, rescaled as a kit child or
// quoted, with the SAT rounding, the four decimals of a return to supplier and a scale label's price.
#include <gtest/gtest.h>

#include <optional>

#include "FormatoLoja.h"
#include "objects/TipoTran.h"
#include "platform/core/Currency.h"
#include "sales/TotalLinha.h"

using qz::Currency;

namespace {

struct CasoTotalLinha {
    int tipo;
    bool sat;
    double quant;
    const char *unitario;
    std::optional<const char *> etiqueta;
    const char *total;
};

TEST(TotalLinha, FollowsTheTypeTheSatFlagAndTheScaleLabel) {
    qz::test::FormatoBrasil formato;
    const CasoTotalLinha casos[] = {
        {ttVenda, false, 3, "0.29", std::nullopt, "0.87"},
        {ttVenda, false, 0.5, "0.75", std::nullopt, "0.37"},
        {ttVenda, true, 0.5, "0.75", std::nullopt, "0.38"},
        {ttVenda, true, 0.5, "0.25", std::nullopt, "0.12"},
        {ttVenda, false, 0.734, "12.99", std::nullopt, "9.53"},
        {ttVenda, false, 1.999, "1", std::nullopt, "1.99"},
        {ttDevFornecedor, false, 0.333, "1.11", std::nullopt, "0.3696"},
        {ttDevFornecedor, true, 0.333, "1.11", std::nullopt, "0.37"},
        {ttVenda, false, 0.29, "10.00", std::optional<const char *>("2.999"), "2.99"},
        {ttVenda, true, 0.29, "10.00", std::optional<const char *>("2.995"), "3"},
        {ttVenda, false, 0, "5.00", std::nullopt, "0"},
    };
    for (const CasoTotalLinha &c : casos) {
        std::optional<Currency> etiqueta;
        if (c.etiqueta) etiqueta = Currency::fromString(QString::fromLatin1(*c.etiqueta));
        EXPECT_EQ(TotalLinha(c.tipo, c.sat, c.quant, Currency::fromString(QString::fromLatin1(c.unitario)),
                             etiqueta),
                  Currency::fromString(QString::fromLatin1(c.total)))
            << "tipo " << c.tipo << " sat " << c.sat << " quant " << c.quant << " unitario " << c.unitario;
    }
}

} // namespace
