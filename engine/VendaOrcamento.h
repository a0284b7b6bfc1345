#pragma once
// A sale that sells a quote marks it sold inside the sale's own database transaction, so that two terminals
// (or a crash between the sale and a later write) can never sell one quote twice.
#include <cstdint>

#include <QString>

#include "platform/core/DateTime.h"
#include "platform/db/Database.h"

namespace VendaOrcamento {

// 0 when the quote can be sold; else ceOrcamentoVendido or ceOrcamentoNaoEncontrado. Inside the sale's
// transaction, with Orcamento locked.
std::int32_t Confere(qz::db::Database &aDB, const QString &aUID);
// Status 2 ("Vendido") with the sale's ID and the moment.
void MarcaVendido(qz::db::Database &aDB, const QString &aUID, std::int64_t aTranID, qz::DateTime aAgora);

} // namespace VendaOrcamento
