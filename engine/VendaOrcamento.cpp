/*
 * Checks a quote before a sale and marks it afterwards, both through the GUID index of Orcamento.
 * Confere answers with a code the sale can refuse on; MarcaVendido throws, since by then the quote
 * should have been found. Both must run in the same transaction for the check to still hold at the
 * mark.
 */
#include "engine/VendaOrcamento.h"

#include <optional>

#include "base/qzDebugLog.h"
#include "objects/ErroVeltrin.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"

namespace {

constexpr int StatusOrcVendido = 2;

} // namespace

namespace VendaOrcamento {

std::int32_t Confere(qz::db::Database &aDB, const QString &aUID) {
    // Parsing brings the text to the one form used as the key; a text that is no GUID counts as
    // not found.
    const std::optional<qz::Guid> uid = qz::Guid::tryParse(aUID);
    if (!uid) return ceOrcamentoNaoEncontrado;
    qz::db::Table t(aDB, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
    t.open();
    if (!t.findKey({uid->toString()})) {
        WriteDebugLog(QStringLiteral("TDM.SalvaMovEstCustom - orçamento não encontrado: ") + aUID, true);
        return ceOrcamentoNaoEncontrado;
    }
    if (t.field(QStringLiteral("Status")).asInt() == StatusOrcVendido) {
        WriteDebugLog(QStringLiteral("TDM.SalvaMovEstCustom - orçamento já vendido: ") + aUID, true);
        return ceOrcamentoVendido;
    }
    return 0;
}

void MarcaVendido(qz::db::Database &aDB, const QString &aUID, std::int64_t aTranID, qz::DateTime aAgora) {
    qz::db::Table t(aDB, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
    t.open();
    if (!t.findKey({qz::Guid::parse(aUID).toString()})) throw std::runtime_error("Orçamento não encontrado");
    t.edit();
    // This is the value Confere tests, so a later sale of the same quote is refused.
    t.field(QStringLiteral("Status")).setInt(StatusOrcVendido);
    t.field(QStringLiteral("IDVenda")).setInt64(aTranID);
    t.field(QStringLiteral("Vendido")).setBool(true);
    t.field(QStringLiteral("VendidoEm")).setDateTime(aAgora);
    t.field(QStringLiteral("StatusAlteradoEm")).setDateTime(aAgora);
    t.post();
}

} // namespace VendaOrcamento
