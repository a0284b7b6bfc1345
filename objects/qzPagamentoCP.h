#pragma once
// A payable paid (request 9448): which payable, how much, on which day, whether the money leaves the open
// cash session, and the payment's own identity, so that a request sent again pays once.
#include <cstdint>
#include <optional>

#include <QString>

#include "objects/ClasseCS.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"

class TqzPagamentoCP : public TClasseCS {
public:
    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    qz::Variant GetChave() const override { return Tran; }

    // The texts as GUIDs; empty when a text is no GUID (the store server refuses such a request).
    std::optional<qz::Guid> GuidCP() const { return qz::Guid::tryParse(UID); }
    std::optional<qz::Guid> GuidTran() const { return qz::Guid::tryParse(Tran); }

    // The payable's UID (table CP), braced.
    QString UID;
    qz::Currency Valor;
    qz::DateTime Pagamento;
    // The money leaves the open cash session: a type-36 transaction with its cash line.
    bool AbaterCaixa = false;
    // The cash kind the screen checked the drawer with; 0: the store's cash kind.
    std::int32_t Especie = 0;
    QString Func;
    // The payment's identity, braced: the CP row's Tran and, from the cash session, the transaction's UID.
    QString Tran;
};
