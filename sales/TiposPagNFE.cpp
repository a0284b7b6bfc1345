/*
 * Holds the payment codes in one table and answers by position or by code from it, so the pickers
 * and the kind types stay in step.
 */
#include "sales/TiposPagNFE.h"

#include <array>

namespace {
struct TTipoPag {
    std::uint8_t Codigo;
    const char *Texto;
    std::uint8_t Tipo;
};
// The order is the picker position: position 5 is code 10. An entry added here needs
// NumTiposPagNFE raised with it.
const std::array<TTipoPag, NumTiposPagNFE> Tipos{{
    {1, "Dinheiro", 0},
    {2, "Cheque", 2},
    {3, "Cartão de Crédito", 1},
    {4, "Cartão de Débito", 1},
    {5, "Crédito Loja", 0},
    {10, "Vale Alimentação", 1},
    {11, "Vale Refeição", 1},
    {12, "Vale Presente", 1},
    {13, "Vale Combustível", 1},
    {99, "Outros", 3},
}};
} // namespace

std::uint8_t CodigoTipoPagNFE(int aPosicao) {
    if (aPosicao < 0 || aPosicao >= NumTiposPagNFE) return 0;
    return Tipos[std::size_t(aPosicao)].Codigo;
}

int PosicaoTipoPagNFE(std::uint8_t aCodigo) {
    for (std::size_t i = 0; i < Tipos.size(); ++i)
        if (Tipos[i].Codigo == aCodigo) return int(i);
    return 0;
}

std::uint8_t TipoEspecieDoCodigo(std::uint8_t aCodigo) {
    // An unlisted code resolves to position 0 and so takes the type of Dinheiro, 0.
    return Tipos[std::size_t(PosicaoTipoPagNFE(aCodigo))].Tipo;
}

QStringList TextosTipoPagNFE(bool aGrade) {
    QStringList l;
    for (const TTipoPag &t : Tipos)
        l << (aGrade && t.Codigo == 5 ? QStringLiteral("Crédito da Loja") : QString::fromUtf8(t.Texto));
    return l;
}
