#pragma once
// One transaction of any type while it is edited and when it is sent to the store server: the header, its
// items, its payment split and, during an edit, the items as they were. The same class computes the totals
// and spreads the discount, other costs and payment over the items on both sides of the link.
//
// StrItens and PagEspStr carry the items and the split in the stream through their text forms (record-text
// unit).
#include <cstdint>
#include <memory>

#include <QObject>
#include <QString>

#include "objects/ClasseCS.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzPagEspecie.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"

// What the engine is to do with the transaction (Operacao).
constexpr std::uint8_t opTranNova = 1;
constexpr std::uint8_t opTranAlteracao = 2;

class TqzMovEst : public TClasseCS {
public:
    // Empty items and split, ID -1, every GUID null, no ItensAnt.
    TqzMovEst();
    ~TqzMovEst() override;

    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    qz::Variant GetChave() const override { return FID; }
    // The generic row read, then TotalBruto := "Total".
    void LeDataset(qz::db::Dataset &Tab) override;
    // The generic row write, then "Total" := TotalBruto and "Desconto" := DescTot.
    void SalvaDataset(qz::db::Dataset &Tab) override;

    // Identity and items.
    void CriaUID();
    // A new item with the transaction's ID, type, cancelled flag, cash session, redemption flag and customer.
    TqzItemMovEst *NewIME();
    // Keeps a copy of the items (through their text form) for QuantOk.
    void LoadItensAnt();
    TqzItensMovEst &Itens() { return *FItens; }
    const TqzItensMovEst &Itens() const { return *FItens; }
    // nullptr until LoadItensAnt.
    TqzItensMovEst *ItensAnt() const { return FItensAnt.get(); }
    TqzPagEspecies &PagEsp() { return *FPagEsp; }
    const TqzPagEspecies &PagEsp() const { return *FPagEsp; }
    void AddExtraInfo(const QString &S);

    // Queries.
    bool PodeAlterarTipoNFE() const;
    bool PodeSalvarSemCaixa() const;
    bool TipoEmiteNF() const;
    bool PagouTotal() const;
    double QuantTot() const;
    int QuantTotFilhos() const;
    // Fails only when the product's quantity grows beyond its quantity before the edit by more than the
    // current stock.
    bool QuantOk(std::int64_t Produto, double EstoqueAtual, double QuantAdd) const;

    // Totals.
    qz::Currency TotalMenosDescItens() const { return FTotalBruto - FDescItens; }
    qz::Currency GetDescTot() const;
    qz::Currency DescTot() const { return GetDescTot(); }
    qz::Currency calcDescRat() const;
    double calcPercDescRat() const;
    double CalcPercDescTot() const;
    qz::Currency tax_valor_isento() const;
    qz::Currency tax_incluido() const;
    qz::Currency tax_incluir() const;
    qz::Currency TotalFinal() const;
    qz::Currency ValorTroco() const;
    qz::Currency ValorDebitado() const;
    qz::Currency DebitoFrete() const;
    // Whether the engine must write a freight debt; B is the earlier version of the transaction, if any.
    bool SalvarDebFrete(const TqzMovEst *B) const;
    // The tax to add that a proposed discount leads to (sets DescRat and spreads).
    qz::Currency GetTax(QObject *Sender, qz::Currency Desconto);

    // Spreading before saving.
    void SalvaOutDesp();
    void SalvaDescPago();
    void SalvaTipoTran();
    void RateioItensCombo();
    // Removes quantity Q of the product from the items, first items first; "Produto não encontrado" when
    // quantity remains and no item of the product is left.
    void ApagarProduto(std::int64_t Produto, double Q);

    // Published properties (stream order in the table).
    std::int32_t ID() const { return FID; }
    void SetID(std::int32_t v);
    QString UID() const { return GuidTexto(FUID); }
    void SetUID(const QString &v) { FUID = TextoGuid(v); }
    QString UID_Ref() const { return GuidTexto(FUID_Ref); }
    void SetUID_Ref(const QString &v) { FUID_Ref = TextoGuid(v); }
    QString UpdID() const { return GuidTexto(FUpdID); }
    void SetUpdID(const QString &v) { FUpdID = TextoGuid(v); }
    std::uint8_t OpDevValor() const { return FOpDevValor; }
    void SetOpDevValor(std::uint8_t v) { FOpDevValor = v; }
    qz::DateTime DataHora() const { return FDataHora; }
    void SetDataHora(qz::DateTime v) { FDataHora = v; }
    std::int32_t Cliente() const { return FCliente; }
    void SetCliente(std::int32_t v) { FCliente = v; }
    std::uint32_t TranspEnt() const { return FTranspEnt; }
    void SetTranspEnt(std::uint32_t v) { FTranspEnt = v; }
    std::int32_t Tipo() const { return FTipo; }
    void SetTipo(std::int32_t v);
    QString Func() const { return FFunc; }
    void SetFunc(const QString &v) { FFunc = v; }
    QString Vendedor() const { return FVendedor; }
    void SetVendedor(const QString &v) { FVendedor = v; }
    QString RecebidoPor() const { return FRecebidoPor; }
    void SetRecebidoPor(const QString &v) { FRecebidoPor = v; }
    qz::Currency TotalBruto() const { return FTotalBruto; }
    void SetTotalBruto(qz::Currency v) { FTotalBruto = v; }
    qz::Currency Frete() const { return FFrete; }
    void SetFrete(qz::Currency v) { FFrete = v; }
    qz::Currency OutDesp() const { return FOutDesp; }
    void SetOutDesp(qz::Currency v) { FOutDesp = v; }
    double TranspPesoL() const { return FTranspPesoL; }
    void SetTranspPesoL(double v) { FTranspPesoL = v; }
    QString TranspEsp() const { return FTranspEsp; }
    void SetTranspEsp(const QString &v) { FTranspEsp = v; }
    QString TranspMarca() const { return FTranspMarca; }
    void SetTranspMarca(const QString &v) { FTranspMarca = v; }
    QString QelVersion() const { return FQelVersion; }
    void SetQelVersion(const QString &v) { FQelVersion = v; }
    double TranspPesoB() const { return FTranspPesoB; }
    void SetTranspPesoB(double v) { FTranspPesoB = v; }
    std::uint16_t TranspVol() const { return FTranspVol; }
    void SetTranspVol(std::uint16_t v) { FTranspVol = v; }
    // 0 not sent, 1 sent with the weight computed, 2 sent with the weights entered.
    std::uint8_t TranspPesoVol() const { return FTranspPesoVol; }
    void SetTranspPesoVol(std::uint8_t v) { FTranspPesoVol = v; }
    qz::Currency DescItens() const { return FDescItens; }
    void SetDescItens(qz::Currency v) { FDescItens = v; }
    qz::Currency DescRat() const { return FDescRat; }
    void SetDescRat(qz::Currency v) { FDescRat = v; }
    double DescPerc() const { return FDescPerc; }
    void SetDescPerc(double v) { FDescPerc = v; }
    bool DescPorPerc() const { return FDescPorPerc; }
    void SetDescPorPerc(bool v) { FDescPorPerc = v; }
    qz::Currency Pago() const { return FPago; }
    void SetPago(qz::Currency v) { FPago = v; }
    QString Obs() const { return FObs; }
    void SetObs(const QString &v) { FObs = v; }
    // The Extra line "obsnf" is "1"; setting false removes the line.
    bool ObsNF() const;
    void SetObsNF(bool v);
    // The Extra line "orcamento": the UID of the quote this sale sells, which the store server marks sold in
    // the sale's own database transaction.
    QString Orcamento() const;
    void SetOrcamento(const QString &aUID);
    QString Extra() const { return FExtra; }
    void SetExtra(const QString &v) { FExtra = v; }
    std::uint8_t TipoNFE() const { return FTipoNFE; }
    void SetTipoNFE(std::uint8_t v) { FTipoNFE = v; }
    std::uint8_t StatusNFE() const { return FStatusNFE; }
    void SetStatusNFE(std::uint8_t v) { FStatusNFE = v; }
    bool Cancelado() const { return FCancelado; }
    void SetCancelado(bool v);
    QString CanceladoPor() const { return FCanceladoPor; }
    void SetCanceladoPor(const QString &v) { FCanceladoPor = v; }
    qz::DateTime CanceladoEm() const { return FCanceladoEm; }
    void SetCanceladoEm(qz::DateTime v) { FCanceladoEm = v; }
    std::int32_t Caixa() const { return FCaixa; }
    void SetCaixa(std::int32_t v);
    // 0 while the payment is pending.
    std::int32_t CaixaPag() const { return FPagPend ? 0 : FCaixaPag; }
    void SetCaixaPag(std::int32_t v) { FCaixaPag = v; }
    std::uint16_t Maq() const { return FMaq; }
    void SetMaq(std::uint16_t v) { FMaq = v; }
    QString NomeCliente() const { return FNomeCliente; }
    void SetNomeCliente(const QString &v) { FNomeCliente = v; }
    std::int32_t Sessao() const { return FSessao; }
    void SetSessao(std::int32_t v);
    QString Descr() const { return FDescr; }
    void SetDescr(const QString &v) { FDescr = v; }
    QString XMLCompra() const { return FXMLCompra; }
    void SetXMLCompra(const QString &v) { FXMLCompra = v; }
    std::uint8_t Operacao() const { return FOperacao; }
    void SetOperacao(std::uint8_t v) { FOperacao = v; }
    bool Recibo() const { return FRecibo; }
    void SetRecibo(bool v) { FRecibo = v; }
    QString StrItens() const { return FItens->AsString(); }
    void SetStrItens(const QString &v) { FItens->SetAsString(v); }
    bool FidResgate() const { return FFidResgate; }
    void SetFidResgate(bool v);
    bool PagPend() const { return FPagPend; }
    void SetPagPend(bool v) { FPagPend = v; }
    QString PagFunc() const { return FPagFunc; }
    void SetPagFunc(const QString &v) { FPagFunc = v; }
    QString PagEspStr() const { return FPagEsp->AsString(); }
    void SetPagEspStr(const QString &v) { FPagEsp->SetAsString(v); }
    bool Entregar() const { return FEntregar; }
    void SetEntregar(bool v) { FEntregar = v; }
    QString endereco_entrega() const { return GuidTexto(FEndereco_Entrega); }
    void Setendereco_entrega(const QString &v) { FEndereco_Entrega = TextoGuid(v); }
    qz::Currency saldoAntCC() const { return FSaldoAntCC; }
    void SetsaldoAntCC(qz::Currency v) { FSaldoAntCC = v; }
    bool TaxIsento() const { return FTaxIsento; }
    void SetTaxIsento(bool v) { FTaxIsento = v; }
    bool Vq() const { return FVq; }
    void SetVq(bool v) { FVq = v; }
    std::uint8_t StatusVq() const { return FStatusVq; }
    void SetStatusVq(std::uint8_t v) { FStatusVq = v; }
    QString TipoVq() const { return FTipoVq; }
    void SetTipoVq(const QString &v) { FTipoVq = v; }
    bool ConfirmouVq() const { return FConfirmouVq; }
    void SetConfirmouVq(bool v) { FConfirmouVq = v; }
    bool Vq_Reembolso() const { return FVq_Reembolso; }
    void SetVq_Reembolso(bool v) { FVq_Reembolso = v; }
    QString Vq_UID() const { return GuidTexto(FVq_UID); }
    void SetVq_UID(const QString &v) { FVq_UID = TextoGuid(v); }

    // Not streamed: kept in Extra.
    bool ViaXML() const;
    void SetViaXML(bool v);
    bool ViaArquivo() const;
    void SetViaArquivo(bool v);
    // 1 from the supplier's XML, 2 from a file, 3 the store issues its own NF-e; 0 when absent.
    std::uint8_t ModoCompra() const;
    void SetModoCompra(std::uint8_t v);
    bool EmitirNFeCompra() const { return ModoCompra() == 3; }
    // The GUIDs behind UID, UpdID and endereco_entrega.
    qz::Guid NativeUID() const { return FUID; }
    void SetNativeUID(const qz::Guid &v) { FUID = v; }
    qz::Guid NativeUpdID() const { return FUpdID; }
    void SetNativeUpdID(const qz::Guid &v) { FUpdID = v; }
    qz::Guid Native_End_Entrega() const { return FEndereco_Entrega; }
    void SetNative_End_Entrega(const qz::Guid &v) { FEndereco_Entrega = v; }

    // Empty text for the null GUID; empty text gives the null GUID and any other non-GUID text throws
    // EConvertError.
    static QString GuidTexto(const qz::Guid &G);
    static qz::Guid TextoGuid(const QString &S);

private:
    std::unique_ptr<TqzItensMovEst> FItens;
    std::unique_ptr<TqzItensMovEst> FItensAnt;
    std::unique_ptr<TqzPagEspecies> FPagEsp;

    std::int32_t FID = -1;
    qz::Guid FUID;
    qz::Guid FUID_Ref;
    qz::Guid FUpdID;
    std::uint8_t FOpDevValor = 0;
    qz::DateTime FDataHora;
    std::int32_t FCliente = 0;
    std::uint32_t FTranspEnt = 0;
    std::int32_t FTipo = 0;
    QString FFunc;
    QString FVendedor;
    QString FRecebidoPor;
    qz::Currency FTotalBruto;
    qz::Currency FFrete;
    qz::Currency FOutDesp;
    double FTranspPesoL = 0;
    QString FTranspEsp;
    QString FTranspMarca;
    QString FQelVersion;
    double FTranspPesoB = 0;
    std::uint16_t FTranspVol = 0;
    std::uint8_t FTranspPesoVol = 0;
    qz::Currency FDescItens;
    qz::Currency FDescRat;
    double FDescPerc = 0;
    bool FDescPorPerc = false;
    qz::Currency FPago;
    QString FObs;
    QString FExtra;
    std::uint8_t FTipoNFE = 0;
    std::uint8_t FStatusNFE = 0;
    bool FCancelado = false;
    QString FCanceladoPor;
    qz::DateTime FCanceladoEm;
    std::int32_t FCaixa = 0;
    std::int32_t FCaixaPag = 0;
    std::uint16_t FMaq = 0;
    QString FNomeCliente;
    std::int32_t FSessao = 0;
    QString FDescr;
    QString FXMLCompra;
    std::uint8_t FOperacao = 0;
    bool FRecibo = false;
    bool FFidResgate = false;
    bool FPagPend = false;
    QString FPagFunc;
    bool FEntregar = false;
    qz::Guid FEndereco_Entrega;
    qz::Currency FSaldoAntCC;
    bool FTaxIsento = false;
    bool FVq = false;
    std::uint8_t FStatusVq = 0;
    QString FTipoVq;
    bool FConfirmouVq = false;
    bool FVq_Reembolso = false;
    qz::Guid FVq_UID;
};
