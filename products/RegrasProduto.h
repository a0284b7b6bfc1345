#pragma once
// The rules behind a product's codes and prices, apart from any screen: the automatic price, the markup a
// typed price gives, the code checks of the scale export and of the SAT, the automatic code's length and the
// limits of a typed price.
#include <cstdint>
#include <optional>

#include <QDate>
#include <QString>

#include "platform/core/Currency.h"

namespace qz::products {

// cost + cost × markup / 100, cut to the currency's decimals; nothing (the price is cleared) when the cost
// or the markup is not above 0.
std::optional<Currency> precoAutomatico(Currency custo, double margem);
// (price / cost − 1) × 100 cut to the currency's decimals; nothing when the price or the cost is not above 0.
std::optional<double> margemDoPreco(Currency preco, Currency custo);
// The message that refuses the code of a product exported to the scale; empty when it is accepted.
QString erroCodigoBalanca(const QString &codigo);
// The trimmed code holds only the digits 0 to 9 (an empty code passes: the store numbers it).
bool codigoSatValido(const QString &codigo);
// The code the code-length run writes for a numeric code: left-padded with "0" to the length, never cut;
// nothing for 0 (the code stays as it is).
std::optional<QString> codigoAjustado(std::uint32_t codigoNum, int tamanho);
// An amount typed in the program's format ("12,50", "1.234,50", "12.5"); 0 for an empty text, nothing for
// one that is not an amount.
std::optional<Currency> moedaDoTexto(const QString &texto);
// A typed price or cost whose digits do not pass 10 (a money box holds at most 99999999.99).
bool valorTextoValido(const QString &texto);

// A promotion is on from the day of its start to the day of its end, both whole days (a start or an end
// stored at midnight still counts its day), and only with a promotional price above 0. A product without
// start date is on from the start; one without end date is not on.
bool promocaoAtiva(bool promocional, Currency precoPromo, const QDate &inicio, const QDate &fim,
                   const QDate &hoje);

// The ICMS ST line of the fiscal page: base 4 is "por MVA" with the MVA lines, 5 "por Pauta" with the Pauta
// lines, any other base shows nothing. The lines ("UF=value", one a line) whose value passes 0.009 are shown
// as state, "=" and value (the MVA as a percent, the Pauta as money), joined by two spaces.
struct TextoST {
    QString Modo;
    QString Valores;
};
TextoST textoST(int modST, const QString &mva, const QString &pauta);
// A product under the LPG fuel code needs LPG and natural-gas shares summing to 100 %.
bool somaGLPValida(const QString &codANP, double pGLP, double pGNn, double pGNi);

} // namespace qz::products
