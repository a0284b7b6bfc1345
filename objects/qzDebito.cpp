/*
 * Keeps a debt payment and its list of paid debts in step. The property table exposes the object
 * by name, with the items and the payment split travelling as text. Setters for the values that
 * items repeat push them into the items present at that moment, and SalvaDescPago spreads the
 * discount and the amount paid over the same list.
 */
#include "objects/qzDebito.h"

TqzDebito::TqzDebito()
    : FPagEsp(std::make_unique<TqzPagEspecies>()), FItens(std::make_unique<TqzItensDebito>()) {}

TqzDebito::~TqzDebito() = default;

const TPropTable &TqzDebito::TabelaPropriedades() {
    // Built once, at the first call, on top of the base class's table. Entries given as a member
    // alone name public fields; the others go through a getter and setter, so setting them by name
    // has the same side effects as a direct call.
    static const TPropTable t(TClasseCS::TabelaPropriedades(),
                              {
                                  Prop("ID", &TqzDebito::ID, &TqzDebito::SetID),
                                  Prop("UID", &TqzDebito::UID, &TqzDebito::SetUID),
                                  Prop("DataHora", &TqzDebito::DataHora),
                                  Prop("Cliente", &TqzDebito::Cliente),
                                  Prop("Func", &TqzDebito::Func),
                                  Prop("Total", &TqzDebito::Total),
                                  Prop("Desconto", &TqzDebito::Desconto),
                                  Prop("DescPerc", &TqzDebito::DescPerc),
                                  Prop("DescPorPerc", &TqzDebito::DescPorPerc),
                                  Prop("Pago", &TqzDebito::Pago),
                                  Prop("Obs", &TqzDebito::Obs),
                                  Prop("Cancelado", &TqzDebito::Cancelado, &TqzDebito::SetCancelado),
                                  Prop("CanceladoPor", &TqzDebito::CanceladoPor),
                                  Prop("CanceladoEm", &TqzDebito::CanceladoEm),
                                  Prop("Caixa", &TqzDebito::Caixa, &TqzDebito::SetCaixa),
                                  Prop("NomeCliente", &TqzDebito::NomeCliente),
                                  Prop("Operacao", &TqzDebito::Operacao),
                                  Prop("Recibo", &TqzDebito::Recibo),
                                  Prop("PagEspStr", &TqzDebito::PagEspStr, &TqzDebito::SetPagEspStr),
                                  Prop("StrItens", &TqzDebito::StrItens, &TqzDebito::SetStrItens),
                              });
    return t;
}

// An item added afterwards does not receive the ID, so set it once the list is complete. The items
// hold it unsigned: the initial -1 would become 4294967295 there.
void TqzDebito::SetID(std::int32_t v) {
    FID = v;
    for (int i = 0; i < FItens->Count(); ++i)
        FItens->GetItem(i)->idTran = std::uint32_t(v);
}

void TqzDebito::SetCancelado(bool v) {
    FCancelado = v;
    for (int i = 0; i < FItens->Count(); ++i)
        FItens->GetItem(i)->idCancelado = v;
}

void TqzDebito::SetCaixa(std::int32_t v) {
    FCaixa = v;
    for (int i = 0; i < FItens->Count(); ++i)
        FItens->GetItem(i)->idCaixa = std::uint32_t(v);
}

void TqzDebito::SetStrItens(const QString &v) {
    // The list itself appends; a stream read, an Assign or the undo of a failed read sets this property on an
    // object that may hold items already, and a debt listed twice would be paid twice.
    TqzItensDebito novos;
    // Parsing into a separate list leaves the current items untouched if the text makes it throw.
    // After the swap the old items are freed with this local list, so pointers to them must not be
    // kept.
    novos.SetAsString(v);
    FItens->Swap(novos);
}

// Overwrites the discount and paid amount of each item from Desconto and Pago, so calling it again
// does not add up. D and P hold what is still to be spread; a remainder after the last item is
// dropped.
void TqzDebito::SalvaDescPago() {
    qz::Currency D = Desconto;
    qz::Currency P = Pago;
    for (int i = 0; i < FItens->Count(); ++i) {
        TqzItemDebito &item = *FItens->GetItem(i);
        // With a discount of 40 on items of 30 and 50, the first takes 30 and the second the
        // remaining 10.
        if (item.idTotal >= D) {
            item.idDesconto = D;
            D = {};
        } else {
            item.idDesconto = item.idTotal;
            D -= item.idTotal;
        }
        // The discount is stored before ValorPagar() is asked, and the item gets that value or
        // whatever is left of the payment, if less.
        item.idPago = item.ValorPagar() <= P ? item.ValorPagar() : P;
        P -= item.idPago;
    }
}
