/*
 * Answers whether a payment may be saved, from customer figures and amounts the caller sets
 * beforehand. When the old and new customer are the same, the tests weigh the change from the
 * earlier amounts; otherwise the new amounts count in full. The answers are computed afresh at
 * each call, so a changed figure takes effect at once.
 */
#include "objects/qzDebCredValidator.h"

#include <algorithm>

#include "objects/qzConfig.h"

namespace {

// The amounts below which a debt or credit counts as none.
const qz::Currency Minimo = qz::Currency::fromRaw(10); // 0.001

} // namespace

void TqzDebCredValidator::SetOldCli(std::int32_t aCli, qz::Currency aCreditado, qz::Currency aCredUsado,
                                    qz::Currency aCreditoAtual, qz::Currency aDebitoAtual) {
    FOldCli = aCli;
    FOldCliCreditado = aCreditado;
    FOldCliCredUsado = aCredUsado;
    FOldCliCreditoAtual = aCreditoAtual;
    FOldCliDebitoAtual = aDebitoAtual;
}

void TqzDebCredValidator::SetNewCli(std::int32_t aCli, const qz::Variant &aMaxDeb, qz::Currency aCreditoAtual,
                                    qz::Currency aDebitoAtual) {
    FNewCli = aCli;
    FNewCliMaxDeb = aMaxDeb;
    FNewCliCreditoAtual = aCreditoAtual;
    FNewCliDebitoAtual = aDebitoAtual;
}

qz::Currency TqzDebCredValidator::MaxDeb() const {
    if (FNewCliMaxDeb.isEmptyOrNull()) return ConfigGlobal().LimiteDebitoPadrao();
    return FNewCliMaxDeb.toCurrency();
}

qz::Currency TqzDebCredValidator::CalcCredDisp() const {
    // With a current credit of 50, of which this transaction earlier gave 30 and used 10, 50 - 30
    // + 10 = 30 is available. The result never drops below the 10 already used.
    if (MesmoCliente())
        // The transaction's own earlier effect on the credit is undone.
        return std::max(FOldCliCredUsado, FNewCliCreditoAtual - FOldCliCreditado + FOldCliCredUsado);
    return std::max(FNewCliCreditoAtual, qz::Currency());
}

bool TqzDebCredValidator::Selecionar() const {
    return FNewCli == 0 && (FNewCredito > Minimo || FNewDebito > Minimo);
}

bool TqzDebCredValidator::DebitoOk() const {
    const qz::Currency aumento = MesmoCliente() ? FNewDebito - FOldDebito : FNewDebito;
    // A reduced or unchanged debt passes even when the customer is already over the limit.
    if (aumento < Minimo) return true;
    return aumento <= MaxDeb() - FNewCliDebitoAtual;
}

bool TqzDebCredValidator::CreditoOk() const {
    // Lowering the credit from 30 to 10 for the same customer gives -20, so the account must hold
    // at least 20.
    const qz::Currency mudanca = MesmoCliente() ? FNewCredito - FOldCredito : FNewCredito;
    if (mudanca >= qz::Currency()) return true;
    // Taking back credit that leaves the account at exactly 0 is allowed: nothing is overdrawn.
    return FNewCliCreditoAtual + mudanca >= qz::Currency();
}
