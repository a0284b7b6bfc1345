#pragma once
// The calculated columns of the payables list, from a row's own columns and the current time.
#include <cstdint>
#include <optional>

#include <QString>

#include "platform/core/DateTime.h"

namespace qz::db {
class Field;
}

namespace qz::payments {

// A date column's value; the zero date when it is empty.
qz::DateTime DataCampoCP(const qz::db::Field &aCampo);

// 2 paid; 1 due (now at or past the due date; no due date counts as day 0); 0 not yet due.
int StatusCP(qz::DateTime aPagamento, qz::DateTime aVencimento, qz::DateTime aAgora);
// Whole days from today to the due date, the fraction dropped; none once paid.
std::optional<int> DiasCP(qz::DateTime aPagamento, qz::DateTime aVencimento, qz::DateTime aAgora);
// "mm/yyyy" of the due date; empty without one.
QString AnoMesCP(qz::DateTime aVencimento);
// Weeks between the Monday of the due date's week and the Monday of this week; a Saturday or Sunday counts
// in the following week. None without a due date.
std::optional<int> DifSemanaCP(qz::DateTime aVencimento, qz::DateTime aAgora);
QString TextoSemana(std::optional<int> aDifSemana);
// A bill's formatted typed line when its number reads as one; otherwise the number as stored.
QString LinhaDigCP(std::optional<int> aTipoDoc, const QString &aNumDoc);

} // namespace qz::payments
