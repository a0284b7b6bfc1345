#pragma once
// The lines of a store-transfer file being entered: one per document item, matched to an active product of
// this store through what it learnt from earlier documents of the sending store, with the quantity in the
// product's unit. The rules are the incoming lines' (TLinhasXML), with inactive products neither matched nor
// suggested and no barcode step.
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "platform/core/Currency.h"

class TqzTransfLojas;
namespace qz::db {
class Database;
}

namespace qz::purchases {

struct TransferLine {
    std::uint16_t item = 0;
    std::uint16_t nItem = 0;
    QString DescrXML;
    QString Codigo;
    double Quant = 0;
    QString UnidXML;
    Currency Total;
    Currency TotalLiq;
    std::uint32_t Produto = 0;
    QString NomeProd;
    QString UnidProd;
    std::uint32_t ProdutoSugerido = 0;
    QString NomeProdSug;
    // The stored unit rule found for the line (no factor: none), and the rule as the user leaves it:
    // 1 UnidXML = NewFator UnidProd, or the reverse when inverted; universal rules hold for every product.
    std::optional<double> Fator;
    std::int64_t RegraID = 0;
    bool FatorUniv = false;
    bool FatorInvertido = false;
    std::optional<double> NewFator;
    bool NewFatorUniv = false;
    bool NewFatorInvertido = false;
    std::uint8_t TipoTran = 0;
    QString UID_Ref;

    bool UnidadesIguais() const;
    bool OK() const;
    // A TLinhasXML::Status.
    std::uint8_t Status() const;
    // The quantity in the product's unit.
    double QuantFator() const;
};

class TransferLines {
public:
    // One line per document item, in order, numbered from 1; no product yet.
    void Constroi(const TqzTransfLojas &aDoc);
    // Matches every line for the sending store aFor: the product linked to its code by an earlier transfer
    // identifies the line; its earlier reference (ProdFor), then the product code, give a suggestion that
    // the user accepts. Then the unit rule of each line with a product.
    void Casa(db::Database &aDb, std::uint32_t aFor);
    // The stored unit rule between the line's two units: this product's before a universal one, the direct
    // orientation before the inverted one.
    void BuscaRegra(db::Database &aDb, TransferLine &aLinha) const;
    // The line takes the active product aProduto; false (the line unchanged) when it is not one.
    bool DefineProduto(db::Database &aDb, int aLinha, std::uint32_t aProduto);
    bool AceitaSugestao(db::Database &aDb, int aLinha);
    int Pendentes() const;
    // The first line from aDe on (wrapping round) that is not OK; -1 when none.
    int ProximaPendente(int aDe) const;
    // What concluding writes, in one transaction: the unit rules the user set or changed, the link of each
    // code of the sending store to its product, the sending store's reference of each product it lacks one
    // for (next position), and the product's own reference where the sending store is its supplier or it
    // has none.
    void SalvaReferencias(db::Database &aDb, std::uint32_t aFor) const;

    std::vector<TransferLine> &Linhas() { return FLinhas; }
    const std::vector<TransferLine> &Linhas() const { return FLinhas; }

private:
    std::vector<TransferLine> FLinhas;
};

} // namespace qz::purchases
