#pragma once
// The lines of a supplier's document (NF-e items or a transfer's items) turned into store products: what the
// store learnt from this supplier's earlier documents identifies or suggests the product, the unit rules
// convert the supplier's unit into the product's, and the conclusion writes back what the user taught.
#include <cstdint>

#include <QColor>
#include <QString>

#include "platform/db/MemTable.h"

namespace qz::db {
class Database;
}

class TLinhasXML {
public:
    // What a line needs from the user, as the grid shows it.
    enum Status : std::uint8_t { stSugestao = 0, stSemProduto, stSemUnidade, stConversao, stOK };

    explicit TLinhasXML(qz::db::Database &aDb);

    // One row per incoming item, in document order.
    qz::db::MemTable mt;

    void SetFornecedor(std::uint32_t aFor) { FFor = aFor; }
    std::uint32_t Fornecedor() const { return FFor; }

    // Empties the lines; a new line is appended by NovaLinha, filled by the caller, then posted by Casa.
    void Limpa();
    void NovaLinha();
    // Posts the current line and matches it to a product.
    void Casa();
    // A line for the NF-e reader's current item (its mtItem), matched.
    void AdicionaItemNFe(qz::db::MemTable &aItem);
    void BuscaConversao();
    double QuantFator() const;
    // The pending lines, counted again keeping the current line.
    int ContaPendentes();
    int Pendentes() const { return FPend; }
    static QString TextoPendentes(int aPend, int aItens);
    static QColor CorPendentes(int aPend);
    bool Pendente() const;

    // Line actions on the current line.
    void AceitaSugestao();
    void DefineProduto(std::uint32_t aProduto);
    // A typed factor; true when it changed whether the line is complete.
    bool DefineFator(double aFator);
    void Inverte();
    void DefineUniversal(bool aUniversal);
    // Moves to the first line from the current one that is not complete.
    void ProximoPendente();

    // Units are the same when they differ only in blanks or case.
    static bool MesmaUnidade(const QString &a, const QString &b);

    // At conclusion, inside the caller's transaction.
    void SalvaConversoes();
    void SalvaLinks();
    void GravaReferencias();

private:
    void LeProduto(std::uint32_t aProduto, bool aSugerido);
    void AtualizaEstado();
    std::uint32_t produtoDe(const QString &aSql, const QString &aChave, bool aDoFornecedor = true);

    qz::db::Database &FDb;
    std::uint32_t FFor = 0;
    int FPend = 0;
};
