// The repair steps of the sales family: commissions of sales and returns, descriptions, customers and
// salespeople of transactions, discounts spread over the items, fiscal dates and expired quotes. Each puts
// back the cursor views it changed.
#include <map>

#include "engine/AuxiliaresDM.h"
#include "engine/PassosReparo.h"
#include "objects/TipoTran.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/core/Decimal.h"
#include "platform/db/TableGuards.h"

using dm::ids;
using dm::porRegistro;
using dm::progresso;
using dm::vaiPara;
using qz::Currency;
using qz::DateTime;
using qz::Variant;
using qz::db::FieldType;
using qz::db::Query;
using qz::db::Table;
using qz::db::ViewGuard;

namespace {

// The IDs of the transactions of one type, in ID order.
std::vector<std::int64_t> tranDoTipo(qz::db::Database &db, int tipo) {
    return ids(db, QStringLiteral("SELECT ID FROM Tran WHERE Tipo = :tipo ORDER BY ID"),
               {{QStringLiteral("tipo"), Variant(tipo)}});
}

void poeDinVenda(Table &t, const char *campo, Currency v) {
    t.field(QString::fromLatin1(campo)).setCurrency(v);
}

} // namespace

// Gives each returned item the commission terms and cost of the item it was sold as, found through
// ID_ref, and a negative commission in proportion. Returned items without a matching sold item
// drop out of the join and stay as they are. AjustaComissao_Tran sums these values, so totals made
// before this step would be out of date.
void TDM::AjustaComissao_Devolucoes(const TProgressoEv &aProgresso) {
    progresso(aProgresso, QStringLiteral("Corrigindo comissão de devoluções"), 0, 0);
    Query q(FDB, QStringLiteral("SELECT M.ID, V.ComissaoPerc, V.ComissaoLucro, V.CustoU, V.Quant, V.Comissao "
                                "FROM MovEst M JOIN Tran T ON T.ID = M.Tran JOIN MovEst V ON V.ID = M.ID_ref "
                                "WHERE T.Tipo = 18 ORDER BY T.ID, M.ID"));
    q.open();
    // The types are declared on the query before any row is read, so that the flag and the two
    // amounts are handed over as a flag and as money.
    q.setFieldType(QStringLiteral("ComissaoLucro"), FieldType::Bool);
    q.setFieldType(QStringLiteral("CustoU"), FieldType::Money);
    q.setFieldType(QStringLiteral("Comissao"), FieldType::Money);
    ViewGuard guarda(tAuxME);
    for (q.first(); !q.eof(); q.next()) {
        if (!vaiPara(tAuxME, q.field(0).asInt64())) continue;
        tAuxME.edit();
        tAuxME.field(QStringLiteral("ComissaoPerc")).setVariant(q.field(1).asVariant());
        tAuxME.field(QStringLiteral("ComissaoLucro")).setVariant(q.field(2).asVariant());
        tAuxME.field(QStringLiteral("CustoU")).setVariant(q.field(3).asVariant());
        // Quantities are double columns; the share meets money as a decimal.
        const double vendido = q.field(4).asDouble();
        // This guards the division. With a sold quantity of zero or less, Comissao keeps its old
        // value, though the three fields above are still written.
        if (vendido > 0) {
            // The returned share of the sold item's commission, taken back.
            const double parte = tAuxME.field(QStringLiteral("Quant")).asDouble() / vendido;
            // With 4 sold for a commission of 10.00 and 1 returned, parte is 0.25 and the value
            // stored is -2.50.
            poeDinVenda(tAuxME, "Comissao", -q.field(5).asCurrency().times(qz::Decimal::fromDouble(parte)));
        }
        tAuxME.post();
    }
}

// Sets the commission of returns (18) and sales (4) to the sum over their MovEst items. Returned
// items carry negative amounts after AjustaComissao_Devolucoes, so the total of a return is
// negative as well.
void TDM::AjustaComissao_Tran(const TProgressoEv &aProgresso) {
    progresso(aProgresso, QStringLiteral("Totalizando comissão de vendas e devoluções"), 0, 0);
    ViewGuard guarda(tTran2);
    for (const int tipo : {18, 4}) {
        Query q(FDB, QStringLiteral("SELECT T.ID, (SELECT SUM(M.Comissao) FROM MovEst M WHERE M.Tran = T.ID) "
                                    "AS S FROM Tran T WHERE T.Tipo = :tipo ORDER BY T.ID"));
        q.setParam(QStringLiteral("tipo"), tipo);
        q.open();
        // S is a computed column without a declared type of its own, so it is marked as money
        // before it is read.
        q.setFieldType(QStringLiteral("S"), FieldType::Money);
        for (q.first(); !q.eof(); q.next()) {
            if (!vaiPara(tTran2, q.field(0).asInt64())) continue;
            tTran2.edit();
            poeDinVenda(tTran2, "Comissao", q.field(1).asCurrency());
            tTran2.post();
        }
    }
}

// Works in two passes: first the items take the description of their product, then each stock
// transaction takes the list of its items. The second pass loads the items from MovEst, so
// reversing the order would build the lists from the old texts.
void TDM::AjustaDescr_MovEst_Tran(const TProgressoEv &aProgresso) {
    {
        // The left join keeps items whose product no longer exists. Their description comes back
        // NULL and is stored as an empty text.
        Query q(FDB, QStringLiteral("SELECT M.ID, P.Descricao FROM MovEst M LEFT JOIN Produto P ON P.ID = "
                                    "M.Produto ORDER BY M.ID"));
        q.open();
        ViewGuard guarda(tAuxME);
        const auto total = std::uint32_t(q.recordCount());
        std::uint32_t pos = 0;
        for (q.first(); !q.eof(); q.next()) {
            progresso(aProgresso, QStringLiteral("Corrigindo descrição de itens vendidos ..."), ++pos, total);
            if (!vaiPara(tAuxME, q.field(0).asInt64())) continue;
            tAuxME.edit();
            tAuxME.field(QStringLiteral("Descr"))
                .setString(q.field(1).isNull() ? QString() : q.field(1).asString());
            tAuxME.post();
        }
    }
    Query q(FDB, QStringLiteral("SELECT ID, Tipo FROM Tran ORDER BY ID"));
    q.open();
    ViewGuard guarda(tTran2);
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(aProgresso, QStringLiteral("Corrigindo descrição das vendas ..."), ++pos, total);
        // Transactions of types that do not touch stock keep the description they have.
        if (!TipoTranEstoque(std::uint8_t(q.field(1).asInt()))) continue;
        TqzMovEst me;
        // LoadIMEs uses this ID as its range, so it must be set before the call. A fresh object
        // for each transaction also keeps items from mixing.
        me.SetID(q.field(0).asInt());
        LoadIMEs(me);
        QStringList linhas;
        for (int i = 0; i < me.Itens().Count(); ++i)
            linhas << me.Itens().GetItem(i)->Descr();
        if (!vaiPara(tTran2, q.field(0).asInt64())) continue;
        tTran2.edit();
        // One item per line: the items "Caneta" and "Caderno" become two lines parted by CR LF. A
        // stock transaction without items ends up with an empty description.
        tTran2.field(QStringLiteral("Descricao")).setString(linhas.join(QStringLiteral("\r\n")));
        tTran2.post();
    }
}

// Picks the transactions whose customer number equals their own ID and finds the customer again by
// the stored name. For example, transaction 120 with Cliente 120 gets 7 when the customer of that
// name has ID 7.
void TDM::AjustaNomeCli_Tran(const TProgressoEv &aProgresso) {
    Query q(FDB, QStringLiteral("SELECT ID, NomeCliente FROM Tran WHERE Cliente = ID ORDER BY ID"));
    q.open();
    ViewGuard guarda(tTran2);
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(aProgresso, QStringLiteral("Verificando ID dos Clientes nas Transações realizadas"), ++pos,
                  total);
        // Among customers of the same name the lowest ID wins, which keeps the result the same on
        // each run. When no customer has the name, the transaction is left unchanged.
        Query c(FDB, QStringLiteral("SELECT ID FROM Cliente WHERE Nome = :nome ORDER BY ID LIMIT 1"));
        c.setParam(QStringLiteral("nome"), q.field(1).asString());
        c.open();
        if (c.isEmpty() || !vaiPara(tTran2, q.field(0).asInt64())) continue;
        tTran2.edit();
        tTran2.field(QStringLiteral("Cliente")).setInt64(c.field(0).asInt64());
        tTran2.post();
    }
}

// Fills empty salespeople in two passes: sales take theirs from Func, then returns take theirs
// from the transaction they refer to. A salesperson already present is kept in both.
void TDM::Ajusta_Vendedor(const TProgressoEv &aProgresso) {
    progresso(aProgresso, QStringLiteral("Gravando informação do vendedor"), 0, 0);
    ViewGuard guarda(tTran2);
    for (const std::int64_t t :
         ids(FDB, QStringLiteral("SELECT ID FROM Tran WHERE Tipo = 4 AND (Vendedor IS NULL OR Vendedor = '') "
                                 "ORDER BY ID"))) {
        if (!vaiPara(tTran2, t)) continue;
        tTran2.edit();
        tTran2.field(QStringLiteral("Vendedor")).setString(tTran2.field(QStringLiteral("Func")).asString());
        tTran2.post();
    }
    // This query has to be opened after the loop above, because it reads the Vendedor which that
    // loop has just written; opened earlier, it could hand empty names to the returns. A return
    // whose UID_ref finds no transaction is not touched.
    Query q(FDB, QStringLiteral("SELECT D.ID, V.Vendedor FROM Tran D JOIN Tran V ON V.UID = D.UID_ref WHERE "
                                "D.Tipo = 18 AND (D.Vendedor IS NULL OR D.Vendedor = '') ORDER BY D.ID"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        if (!vaiPara(tTran2, q.field(0).asInt64())) continue;
        tTran2.edit();
        tTran2.field(QStringLiteral("Vendedor")).setVariant(q.field(1).asVariant());
        tTran2.post();
    }
}

// Marks the returns alone with the RecVer value that updateTran gives to the whole table.
// 4294967295 is 2^32 - 1, more than a signed 32-bit integer holds, hence the 64-bit Variant.
void TDM::AjustaDevolucaoVenda(const TProgressoEv &) {
    ExecuteSQL(
        QStringLiteral("UPDATE Tran SET RecVer = :rv WHERE Tipo = :tipo"),
        {{QStringLiteral("rv"), Variant(std::int64_t(4294967295))}, {QStringLiteral("tipo"), Variant(18)}});
}

// Loads each sale into memory, has its discounts worked out there and writes back the item shares
// that differ. The row in Tran itself is read but not edited.
void TDM::CorrigeDescontos(const TProgressoEv &aProgresso) {
    Query q(FDB, QStringLiteral("SELECT ID, Tipo FROM Tran ORDER BY ID"));
    q.open();
    ViewGuard gt(tTran2), gm(tAuxME), gi(tAuxITran);
    const auto total = std::uint32_t(q.recordCount());
    std::uint32_t pos = 0;
    for (q.first(); !q.eof(); q.next()) {
        progresso(aProgresso, QStringLiteral("Recalculando rateio de descontos ..."), ++pos, total);
        // The type is tested first, so the lookup is made for sales alone. It must succeed,
        // because LeDataset below reads the row on which tTran2 stands.
        if (q.field(1).asInt() != ttVenda || !vaiPara(tTran2, q.field(0).asInt64())) continue;
        TqzMovEst me;
        me.LeDataset(tTran2);
        me.SetID(q.field(0).asInt());
        // The order of these calls matters: both loads need the ID just set, and SalvaDescPago
        // runs once header, payments and items are in memory. The loop below then takes imDescRat
        // from those items.
        LoadPagEsp(me.ID(), me.PagEsp());
        LoadIMEs(me);
        me.SalvaDescPago();
        for (int i = 0; i < me.Itens().Count(); ++i) {
            const TqzItemMovEst &im = *me.Itens().GetItem(i);
            // Desconto follows DescItem + DescRat on every write of the row.
            if (vaiPara(tAuxME, im.imID) &&
                tAuxME.field(QStringLiteral("DescRat")).asCurrency() != im.imDescRat) {
                // Reached when the stored share differs from the calculated one, so rows that
                // already agree are not written again.
                tAuxME.edit();
                poeDinVenda(tAuxME, "DescRat", im.imDescRat);
                tAuxME.post();
            }
            // An imITran of 0 means that no ITran row belongs to the item. The ITran row is
            // compared on its own, since it can differ even where the MovEst row already agrees.
            if (im.imITran != 0 && vaiPara(tAuxITran, im.imITran) &&
                tAuxITran.field(QStringLiteral("DescRat")).asCurrency() != im.imDescRat) {
                tAuxITran.edit();
                poeDinVenda(tAuxITran, "DescRat", im.imDescRat);
                tAuxITran.post();
            }
        }
    }
}

// Sets all discounts of returns to zero, first in the rows of MovEst and ITran, then in the
// transaction itself.
void TDM::CorrigeDescDevolucoes(const TProgressoEv &aProgresso) {
    const auto devs = tranDoTipo(FDB, 18);
    ViewGuard gt(tTran2), gm(tAuxME), gi(tAuxITran);
    std::uint32_t pos = 0;
    for (const std::int64_t t : devs) {
        progresso(aProgresso, QStringLiteral("Corrigindo desconto em devoluções"), ++pos,
                  std::uint32_t(devs.size()));
        const TParamsSQL daTran = {{QStringLiteral("t"), Variant(t)}};
        // Pairs each table with the query for its rows, so the same loop serves both. The IDs are
        // collected before the first edit.
        for (const auto &[tab, sql] :
             {std::pair<Table *, const char *>{&tAuxME, "SELECT ID FROM MovEst WHERE Tran = :t ORDER BY ID"},
              {&tAuxITran, "SELECT ID FROM ITran WHERE Tran = :t ORDER BY ID"}})
            for (const std::int64_t l : ids(FDB, QString::fromLatin1(sql), daTran)) {
                if (!vaiPara(*tab, l)) continue;
                tab->edit();
                for (const char *c : {"DescItem", "DescRat", "Desconto"})
                    poeDinVenda(*tab, c, {});
                tab->post();
            }
        // When the transaction row is not found the walk goes on with the next return; the item
        // rows above have been cleared by then.
        if (!vaiPara(tTran2, t)) continue;
        tTran2.edit();
        // The first field is DescItens here but DescItem in the item tables, so the two lists
        // cannot be shared.
        for (const char *c : {"DescItens", "DescRat", "Desconto"})
            poeDinVenda(tTran2, c, {});
        tTran2.post();
    }
}

// Gives transactions without a fiscal date the moment they were entered, copied from IncluidoEm of
// the same row. Dates already present are not selected.
void TDM::CorrigeDataNFTran(const TProgressoEv &aProgresso) {
    const auto trans = ids(FDB, QStringLiteral("SELECT ID FROM Tran WHERE DataNF IS NULL ORDER BY ID"));
    ViewGuard guarda(tTran2);
    std::uint32_t pos = 0;
    for (const std::int64_t t : trans) {
        progresso(aProgresso, QStringLiteral("Corrigindo datas das transações"), ++pos,
                  std::uint32_t(trans.size()));
        porRegistro(*this, tTran2, QStringLiteral("Corrigi DataNF - Tran ERRO:"), [&] {
            // This return leaves the lambda, not the method: the walk continues with the next
            // transaction.
            if (!vaiPara(tTran2, t)) return;
            tTran2.edit();
            tTran2.field(QStringLiteral("DataNF"))
                .setVariant(tTran2.field(QStringLiteral("IncluidoEm")).asVariant());
            tTran2.post();
        });
    }
}

// Moves quotes with status 0 to status 4 once their date has passed. The index orders by status
// and date, so the range holds just the rows to change and no other quote is visited.
void TDM::ExpiraOrcamentosPendentes() {
    const DateTime ontem = DateTime::today().addDays(-1);
    ViewGuard guarda(tOrc);
    tOrc.setIndex(QStringLiteral("IStatusValData"));
    // Both bounds are inclusive and the upper one is yesterday. On 10 May a quote dated 9 May
    // expires and one dated 10 May stays open. Dates before 1980 lie outside the range.
    tOrc.setRange({Variant(0), Variant(DateTime::encode(1980, 1, 1))}, {Variant(0), Variant(ontem)});
    // A changed quote leaves the range, so the walk takes its first row again.
    for (tOrc.first(); !tOrc.eof(); tOrc.first()) {
        tOrc.edit();
        // This new status is what takes the row out of the range. If it stayed 0, the loop would
        // meet the same first row for ever.
        tOrc.field(QStringLiteral("Status")).setInt(4);
        tOrc.post();
    }
}
