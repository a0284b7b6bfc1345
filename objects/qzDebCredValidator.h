#pragma once
// The check the payment screens make before a transaction is saved: a customer is chosen when credit or debt
// is involved, the customer's debt limit holds and there is credit enough for what is taken back. The screens
// show their own messages from its answers.
#include <cstdint>

#include "platform/core/Currency.h"
#include "platform/core/Variant.h"

class TqzDebCredValidator {
public:
    TqzDebCredValidator() = default;

    // The customer before the edit (0 = none) and its figures.
    void SetOldCli(std::int32_t aCli, qz::Currency aCreditado, qz::Currency aCredUsado,
                   qz::Currency aCreditoAtual, qz::Currency aDebitoAtual);
    // The customer now chosen; a null limit means the store's default.
    void SetNewCli(std::int32_t aCli, const qz::Variant &aMaxDeb, qz::Currency aCreditoAtual,
                   qz::Currency aDebitoAtual);
    void Assign(const TqzDebCredValidator &Outro) { *this = Outro; }

    // The customer's limit, or the store's default debt limit when it has none.
    qz::Currency MaxDeb() const;
    // Credit the customer may use in this transaction.
    qz::Currency CalcCredDisp() const;
    // A customer must be chosen.
    bool Selecionar() const;
    bool DebitoOk() const;
    bool CreditoOk() const;
    bool TudoOk() const { return !Selecionar() && DebitoOk() && CreditoOk(); }

    std::int32_t NewCli() const { return FNewCli; }
    qz::Currency OldCliCreditado() const { return FOldCliCreditado; }
    qz::Currency OldDebito() const { return FOldDebito; }
    void SetOldDebito(qz::Currency v) { FOldDebito = v; }
    qz::Currency NewDebito() const { return FNewDebito; }
    void SetNewDebito(qz::Currency v) { FNewDebito = v; }
    qz::Currency OldCredito() const { return FOldCredito; }
    void SetOldCredito(qz::Currency v) { FOldCredito = v; }
    qz::Currency NewCredito() const { return FNewCredito; }
    void SetNewCredito(qz::Currency v) { FNewCredito = v; }

private:
    bool MesmoCliente() const { return FNewCli == FOldCli; }

    std::int32_t FOldCli = 0;
    qz::Currency FOldCliDebitoAtual;
    qz::Currency FOldCliCreditoAtual;
    qz::Currency FOldCliCredUsado;
    qz::Currency FOldCliCreditado;
    std::int32_t FNewCli = 0;
    qz::Currency FNewCliDebitoAtual;
    qz::Variant FNewCliMaxDeb = qz::Variant::null();
    qz::Currency FNewCliCreditoAtual;
    qz::Currency FOldDebito;
    qz::Currency FNewDebito;
    qz::Currency FOldCredito;
    qz::Currency FNewCredito;
};
