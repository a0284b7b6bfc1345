// A customer's open debts rebuilt from its transactions, agreeing with what the post wrote: what each sale
// left unpaid, less what its debt payments and returns took.
#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "base/qzDebugLog.h"
#include "engine/AuxiliaresDM.h"
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "engine/qzDerivados.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/db/Query.h"
#include "platform/db/TableGuards.h"

using dm::chave;
using dm::din;
using dm::vaiPara;
using qz::Currency;
using qz::DateTime;
using qz::Variant;
using qz::db::Query;
using qz::db::Table;
using qz::db::ViewGuard;

namespace {

// An open amount below this is dropped by tiraMenores, and open freight enters the list from this
// value up. debitosDaVenda also uses it as the tolerance when it compares the lines with the sale.
const Currency kCentavo = Currency::fromString(QStringLiteral("0.01"));
// Slightly under a cent, so that an item with exactly 0.01 open still passes a >= or > test
// against it.
const Currency kLimiteDebito = Currency::fromString(QStringLiteral("0.009"));

Currency minimo(Currency a, Currency b) {
    return a < b ? a : b;
}

// The row must already be in edit or insert state; the caller posts it.
void poeDin(Table &t, const char *campo, Currency v) {
    t.field(QString::fromLatin1(campo)).setCurrency(v);
}

// One open debt: the date of the sale or item it came from, and what is still owed on it.
struct Entrada {
    DateTime data;
    Currency valor;
};
using Chave = std::pair<int, std::uint32_t>; // (Tipo, ID)

// The rebuild list of one customer, kept in the module's mtDeb in (Tipo, ID) order.
class ListaDeb {
public:
    // mtDeb belongs to the module and outlives the list, so it is emptied first: rows of the
    // customer rebuilt before would otherwise count as debts of this one. For the same reason two
    // lists over one table cannot live at the same time.
    explicit ListaDeb(qz::db::MemTable &t) : m(t) { m.emptyTable(); }

    // Inserts or overwrites: a second call with the same key replaces date and value and does not
    // add to them. The lookup needs mtDeb to be indexed by (Tipo, ID).
    void poe(int tipo, std::uint32_t id, DateTime data, Currency valor) {
        if (m.findKey({Variant(tipo), Variant(std::int64_t(id))})) {
            m.edit();
        } else {
            m.append();
            m.field(QStringLiteral("Tipo")).setInt(tipo);
            m.field(QStringLiteral("ID")).setInt64(id);
        }
        m.field(QStringLiteral("Data")).setDateTime(data);
        m.field(QStringLiteral("Valor")).setCurrency(valor);
        m.post();
    }
    // No value means that the debt is not listed, which differs from a listed debt that has come
    // down to 0. The callers use this to tell whether a payment line still has a debt to go to.
    std::optional<Currency> valor(int tipo, std::uint32_t id) {
        if (!m.findKey({Variant(tipo), Variant(std::int64_t(id))})) return std::nullopt;
        return m.field(QStringLiteral("Valor")).asCurrency();
    }
    // A key that is not listed is ignored. A value of 0 keeps its row until tiraMenores runs.
    void muda(int tipo, std::uint32_t id, Currency valor) {
        if (!m.findKey({Variant(tipo), Variant(std::int64_t(id))})) return;
        m.edit();
        m.field(QStringLiteral("Valor")).setCurrency(valor);
        m.post();
    }
    void tira(int tipo, std::uint32_t id) {
        if (m.findKey({Variant(tipo), Variant(std::int64_t(id))})) m.deleteRecord();
    }
    // A copy of the rows, in the table's order, so that a caller can change the list while it
    // walks the result: aplicaDevolucao calls muda inside such a loop, which would move the cursor
    // of a live walk.
    std::vector<std::pair<Chave, Entrada>> itens() {
        std::vector<std::pair<Chave, Entrada>> r;
        for (m.first(); !m.eof(); m.next())
            r.push_back({{m.field(QStringLiteral("Tipo")).asInt(),
                          std::uint32_t(m.field(QStringLiteral("ID")).asInt64())},
                         {m.field(QStringLiteral("Data")).asDateTime(),
                          m.field(QStringLiteral("Valor")).asCurrency()}});
        return r;
    }
    // Deleting leaves the cursor on the following row, so next() is called only when the row
    // stays; calling it after a deletion too would skip a row.
    void tiraMenores() {
        for (m.first(); !m.eof();)
            if (m.field(QStringLiteral("Valor")).asCurrency() < kCentavo)
                m.deleteRecord();
            else
                m.next();
    }

private:
    qz::db::MemTable &m;
};

// A line of a debt payment as held in ITran. An id of 0 marks a line that has no stored row yet
// and must be appended.
struct LinhaPag {
    std::int64_t id = 0;
    int tipoItem = 0;
    std::uint32_t itemID = 0;
    Currency total, desconto, pago;
};

} // namespace

// The rows a sale left open. Lines whose open values add up to the sale's (with the freight the payment left
// unpaid, since the post pays the freight first) are kept as the post wrote them; otherwise the sale's open
// amount is placed again: on the freight first, then on the items in their order.
static void debitosDaVenda(TDM &dm, Table &tran, ListaDeb &lista) {
    const auto tranID = tran.field(QStringLiteral("ID")).asInt64();
    if (tran.field(QStringLiteral("Sessao")).asInt64() != 0 ||
        tran.field(QStringLiteral("FidResgate")).asBool())
        return;
    // ValorAbertoTran gives 0 for cancelled, pending and debt-free types and cuts a negative
    // result to 0, so an overpaid sale also ends at the next line.
    const Currency abertoVenda = ValorAbertoTran(tran);
    if (abertoVenda < kLimiteDebito) return;
    const Currency frete = din(tran, "Frete");
    // Credit used counts as money received, as it does in ValorAbertoTran; the two must agree for
    // the comparison below to hold.
    const Currency recebido = din(tran, "Pago") + din(tran, "CreditoUsado");

    // The columns are read by position below, so their order must not change. M.Pago has an alias
    // because I.Pago is in the same result and setFieldType finds columns by name.
    Query q(dm.DB(), QStringLiteral(
                         "SELECT I.ID, I.ItemID, I.DataHora, I.Pago, M.TotalFinal, I.ComboFilho, M.Pago "
                         "AS PagoME FROM ITran I LEFT JOIN MovEst M ON M.ID = I.ItemID WHERE I.Tran = :t AND "
                         "I.TipoItem = 1 ORDER BY I.ItemPos, I.ID"));
    q.setParam(QStringLiteral("t"), tranID);
    q.open();
    q.setFieldType(QStringLiteral("DataHora"), qz::db::FieldType::DateTime);
    q.setFieldType(QStringLiteral("Pago"), qz::db::FieldType::Money);
    q.setFieldType(QStringLiteral("TotalFinal"), qz::db::FieldType::Money);
    q.setFieldType(QStringLiteral("ComboFilho"), qz::db::FieldType::Bool);
    q.setFieldType(QStringLiteral("PagoME"), qz::db::FieldType::Money);
    struct Linha {
        std::int64_t id;
        std::uint32_t item;
        DateTime data;
        Currency devido, pago, pagoME;
    };
    std::vector<Linha> linhas;
    Currency somaLinhas;
    for (q.first(); !q.eof(); q.next()) {
        // What the item costs with its tax; a combo's parts are paid through their parent.
        const Currency devido = q.field(5).asBool() ? Currency() : q.field(4).asCurrency();
        // Lines that cost nothing, combo parts among them, can hold no debt and stay out of both
        // the sum and the new placement.
        if (devido <= Currency()) continue;
        linhas.push_back({q.field(0).asInt64(), std::uint32_t(q.field(1).asInt64()), q.field(2).asDateTime(),
                          devido, q.field(3).asCurrency(), q.field(6).asCurrency()});
        somaLinhas += devido - linhas.back().pago;
    }
    // The freight is taken as paid first: freight 10 with 4 received leaves 6 open, with 25
    // received leaves 0.
    Currency freteAberto = frete > recebido ? frete - recebido : Currency();
    // Example: freight 10, items 50 and 30, 25 received, so 65 is open. Lines with 15 and 0 paid
    // leave 35 + 30 = 65 and are kept. Lines with 0 and 0 paid leave 80, so the 65 is placed
    // again: 10 on the freight, 50 on the first item, 5 on the second, whose paid amount becomes
    // 25.
    if ((somaLinhas + freteAberto - abertoVenda).abs() >= kCentavo) {
        Currency D = abertoVenda;
        freteAberto = minimo(frete > Currency() ? frete : Currency(), D);
        D -= freteAberto;
        for (Linha &l : linhas) {
            // D is the open amount not placed yet. An item that costs no more than D is wholly
            // open; the one where D runs out is paid for the difference, and those after it are
            // paid in full.
            const Currency pago = l.devido > D ? l.devido - D : Currency();
            D -= l.devido - pago;
            // The line and its item keep one figure of what the sale paid on it.
            if (pago != l.pago) {
                // The copy in memory changes even if the row is not found, because the list below
                // is filled from it.
                l.pago = pago;
                ViewGuard gi(dm.tITran);
                if (vaiPara(dm.tITran, l.id)) {
                    dm.tITran.edit();
                    poeDin(dm.tITran, "Pago", pago);
                    dm.tITran.post();
                }
            }
            // Compared apart from the line: the item may hold a wrong amount although its ITran
            // line was right.
            if (pago == l.pagoME) continue;
            ViewGuard gm(dm.tMovEst);
            if (vaiPara(dm.tMovEst, l.item)) {
                dm.tMovEst.edit();
                poeDin(dm.tMovEst, "Pago", pago);
                dm.tMovEst.post();
            }
        }
    }
    // Freight debt is listed as type 6 under the sale's own ID, item debt as type 1 under the
    // MovEst ID, so the two cannot collide on a key.
    if (freteAberto >= kCentavo)
        lista.poe(6, std::uint32_t(tranID), tran.field(QStringLiteral("DataHora")).asDateTime(), freteAberto);
    for (const Linha &l : linhas)
        if (l.devido - l.pago >= kLimiteDebito) lista.poe(1, l.item, l.data, l.devido - l.pago);
}

// A debt payment takes off what each of its lines paid and discounted; money whose line has no open debt
// any more goes to the open debts in (Tipo, ID) order.
static void aplicaPagamento(TDM &dm, Table &tran, ListaDeb &lista) {
    // P and Dsc are the money and the discount of the payment not placed yet. The lines first keep
    // what they can of their own amounts, then the remainder goes to the other open debts, and
    // last the ITran rows and the list are brought up to date. Each step takes from P and Dsc what
    // it places, so no amount is used twice.
    const auto tranID = tran.field(QStringLiteral("ID")).asInt64();
    Currency P = din(tran, "Pago") + din(tran, "CreditoUsado");
    Currency Dsc = din(tran, "Desconto");

    std::vector<LinhaPag> linhas;
    {
        Query q(dm.DB(), QStringLiteral("SELECT ID, TipoItem, ItemID, Total, Desconto, Pago FROM ITran WHERE "
                                        "Tran = :t ORDER BY TipoItem, ItemID, ID"));
        q.setParam(QStringLiteral("t"), tranID);
        q.open();
        for (const char *c : {"Total", "Desconto", "Pago"})
            q.setFieldType(QString::fromLatin1(c), qz::db::FieldType::Money);
        for (q.first(); !q.eof(); q.next())
            linhas.push_back({q.field(0).asInt64(), q.field(1).asInt(), std::uint32_t(q.field(2).asInt64()),
                              q.field(3).asCurrency(), q.field(4).asCurrency(), q.field(5).asCurrency()});
    }
    // Keyed like the list, so there is at most one line per debt and the passes below run in
    // (Tipo, ID) order.
    std::map<Chave, LinhaPag> novas;
    ViewGuard gi(dm.tITran);
    for (const LinhaPag &l : linhas) {
        // Dropped are lines without an item, lines whose debt is not open at this point of the
        // replay, and repeated lines for one debt; of the latter the lowest ID stays, by the
        // query's order. Nothing has been taken from P and Dsc for them, so their money is still
        // there to be placed.
        if (l.itemID == 0 || !lista.valor(l.tipoItem, l.itemID) || novas.count({l.tipoItem, l.itemID})) {
            // A line of no open debt: its money is placed again below.
            if (vaiPara(dm.tITran, l.id)) dm.tITran.deleteRecord();
            continue;
        }
        novas[{l.tipoItem, l.itemID}] = l;
    }
    // What each line paid stays where the payment put it, as far as the debt still holds it.
    for (auto &[k, l] : novas) {
        // The value exists: the loop above let in only listed keys, and the list has not changed
        // since.
        const Currency aberto = *lista.valor(k.first, k.second);
        LinhaPag n = l;
        // The line's total is what was open just before this payment, not what the item cost.
        n.total = aberto;
        n.desconto = minimo(minimo(l.desconto, Dsc), aberto);
        Dsc -= n.desconto;
        // Discount goes before money. With 40 open, a line of discount 5 and paid 50, and P = 60,
        // Dsc = 5, the discount stays 5, the paid amount is cut to 35, and P keeps 25 for other
        // debts.
        n.pago = minimo(minimo(l.pago, P), aberto - n.desconto);
        // A negative stored payment or a negative P would otherwise raise the debt.
        if (n.pago < Currency()) n.pago = Currency();
        P -= n.pago;
        // l refers to the entry in the map, so this replaces the line held in novas.
        l = n;
    }
    // The rest, in (Tipo, ID) order.
    for (auto &[k, e] : lista.itens()) {
        if (P <= Currency() && Dsc <= Currency()) break;
        auto it = novas.find(k);
        // A debt that the payment did not touch gets a fresh line with id 0, whose total is the
        // whole open amount.
        LinhaPag l = it != novas.end() ? it->second : LinhaPag{0, k.first, k.second, e.valor, {}, {}};
        // The list still holds the amounts from before this payment, as it is lowered only in the
        // last loop; so what the line already took must come off here. Going on with 25 left in P,
        // a debt of 30 without a line gets 25 paid and stays open for 5.
        Currency resta = e.valor - l.desconto - l.pago;
        if (resta <= Currency()) continue;
        const Currency d = minimo(Dsc, resta);
        l.desconto += d;
        Dsc -= d;
        resta -= d;
        const Currency p = minimo(P, resta);
        l.pago += p;
        P -= p;
        novas[k] = l;
    }
    for (auto &[k, l] : novas) {
        // Only lines that differ from their stored row are written, so rebuilding a customer whose
        // rows are right leaves them untouched.
        const auto orig =
            std::find_if(linhas.begin(), linhas.end(), [&](const LinhaPag &o) { return o.id == l.id; });
        const bool igual = l.id != 0 && orig != linhas.end() && orig->total == l.total &&
                           orig->desconto == l.desconto && orig->pago == l.pago;
        if (!igual) {
            // A new line, or one whose row can no longer be found, falls to the append, which must
            // then fill in the key and the data taken from the payment.
            if (l.id != 0 && vaiPara(dm.tITran, l.id)) {
                dm.tITran.edit();
            } else {
                dm.tITran.append();
                dm.tITran.field(QStringLiteral("TipoItem")).setInt(k.first);
                dm.tITran.field(QStringLiteral("ItemID")).setInt64(k.second);
                dm.tITran.field(QStringLiteral("Tran")).setInt64(tranID);
                dm.tITran.field(QStringLiteral("Cliente"))
                    .setVariant(tran.field(QStringLiteral("Cliente")).asVariant());
                dm.tITran.field(QStringLiteral("DataHora"))
                    .setVariant(tran.field(QStringLiteral("DataHora")).asVariant());
                // Type 8 also matters to the derived columns: DerivaITran passes over such lines,
                // whereas for an item line of another type it would replace the Desconto set below
                // by DescItem + DescRat.
                dm.tITran.field(QStringLiteral("TipoTran")).setInt(8);
                dm.tITran.field(QStringLiteral("Caixa"))
                    .setVariant(tran.field(QStringLiteral("Caixa")).asVariant());
                dm.tITran.field(QStringLiteral("CaixaPag"))
                    .setVariant(tran.field(QStringLiteral("CaixaPag")).asVariant());
                dm.tITran.field(QStringLiteral("PagPend")).setBool(false);
                dm.tITran.field(QStringLiteral("Cancelado")).setBool(false);
            }
            poeDin(dm.tITran, "Total", l.total);
            poeDin(dm.tITran, "Desconto", l.desconto);
            poeDin(dm.tITran, "Pago", l.pago);
            dm.tITran.post();
        }
        // Done for unchanged lines as well, since the list has to follow every payment whether or
        // not a row was written.
        if (const auto v = lista.valor(k.first, k.second))
            lista.muda(k.first, k.second, *v - l.pago - l.desconto);
    }
    // Settled debts leave the list now, so that a later payment with a line for one of them finds
    // it closed and moves its money elsewhere.
    lista.tiraMenores();
    // What is left exceeds all the debts open at that date. It is logged and the rebuild goes on
    // with the next transaction.
    if (P > Currency() || Dsc > Currency())
        WriteDebugLog(QStringLiteral("Erro reprocessando débito transação %1 - P: %2 - D: %3")
                          .arg(tranID)
                          .arg(MoedaStr(P), MoedaStr(Dsc)),
                      true);
}

// A return takes what it lowered off the debt of the item it returns; beyond that item, off the other open
// debts in (Tipo, ID) order.
static void aplicaDevolucao(TDM &dm, Table &tran, ListaDeb &lista) {
    // DebDev is how much the return lowered the debt, and ID_ref is the sold item it refers to,
    // the same ID that type 1 debts are listed under.
    Query q(dm.DB(), QStringLiteral("SELECT ID_ref, DebDev FROM MovEst WHERE Tran = :t ORDER BY Item, ID"));
    q.setParam(QStringLiteral("t"), tran.field(QStringLiteral("ID")).asInt64());
    q.open();
    q.setFieldType(QStringLiteral("DebDev"), qz::db::FieldType::Money);
    Currency R;
    for (q.first(); !q.eof(); q.next()) {
        const Currency debDev = q.field(1).asCurrency();
        const auto ref = std::uint32_t(q.field(0).asInt64());
        // R gathers what has not found a debt yet. With DebDev 50 on an item that owes 30, the
        // item leaves the list and R keeps 20. If the item has no open debt, the whole 50 stays in
        // R.
        R += debDev;
        if (const auto v = lista.valor(1, ref)) {
            if (debDev >= *v) {
                R -= *v;
                lista.tira(1, ref);
            } else {
                R -= debDev;
                lista.muda(1, ref, *v - debDev);
            }
        }
    }
    for (auto &[k, e] : lista.itens()) {
        if (R <= Currency()) break;
        // Going on with R = 20: a debt of 15 goes to 0 and leaves 5, then a debt of 40 becomes 35
        // and R ends at 0. Rows set to 0 are removed by tiraMenores after the loop.
        if (e.valor < R) {
            R -= e.valor;
            lista.muda(k.first, k.second, {});
        } else {
            lista.muda(k.first, k.second, e.valor - R);
            R = {};
        }
    }
    lista.tiraMenores();
}

// Works on the customer that tCli stands on. Its transactions are replayed from oldest to newest
// into the list, with ITran and MovEst corrected on the way; then the Debito rows are made equal
// to the list, and the customer's total to their sum. All of it is committed together at the end.
void TDM::refaz_itran_debcli() {
    if (tCli.eof() && tCli.bof()) return;
    const auto cli = tCli.field(QStringLiteral("ID")).asInt64();
    ViewGuard guardaTran(tAuxTran), guardaITran(tITran), guardaME(tMovEst), guardaDeb(tDebito);
    TTranDM tr(*this, {&tTran, &tITran, &tMovEst, &tDebito, &tCli});
    tr.AdiaEscritas();
    tr.Observa(tAuxTran);
    ListaDeb lista(mtDeb);

    // The IDs are read in full before the replay starts, because the replay writes to the tables.
    // The order by date is essential: a payment or return can lower only debts that earlier sales
    // have already put in the list.
    std::vector<std::int64_t> ids;
    {
        Query q(FDB,
                QStringLiteral("SELECT ID FROM Tran WHERE Cliente = :c AND DataHora >= :ini AND DataHora <= "
                               ":fim ORDER BY DataHora, ID"));
        q.setParam(QStringLiteral("c"), cli);
        // The wide range takes in any ordinary date; a transaction with a null DataHora fails the
        // comparison and is left out.
        q.setParam(QStringLiteral("ini"), DateTime::encode(1900, 1, 1));
        q.setParam(QStringLiteral("fim"), DateTime::encode(3000, 12, 31));
        q.open();
        for (q.first(); !q.eof(); q.next())
            ids.push_back(q.field(0).asInt64());
    }
    for (const std::int64_t id : ids) {
        if (!vaiPara(tAuxTran, id) || tAuxTran.field(QStringLiteral("Cancelado")).asBool()) continue;
        // 4 is a sale, which opens debts unless its payment is pending; 8 is a debt payment and 18
        // a return, which lower them. The other types leave the list as it is.
        switch (tAuxTran.field(QStringLiteral("Tipo")).asInt()) {
        case 4:
            if (!tAuxTran.field(QStringLiteral("PagPend")).asBool()) debitosDaVenda(*this, tAuxTran, lista);
            break;
        case 8:
            aplicaPagamento(*this, tAuxTran, lista);
            break;
        case 18:
            aplicaDevolucao(*this, tAuxTran, lista);
            break;
        default:
            break;
        }
    }

    // The stored rows made equal to the list; a row that is right already is not written again.
    const auto entradas = lista.itens();
    std::map<Chave, Entrada> novas(entradas.begin(), entradas.end());
    // The stored keys are collected first, so that no row is deleted while the query over the same
    // table is being read.
    std::vector<Chave> guardadas;
    {
        Query q(FDB, QStringLiteral("SELECT Tipo, ID FROM Debito WHERE Cliente = :c"));
        q.setParam(QStringLiteral("c"), cli);
        q.open();
        for (q.first(); !q.eof(); q.next())
            guardadas.push_back({q.field(0).asInt(), std::uint32_t(q.field(1).asInt64())});
    }
    // The lookups below give type, ID and customer in this index's order.
    tDebito.setIndex(QStringLiteral("ITipoID"));
    tDebito.refresh();
    // A stored row whose key the replay did not leave open is a debt that is no longer owed.
    for (const Chave &k : guardadas)
        if (!novas.count(k) && tDebito.findKey({Variant(k.first), chave(k.second), chave(cli)}))
            tDebito.deleteRecord();
    Currency soma;
    for (const auto &[k, e] : novas) {
        // Added before the test that skips correct rows, since those belong to the customer's
        // total too.
        soma += e.valor;
        if (tDebito.findKey({Variant(k.first), chave(k.second), chave(cli)})) {
            if (din(tDebito, "Valor") == e.valor &&
                tDebito.field(QStringLiteral("Data")).asDateTime() == e.data)
                continue;
            tDebito.edit();
        } else {
            tDebito.insert();
            tDebito.field(QStringLiteral("Cliente")).setInt64(cli);
            tDebito.field(QStringLiteral("Tipo")).setInt(k.first);
            tDebito.field(QStringLiteral("ID")).setInt64(k.second);
        }
        tDebito.field(QStringLiteral("Data")).setDateTime(e.data);
        poeDin(tDebito, "Valor", e.valor);
        tDebito.post();
    }
    // Null is tested apart, so that a customer without debts gets a stored 0 and not an empty
    // field.
    if (din(tCli, "Debito") != soma || tCli.field(QStringLiteral("Debito")).isNull()) {
        editaCli();
        poeDin(tCli, "Debito", soma);
        tCli.post();
    }
    tr.Commit();
}

// Limited to type 1, where the debt's ID is a MovEst ID; a freight debt carries a transaction ID
// and would join to an unrelated item. Customer totals are not touched, so the caller has to sum
// them again afterwards.
void TDM::CorrigeClienteDeb() {
    // Each debt row whose item's transaction names another customer follows the transaction.
    Query q(FDB,
            QStringLiteral("SELECT D.Tipo, D.ID, D.Cliente, T.Cliente FROM Debito D JOIN MovEst M ON M.ID = "
                           "D.ID JOIN Tran T ON T.ID = M.Tran WHERE D.Tipo = 1 AND D.Cliente <> T.Cliente"));
    q.open();
    ViewGuard gd(tDebito), gm(tMovEst);
    tDebito.setIndex(QStringLiteral("ITipoID"));
    for (q.first(); !q.eof(); q.next()) {
        // Read by position because two columns are named Cliente: 2 is the customer on the debt
        // row, 3 the one on the transaction.
        const std::int64_t item = q.field(1).asInt64();
        const std::int64_t cliente = q.field(3).asInt64();
        tDebito.refresh();
        // The old customer is part of the key, so the row is looked up under it before it is moved
        // to the new one.
        if (tDebito.findKey({Variant(1), chave(item), chave(q.field(2).asInt64())})) {
            tDebito.edit();
            tDebito.field(QStringLiteral("Cliente")).setInt64(cliente);
            tDebito.post();
        }
        // The item takes the transaction's customer as well, even when the debt row was not found.
        if (vaiPara(tMovEst, item)) {
            tMovEst.edit();
            tMovEst.field(QStringLiteral("Cliente")).setInt64(cliente);
            tMovEst.post();
        }
    }
}

void TDM::ReprocessaDebitos() {
    // Other terminals post while the admin program runs this: the tables it writes stay locked meanwhile.
    TTranDM tr(*this, {&tTran, &tITran, &tMovEst, &tDebito, &tCli, &tCredito});
    tr.AdiaEscritas();
    for (Table *t : {&tAuxTran, &tTran2, &tTranAux, &tAuxCli})
        tr.Observa(*t);
    // With the current account active, debts come from running balances and those are
    // recalculated; otherwise they come from the Debito rows, which are put under the right
    // customer and summed.
    if (ConfigGlobal().DebitoCCAtivo()) {
        updateDevTran();
        updateTran();
        AjustaCreditos_Tran();
        reprocessaDebCC();
        atualizaDebCli();
    } else {
        // Must come before the UPDATE: a debt still under the wrong customer would be added to
        // that customer's total.
        CorrigeClienteDeb();
        // A customer without debt rows owes 0, as the post leaves it.
        ExecQuery(
            QStringLiteral("UPDATE Cliente SET Debito = COALESCE((SELECT SUM(D.Valor) FROM Debito D WHERE "
                           "D.Cliente = Cliente.ID), 0)"));
    }
    tr.Commit();
}

// Chains each customer's balances: SaldoAntCC of a transaction is the SaldoCC of the one before.
// Relies on the post to derive SaldoCC, as DerivaTran does from SaldoAntCC + ValorCC. With ValorCC
// -50 and then 30, the first row gets 0 and ends at -50, the second gets -50 and ends at -20.
void TDM::reprocessaDebCC(const TProgressoEv &aProgresso) {
    Query q(FDB, QStringLiteral("SELECT ID, Cliente FROM Tran ORDER BY Cliente, DataHora, ID"));
    q.open();
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    std::int64_t cliAnt = -1;
    Currency saldo;
    ViewGuard guarda(tTran2);
    for (q.first(); !q.eof(); q.next()) {
        if (aProgresso) aProgresso(QStringLiteral("Corrigindo Saldos / Débitos CC 1"), ++pos, total);
        const std::int64_t cli = q.field(1).asInt64();
        // The balance starts again at 0 when the customer changes, which works because the query
        // sorts by customer first.
        if (cli != cliAnt) saldo = {};
        cliAnt = cli;
        if (!vaiPara(tTran2, q.field(0).asInt64())) continue;
        // Null is tested apart so that a first transaction, whose balance before is 0, has that 0
        // stored.
        if (din(tTran2, "SaldoAntCC") != saldo || tTran2.field(QStringLiteral("SaldoAntCC")).isNull()) {
            tTran2.edit();
            poeDin(tTran2, "SaldoAntCC", saldo);
            tTran2.post();
        }
        // Read after the post, so that it is the balance derived from the corrected SaldoAntCC.
        saldo = din(tTran2, "SaldoCC");
    }
}

// Turns debt held only as a customer total into an unpaid sale of one placeholder product, so that
// it gets rows like any other debt.
void TDM::RecriaDebitos() {
    // One unit of work: a conversion stopped half-way would leave some customers converted and others not.
    TTranDM tr(*this, {&tTran, &tITran, &tMovEst, &tMovEstTax, &tCli, &tProduto, &tCaixa, &tDebito, &tPagEsp,
                       &tRecebiveis, &tProdFor, &tXMLCompra});
    tr.AdiaEscritas();
    // Collected before any sale is saved, since saving changes the debts this query reads.
    std::vector<std::pair<std::int64_t, Currency>> devedores;
    {
        // Only the debt that no debt row holds yet: a second run converts nothing twice.
        Query q(FDB, QStringLiteral(
                         "SELECT C.ID, C.Debito, (SELECT SUM(D.Valor) FROM Debito D WHERE D.Cliente = C.ID) "
                         "AS Linhas FROM Cliente C WHERE C.Debito > :lim ORDER BY C.ID"));
        q.setParam(QStringLiteral("lim"), kLimiteDebito);
        q.open();
        q.setFieldType(QStringLiteral("Debito"), qz::db::FieldType::Money);
        q.setFieldType(QStringLiteral("Linhas"), qz::db::FieldType::Money);
        for (q.first(); !q.eof(); q.next()) {
            // Debito 100 with rows that add up to 60 gives 40 to convert; a difference of 0.009 or
            // less is taken as rounding.
            const Currency antigo = q.field(1).asCurrency() - q.field(2).asCurrency();
            if (antigo > kLimiteDebito) devedores.push_back({q.field(0).asInt64(), antigo});
        }
    }
    if (devedores.empty()) {
        tr.Commit();
        return;
    }
    std::int64_t produto = 0;
    {
        // Looked up by description without regard to case, the lowest ID first, so that a later
        // run uses the same product again.
        Query q(FDB, QStringLiteral("SELECT ID FROM Produto WHERE LOWER(Descricao) = LOWER(:d) ORDER BY ID"));
        q.setParam(QStringLiteral("d"), QStringLiteral("Debito Antigo"));
        q.open();
        if (!q.isEmpty()) produto = q.field(0).asInt64();
    }
    if (produto == 0) {
        ViewGuard gp(tProduto);
        tProduto.append();
        tProduto.field(QStringLiteral("Descricao")).setString(QStringLiteral("Debito Antigo"));
        tProduto.field(QStringLiteral("Codigo")).setString(QStringLiteral("debito"));
        // The price must be open to change because each sale uses the customer's debt as its unit
        // price; stock control is off because no goods move.
        tProduto.field(QStringLiteral("PodeAlterarPreco")).setBool(true);
        tProduto.field(QStringLiteral("NaoControlaEstoque")).setBool(true);
        tProduto.post();
        // Read after the post, when the new row has its ID.
        produto = tProduto.field(QStringLiteral("ID")).asInt64();
    }
    for (const auto &[cli, debito] : devedores) {
        // A request of its own per customer: one that carried the UID of the sale before would be answered as
        // that sale, already stored.
        TqzMovEst ME;
        // Type 4 is a sale, the type whose unpaid part counts as debt. No payment is entered, so
        // the whole amount stays open.
        ME.SetTipo(4);
        ME.SetDataHora(DateTime::now());
        ME.SetCliente(std::int32_t(cli));
        ME.SetCaixa(0);
        ME.SetID(-1);
        ME.SetOperacao(1);
        ME.SetTotalBruto(debito);
        ME.SetObs(QStringLiteral("Lançados automaticamente na conversão de programa"));
        TqzItemMovEst &IM = *ME.Itens().NewItem();
        IM.imProduto = std::uint32_t(produto);
        // One unit at the price of the debt, so that quantity times price, the item's total and
        // the sale's gross total agree.
        IM.imQuant = 1;
        IM.imUnitario = debito;
        IM.imTotalSemDesc = debito;
        IM.imItem = 1;
        IM.imDataHora = ME.DataHora();
        IM.imTipoTran = 4;
        IM.imCliente = std::uint32_t(cli);
        IM.imCaixa = 0;
        IM.imNaoControlaEstoque = true;
        IM._Operacao = opItemNovo;
        // Any code other than 0 raises, which leaves the function before Commit; the message names
        // the customer at whom the conversion stopped.
        const std::int32_t r = SalvaMovEst(ME, true);
        if (r != 0)
            throw EVeltrin(
                QStringLiteral("O débito do cliente %1 não foi convertido (código %2).").arg(cli).arg(r));
    }
    tr.Commit();
}
