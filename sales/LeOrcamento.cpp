/*
 * Loads a stored quote into a working transaction, with the mode deciding which fields are taken.
 * Le finds and copies the header first and then has LeItens append the lines. Nothing is written
 * to the database. The lines are added to whatever aME already holds, so the caller decides what
 * it starts with.
 */
#include "sales/LeOrcamento.h"

#include <optional>

#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"
#include "sales/qzValidadeOrcamento.h"

QString LeOrcamento::MsgNaoEncontrado(const QString &aUID) {
    return QStringLiteral("Não foi possível encontrar o orçamento") + QLatin1Char(' ') + aUID;
}

void LeOrcamento::Le(const QString &aUID, Modo aModo, TqzMovEst &aME, TqzValidadeOrcamento *aValidade) {
    // A malformed UID gets the same message as a missing quote. From here on the normalised text
    // is used as the key, not the text received.
    const std::optional<qz::Guid> uid = qz::Guid::tryParse(aUID);
    if (!uid) throw EVeltrin(MsgNaoEncontrado(aUID));
    qz::db::Table h(FDB, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
    h.open();
    if (!h.findKey({uid->toString()})) throw EVeltrin(MsgNaoEncontrado(aUID));
    const auto f = [&h](const char *nome) { return h.field(QLatin1String(nome)); };

    aME.SetCliente(std::int32_t(f("Cliente").asInt64()));
    aME.SetDescItens(f("DescItens").asCurrency());
    aME.SetDescRat(f("DescRat").asCurrency());
    aME.SetDescPerc(f("DescPerc").asDouble());
    aME.SetDescPorPerc(f("DescPorPerc").asBool());
    // A sale keeps its own date and computes its gross total from the lines at the end.
    if (aModo != Modo::Venda) {
        aME.SetTotalBruto(f("Total").asCurrency());
        aME.SetFunc(f("Func").asString());
        aME.SetDataHora(f("CriadoEm").asDateTime());
    }
    if (aModo != Modo::Clone) {
        aME.SetObs(f("Obs").asString());
        aME.SetExtra(f("Extra").asString());
        aME.SetFrete(f("Frete").asCurrency());
        // When selling, the order's own delivery choice is put back, so the quote's does not
        // override it.
        aME.SetEntregar(aModo == Modo::Venda ? aME.Entregar() : f("Entregar").asBool());
        aME.SetTranspEnt(std::uint32_t(f("TranspEnt").asInt64()));
        aME.SetTranspVol(std::uint16_t(f("TranspVol").asInt()));
        aME.SetTranspPesoB(f("TranspPesoB").asDouble());
        aME.SetTranspPesoL(f("TranspPesoL").asDouble());
        aME.SetTranspPesoVol(std::uint8_t(f("TranspPesoVol").asInt()));
        aME.SetTranspEsp(f("TranspEsp").asString());
        aME.SetTranspMarca(f("TranspMarca").asString());
        // Null becomes an empty Guid, matching Salva, which stores an empty address as null.
        aME.SetNative_End_Entrega(f("endereco_entrega").isNull() ? qz::Guid()
                                                                 : f("endereco_entrega").asGuid());
    }
    if (aModo == Modo::Venda) {
        // A salesperson already on the order wins; the quote's fills in only when there is none.
        aME.SetFunc(aME.Func().isEmpty() ? f("Func").asString() : aME.Func());
        // The store server marks this quote sold inside the sale's own transaction.
        aME.SetOrcamento(uid->toString());
    }
    if (aValidade && aModo == Modo::Edicao) {
        aValidade->Modo = std::uint8_t(f("ValModo").asInt());
        // The validity starts from the quote's creation, not from the day it is edited.
        aValidade->DataInicial = f("CriadoEm").asDateTime();
        aValidade->Tempo = f("ValTempo").asInt();
        aValidade->UTempo = std::uint8_t(f("ValUTempo").asInt());
        aValidade->Data = f("ValData").asDateTime();
    }
    LeItens(uid->toString(), aModo, aME);
    // Must follow LeItens, since it adds up the lines just loaded.
    if (aModo == Modo::Venda) aME.SetTotalBruto(aME.Itens().calcTotalBruto());
}

void LeOrcamento::LeItens(const QString &aUID, Modo aModo, TqzMovEst &aME) {
    qz::db::Table t(FDB, QStringLiteral("IOrcamento"), QStringLiteral("IOrcamento_UID"));
    t.open();
    t.setRange({aUID}, {aUID});
    qz::Guid comboPai;
    std::uint16_t n = 0;
    for (t.first(); !t.eof(); t.next()) {
        const auto f = [&t](const char *nome) { return t.field(QLatin1String(nome)); };
        TqzItemMovEst &it = *aME.NewIME();
        // Clones and sales get fresh UIDs so that their lines do not share the identity of the
        // quote's lines. An edit also creates one when the stored UID is null.
        it.imUID = aModo == Modo::Edicao && !f("UID").isNull() ? f("UID").asGuid() : qz::Guid::create();
        it.imItem = ++n;
        it.imProduto = std::uint32_t(f("Produto").asInt64());
        it.imProdutoDescr = f("Descr").asString();
        it.imQuant = f("Quant").asDouble();
        it.imUnitario = f("Unitario").asCurrency();
        it.imTotalSemDesc = f("Total").asCurrency();
        it.imDescItem = f("DescItem").asCurrency();
        if (aModo != Modo::Clone) it.imObs = f("Obs").asString();
        it.imComboPai = f("ComboPai").asBool();
        it.imComboFilho = f("ComboFilho").asBool();
        it.imTax_id = std::uint32_t(f("tax_id").asInt64());
        it.imTax_incluir = f("tax_incluir").asCurrency();
        // The parent is rebuilt from reading order instead of the stored UID_ComboPai, because the
        // kit line may just have received a new UID. A kit line must thus be read before its
        // components.
        if (it.imComboPai) comboPai = it.imUID;
        it.imUID_ComboPai = it.imComboFilho ? comboPai : qz::Guid();
        if (aModo == Modo::Venda) {
            it.imDescRat = f("DescRat").asCurrency();
            it.imDescPerc = f("DescPerc").asDouble();
            it.imDescPorPerc = f("DescPorPerc").asBool();
            it.imTax_incluido = f("tax_incluido").asCurrency();
            it.imTaxIsento = f("tax_isento").asBool();
            // Lets the sold line go through without the stock check.
            it.imPermSemEstoque = true;
        }
    }
}
