#pragma once
// The card road of a sale: a payment line paid through the TEF client, its confirmation once the sale is
// stored, its undo when the sale is refused, abandoned or no longer holds the line, and the start-up
// recovery of what a crash left half-way. A sale's approved card operation is never confirmed before the sale
// is stored.
#include <cstdint>

#include <QString>

class TqzEspecie;
class TqzMovEst;
class TqzPagEspecie;

namespace qz::db {
class Database;
}

namespace TefVenda {

// The payment dialog's card line (a kind that uses TEF, with TEF on): request, wait, and the approved
// operation's data into the line. True when the line is paid (or TEF is off: a plain payment).
bool PagaLinha(const QString &aTran, TqzPagEspecie &aLinha, const TqzEspecie &aEspecie);
// After the sale editor stored (aGravada) or did not store the sale.
void AposGravar(const TqzMovEst &aME, bool aGravada);
// At start-up: a response left in the folder is read; this PC's operations waiting on a sale end confirmed
// (sale stored) or undone (not stored).
void Recupera();

// True when the payment line is stored with its sale: only then may its card operation be confirmed.
bool LinhaGravada(qz::db::Database &aDb, const QString &aPagEspecie);

} // namespace TefVenda
