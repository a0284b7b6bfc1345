#pragma once
// The document one store sends another with goods transferred to it: a flat copy of the transfer-out
// transaction's header, the receiving store's identity and the items, as ordered JSON. The receiving store
// reads it back to enter the transfer-in.
#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

class TqzMovEst;
class TqzItemMovEst;

class TqzItemTransfLoja {
public:
    // The fields of the transaction item of the same names; the GUIDs as braced text.
    void CopyFroItemME(const TqzItemMovEst &Item);
    // Each member sets the field of exactly its name; a value that does not convert throws EConvertError.
    // True when some member named a field; false also for a value that is not an object.
    bool JsonObjeto(const QJsonValue &Valor);
    // The fields in order, each under its own name.
    QByteArray ObjetoToJson() const;

    std::int32_t imID = 0;
    QString imUID;
    std::uint32_t imID_Ref = 0;
    std::uint32_t imTran = 0;
    std::uint32_t imProduto = 0;
    QString imProdutoDescr;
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
    bool imCancelado = false;
    double imEstoqueAnt = 0;
    std::uint32_t imCliente = 0;
    std::int32_t imSessao = 0;
    std::int32_t imCaixa = 0;
    QString imCategoria;
    // The transaction item keeps its own flag under another name, so a copied item leaves this false.
    bool imNaoControlaEstoque = false;
    std::int32_t imITran = 0;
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
    QString imUID_ComboPai;
    double imQuantAntPai = 0;
    bool imNaoAtualizaCusto = false;
    QString imObs;
    qz::Currency imComissao;
    double imComissaoPerc = 0;
    bool imComissaoLucro = false;
    QString imUnid;
    // Written, but not taken back by JsonObjeto.
    std::uint8_t imTipoTran = 0;
};

class TqzTransfLojas {
public:
    TqzTransfLojas() = default;
    TqzTransfLojas(const TqzTransfLojas &) = delete;
    TqzTransfLojas &operator=(const TqzTransfLojas &) = delete;

    // The header fields of the same names and one document item per transaction item, in order; the item
    // list is emptied first. The receiver's fields are left alone.
    void CopyFromME(const TqzMovEst &ME);
    // The whole document: the header members in order, then "itens" holding the array "items".
    QByteArray ObjetoToJson() const;
    // The readers take the bytes of a document file: Windows-1252, as the engine writes it, or UTF-8 after
    // its byte-order mark. The header members of a document; the items are left alone. A text that is not a
    // JSON object throws "The input value is not a valid Object"; a value that does not convert throws
    // EConvertError, and the document is then as it was.
    void JsonToObjeto(const QByteArray &Json);
    // Appends the items of a document (the list is not emptied): those of the array "items" inside the object
    // "itens" (either name is taken at either level, and "itens" may hold the array itself). A text that is
    // not a JSON object, or that lacks the members, throws before any item is read; a value that does not
    // convert throws EConvertError and adds no item.
    void JsonListObjeto(const QByteArray &Json);

    QString UID() const { return FUID; }
    void SetUID(const QString &v) { FUID = v; }
    QString DestCNPJ() const { return FDestCNPJ; }
    void SetDestCNPJ(const QString &v) { FDestCNPJ = v; }
    QString EmitCNPJ() const { return FEmitCNPJ; }
    void SetEmitCNPJ(const QString &v) { FEmitCNPJ = v; }
    QString DestNome() const { return FDestNome; }
    void SetDestNome(const QString &v) { FDestNome = v; }
    std::vector<std::unique_ptr<TqzItemTransfLoja>> &Itens() { return FItens; }
    const std::vector<std::unique_ptr<TqzItemTransfLoja>> &Itens() const { return FItens; }

    std::int32_t FID = 0;
    QString FUID;
    qz::DateTime FDataHora;
    std::int32_t FCliente = 0;
    std::int32_t FTipo = 0;
    QString FFunc;
    QString FVendedor;
    QString FRecebidoPor;
    qz::Currency FTotalBruto;
    qz::Currency FDescItens;
    qz::Currency FDescRat;
    // The transaction's total discount is derived, not stored: always 0 here.
    qz::Currency FDescTot;
    double FDescPerc = 0;
    bool FDescPorPerc = false;
    qz::Currency FPago;
    QString FObs;
    QString FExtra;
    bool FCancelado = false;
    QString FCanceladoPor;
    qz::DateTime FCanceladoEm;
    qz::DateTime FDataNF;
    std::int32_t FCaixa = 0;
    std::int32_t FCaixaPag = 0;
    std::uint16_t FMaq = 0;
    QString FNomeCliente;
    std::int32_t FSessao = 0;
    QString FDescr;
    std::uint8_t FOperacao = 0;
    bool FRecibo = false;
    bool FFidResgate = false;
    bool FPagPend = false;
    QString FPagFunc;
    std::uint8_t FOpDevValor = 0;
    QString FUID_Ref;
    std::uint8_t FTipoNFE = 0;
    std::uint8_t FStatusNFE = 0;
    bool FEntregar = false;
    // GUID text of the delivery address.
    QString FEnd_entrega;
    std::uint32_t FTranspEnt = 0;
    qz::Currency FFrete;
    qz::Currency FOutDesp;
    double FTranspPesoL = 0;
    double FTranspPesoB = 0;
    QString FTranspEsp;
    QString FTranspMarca;
    QString FQelVersion;
    std::uint16_t FTranspVol = 0;
    std::uint8_t FTranspPesoVol = 0;
    QString FXMLCompra;
    bool FComboPai = false;
    bool FComboFilho = false;
    // The null GUID once copied from a transaction.
    QString FUD_ComboPai;
    bool FNaoAtualizaCusto = false;
    // Tax numbers (CPF or CNPJ) of the receiving and the sending store, and the receiver's name.
    QString FDestCNPJ;
    QString FEmitCNPJ;
    QString FDestNome;

private:
    std::vector<std::unique_ptr<TqzItemTransfLoja>> FItens;
};
