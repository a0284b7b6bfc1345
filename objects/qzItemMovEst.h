#pragma once
// One product line of a transaction: quantity, prices, discounts, its shares of the transaction's discount,
// other costs and payment, stock and cash references, combo (kit) links, fiscal data, commission and its tax
// lines. It computes its own totals and taxes and reads and writes its MovEst, ITran and movest_tax rows.
//
// The text forms (AsString / SetAsString and TempStr / SetTempStr, the recovery-file line) belong to the
// record-text unit (qzRegistrosTransacao.cpp) and are defined there, not in qzItemMovEst.cpp.
#include <cstdint>
#include <memory>

#include <QObject>
#include <QString>

#include "objects/qzPagEspecie.h"
#include "objects/qzTaxItens.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"

namespace qz::db {
class Dataset;
class Table;
} // namespace qz::db

class TqzMovEst;

// Edit state of an item (_Operacao).
constexpr std::uint8_t opItemNenhuma = 0;
constexpr std::uint8_t opItemNovo = 1;
constexpr std::uint8_t opItemAlterado = 2;
constexpr std::uint8_t opItemRemovido = 3;
// Left as stored: carried over by AjustaOperacao without copying data.
constexpr std::uint8_t opItemMantido = 4;

class TqzItemMovEst {
public:
    // Every field zero, false or empty, imID and imITran -1, a new imUID, no tax lines, no split.
    explicit TqzItemMovEst(TqzMovEst *aMovEst = nullptr);
    // The same with an empty imUID, for an item about to be read from its text, which carries it.
    struct ParaLer {};
    TqzItemMovEst(TqzMovEst *aMovEst, ParaLer);
    ~TqzItemMovEst();
    TqzItemMovEst(const TqzItemMovEst &) = delete;
    TqzItemMovEst &operator=(const TqzItemMovEst &) = delete;

    std::int32_t imID = -1;
    qz::Guid imUID;
    std::uint32_t imID_Ref = 0;
    std::uint32_t imTran = 0;
    std::uint32_t imProduto = 0;
    QString imProdutoDescr;
    // For a cost adjustment (type 16), the new cost value.
    double imQuant = 0;
    bool imFracao = false;
    bool imPromo = false;
    bool imPodeAlterarPreco = false;
    qz::Currency imUnitario;
    qz::Currency imTotalSemDesc;
    qz::Currency imCustoU;
    std::uint16_t imItem = 0;
    qz::Currency imDescRat;
    qz::Currency imDescItem;
    double imDescPerc = 0;
    bool imDescPorPerc = false;
    qz::Currency imOutDesp;
    qz::Currency imPago;
    qz::DateTime imDataHora;
    bool imCancelado = false;
    double imEstoqueAnt = 0;
    std::uint8_t imTipoTran = 0;
    std::uint32_t imCliente = 0;
    std::int32_t imSessao = 0;
    std::int32_t imCaixa = 0;
    QString imCategoria;
    std::int32_t imITran = -1;
    bool imPermSemEstoque = false;
    bool imFidResgate = false;
    double imFidPontos = 0;
    std::uint32_t imTax_id = 0;
    qz::Currency imTax_incluir;
    qz::Currency imTax_incluido;
    qz::Currency imDebDev;
    QString imDadosFiscais;
    QString imxPed;
    std::int32_t imiItemPed = 0;
    bool imComboPai = false;
    bool imComboFilho = false;
    qz::Guid imUID_ComboPai;
    bool imNaoAtualizaCusto = false;
    qz::Currency imTax_valor_isento;
    double imQuantAntPai = 0;
    QString imObs;
    // The item's own split; absent by default.
    std::unique_ptr<TqzPagEspecies> imPagEsp;
    TqzTaxItens imTaxItens;
    qz::Currency imComissao;
    double imComissaoPerc = 0;
    bool imComissaoLucro = false;
    QString imUnid;
    bool imVq = false;
    // Carried with the item; no rule of these objects reads it.
    bool _Recibo = false;
    // opItemNenhuma … opItemMantido.
    std::uint8_t _Operacao = opItemNenhuma;
    // An attached object (the editor's line frame), freed with the item.
    std::unique_ptr<QObject> _Ref;
    // The product does not control stock.
    bool imNaoControlaEstoque = false;
    // Exempt from the taxes added on top.
    bool imTaxIsento = false;
    // Left out of its combo parent's taxable base.
    bool imNaoTaxado = false;

    // The owning transaction, or nullptr.
    TqzMovEst *MovEst() const { return FMovEst; }
    void SetMovEst(TqzMovEst *aMovEst) { FMovEst = aMovEst; }

    // Every field, imID and imUID included, except imQuantAntPai, the split, the commission fields, imUnid,
    // imNaoTaxado, _Ref and the owner; the tax lines through their text form.
    void AssignFrom(const TqzItemMovEst &Outro);
    // Equal in what AssignFrom copies except the description, imFracao, imPromo, imPodeAlterarPreco,
    // imTax_id, the tax amounts and lines, imNaoAtualizaCusto and _Recibo; the splits both absent or equal;
    // the owners agree on PagPend.
    bool Igual(const TqzItemMovEst &Outro) const;

    // The owner's PagPend (false without owner).
    bool PagPend() const;
    // 0 without owner or while the payment is pending, else the owner's CaixaPag.
    std::int32_t CaixaPag() const;
    // 0 when cancelled, else the stock factor of the type.
    int Fator() const;
    // The item brings goods in (types 5, 6, 18, 21, 23, 27, 28).
    bool Entrada() const;
    double SaldoPost() const { return imEstoqueAnt + Fator() * imQuant; }
    // This item is a child of the combo parent P.
    bool Filho(const TqzItemMovEst &P) const { return imUID_ComboPai == P.imUID; }
    // Position in the owner's list; -1 without owner.
    int ItemIndex() const;

    qz::Currency DescTot() const;
    // 0 for a combo child.
    qz::Currency TotalMenosDescItem() const;
    qz::Currency TotalFinal() const;
    qz::Currency ValorPagar() const;
    // The open amount of a sale item that is not cancelled; 0 otherwise.
    qz::Currency Debito() const;

    QString Descr() const;
    QString DescItemStr() const;
    // Points instead of money for a loyalty redemption.
    QString UnitarioStr() const;
    QString SubtotalStr() const;
    QString TotalStr() const;

    // Sets the type; a purchase loses imPago, a stock adjustment (6, 7) its prices, discounts, other costs,
    // taxes and imPago.
    void AtualizaTipoTran(std::uint8_t Tipo);

    // The MovEst row's columns, then the tax lines of movest_tax; _Recibo and _Operacao become 0.
    void LoadFromDataset(qz::db::Dataset &MovEst, qz::db::Table &MovEstTax);
    // Writes the current MovEst row (in edit or insert state), "ID" left alone.
    void SaveToDataset(qz::db::Dataset &MovEst) const;
    // Writes the current ITran row (in edit or insert state) of this item.
    void SaveToITranDataset(qz::db::Dataset &ITran) const;

    // The split's text; empty without a split. Empty text frees the split, other text creates it.
    QString PagEspStr() const;
    void SetPagEspStr(const QString &S);
    // The tax lines' text; setting it recalculates the tax amounts.
    QString TaxItensStr() const { return imTaxItens.AsString(); }
    void SetTaxItensStr(const QString &S) { imTaxItens.SetAsString(S); }

    // Record-text unit.
    QString AsString() const;
    void SetAsString(const QString &S);
    QString TempStr() const;
    void SetTempStr(const QString &S);

private:
    TqzMovEst *FMovEst;
};
