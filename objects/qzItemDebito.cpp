/*
 * Moves debt-payment lines between database rows, objects and record text, and keeps the list that
 * owns them. The three loaders overwrite an object from the dataset's current row but leave
 * _Operacao alone, and SaveToITran writes an object into a row the caller has opened. Item text is
 * written at level 30 and list text at level 31, and each reader must use the level and order of
 * its writer. Items belong to the list until Delete or Remove hands them out.
 */
#include "objects/qzItemDebito.h"

#include <algorithm>
#include <stdexcept>

#include "objects/qzRegistroTexto.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace {

constexpr std::uint8_t NivelItemDebito = 30;
constexpr std::uint8_t NivelListaDebito = 31;

} // namespace

// The fields are named one by one, so a field added to the class is ignored until it is added
// here.
bool TqzItemDebito::Igual(const TqzItemDebito &O) const {
    return idID == O.idID && idTran == O.idTran && idCaixa == O.idCaixa && idDataHora == O.idDataHora &&
           idDataCompra == O.idDataCompra && idTipoItem == O.idTipoItem && idItemID == O.idItemID &&
           idItemPos == O.idItemPos && idTotal == O.idTotal && idDesconto == O.idDesconto &&
           idPago == O.idPago && idCancelado == O.idCancelado;
}

// An open debt has no payment yet, so the payment's own fields are reset and a reused object keeps
// none of them from an earlier load.
void TqzItemDebito::LoadFromDebito(qz::db::Dataset &Tab) {
    idID = -1;
    idTran = 0;
    idCaixa = 0;
    idDataHora = qz::DateTime();
    idTipoItem = std::uint8_t(Tab.field(QStringLiteral("Tipo")).asInt());
    idItemID = std::uint32_t(Tab.field(QStringLiteral("ID")).asInt64());
    idDataCompra = Tab.field(QStringLiteral("Data")).asDateTime();
    idItemPos = 0;
    idTotal = Tab.field(QStringLiteral("Valor")).asCurrency();
    idDesconto = {};
    idPago = {};
    idCancelado = false;
}

void TqzItemDebito::LoadFromDebitoCC(qz::db::Dataset &Tab) {
    idID = -1;
    idTran = std::uint32_t(Tab.field(QStringLiteral("ID")).asInt64());
    idCaixa = 0;
    idDataHora = qz::DateTime();
    idTipoItem = 1;
    idItemID = 0;
    idDataCompra = Tab.field(QStringLiteral("DataHora")).asDateTime();
    idItemPos = 0;
    // The debt is what this transaction added to the balance: 20.00 before and 50.00 after give
    // 30.00.
    idTotal = Tab.field(QStringLiteral("SaldoCC")).asCurrency() -
              Tab.field(QStringLiteral("SaldoAntCC")).asCurrency();
    idDesconto = {};
    idPago = Tab.field(QStringLiteral("ValorCC")).asCurrency();
    idCancelado = false;
}

// idDataCompra is not set here and keeps the value the object already had; SaveToITran does not
// write it either.
void TqzItemDebito::LoadFromITran(qz::db::Dataset &Tab) {
    idID = std::int32_t(Tab.field(QStringLiteral("ID")).asInt64());
    idTran = std::uint32_t(Tab.field(QStringLiteral("Tran")).asInt64());
    idCaixa = std::uint32_t(Tab.field(QStringLiteral("Caixa")).asInt64());
    idDataHora = Tab.field(QStringLiteral("DataHora")).asDateTime();
    idTipoItem = std::uint8_t(Tab.field(QStringLiteral("TipoItem")).asInt());
    idItemID = std::uint32_t(Tab.field(QStringLiteral("ItemID")).asInt64());
    idItemPos = std::uint8_t(Tab.field(QStringLiteral("ItemPos")).asInt());
    idTotal = Tab.field(QStringLiteral("Total")).asCurrency();
    idDesconto = Tab.field(QStringLiteral("Desconto")).asCurrency();
    idPago = Tab.field(QStringLiteral("Pago")).asCurrency();
    idCancelado = Tab.field(QStringLiteral("Cancelado")).asBool();
}

// idID is neither written nor updated, so after an insert the caller has to fetch the new row's ID
// itself.
void TqzItemDebito::SaveToITran(qz::db::Dataset &Tab) const {
    Tab.field(QStringLiteral("Tran")).setInt64(idTran);
    Tab.field(QStringLiteral("Caixa")).setInt64(idCaixa);
    Tab.field(QStringLiteral("Sessao")).setInt64(0);
    Tab.field(QStringLiteral("DataHora")).setDateTime(idDataHora);
    Tab.field(QStringLiteral("TipoTran")).setInt64(8);
    Tab.field(QStringLiteral("TipoItem")).setInt64(idTipoItem);
    Tab.field(QStringLiteral("ItemID")).setInt64(idItemID);
    Tab.field(QStringLiteral("ItemPos")).setInt64(idItemPos);
    Tab.field(QStringLiteral("Total")).setCurrency(idTotal);
    Tab.field(QStringLiteral("Desconto")).setCurrency(idDesconto);
    Tab.field(QStringLiteral("Pago")).setCurrency(idPago);
    Tab.field(QStringLiteral("Cancelado")).setBool(idCancelado);
}

QString TqzItemDebito::AsString() const {
    TqzEscreveRegistro w(NivelItemDebito);
    // The order of these calls is the text format: SetAsString reads the same values by position,
    // so both must change together.
    w.Inteiro(idID)
        .Inteiro(idTran)
        .Inteiro(idCaixa)
        .Data(idDataHora)
        .Data(idDataCompra)
        .Inteiro(idTipoItem)
        .Inteiro(idItemID)
        .Inteiro(idItemPos)
        .Moeda(idTotal)
        .Moeda(idDesconto)
        .Moeda(idPago)
        .Booleano(idCancelado)
        .Inteiro(_Operacao);
    return w.Resultado();
}

void TqzItemDebito::SetAsString(const QString &S) {
    TqzLeRegistro r(S, NivelItemDebito);
    // Reading goes into a separate object, so an exception half-way leaves this one as it was.
    TqzItemDebito n;
    n.idID = r.Inteiro(-1);
    n.idTran = r.Cardinal();
    n.idCaixa = r.Cardinal();
    n.idDataHora = r.Data();
    n.idDataCompra = r.Data();
    n.idTipoItem = std::uint8_t(r.Inteiro());
    n.idItemID = std::uint32_t(r.Inteiro64());
    n.idItemPos = std::uint8_t(r.Inteiro());
    n.idTotal = r.Moeda();
    n.idDesconto = r.Moeda();
    n.idPago = r.Moeda();
    n.idCancelado = r.Booleano();
    n._Operacao = std::uint8_t(r.Inteiro());
    *this = n;
}

TqzItemDebito *TqzItensDebito::NewItem() {
    // The vector holds pointers, so the returned address stays valid while the list grows, until
    // the item is taken out and freed or the list is cleared.
    FItens.push_back(std::make_unique<TqzItemDebito>());
    return FItens.back().get();
}

std::unique_ptr<TqzItemDebito> TqzItensDebito::Delete(int I) {
    if (I < 0 || I >= Count()) throw std::out_of_range("TqzItensDebito.Delete: índice fora da lista");
    const auto it = FItens.begin() + I;
    // Moved out before the erase, which would otherwise destroy the item. Later items shift down:
    // after Delete(0), index 2 becomes 1.
    std::unique_ptr<TqzItemDebito> fora = std::move(*it);
    FItens.erase(it);
    return fora;
}

std::unique_ptr<TqzItemDebito> TqzItensDebito::Remove(TqzItemDebito *Item) {
    // Matches by address, not by content, and never dereferences Item.
    const auto it = std::find_if(FItens.begin(), FItens.end(),
                                 [Item](const std::unique_ptr<TqzItemDebito> &p) { return p.get() == Item; });
    if (it == FItens.end()) return nullptr;
    std::unique_ptr<TqzItemDebito> fora = std::move(*it);
    FItens.erase(it);
    return fora;
}

TqzItemDebito *TqzItensDebito::GetItemByID(std::int32_t ID) const {
    // Unsaved items share the ID -1, so asking for -1 returns the first of them in list order.
    for (const auto &i : FItens)
        if (i->idID == ID) return i.get();
    return nullptr;
}

TqzItemDebito *TqzItensDebito::GetItemByTran(std::int64_t Tran) const {
    if (Tran < 0) return nullptr;
    // idTran widens to 64 bits for the comparison, so no large value wraps. Asking for 0 finds the
    // first item with no transaction set, such as one filled by LoadFromDebito.
    for (const auto &i : FItens)
        if (i->idTran == Tran) return i.get();
    return nullptr;
}

QString TqzItensDebito::AsString() const {
    std::vector<QString> textos;
    for (const auto &i : FItens)
        textos.push_back(i->AsString());
    return JuntaLista(textos, NivelListaDebito);
}

void TqzItensDebito::SetAsString(const QString &S) {
    // Every element is read before the first is added, so a bad element adds nothing.
    std::vector<std::unique_ptr<TqzItemDebito>> novos;
    for (const QString &t : SeparaLista(S, NivelListaDebito)) {
        auto item = std::make_unique<TqzItemDebito>();
        item->SetAsString(t);
        novos.push_back(std::move(item));
    }
    // Nothing is merged: an item whose ID is already listed becomes a second one, and GetItemByID
    // keeps returning the earlier.
    for (auto &i : novos)
        FItens.push_back(std::move(i));
}
