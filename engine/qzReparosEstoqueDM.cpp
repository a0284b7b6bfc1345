// The repair steps of the stock, cost and product family: the acquired stock, product costs and the profit of
// sales, the stock chain, pending orders, supplier references, EAN codes, product identifiers and the cloud
// sync queue. Each puts back the cursor views it changed.
#include <QHash>

#include "engine/AuxiliaresDM.h"
#include "engine/LojaDesteMotor.h"
#include "engine/PassosReparo.h"
#include "engine/TranDM.h"
#include "engine/qzDerivados.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseDocumentos.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/core/Decimal.h"
#include "platform/db/DbError.h"
#include "platform/db/TableGuards.h"

using dm::chave;
using dm::gravaPorID;
using dm::ids;
using dm::porRegistro;
using dm::progresso;
using dm::vaiPara;
using qz::Currency;
using qz::DateTime;
using qz::Guid;
using qz::Variant;
using qz::db::FieldType;
using qz::db::Query;
using qz::db::Table;
using qz::db::ViewGuard;

namespace {

// Bound as parameters wherever a statement tests one of the boolean columns, so the SQL text
// itself holds no boolean literal.
const Variant kNao(false);
const Variant kSim(true);

// A position before every stored movement: the stock chain re-chained from it covers all of a product's rows.
const DateTime kInicio(0.00001);

// The acquired-stock statements, with the type lists in place of {TIPOTRAN}.
const char *const kSqlAdquirido =
    "UPDATE Produto SET EstoqueAdquirido = (SELECT SUM(M.Quant) FROM MovEst M WHERE M.Produto = Produto.ID "
    "AND M.Cancelado = :nao AND M.TipoTran IN ({TIPOTRAN})) WHERE EXISTS (SELECT 1 FROM MovEst M WHERE "
    "M.Produto = Produto.ID AND M.TipoTran IN ({TIPOTRAN}))";
// COALESCE matters here: a product whose listed movements are all cancelled has no rows to sum,
// and subtracting the resulting null would wipe out the value already stored. The EXISTS part
// ignores Cancelado, so such a product is still reached, but it loses nothing.
const char *const kSqlAdquiridoMenos =
    "UPDATE Produto SET EstoqueAdquirido = EstoqueAdquirido - (SELECT COALESCE(SUM(M.Quant), 0) FROM MovEst "
    "M WHERE M.Produto = Produto.ID AND M.Cancelado = :nao AND M.TipoTran IN ({TIPOTRAN})) WHERE EXISTS "
    "(SELECT 1 FROM MovEst M WHERE M.Produto = Produto.ID AND M.TipoTran IN ({TIPOTRAN}))";

// Replaces every occurrence of the marker, so the sum and the EXISTS test work on the same types.
// The list goes in as SQL text because one parameter cannot stand for several values; pass
// constant lists only.
QString comTipos(const char *sql, const char *tipos) {
    return QString::fromLatin1(sql).replace(QStringLiteral("{TIPOTRAN}"), QString::fromLatin1(tipos));
}

// The products' IDs in ID order.
std::vector<std::int64_t> produtos(qz::db::Database &db) {
    // The whole list is read before the caller starts its loop, so the writes made in the loop
    // cannot change which products it visits or in what order.
    return ids(db, QStringLiteral("SELECT ID FROM Produto ORDER BY ID"));
}

} // namespace

// The statements build on each other and must keep their order: types 5 and 6 are summed into
// EstoqueAdquirido, type 7 is taken off, and only then are the leftovers tidied. With quantities
// 10 of type 5, 2 of type 6 and 3 of type 7 the value becomes 12, then 9.
void TDM::AjustaCalcTaxaDeRevenda(const TProgressoEv &aProgresso) {
    const QString rotulo = QStringLiteral("Atualizando Produtos Inativos Fornecedor");
    const TParamsSQL nao = {{QStringLiteral("nao"), kNao}};
    progresso(aProgresso, rotulo, 1, 7);
    ExecuteSQL(comTipos(kSqlAdquirido, "5, 6"), nao);
    progresso(aProgresso, rotulo, 2, 7);
    ExecuteSQL(comTipos(kSqlAdquiridoMenos, "7"), nao);
    progresso(aProgresso, rotulo, 3, 7);
    // Nulls can come from the first statement, where a product with only cancelled movements of
    // types 5 and 6 sums to null; negatives come from the subtraction. Both end as 0, which is why
    // this runs after the two of them.
    ExecuteSQL(QStringLiteral(
        "UPDATE Produto SET EstoqueAdquirido = 0 WHERE EstoqueAdquirido < 0 OR EstoqueAdquirido IS NULL"));
    progresso(aProgresso, rotulo, 4, 7);
    ExecuteSQL(
        QStringLiteral("UPDATE Produto SET TaxaRevenda = 0 WHERE TaxaRevenda < 0 OR TaxaRevenda IS NULL"));
    // No work belongs to these steps; they bring the progress display up to its announced total of
    // 7.
    for (std::uint32_t e = 5; e <= 7; ++e)
        progresso(aProgresso, rotulo, e, 7);
}

// Compares each product's CustoUnitario with the cost of its latest cost-setting movement. With
// 12.50 in the movement, a product cost of 12.50 is left alone, a cost of 0 is replaced by 12.50,
// and a cost of 15.00 is kept and posted as a new adjustment movement. When neither cost is
// positive, nothing is written.
void TDM::CorrigeCusto(const TProgressoEv &aProgresso) {
    // A conversion of costs kept by older engines: this engine posts the cost with each movement.
    if (LojaDesteMotor(FDB)) {
        LogDebug(QStringLiteral("CorrigeCusto: loja deste motor, nada a converter"));
        return;
    }
    const auto prods = produtos(FDB);
    {
        // The inner block limits the guard to the product loop, so the view is put back before the
        // bulk updates below.
        ViewGuard guarda(tProdutoAux);
        std::uint32_t pos = 0;
        for (const std::int64_t p : prods) {
            progresso(aProgresso, QStringLiteral("Corrigindo custo atual dos produtos"), ++pos,
                      std::uint32_t(prods.size()));
            if (!vaiPara(tProdutoAux, p)) continue;
            // The latest movement is the one with the highest Tran, then the highest ID; dates
            // play no part. Only movements flagged AjustaCusto count.
            Query q(FDB, QStringLiteral("SELECT CustoU FROM MovEst WHERE Produto = :p AND AjustaCusto = :sim "
                                        "ORDER BY Tran DESC, ID DESC LIMIT 1"));
            q.setParam(QStringLiteral("p"), p);
            q.setParam(QStringLiteral("sim"), kSim);
            q.open();
            q.setFieldType(QStringLiteral("CustoU"), FieldType::Money);
            // A product without such a movement is treated as having a last cost of zero, so a
            // positive product cost still leads to an adjustment below.
            const Currency ultimo = q.isEmpty() ? Currency() : q.field(0).asCurrency();
            const Currency custo = tProdutoAux.field(QStringLiteral("CustoUnitario")).asCurrency();
            if (ultimo == custo) continue;
            // Without a positive cost of its own the product takes the movement's cost, written
            // straight to its record. No movement is needed, since the history already holds that
            // value.
            if (custo <= Currency()) {
                if (ultimo <= Currency()) continue;
                tProdutoAux.edit();
                tProdutoAux.field(QStringLiteral("CustoUnitario")).setCurrency(ultimo);
                tProdutoAux.post();
                continue;
            }
            // The product's current cost, posted as a cost adjustment of its own, becomes its last cost.
            TqzMovEst me;
            me.SetOperacao(1);
            me.SetTipo(ttAjusteCusto);
            me.SetCaixa(0);
            me.SetDataHora(DateTime::now());
            me.SetFunc(QStringLiteral("sistema"));
            TqzItemMovEst &im = *me.NewIME();
            im.imProduto = std::uint32_t(p);
            im.imItem = 1;
            // With a quantity of zero the movement carries only a cost and moves no goods.
            im.imQuant = 0;
            im.imUnitario = custo;
            im.imCustoU = custo;
            im.imTipoTran = ttAjusteCusto;
            im._Operacao = opItemNovo;
            // A result other than zero means the movement was not accepted. It is logged and the
            // loop goes on, so one product does not hold up the rest.
            if (const std::int32_t r = SalvaMovEstCustom(me, true))
                LogDebug(QStringLiteral("TDM.CorrigeCusto - produto %1: recusado (%2)").arg(p).arg(r));
        }
    }
    // Runs after the product loop, which therefore compared against the costs as they were stored.
    // Cancelled movements keep their zero.
    ExecuteSQL(
        QStringLiteral("UPDATE MovEst SET CustoU = NULL WHERE TipoTran = :tipo AND Cancelado = :nao AND "
                       "CustoU = 0"),
        {{QStringLiteral("tipo"), Variant(4)}, {QStringLiteral("nao"), kNao}});
    progresso(aProgresso, QStringLiteral("Corrigindo custo das vendas"), 1, 1);
    // The same change for type 5; only the type parameter differs.
    ExecuteSQL(
        QStringLiteral("UPDATE MovEst SET CustoU = NULL WHERE TipoTran = :tipo AND Cancelado = :nao AND "
                       "CustoU = 0"),
        {{QStringLiteral("tipo"), Variant(5)}, {QStringLiteral("nao"), kNao}});
    progresso(aProgresso, QStringLiteral("Corrigindo custo das compras"), 1, 1);
    sysLog_Add(QStringLiteral("corrigecusto2"));
}

// Recomputes CustoT and derives Lucro as TotLiq minus CustoT for movements of type 4, cancelled
// ones included. With TotLiq 100.00 and CustoT 60.00, Lucro becomes 40.00. A return inside the
// lambda skips just that row, not the pass.
void TDM::CorrigeCustoT(const TProgressoEv &aProgresso) {
    LogDebug(QStringLiteral("CorrigeCustoT - 1"));
    const auto linhas =
        ids(FDB, QStringLiteral("SELECT ID FROM MovEst WHERE TipoTran = 4 ORDER BY DataHora, ID"));
    ViewGuard guarda(tAuxME);
    std::uint32_t pos = 0;
    for (const std::int64_t id : linhas) {
        progresso(aProgresso, QStringLiteral("Corrigindo informação de lucro nas vendas ..."), ++pos,
                  std::uint32_t(linhas.size()));
        porRegistro(*this, tAuxME, QStringLiteral("CorrigeCustoT"), [&] {
            if (!vaiPara(tAuxME, id)) return;
            // CustoTMovEst works from the row the view stands on, so the positioning above has to
            // succeed first.
            const Currency custoT = CustoTMovEst(tAuxME);
            // A row that already holds them keeps its record version.
            if (!tAuxME.field(QStringLiteral("CustoT")).isNull() &&
                tAuxME.field(QStringLiteral("CustoT")).asCurrency() == custoT &&
                !tAuxME.field(QStringLiteral("Lucro")).isNull() &&
                tAuxME.field(QStringLiteral("Lucro")).asCurrency() ==
                    tAuxME.field(QStringLiteral("TotLiq")).asCurrency() - custoT)
                return;
            // Reached when either value is null or differs from the computed one. Both are written
            // in one post, so the stored profit cannot disagree with the stored cost.
            tAuxME.edit();
            tAuxME.field(QStringLiteral("CustoT")).setCurrency(custoT);
            tAuxME.field(QStringLiteral("Lucro"))
                .setCurrency(tAuxME.field(QStringLiteral("TotLiq")).asCurrency() - custoT);
            tAuxME.post();
        });
    }
    LogDebug(QStringLiteral("CorrigeCustoT - 2"));
}

void TDM::ReprocessaEstoque(const TProgressoEv &aProgresso) {
    const auto prods = produtos(FDB);
    ViewGuard guarda(tProduto);
    std::uint32_t pos = 0;
    for (const std::int64_t p : prods) {
        progresso(aProgresso, QStringLiteral("Reprocessando estoque"), ++pos, std::uint32_t(prods.size()));
        // The balance work is left to AjustaSaldoPost, called once for each product with the
        // earliest position. The ID is narrowed to 32 bits, so product IDs have to fit in that
        // range.
        AjustaSaldoPost(std::int32_t(p), kInicio, 0, 0, false);
    }
}

// One uncancelled transaction of type 22 is enough to trigger the rebuild, hence LIMIT 1. The
// rebuild then covers all products, not just those in such transactions.
void TDM::CorrigeEstoqueNFeCupom(const TProgressoEv &aProgresso) {
    Query q(FDB, QStringLiteral("SELECT 1 FROM Tran WHERE Cancelado = :nao AND Tipo = :tipo LIMIT 1"));
    q.setParam(QStringLiteral("nao"), kNao);
    q.setParam(QStringLiteral("tipo"), 22);
    q.open();
    if (!q.isEmpty()) ReprocessaEstoque(aProgresso);
}

// Takes each transaction with PagPend set, clears the date and cash fields on it, its lines and
// its movements, and adds the movement quantities to EstoquePend of their products. The addition
// is cumulative and leaves PagPend set, so the store check must stay ahead of everything else.
void TDM::NovaLogicaPendentes() {
    // A conversion for stores of older engines; this engine already keeps pending stock, which a second pass
    // would count twice.
    if (LojaDesteMotor(FDB)) {
        LogDebug(QStringLiteral("NovaLogicaPendentes: loja deste motor, nada a converter"));
        return;
    }
    const auto trans = ids(FDB, QStringLiteral("SELECT ID FROM Tran WHERE PagPend = :sim ORDER BY ID"),
                           {{QStringLiteral("sim"), kSim}});
    // Each nesting level moves a view of its own, so stepping through lines or movements does not
    // disturb the transaction row; all four are put back at the end.
    ViewGuard gt(tAuxTran), gi(tAuxITran), gm(tAuxME), gp(tProdutoAux);
    for (const std::int64_t t : trans) {
        if (!vaiPara(tAuxTran, t)) continue;
        tAuxTran.edit();
        tAuxTran.field(QStringLiteral("Caixa")).setInt(0);
        tAuxTran.field(QStringLiteral("CaixaPag")).setInt(0);
        tAuxTran.field(QStringLiteral("DataHora")).setNull();
        tAuxTran.post();
        const TParamsSQL daTran = {{QStringLiteral("t"), Variant(t)}};
        for (const std::int64_t l :
             ids(FDB, QStringLiteral("SELECT ID FROM ITran WHERE Tran = :t ORDER BY ID"), daTran)) {
            if (!vaiPara(tAuxITran, l)) continue;
            tAuxITran.edit();
            tAuxITran.field(QStringLiteral("DataHora")).setNull();
            tAuxITran.field(QStringLiteral("Caixa")).setInt(0);
            tAuxITran.field(QStringLiteral("CaixaPag")).setInt(0);
            tAuxITran.post();
        }
        for (const std::int64_t m :
             ids(FDB, QStringLiteral("SELECT ID FROM MovEst WHERE Tran = :t ORDER BY ID"), daTran)) {
            if (!vaiPara(tAuxME, m)) continue;
            tAuxME.edit();
            tAuxME.field(QStringLiteral("DataHora")).setNull();
            tAuxME.field(QStringLiteral("Caixa")).setInt(0);
            tAuxME.post();
            // The product is read from the movement just posted, which is still the current row.
            // If that product is not found, the movement keeps its cleared date and its quantity
            // is added nowhere.
            if (!vaiPara(tProdutoAux, tAuxME.field(QStringLiteral("Produto")).asInt64())) continue;
            // Several movements of one product add up, because each turn reads the value the
            // previous one posted: from 3, quantities 2 and 1.5 give 5 and then 6.5.
            tProdutoAux.edit();
            // Stock balances and quantities are double columns.
            tProdutoAux.field(QStringLiteral("EstoquePend"))
                .setDouble(tProdutoAux.field(QStringLiteral("EstoquePend")).asDouble() +
                           tAuxME.field(QStringLiteral("Quant")).asDouble());
            tProdutoAux.post();
        }
    }
}

// Both balances are zeroed on the strength of EstoqueAtual alone, and a value of exactly 99999999
// stays. A supplier of 0 becomes null, so "no supplier" has one form in the column.
void TDM::ReperocessaProduto(const TProgressoEv &) {
    ExecuteSQL(
        QStringLiteral("UPDATE Produto SET EstoqueAtual = 0, EstoqueTot = 0 WHERE EstoqueAtual > 99999999"));
    ExecuteSQL(QStringLiteral("UPDATE Produto SET Fornecedor = NULL WHERE Fornecedor = 0"));
}

// Copies into each product the reference held in ProdFor for that product and its current
// supplier. A product with no matching row gets an empty reference, so an old one does not linger
// after the supplier changed.
void TDM::ProcessaRef(const TProgressoEv &aProgresso) {
    const auto prods = produtos(FDB);
    ViewGuard gp(tProdutoAux), gf(tProdFor);
    // The findKey below passes product and then supplier, the order this index must have. It is
    // set after the guard was taken, so the guard saw the view before the change.
    tProdFor.setIndex(QStringLiteral("IProdFor"));
    std::uint32_t pos = 0;
    for (const std::int64_t p : prods) {
        progresso(aProgresso, QStringLiteral("Corrigindo referência atual dos produtos"), ++pos,
                  std::uint32_t(prods.size()));
        if (!vaiPara(tProdutoAux, p)) continue;
        tProdFor.refresh();
        const bool achou =
            tProdFor.findKey({chave(p), chave(tProdutoAux.field(QStringLiteral("Fornecedor")).asInt64())});
        tProdutoAux.edit();
        tProdutoAux.field(QStringLiteral("Ref"))
            .setString(achou ? tProdFor.field(QStringLiteral("Ref")).asString() : QString());
        tProdutoAux.post();
    }
}

// Copies Codigo into EanGtin when it passes EANValido. For other products EanGtin stays as it is;
// it is not cleared.
void TDM::ReprocessaEAN(const TProgressoEv &aProgresso) {
    const auto prods = produtos(FDB);
    ViewGuard guarda(tProdutoAux);
    std::uint32_t pos = 0;
    for (const std::int64_t p : prods) {
        progresso(aProgresso, QStringLiteral("Verificando EAN / GTIN dos produtos"), ++pos,
                  std::uint32_t(prods.size()));
        porRegistro(*this, tProdutoAux, QStringLiteral("Verificando EAN / GTIN dos produtos: "), [&] {
            if (!vaiPara(tProdutoAux, p)) return;
            const QString codigo = tProdutoAux.field(QStringLiteral("Codigo")).asString();
            if (!EANValido(codigo)) return;
            tProdutoAux.edit();
            tProdutoAux.field(QStringLiteral("EanGtin")).setString(codigo);
            tProdutoAux.post();
        });
    }
}

// Carries each product's Inativo flag over to all its ProdFor rows, with one update per product.
// An update that fails is logged with the product's ID and the pass continues.
void TDM::AcertaProdForInativo(const TProgressoEv &aProgresso) {
    Query q(FDB, QStringLiteral("SELECT ID, Inativo FROM Produto ORDER BY ID"));
    q.open();
    q.setFieldType(QStringLiteral("Inativo"), FieldType::Bool);
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(aProgresso, QStringLiteral("Atualizando Produtos Inativos Fornecedor"), ++pos, total);
        if (!ExecuteSQL(QStringLiteral("UPDATE ProdFor SET Inativo = :inativo WHERE Produto = :p"),
                        {{QStringLiteral("inativo"), Variant(q.field(1).asBool())},
                         {QStringLiteral("p"), Variant(q.field(0).asInt64())}}))
            LogDebugObj(this, QStringLiteral("ProdFor ERROR: produto %1").arg(q.field(0).asInt64()));
    }
}

// Gives ProdFor rows without a Pos the value 0. The query only names the rows; each is then found
// again by its key and changed through the view, and one no longer found is skipped.
void TDM::CorrigeStatusProdFor(const TProgressoEv &aProgresso) {
    Query q(FDB, QStringLiteral("SELECT Produto, Fornecedor FROM ProdFor WHERE Pos IS NULL ORDER BY Produto, "
                                "Fornecedor"));
    q.open();
    ViewGuard guarda(tProdFor);
    tProdFor.setIndex(QStringLiteral("IProdFor"));
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(aProgresso, QStringLiteral("Verificando ID Fornecedores"), ++pos, total);
        porRegistro(*this, tProdFor, QStringLiteral("Erro Verificando ID Fornecedores:"), [&] {
            tProdFor.refresh();
            if (!tProdFor.findKey({q.field(0).asVariant(), q.field(1).asVariant()})) return;
            tProdFor.edit();
            tProdFor.field(QStringLiteral("Pos")).setInt(0);
            tProdFor.post();
        });
    }
}

// Gives every product that shares a UID a new one, including the first of the group, and repeats
// the dependent rows for each. If products 7 and 9 share U, they get A and B; a ProdutoValidade
// row naming U becomes one row for A and one for B, and the row with U is deleted.
void TDM::AjustaUIDProdutos(const TProgressoEv &) {
    // Collected in full before any update: once product 7 has its new identifier, product 9 may be
    // the only one left with the old one and would no longer show up as a duplicate.
    std::vector<std::pair<std::int64_t, Guid>> trocas; // product ID, its identifier before
    {
        Query q(FDB,
                QStringLiteral("SELECT ID, UID FROM Produto WHERE UID IN (SELECT UID FROM Produto WHERE UID "
                               "IS NOT NULL GROUP BY UID HAVING COUNT(*) > 1) ORDER BY ID"));
        q.setTimeout(240000);
        q.open();
        q.setFieldType(QStringLiteral("UID"), FieldType::Guid);
        for (q.first(); !q.eof(); q.next())
            trocas.emplace_back(q.field(0).asInt64(), q.field(1).asGuid());
    }
    if (!trocas.empty()) {
        Table val(FDB, QStringLiteral("ProdutoValidade"));
        Table combo(FDB, QStringLiteral("ItensCombo"));
        val.open();
        combo.open();
        // Spans the updates, copies and deletions up to Commit. It is declared after the tables it
        // is given, so it is destroyed before them.
        TTranDM tr(*this, {&tProduto, &val, &combo});
        // Copies of the rows that name the old identifier, with the new one in its place.
        const auto copia = [](Table &t, const char *coluna, const Guid &antigo, const Guid &novo) {
            const QString col = QString::fromLatin1(coluna);
            // The rows are gathered first and inserted afterwards, because an insert moves the
            // same cursor that the scan is walking on.
            std::vector<std::vector<std::pair<int, QVariant>>> linhas;
            for (t.first(); !t.eof(); t.next()) {
                if (t.field(col).isNull() || t.field(col).asGuid() != antigo) continue;
                std::vector<std::pair<int, QVariant>> l;
                for (int i = 0; i < t.fieldCount(); ++i)
                    if (!t.isCalculated(i)) l.emplace_back(i, t.value(i));
                linhas.push_back(std::move(l));
            }
            for (const auto &l : linhas) {
                t.insert();
                // The automatic number is left out so that each copy receives its own; calculated
                // columns were already dropped while reading.
                for (const auto &[i, v] : l)
                    if (t.fieldDef(i).type != FieldType::AutoInc) t.setValue(i, v);
                // A copied UID would create a new duplicate, so a table with this column gets a
                // fresh one for each copy.
                if (t.def().column(QStringLiteral("UID")))
                    t.field(QStringLiteral("UID")).setGuid(Guid::create());
                // Has to follow the loop that restores the copied values, which would otherwise
                // put the old identifier back.
                t.field(col).setGuid(novo);
                t.post();
            }
        };
        for (const auto &[id, antigo] : trocas) {
            const Guid novo = Guid::create();
            Query u(FDB, QStringLiteral("UPDATE Produto SET UID = :novo WHERE UID = :antigo AND ID = :id"));
            u.setParam(QStringLiteral("novo"), novo);
            u.setParam(QStringLiteral("antigo"), antigo);
            u.setParam(QStringLiteral("id"), id);
            // The condition names both the ID and the old UID, so exactly one row must change. Any
            // other count throws, and the block is left before Commit is reached.
            if (u.exec() != 1)
                throw qz::db::Error(QStringLiteral("Erro no update de UID duplicados do produto %1").arg(id));
            copia(val, "ProdUID", antigo, novo);
            // The second ItensCombo pass also sees the copies of the first, which covers rows with
            // both sides duplicated. If U is replaced by A and V by C, the row (U, V) gives (A,
            // V), then (U, C) and (A, C); the deletions below leave only (A, C) of these.
            copia(combo, "ProdutoPai", antigo, novo);
            copia(combo, "ProdutoFilho", antigo, novo);
        }
        // The old rows may go only after all products have been handled, since each member of a
        // group copies from the same originals. A shared identifier appears here once per product;
        // after the first time there is nothing left to delete.
        for (const auto &[id, antigo] : trocas) {
            const TParamsSQL p = {{QStringLiteral("u"), Variant(antigo.toString())}};
            ExecQuery(QStringLiteral("DELETE FROM ItensCombo WHERE ProdutoPai = :u OR ProdutoFilho = :u"), p);
            ExecQuery(QStringLiteral("DELETE FROM ProdutoValidade WHERE ProdUID = :u"), p);
        }
        tr.Commit();
    }
    // The same search repeated after the commit, as a check. Duplicates still present are only
    // logged; nothing is changed or thrown here.
    for (const std::int64_t id :
         ids(FDB,
             QStringLiteral("SELECT ID FROM Produto WHERE UID IN (SELECT UID FROM Produto WHERE UID IS NOT "
                            "NULL GROUP BY UID HAVING COUNT(*) > 1) ORDER BY ID")))
        LogDebug(QStringLiteral("TDM.AjustaUIDProdutos - Erro no update de UID duplicados do produto: %1")
                     .arg(id));
}

// Pairs each ProdutoValidade row with the current UID of its product and has gravaPorID store it
// in ProdUID. Rows whose Produto is 0 or names no existing product fall out of the query and keep
// what they have.
void TDM::CorrigeUIDProdValidade(const TProgressoEv &aProgresso) {
    LogDebug(QStringLiteral("CorrigeUID Validade - 1"));
    Query q(FDB,
            QStringLiteral("SELECT V.ID, P.UID FROM ProdutoValidade V JOIN Produto P ON P.ID = V.Produto "
                           "WHERE V.Produto <> 0 ORDER BY V.ID"));
    q.open();
    q.setFieldType(QStringLiteral("UID"), FieldType::Guid);
    gravaPorID(*this, q, tProdValidade, "ProdUID",
               {aProgresso, QStringLiteral("Corrigindo informação de lucro nas vendas ..."),
                QStringLiteral("CorrigeUID Validade ERRO:")});
    LogDebug(QStringLiteral("CorrigeUID Validade - 2"));
}

// Works like CorrigeUIDProdValidade, with the product's current Codigo going into CodigoProd.
// Inventory items whose product no longer exists keep their stored code.
void TDM::CorrigeIdProdInv(const TProgressoEv &aProgresso) {
    Query q(FDB, QStringLiteral("SELECT I.ID, P.Codigo FROM InventarioItens I JOIN Produto P ON P.ID = "
                                "I.Produto ORDER BY I.ID"));
    q.open();
    gravaPorID(*this, q, tInvItens, "CodigoProd",
               {aProgresso, QStringLiteral("Verificando Inventario Itens"),
                QStringLiteral("Erro Verificando Inventario Itens:")});
}

void TDM::PreencheLimitesEstoque(const TProgressoEv &aProgresso) {
    // A single statement has no steps to count, so the progress is reported as 0 of 0.
    progresso(aProgresso, QStringLiteral("Verificando estoque mínimo dos produtos ..."), 0, 0);
    // The database's keeper derives the limits of every row a write reaches; this write reaches them all.
    FDB.execute(QStringLiteral("UPDATE Produto SET EstoqueMin = EstoqueMin"));
}

// Rebuilds each description from the transaction's loaded items, using the text their own Descr
// produces.
void TDM::CorrigeDescrAjusteCusto(const TProgressoEv &aProgresso) {
    // Cost adjustments were described with their quantity (0) as the new cost; the text shows the unit price.
    Query q(FDB, QStringLiteral("SELECT ID, Descricao FROM Tran WHERE Tipo = :t ORDER BY ID"));
    q.setParam(QStringLiteral("t"), int(ttAjusteCusto));
    q.open();
    ViewGuard guarda(tTran2);
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(aProgresso, QStringLiteral("Corrigindo descrição dos ajustes de custo ..."), ++pos, total);
        TqzMovEst me;
        // LoadIMEs receives only this object, so the ID must be in place before the call.
        me.SetID(q.field(0).asInt());
        LoadIMEs(me);
        const QString texto = me.Itens().Descr();
        // An unchanged text is passed over before the view is even positioned, so a repeated run
        // writes nothing for descriptions already rebuilt.
        if (texto == q.field(1).asString() || !vaiPara(tTran2, q.field(0).asInt64())) continue;
        tTran2.edit();
        tTran2.field(QStringLiteral("Descricao")).setString(texto);
        tTran2.post();
    }
}

// Queues one SincrDocs entry for each product that has an image but no ImagemMD5. The caller's two
// dates are stamped on all entries alike. Products without a UID are left out, because the entry
// refers to its product by UID alone.
void TDM::Ajusta_ImagensLegadas(const TProgressoEv &, DateTime DataLocal, DateTime DataServidor) {
    try {
        Query q(FDB, QStringLiteral("SELECT UID FROM Produto WHERE Imagem IS NOT NULL AND ImagemMD5 IS NULL "
                                    "AND UID IS NOT NULL ORDER BY ID"));
        q.setTimeout(300000);
        q.open();
        q.setFieldType(QStringLiteral("UID"), FieldType::Guid);
        ViewGuard guarda(tSincrDocs);
        for (q.first(); !q.eof(); q.next()) {
            tSincrDocs.append();
            tSincrDocs.field(QStringLiteral("UID")).setGuid(Guid::create());
            tSincrDocs.field(QStringLiteral("ProcessadoEm")).setNull();
            tSincrDocs.field(QStringLiteral("Tabela")).setString(QStringLiteral("produto"));
            tSincrDocs.field(QStringLiteral("TabelaId")).setInt(12);
            tSincrDocs.field(QStringLiteral("UIDDoc")).setGuid(q.field(0).asGuid());
            tSincrDocs.field(QStringLiteral("DataLocal")).setDateTime(DataLocal);
            tSincrDocs.field(QStringLiteral("DataServidor")).setDateTime(DataServidor);
            tSincrDocs.field(QStringLiteral("Status")).setInt(233);
            tSincrDocs.post();
        }
    } catch (const std::exception &e) {
        // The first error ends the whole pass: the entry being filled in is dropped, those already
        // posted are not undone here, and the caller sees no exception.
        tSincrDocs.cancel();
        LogDebug(QStringLiteral("Ajusta_ImagensLegadas:") + QString::fromUtf8(e.what()));
    }
}

// Empties the queue without any condition. Entries queued by Ajusta_ImagensLegadas go too, so this
// step has to come before that one if they are to survive.
void TDM::Apaga_SincrDocs(const TProgressoEv &aProgresso) {
    const QString rotulo = QStringLiteral("Removendo logs de registro da Sincronização");
    progresso(aProgresso, rotulo, 1, 2);
    ExecQuery(QStringLiteral("DELETE FROM SincrDocs"));
    progresso(aProgresso, rotulo, 2, 2);
}
