#pragma once
// Concluding the transaction editor (F2): completes the salesperson, takes the payment, checks the
// transaction in a fixed order, sends a new one to the store server and then files the purchase duplicates,
// queues the fiscal document, prints the receipt and offers the post-sale dialog. Checks that need no
// payment run before the payment dialog, so a refused sale never asks for one. Validation failures raise
// their messages and leave the editor open with everything typed; print and dialog errors after the
// transaction is stored are only logged.
#include <cstdint>
#include <functional>

class QWidget;
class TFrmME2;
class TqzMovEst;
namespace qz::db {
class Database;
}

// The dialogs of other screens that concluding reaches; an empty slot gives its message and nothing is sent.
struct TGanchosGravaME2 {
    // The fiscal document kind chooser: true on OK with aNFe (NF-e) or not.
    std::function<bool(bool &aNFe)> TFrmTipoNF_ObtemTipoNF;
    // The consumer's NF data (CPF, e-mail) into the transaction's Extra; true on OK.
    std::function<bool(TqzMovEst &aME)> EditaDadosNF;
    // Whether a customer can receive an NF-e: 1 customer data incomplete, 2 address incomplete, else 0.
    std::function<std::uint8_t(std::int32_t aCliente)> TDados_ClienteOkNFE;
    // The customer editor and the address editor on the customer's address.
    std::function<void(std::int32_t aCliente)> EditCli;
    std::function<void(std::int32_t aCliente)> EditEnd;
    // The card operations paid in the sale: confirmed once it is stored (aGravada), undone when it was
    // refused or the editor closed without storing it. Empty: no card road.
    std::function<void(const TqzMovEst &aME, bool aGravada)> TEF_AposGravar;
    // A stored purchase's duplicates, read from its XML, filed as payables; how many were written.
    std::function<int(qz::db::Database &aDb, const TqzMovEst &aME)> ImportaDuplicatas;
};
TGanchosGravaME2 &GanchosGravaME2();

// True when the editor concluded (and closed); false when it stopped silently (the editor stays open).
bool GravaME2(TFrmME2 &aEditor);
// The same road as an order to be paid later: the print box cleared and PagPend set, both put back when it
// does not conclude.
bool GravaME2Depois(TFrmME2 &aEditor);
