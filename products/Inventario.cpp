/*
 * Takes a stock count from its creation to the stock adjustments it causes. Cria stores the
 * inventory, GeraItens fills it with an item per product, ConfereTodos and Conclui write the
 * user's counts back, and Aplica posts the differences. Two columns of the inventory's row keep
 * the order: Gerado, set by Conclui once no item is pending, and AplicadoEm, set at the end of
 * Aplica, which refuses a row without the first or already holding the second. Each count is
 * compared with the stock at the item's own ContadoEm, so later movements do not distort the
 * difference.
 */
#include "products/Inventario.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QUuid>

#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/core/Decimal.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "shell/Dados.h"

using qz::Currency;
using qz::DateTime;
using qz::Guid;
using qz::Variant;

namespace {
const QString kObs = QStringLiteral("Inventário");

QString c(const char *nome) {
    return QString::fromLatin1(nome);
}
// Quantities are double columns; the stock compares in whole thousandths, as the stock corrections do.
std::int64_t milesimos(double q) {
    // Rounding to four decimals first removes binary noise that the cut could turn into a lost
    // thousandth; the fourth decimal is then dropped, so 1.2345 gives 1234 and 1.9999 gives 1999.
    return std::llround(std::trunc(std::round(q * 1e4) / 10.0));
}
double quatroDecimais(double q) {
    return std::round(q * 1e4) / 1e4;
}
// Each adjustment of an inventory has a UID of its own derived from the inventory's, so that an application
// repeated after a failure half-way sends the steps already posted again under the same UID, which the store
// server answers as already recorded instead of posting them twice.
Guid uidPasso(const Guid &aInv, std::int32_t tipo) {
    // A version 5 UUID depends only on its namespace and name, here the inventory's UID and the
    // movement type, so the same pair gives the same UID on every run and the three types differ.
    const QUuid u = QUuid::createUuidV5(QUuid::fromString(aInv.toString()), QByteArray::number(tipo));
    return Guid::parse(u.toString(QUuid::WithBraces));
}
// The inventory's row by its UID; throws when it is gone.
void localiza(qz::db::Table &t, const Guid &aInv) {
    t.open();
    if (!t.findKey({Variant(aInv.toString())})) throw EVeltrin(QStringLiteral("Inventário não encontrado"));
}
// Midnight at the start of the next day: any time on 10 May gives 11 May 00:00.
DateTime fimDoDia(DateTime aData) {
    return DateTime::fromDate(aData.date()).addDays(1);
}
// An inventory that is not concluded, or was applied already, is refused.
void verificaAplicavel(qz::db::Table &inv) {
    if (!inv.field(c("Gerado")).asBool())
        throw EVeltrin(
            QStringLiteral("O inventário deve ser concluído antes de atualizar o estoque dos produtos"));
    if (!inv.field(c("AplicadoEm")).isNull())
        throw EVeltrin(
            QStringLiteral("Este inventário já atualizou o estoque dos produtos em %1")
                .arg(inv.field(c("AplicadoEm")).asDateTime().format(QStringLiteral("dd/mm/yyyy hh:nn"))));
}
} // namespace

Currency TItemInventario::Valor() const {
    return Custo.times(qz::Decimal::fromDouble(Quant));
}

void TInventario::ValidaData(qz::db::Database &db, DateTime aData) {
    if (aData < DateTime::encode(1980, 1, 1))
        throw EVeltrin(QStringLiteral("É necessário informar uma data inicial"));
    // Only the days are compared, so today is accepted at any hour.
    if (aData.date() > DateTime::today().date())
        throw EVeltrin(QStringLiteral("A data do inventário não pode ser maior que a data atual."));
    qz::db::Table t(db, c("Inventario"), c("IData"));
    t.open();
    // One inventory per day. The search at midnight finds the rows because Cria stores Data
    // without its time.
    if (t.findKey({Variant(DateTime::fromDate(aData.date()))}))
        throw EVeltrin(QStringLiteral("Para a data informada já existe um inventário"));
}

Guid TInventario::Cria(qz::db::Database &db, DateTime aData) {
    ValidaData(db, aData);
    const Guid uid = Guid::create();
    qz::db::Table t(db, c("Inventario"), c("IID"));
    t.open();
    t.append();
    t.field(c("UID")).setGuid(uid);
    t.field(c("Data")).setDateTime(DateTime::fromDate(aData.date()));
    t.field(c("Valor")).setCurrency(Currency());
    t.field(c("Gerado")).setBool(false);
    t.post();
    return uid;
}

DateTime TInventario::MomentoDaContagem(DateTime aData) {
    // An inventory of today counts the stock as it is now, while one of a past day counts it at
    // that day's end: made on 12 May for 10 May, it uses 11 May 00:00.
    return std::min(DateTime::now(), fimDoDia(aData));
}

std::vector<TInventario::Item> TInventario::GeraItens(TDM &dm, qz::db::Database &db, const Guid &aInv,
                                                      const Passo &passo) {
    qz::db::Table inv(db, c("Inventario"), c("IUID"));
    localiza(inv, aInv);
    const DateTime data = inv.field(c("Data")).asDateTime();
    const DateTime momento = MomentoDaContagem(data);

    // There is no filter, so inactive products and those without stock get an item too.
    qz::db::Query prods(db, QStringLiteral("select ID, Descricao, Unid, NCM, Codigo, Codigo2, CustoUnitario "
                                           "from Produto order by ID desc"));
    prods.open();
    std::vector<Item> itens;
    Currency total;
    // The items and the inventory's total are committed together; a failure must not leave a
    // partly filled inventory.
    qz::db::TransactionGuard tr(db, {c("InventarioItens"), c("Inventario")});
    qz::db::Table t(db, c("InventarioItens"), c("IID"));
    t.open();
    tr.watch(t);
    for (prods.first(); !prods.eof(); prods.next()) {
        Item it;
        it.Produto = std::uint32_t(prods.field(c("ID")).asInt64());
        it.Descricao = prods.field(c("Descricao")).asString();
        it.Unid = prods.field(c("Unid")).asString();
        it.NCM = prods.field(c("NCM")).asString();
        it.CodigoProd = prods.field(c("Codigo")).asString();
        it.CodigoExtra = prods.field(c("Codigo2")).asString();
        const Currency custoAtual = prods.field(c("CustoUnitario")).asCurrency();
        // The count starts as the system's own stock at that moment, so an item the user leaves
        // alone normally yields no adjustment.
        it.Quant = quatroDecimais(dm.EstoqueAntesDe(it.Produto, momento));
        it.ContadoEm = momento;
        it.Custo = dm.CustoEm(it.Produto, data);
        // The cost on the inventory's date gives way to the product's current cost when it is zero
        // or when the item does not pass Conferido with it.
        if (it.Custo == Currency() || !it.Conferido()) it.Custo = custoAtual;
        total += it.Valor();
        t.append();
        t.field(c("UID")).setGuid(Guid::create());
        t.field(c("Inventario")).setGuid(aInv);
        t.field(c("Produto")).setInt64(it.Produto);
        t.field(c("Descricao")).setString(it.Descricao);
        t.field(c("Unid")).setString(it.Unid);
        t.field(c("NCM")).setString(it.NCM);
        t.field(c("CodigoProd")).setString(it.CodigoProd);
        t.field(c("CodigoExtraProd")).setString(it.CodigoExtra);
        t.field(c("Quant")).setDouble(it.Quant);
        t.field(c("Custo")).setCurrency(it.Custo);
        t.field(c("Valor")).setCurrency(it.Valor());
        t.field(c("Data")).setDateTime(data);
        t.field(c("ContadoEm")).setDateTime(momento);
        // Aplica reads only items with Status 1, so one stored with 0 never moves stock.
        t.field(c("Status")).setInt(it.Conferido() ? 1 : 0);
        t.post();
        itens.push_back(std::move(it));
        if (passo) passo();
    }
    inv.edit();
    inv.field(c("Valor")).setCurrency(total);
    inv.post();
    tr.commit();
    return itens;
}

std::vector<TInventario::Item> TInventario::Itens(qz::db::Database &db, const Guid &aInv) {
    // Descending product order, as in GeraItens, so a reloaded inventory lists its items as when
    // it was generated.
    qz::db::Query q(
        db,
        QStringLiteral("select Produto, Descricao, Unid, NCM, CodigoProd, CodigoExtraProd, Quant, "
                       "Custo, ContadoEm from InventarioItens where Inventario = :i order by Produto desc"));
    q.setParam(c("i"), aInv);
    q.open();
    std::vector<Item> itens;
    for (q.first(); !q.eof(); q.next()) {
        Item it;
        it.Produto = std::uint32_t(q.field(0).asInt64());
        it.Descricao = q.field(1).asString();
        it.Unid = q.field(2).asString();
        it.NCM = q.field(3).asString();
        it.CodigoProd = q.field(4).asString();
        it.CodigoExtra = q.field(5).asString();
        it.Quant = q.field(6).asDouble();
        it.Custo = q.field(7).asCurrency();
        if (!q.field(8).isNull()) it.ContadoEm = q.field(8).asDateTime();
        itens.push_back(std::move(it));
    }
    return itens;
}

namespace {
// The working copy's counts, costs, values and states written over the stored items in one transaction;
// concluding also drops the deleted items and marks the inventory concluded when every item is valid.
// The number of items still pending or invalid.
int gravaItens(qz::db::Database &db, const Guid &aInv, const std::vector<TItemInventario> &aItens,
               bool concluir) {
    int pendentes = 0;
    Currency total;
    qz::db::TransactionGuard tr(db, {c("InventarioItens"), c("Inventario")});
    qz::db::Table t(db, c("InventarioItens"), c("IInventarioProduto"));
    t.open();
    tr.watch(t);
    for (const TItemInventario &it : aItens) {
        const bool achou = t.findKey({Variant(aInv.toString()), Variant(std::int64_t(it.Produto))});
        if (it.Deletado) {
            // A deleted item is left out of the total and the pending count in both modes, but its
            // row goes only on concluding; until then it can still be restored from the stored
            // items.
            if (achou && concluir) t.deleteRecord();
            continue;
        }
        if (!it.Conferido()) ++pendentes;
        total += it.Valor();
        // An item without a stored row has already entered the total and the pending count, but no
        // row is created for it.
        if (!achou) continue;
        t.edit();
        t.field(c("Quant")).setDouble(it.Quant);
        t.field(c("CodigoProd")).setString(it.CodigoProd);
        t.field(c("CodigoExtraProd")).setString(it.CodigoExtra);
        t.field(c("Custo")).setCurrency(it.Custo);
        t.field(c("Valor")).setCurrency(it.Valor());
        t.field(c("Status")).setInt(it.Conferido() ? 1 : 0);
        // A missing moment is not written, so the column stays null and Aplica falls back to the
        // end of the inventory's day.
        if (it.ContadoEm.value() > 0) t.field(c("ContadoEm")).setDateTime(it.ContadoEm);
        t.post();
    }
    if (concluir) {
        qz::db::Table inv(db, c("Inventario"), c("IUID"));
        localiza(inv, aInv);
        tr.watch(inv);
        inv.edit();
        inv.field(c("Valor")).setCurrency(total);
        // The total is stored even while items are pending. With one of three items invalid, the
        // counts and Valor are saved, Gerado stays false and Conclui answers false.
        if (pendentes == 0) inv.field(c("Gerado")).setBool(true);
        inv.post();
    }
    tr.commit();
    return pendentes;
}
} // namespace

// False does not mean that nothing was written: the counts and deletions are committed, and the
// user can correct the pending items and conclude again.
bool TInventario::Conclui(qz::db::Database &db, const Guid &aInv, const std::vector<Item> &aItens) {
    return gravaItens(db, aInv, aItens, true) == 0;
}

int TInventario::ConfereTodos(qz::db::Database &db, const Guid &aInv, const std::vector<Item> &aItens) {
    return gravaItens(db, aInv, aItens, false);
}

// Sorts the differences into up to three movements, for less stock, more stock and changed cost,
// and posts them through the store server. AplicadoEm is written last, so a failure before it
// leaves the inventory open to another attempt.
TInventario::Aplicacao TInventario::Aplica(TDados &dados, const Guid &aInv, const Passo &passo) {
    TDM *dm = dados.DM();
    if (!dm) throw EVeltrin(QStringLiteral("O banco de dados não está aberto"));
    qz::db::Database &db = dados.Db();
    qz::db::Table inv(db, c("Inventario"), c("IUID"));
    localiza(inv, aInv);
    verificaAplicavel(inv);
    // Items stored before the moment of each count was kept stand for the end of the inventory's day.
    const DateTime fim = fimDoDia(inv.field(c("Data")).asDateTime());

    // The join leaves out items whose product no longer exists, as there is no stock to adjust.
    qz::db::Query q(
        db, QStringLiteral(
                "select i.Produto, i.Quant, i.Custo, p.CustoUnitario, i.ContadoEm from InventarioItens i "
                "join Produto p on p.ID = i.Produto where i.Inventario = :i and i.Status = 1 "
                "order by i.Descricao, i.ID"));
    q.setParam(c("i"), aInv);
    q.open();

    auto nova = [&dados, &aInv](std::int32_t tipo) {
        auto me = std::make_unique<TqzMovEst>();
        me->SetNativeUID(uidPasso(aInv, tipo));
        me->SetTipo(tipo);
        // A negative CaixaAberto is posted as 0.
        me->SetCaixa(std::max<std::int32_t>(dados.Estado.CaixaAberto, 0));
        me->SetDataHora(DateTime::now());
        me->SetFunc(dados.UsuarioAtual());
        me->SetOperacao(opTranNova);
        me->SetObs(kObs);
        return me;
    };
    auto menos = nova(ttAjusteMenos), mais = nova(ttAjusteMais), custo = nova(ttAjusteCusto);
    // The two stock movements share one numbering: with the first and third products short and the
    // second over, the first movement holds items 1 and 3 and the other item 2. Cost items are
    // numbered apart.
    std::uint16_t numEstoque = 0, numCusto = 0;
    auto item = [&](TqzMovEst &me, std::uint32_t produto, std::uint16_t num) {
        TqzItemMovEst *it = me.NewIME();
        it->imProduto = produto;
        it->imItem = num;
        it->imTipoTran = std::uint8_t(me.Tipo());
        it->imObs = kObs;
        it->_Operacao = opItemNovo;
        return it;
    };
    Aplicacao r;
    for (q.first(); !q.eof(); q.next()) {
        const auto produto = std::uint32_t(q.field(0).asInt64());
        const double contado = q.field(1).asDouble();
        const Currency custoContado = q.field(2).asCurrency();
        const DateTime momento = q.field(4).isNull() ? fim : q.field(4).asDateTime();
        // A count of 10 against a stock of 12.5 gives 10000 - 12500 = -2500, posted as 2.5 in the
        // reducing movement. Whole thousandths keep double noise from producing tiny adjustments.
        const std::int64_t diferenca = milesimos(contado) - milesimos(dm->EstoqueAntesDe(produto, momento));
        if (diferenca < 0) {
            item(*menos, produto, ++numEstoque)->imQuant = double(-diferenca) / 1000.0;
            ++r.ItensMenos;
        } else if (diferenca > 0) {
            item(*mais, produto, ++numEstoque)->imQuant = double(diferenca) / 1000.0;
            ++r.ItensMais;
        }
        // The comparison is with the product's cost now, whatever the stock difference, so a
        // product can have both a stock and a cost item. The quantity of 0 keeps the cost item
        // from moving stock.
        if (q.field(3).asCurrency() != custoContado) {
            TqzItemMovEst *it = item(*custo, produto, ++numCusto);
            it->imQuant = 0;
            it->imUnitario = custoContado;
            it->imCustoU = custoContado;
            ++r.ItensCusto;
        }
        if (passo) passo();
    }
    // Movements without items are not sent.
    if (r.ItensMenos) dados.CM().SalvaMovEst(*menos);
    if (r.ItensMais) dados.CM().SalvaMovEst(*mais);
    if (r.ItensCusto) dados.CM().SalvaMovEst(*custo);

    // The row was read before the postings, so it is refreshed and found again before the edit.
    inv.refresh();
    localiza(inv, aInv);
    inv.edit();
    inv.field(c("AplicadoEm")).setDateTime(DateTime::now());
    inv.post();
    return r;
}

// Lets a caller learn of a refusal before starting; it changes nothing, and Aplica makes the same
// check itself.
void TInventario::VerificaAplicavel(qz::db::Database &db, const Guid &aInv) {
    qz::db::Table inv(db, c("Inventario"), c("IUID"));
    localiza(inv, aInv);
    verificaAplicavel(inv);
}

// Items and inventory go in one transaction, so neither remains without the other. Stock movements
// already posted by Aplica are not deleted here.
void TInventario::Apaga(qz::db::Database &db, const Guid &aInv) {
    qz::db::TransactionGuard tr(db, {c("InventarioItens"), c("Inventario")});
    qz::db::Query itens(db, QStringLiteral("delete from InventarioItens where Inventario = :i"));
    itens.setParam(c("i"), aInv);
    itens.exec();
    qz::db::Query inv(db, QStringLiteral("delete from Inventario where UID = :i"));
    inv.setParam(c("i"), aInv);
    inv.exec();
    tr.commit();
}

QString TInventario::RecusaValor(const QString &aTexto) {
    // The comma is taken as a decimal separator, so 1,5 reads as 1.5. Zero is accepted, and an
    // empty answer means the value is good.
    const auto v = qz::Decimal::tryFromString(aTexto.trimmed().replace(u',', u'.'));
    if (!v) return QStringLiteral("Informe um número");
    if (*v < qz::Decimal::fromInt(0)) return QStringLiteral("O valor não pode ser negativo");
    return {};
}
