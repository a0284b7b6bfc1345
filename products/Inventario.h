#pragma once
// A stock count: created for a date, its items taken from each product's stock and cost on that date,
// checked and corrected, concluded when every item is valid, and applied once to the products as stock and
// cost adjustments through the store server. Applying moves each product by the counted quantity minus its
// stock at the moment it was counted, so that what was sold or bought after the count stays.
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"

class TDados;
class TDM;
namespace qz::db {
class Database;
}

// One counted product of an inventory.
struct TItemInventario {
    std::uint32_t Produto = 0;
    QString Descricao, Unid, NCM, CodigoProd, CodigoExtra;
    double Quant = 0;
    qz::Currency Custo;
    // When the quantity was counted (taken from the stock, or typed); 0 for items stored without it.
    qz::DateTime ContadoEm;
    bool Deletado = false;
    // Checked: neither the count nor the cost is negative.
    bool Conferido() const { return Quant >= 0 && Custo >= qz::Currency(); }
    qz::Currency Valor() const;
};

class TInventario {
public:
    using Item = TItemInventario;
    // What one application sent.
    struct Aplicacao {
        int ItensMenos = 0, ItensMais = 0, ItensCusto = 0;
        int Requisicoes() const { return (ItensMenos > 0) + (ItensMais > 0) + (ItensCusto > 0); }
    };
    using Passo = std::function<void()>;

    // The date of a new count; throws the refusal.
    static void ValidaData(qz::db::Database &db, qz::DateTime aData);
    // A new Inventario row (not concluded, value 0); its UID, which the items go to.
    static qz::Guid Cria(qz::db::Database &db, qz::DateTime aData);
    // The moment a count made now stands for: now, or the end of the inventory's day when that is past.
    static qz::DateTime MomentoDaContagem(qz::DateTime aData);
    // One item per product (newest first) from its stock at MomentoDaContagem and its cost on the date,
    // stored and returned; the inventory's value is their sum.
    static std::vector<Item> GeraItens(TDM &dm, qz::db::Database &db, const qz::Guid &aInv,
                                       const Passo &passo = {});
    // The stored items of an inventory.
    static std::vector<Item> Itens(qz::db::Database &db, const qz::Guid &aInv);
    // Writes the items' counts and costs and drops the deleted ones in one transaction, the value and
    // Gerado (when every item is valid) with it. False when an item is pending or invalid.
    static bool Conclui(qz::db::Database &db, const qz::Guid &aInv, const std::vector<Item> &aItens);
    // "Conferir todos os itens": every item's count, cost, value and checked state stored as the grid has
    // them, without concluding the inventory or dropping deleted items; the number still pending.
    static int ConfereTodos(qz::db::Database &db, const qz::Guid &aInv, const std::vector<Item> &aItens);
    // The count applied: type 7, then 6, then 16, each only when it has items; the inventory is marked as
    // applied. Throws when it is not concluded or was already applied. After a failure half-way it can run
    // again: the steps already posted are not posted twice.
    static Aplicacao Aplica(TDados &dados, const qz::Guid &aInv, const Passo &passo = {});
    // Throws Aplica's refusal when the inventory is not concluded or was already applied.
    static void VerificaAplicavel(qz::db::Database &db, const qz::Guid &aInv);
    // Deletes the inventory and its items in one transaction.
    static void Apaga(qz::db::Database &db, const qz::Guid &aInv);

    // A count or cost typed in the grid: a number of at least 0, else the refusal's text.
    static QString RecusaValor(const QString &aTexto);
};
