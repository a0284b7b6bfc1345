#pragma once
// The lines of a supplier's document (NF-e items or a transfer's items) turned into store products: what the
// store learnt from this supplier's earlier documents identifies or suggests the product, the unit rules
// convert the supplier's unit into the product's, and the conclusion writes back what the user taught.
#include <cstdint>
#include <optional>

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

    // The rules below hold for any incoming document's lines, whatever keeps them (this table or a
    // transfer's). What the store learnt about a supplier's code: the product linked to it, else the one
    // suggested by the supplier's reference, the product code or the barcode (an empty aCodebar skips that
    // step). aSoAtivos: inactive products are neither matched nor suggested.
    struct Casamento {
        std::uint32_t produto = 0;
        std::uint32_t sugerido = 0;
    };
    static Casamento CasaCodigo(qz::db::Database &aDb, std::uint32_t aFor, const QString &aCodigo,
                                const QString &aCodebar, bool aSoAtivos);
    struct ProdutoLido {
        QString nome, unid;
        bool inativo = false;
    };
    static std::optional<ProdutoLido> LeProdutoDe(qz::db::Database &aDb, std::uint32_t aProduto);
    // A stored unit rule: 1 A = fator B, read from the line's side (invertido: written the other way round).
    struct Regra {
        std::int64_t id = 0;
        double fator = 0;
        bool universal = false;
        bool invertido = false;
    };
    // The product's own rule before a universal one, the direct orientation before the inverted one.
    static std::optional<Regra> AchaRegra(qz::db::Database &aDb, std::int64_t aProduto,
                                          const QString &aUnidXML, const QString &aUnidProd);
    static bool LinhaOK(bool aComProduto, bool aMesmaUnidade, double aNovoFator);
    static Status EstadoDe(bool aComProduto, bool aSugerido, bool aInativo, bool aSemUnidade, bool aOK);
    // The factor of the same rule read the other way round.
    static double InverteFator(double aFator);
    static double QuantNaUnidade(double aQuant, bool aMesmaUnidade, double aFator, bool aInvertido);
    // The rule the user left, written over the one found (or one this document already taught), else added.
    static void SalvaRegra(qz::db::Database &aDb, std::int64_t aProduto, const QString &aUnidXML,
                           const QString &aUnidProd, const std::optional<Regra> &aAchada, const Regra &aNova);
    // The code's link to its product, and the supplier's reference of a product that has none from it.
    static void SalvaLink(qz::db::Database &aDb, std::uint32_t aFor, std::int64_t aProduto,
                          const QString &aCodigo);
    // Produto.Ref is the principal supplier's code: another supplier's code goes only to its ProdFor row.
    static void GravaReferencia(qz::db::Database &aDb, std::uint32_t aFor, std::int64_t aProduto,
                                const QString &aCodigo);

    // At conclusion, inside the caller's transaction.
    void SalvaConversoes();
    void SalvaLinks();
    void GravaReferencias();

private:
    void LeProduto(std::uint32_t aProduto, bool aSugerido);
    void AtualizaEstado();

    qz::db::Database &FDb;
    std::uint32_t FFor = 0;
    int FPend = 0;
};
