// The cash statement of one session or of a set of sessions, rebuilt into the module's memory tables.
#include <cmath>
#include <map>

#include "engine/qzDMCaixa.h"
#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "platform/core/DateTime.h"

using qz::Currency;
using qz::db::FieldType;
using qz::db::MemTable;
using qz::db::Query;

namespace {

// The smallest amount that earns an optional line in the statement; adicionaTotal compares against
// it. It is 100 raw money units, so the raw unit is finer than a cent.
const Currency umCentavo = Currency::fromRaw(100);
// Item number shared by the spacer and heading rows of mtTot. adicionaTotal leaves their Total
// unset and copies them to none of the mtRF tables.
constexpr int itemBranco = 99;
// Key of the TOTAL row in mtPagEsp. It is the largest value a UInt16 field can hold, so the index
// on Especie puts that row after the payment kinds.
constexpr std::uint16_t especieTotal = 65535;

// Redefines a memory table from scratch: it is closed and its old fields dropped first, so running
// the definition again does not pile up columns. The table is left closed and the caller must open
// it, after setting any index.
void campos(MemTable &t, std::initializer_list<std::tuple<const char *, FieldType, int>> defs) {
    t.close();
    t.clearFields();
    for (const auto &[nome, tipo, tam] : defs)
        t.addField(QString::fromLatin1(nome), tipo, tam);
}

// The mtRF tables share one layout, because adicionaTotal picks one of them by item number and
// writes the same fields whichever it picked.
void defineRF(MemTable &t) {
    campos(t, {{"Item", FieldType::Int32, 0},
               {"Descricao", FieldType::String, 40},
               {"Total", FieldType::Money, 0},
               {"Bold", FieldType::Bool, 0},
               {"Cor", FieldType::Int32, 0}});
}

// Takes the magnitude of a stored sum. movimentoProdutos uses it so that the sign of an amount is
// decided there by the transaction type and not by how the row was recorded.
Currency absC(Currency v) {
    return v < Currency() ? Currency() - v : v;
}

// A sum of CustoU × Quant comes back in raw money units times a float quantity.
Currency custoTotal(const qz::db::Field &f) {
    // The sum is null when no row of the group has both a cost and a quantity, and that counts as
    // no cost. Rounding to the nearest raw unit removes the float residue: a unit cost of 25000
    // raw times 1.5 gives 37500 raw.
    return f.isNull() ? Currency() : Currency::fromRaw(std::llround(f.asDouble()));
}

// What a sale left on the customer's account, as the engine derives it for its cursors: the final total less
// what was paid and the credit used, unless pending.
QString debitoSQL() {
    // The difference is written once and used twice, as the test and as the result. With a final
    // total of 100, 60 paid and 10 of credit used, the sale leaves 30; with 120 paid the
    // difference is negative and the result is 0.
    const QString aberto =
        QStringLiteral("(COALESCE(TotalFinal, 0) - COALESCE(Pago, 0) - COALESCE(CreditoUsado, 0))");
    // The text carries the :f parameter, so a query that embeds it must bind f to false. A null
    // PagPend counts as not pending, and both occurrences of %2 are filled by the single second
    // arg.
    return QStringLiteral(
               "CASE WHEN Tipo = %1 AND (PagPend IS NULL OR PagPend = :f) AND %2 > 0 THEN %2 ELSE 0 END")
        .arg(int(ttVenda))
        .arg(aberto);
}

} // namespace

// The money totals behind the statement, filled by resumoFinanceiro and read by Processa. The
// amounts start at zero and are kept as magnitudes to add or subtract: the signs are applied in
// Processa's final balance formula.
struct TdmCaixa::Resumo {
    Currency vendas, devCred, devolvido, debitado, credUsado, descontos, cancelamentos;
    Currency recVendas, recOutros, debPagos, trocoCred, supr, sangria, pagtoCP;
    std::int64_t qVendas = 0, qDevCred = 0, qDevolvido = 0, qDebPagos = 0, qSupr = 0, qSangria = 0,
                 qPagtoCP = 0;
    // Credit left on the customer's account was taken out of recVendas and recOutros and is added
    // back here through trocoCred, so it counts once. A sale of 40 paid with 50, with 5 of change
    // and 5 credited, gives 40 + 5 = 45, the money that stayed.
    Currency totalRecebido() const { return recVendas + recOutros + debPagos + trocoCred; }
};

// Fields and indexes are set while the tables are closed, and they are opened together at the end.
// Running it again discards the current statement, which is why Processa calls it just when mtTot
// is closed and otherwise empties the tables.
void TdmCaixa::AbreConn() {
    for (MemTable *t : {&mtRF1, &mtRF2, &mtRF3, &mtRF4})
        defineRF(*t);
    campos(mtTot, {{"Item", FieldType::Int32, 0},
                   {"Descricao", FieldType::String, 40},
                   {"Total", FieldType::Money, 0}});
    campos(mtPagEsp, {{"Especie", FieldType::UInt16, 0},
                      {"NomeEsp", FieldType::WideString, 40},
                      {"Vendas", FieldType::Money, 0},
                      {"Dev", FieldType::Money, 0},
                      {"Sangria", FieldType::Money, 0},
                      {"Supr", FieldType::Money, 0},
                      {"Total", FieldType::Money, 0},
                      {"Troco", FieldType::Money, 0},
                      {"Obs", FieldType::WideMemo, 0},
                      {"PagtoCP", FieldType::Money, 0},
                      {"saldoIni", FieldType::Money, 0}});
    // totaisEspecies depends on this index twice: findKey looks a kind up by it, and the pass that
    // hands out asterisks follows its order.
    mtPagEsp.setIndexFields(QStringLiteral("Especie"));
    campos(mtMPObs, {{"Asterisco", FieldType::String, 10},
                     {"Total", FieldType::Money, 0},
                     {"Troco", FieldType::Money, 0},
                     {"NomeEsp", FieldType::String, 40},
                     {"Especie", FieldType::UInt16, 0}});
    mtMPObs.setIndexFields(QStringLiteral("Especie"));
    campos(mtEst, {{"ID", FieldType::Int32, 0},
                   {"Descricao", FieldType::WideString, 100},
                   {"NaoControlaEstoque", FieldType::Bool, 0},
                   {"SaldoInicial", FieldType::Double, 0},
                   {"Entradas", FieldType::Double, 0},
                   {"Compras", FieldType::Double, 0},
                   {"Saidas", FieldType::Double, 0},
                   {"Vendas", FieldType::Double, 0},
                   {"Devolucoes", FieldType::Double, 0},
                   {"SaldoFinal", FieldType::Double, 0},
                   {"FidResg", FieldType::Double, 0},
                   {"ValorVendas", FieldType::Money, 0},
                   {"Lucro", FieldType::Money, 0},
                   {"EntradasTot", FieldType::Double, 0},
                   {"ResumoBob", FieldType::WideMemo, 0}});
    // movimentoProdutos finds a product's record through this index to merge its several movement
    // groups into one row.
    mtEst.setIndexFields(QStringLiteral("ID"));
    campos(mtObs, {{"Obs", FieldType::WideMemo, 0}});
    for (MemTable *t : {&mtTot, &mtRF1, &mtRF2, &mtRF3, &mtRF4, &mtPagEsp, &mtMPObs, &mtEst, &mtObs})
        t->open();
}

// Builds the SQL condition for the transactions section. Flag 5 overrides the others; the
// remaining ones are joined with "or", so a transaction that meets any chosen condition is listed.
// Flags 3 and 4 together, for example, take cancelled transactions and those with a note. A caller
// that adds further conditions must put the result in parentheses.
QString TdmCaixa::GetFiltroTran() const {
    const auto &cfg = ConfigGlobal();
    if (cfg.cce(5)) return QStringLiteral("all");
    QString f;
    if (cfg.cce(3)) f = QStringLiteral("(Cancelado=True)");
    // Here f can hold nothing but the cancelled condition, so the combined text is spelled out in
    // full. A condition tested before this one would have to be appended instead, as the note
    // condition is below.
    if (cfg.cce(2))
        f = f.isEmpty() ? QStringLiteral("(Desconto>0)") : QStringLiteral("(Cancelado=True) or (Desconto>0)");
    if (cfg.cce(4)) {
        const QString obs = QStringLiteral("(Trim(Obs)>''") + QLatin1Char(')');
        f = f.isEmpty() ? obs : f + QStringLiteral(" or ") + obs;
    }
    return f;
}

// Adds one line to the statement: to mtTot, and also to the report block its item number belongs
// to. mtTot has no index, so the order of the calls is the order of the lines, while the item
// number decides block, weight and colour.
void TdmCaixa::adicionaTotal(int aItem, const QString &aDescricao, bool aSempre, Currency aValor) {
    // An optional line needs at least one cent, so zero and negative values drop out. Item 20, the
    // cash difference, may be negative and passes whatever its value.
    if (!(aValor >= umCentavo || aSempre || aItem == 20)) return;
    mtTot.append();
    mtTot.field(QStringLiteral("Item")).setInt(aItem);
    mtTot.field(QStringLiteral("Descricao")).setString(aDescricao);
    // Left unset on spacers and headings, so that a report can tell "no amount" from an amount of
    // zero.
    if (aItem != itemBranco) mtTot.field(QStringLiteral("Total")).setCurrency(aValor);
    mtTot.post();
    // Items 1 to 7 are the movement of sales, 8 to 12 the money received and 13 to 20 the drawer
    // balance. A new item number must fall in the range of its block; outside 1 to 20 the line
    // stays in mtTot alone.
    MemTable *bloco = aItem >= 1 && aItem <= 7     ? &mtRF1
                      : aItem >= 8 && aItem <= 12  ? &mtRF2
                      : aItem >= 13 && aItem <= 20 ? &mtRF3
                                                   : nullptr;
    if (!bloco) return;
    const bool negrito = aItem == 1 || aItem == 12 || aItem == 18 || aItem == 19 || aItem == 20;
    const int cor = (aItem == 6 || aItem == 7 || aItem == 20) ? 255
                    : (aItem == 18 || aItem == 19)            ? 16711680
                                                              : 0;
    bloco->append();
    bloco->field(QStringLiteral("Item")).setInt(aItem);
    bloco->field(QStringLiteral("Descricao")).setString(aDescricao);
    bloco->field(QStringLiteral("Total")).setCurrency(aValor);
    bloco->field(QStringLiteral("Bold")).setBool(negrito);
    bloco->field(QStringLiteral("Cor")).setInt(cor);
    bloco->post();
}

// Order matters here: the range is settled first because each later query is built from it, then
// the report queries are opened, then the totals are computed. FCXRange and FImpTran keep
// describing this statement until the next run. An aID that does not exist gives an empty
// statement with zero balances, not an error.
Currency TdmCaixa::Processa(std::int32_t aID, const TqzCaixas *aCXRange) {
    if (!mtTot.isOpen()) AbreConn();
    for (MemTable *t : {&mtTot, &mtRF1, &mtRF2, &mtRF3, &mtPagEsp, &mtMPObs, &mtEst, &mtObs})
        t->emptyTable();
    auto &db = FDM.DB();
    const auto &cfg = ConfigGlobal();

    const bool sessao = aID >= 1;
    bool aberto = false, temSaldoF = false;
    Currency saldoAnt, saldoF, quebra;
    if (sessao) {
        Query c(db, QStringLiteral(
                        "SELECT Abertura, Fechamento, Aberto, Obs, SaldoAnt, SaldoF, Quebra FROM Caixa "
                        "WHERE ID = :id"));
        c.setParam(QStringLiteral("id"), std::int64_t(aID));
        c.open();
        // The single session is expressed as a range of one, so the rest of the method builds its
        // conditions the same way for one session and for a set.
        FCXRange.StartNewRange(std::uint32_t(aID), std::uint32_t(aID));
        if (!c.isEmpty()) {
            aberto = c.field(2).asBool();
            FCXRange.DataI = c.field(0).asDateTime();
            // A session still open, or closed without a recorded time, runs up to the start of
            // tomorrow, so that the whole of today falls within the period.
            FCXRange.DataF = aberto || c.field(1).isNull()
                                 ? qz::DateTime::fromDate(qz::DateTime::now().date().addDays(1))
                                 : c.field(1).asDateTime();
            const QString obs = c.field(3).asString();
            if (!obs.trimmed().isEmpty()) {
                mtObs.append();
                mtObs.field(QStringLiteral("Obs")).setString(obs);
                mtObs.post();
            }
            saldoAnt = c.field(4).asCurrency();
            // A counted balance exists after closing only; for an open session the "Saldo
            // Informado" and "Quebra de Caixa" lines are left out.
            temSaldoF = !aberto;
            saldoF = c.field(5).asCurrency();
            quebra = c.field(6).asCurrency();
        }
    } else if (aCXRange) {
        FCXRange.Assign(*aCXRange);
    } else {
        FCXRange.Clear();
    }

    // No session selects no row.
    auto faixa = [this](const QString &campo) {
        // An empty range yields no text, and joining that to the other conditions would give
        // invalid SQL, hence the false condition. The parentheses keep an OR inside the range text
        // from mixing with the ANDs around it.
        const QString s = FCXRange.SQL(campo);
        return s.isEmpty() ? QStringLiteral("(1=0)") : QStringLiteral("(") + s + QLatin1Char(')');
    };
    // Two views of the same sessions: Caixa is where a transaction was recorded and CaixaPag where
    // it was paid. A sale recorded in session 5 and paid in session 6 belongs to 5 by the first
    // and to 6 by the second.
    const QString cond = faixa(QStringLiteral("Caixa"));
    const QString condPag = faixa(QStringLiteral("CaixaPag"));

    // Low-stock products are taken as they are flagged now, whatever sessions the statement
    // covers.
    tRepProd =
        std::make_unique<Query>(db, QStringLiteral("SELECT * FROM Produto WHERE AbaixoMin = :t ORDER BY ID"));
    tRepProd->setParam(QStringLiteral("t"), true);
    tRepProd->open();

    const QString filtro = GetFiltroTran();
    // Dropped before the test, so that a run with the section off does not leave the previous
    // statement's transactions behind.
    qRepTran.reset();
    // The mail setting turns the section on even without a filter, and then the transactions of
    // the range are listed in full. This makes FImpTran differ from what RefreshImpTran derives,
    // since that one looks at the filter alone.
    if (cfg.EmailEnviarCaixa || !filtro.isEmpty()) {
        FImpTran = true;
        // The filter is made of fixed texts only.
        QString sql = QStringLiteral("SELECT * FROM Tran WHERE ") + cond;
        // "all" is a marker and not SQL, so it adds no condition. The real filters may contain
        // "or" and need the parentheses to stay within the session range.
        if (!filtro.isEmpty() && filtro != QLatin1String("all"))
            sql += QStringLiteral(" AND (") + filtro + QLatin1Char(')');
        qRepTran = std::make_unique<Query>(db, sql + QStringLiteral(" ORDER BY ID"));
        qRepTran->open();
    } else {
        FImpTran = false;
    }

    // Sales per category, for TotFinal to take the discounts off. Cancelled items and those
    // flagged FidResgate or ComboPai are left out, with null read as not flagged. The join also
    // drops items whose product no longer exists, so the categories can add up to less than the
    // sales total.
    qVC = std::make_unique<Query>(
        db, QStringLiteral(
                "SELECT P.Categoria, SUM(I.Total) AS Total, SUM(I.Desconto) AS Desconto, SUM(I.Quant) AS "
                "Quant FROM MovEst I, Produto P WHERE %1 AND (P.ID = I.Produto) AND (I.TipoTran = 4) "
                "AND (I.Cancelado IS NULL OR I.Cancelado = :f) AND (I.FidResgate IS NULL OR "
                "I.FidResgate = :f) AND (I.ComboPai IS NULL OR I.ComboPai = :f) GROUP BY P.Categoria "
                "ORDER BY P.Categoria")
                .arg(faixa(QStringLiteral("I.Caixa"))));
    qVC->setParam(QStringLiteral("f"), false);
    qVC->open();

    totaisEspecies(cond, sessao, saldoAnt);

    Resumo r;
    resumoFinanceiro(r, cond, condPag);
    const Currency totRec = r.totalRecebido();
    // What should be in hand at the end: 100 of opening balance, 500 received, 20 given back, 50
    // added, 200 withdrawn and 30 of payments give 400. Returns turned into credit are not
    // subtracted, because no money left. A set of sessions has no single opening balance, so its
    // result is zero.
    const Currency saldoFinal =
        sessao ? saldoAnt + (totRec - r.devolvido) + r.supr - r.sangria - r.pagtoCP : Currency();

    adicionaTotal(1, QStringLiteral("Vendas realizadas"), true, r.vendas);
    adicionaTotal(3, QStringLiteral("Devoluções"), false, r.devolvido);
    // Item 2 is added after item 3, so that is how the lines are printed; the numbers do not sort
    // them.
    adicionaTotal(2, QStringLiteral("Devoluções Creditadas"), false, r.devCred);
    adicionaTotal(itemBranco, QString(), true, {});
    adicionaTotal(4, QStringLiteral("Vendas debitadas"), false, r.debitado);
    adicionaTotal(5, QStringLiteral("Créditos utilizados"), false, r.credUsado);
    adicionaTotal(6, QStringLiteral("Descontos concedidos"), false, r.descontos);
    adicionaTotal(7, QStringLiteral("Cancelamentos"), false, r.cancelamentos);
    adicionaTotal(itemBranco, QString(), true, {});
    adicionaTotal(itemBranco, QStringLiteral("Valores recebidos"), true, {});
    adicionaTotal(8, QStringLiteral("Vendas"), true, r.recVendas);
    adicionaTotal(9, QStringLiteral("Vendas de outros caixas"), false, r.recOutros);
    adicionaTotal(10, QStringLiteral("Débitos pagos"), false, r.debPagos);
    adicionaTotal(11, QStringLiteral("Troco creditado em conta"), false, r.trocoCred);
    adicionaTotal(12, QStringLiteral("Total recebido"), true, totRec);
    adicionaTotal(itemBranco, QString(), true, {});
    if (sessao) {
        adicionaTotal(itemBranco, QStringLiteral("Saldo do Caixa"), true, {});
        adicionaTotal(13, QStringLiteral("Saldo Inicial"), true, saldoAnt);
        adicionaTotal(14, QStringLiteral("Valores recebidos"), true, totRec);
    }
    // The same amount as item 3, repeated because the third block has to show each step from the
    // opening to the final balance by itself.
    adicionaTotal(15, QStringLiteral("Valores devolvidos"), false, r.devolvido);
    adicionaTotal(16, QStringLiteral("+ Dinheiro Adicionado"), false, r.supr);
    adicionaTotal(17, QStringLiteral("- Dinheiro Retirado"), false, r.sangria);
    // Shares item 17 with withdrawals, so both lines land in the same block with the same looks.
    // Code that looks a row up by Item cannot tell them apart.
    adicionaTotal(17, QStringLiteral("- Pagamento de CP"), false, r.pagtoCP);
    if (sessao) {
        adicionaTotal(18, QStringLiteral("Saldo Final"), true, saldoFinal);
        // The counted balance and the difference are the values stored in Caixa at closing. They
        // are not recomputed here, so the difference need not match the final balance shown above
        // it.
        if (temSaldoF && cfg.PedirSaldoF) {
            adicionaTotal(19, QStringLiteral("Saldo Informado"), true, saldoF);
            adicionaTotal(20, QStringLiteral("Quebra de Caixa"), true, quebra);
        }
    }

    movimentoProdutos(cond);
    return saldoFinal;
}

// Fills mtPagEsp with one row per payment kind, built up from one query row per kind and
// transaction type, then marks the kinds that gave change and adds a TOTAL row. Both tables it
// writes must have been emptied beforehand, or findKey would find the rows of an earlier statement
// and add to them.
void TdmCaixa::totaisEspecies(const QString &aCond, bool aSessao, Currency aSaldoAntSessao) {
    auto &db = FDM.DB();
    const bool periodo = FPeriodo;
    Currency si;
    {
        Query s(db, QStringLiteral("SELECT SUM(SaldoAnt) FROM Caixa WHERE ") +
                        FCXRange.SQL(QStringLiteral("ID")));
        // The query text ends in the range condition, which is empty without sessions, so it must
        // not be opened in that case; si then stays zero.
        if (FCXRange.Count() > 0) {
            s.open();
            if (!s.isEmpty()) si = s.field(0).asCurrency();
        }
    }
    // Loaded once, so the loop below needs no query per kind. A payment whose kind is not found
    // here belongs to a deleted one.
    std::map<std::int64_t, std::pair<QString, int>> especies;
    {
        Query e(db, QStringLiteral("SELECT ID, Nome, Tipo FROM Especie"));
        e.open();
        for (e.first(); !e.eof(); e.next())
            especies[e.field(0).asInt64()] = {e.field(1).asString(), e.field(2).asInt()};
    }
    Query q(db, QStringLiteral(
                    "SELECT Especie, TipoTran, SUM(Valor) AS TotalValor, SUM(Troco) AS TotalTroco FROM "
                    "PagEspecies WHERE %1 AND (Cancelado IS NULL OR Cancelado = :f) GROUP BY Especie, "
                    "TipoTran ORDER BY Especie, TipoTran")
                    .arg(aCond));
    q.setParam(QStringLiteral("f"), false);
    q.open();
    Currency tVendas, tSupr, tSangria, tDev, tPagto;
    bool saldoDado = false;
    for (q.first(); !q.eof(); q.next()) {
        const std::int64_t esp = q.field(0).asInt64();
        const Currency valor = q.field(2).asCurrency();
        const Currency troco = q.field(3).asCurrency();
        const auto it = especies.find(esp);
        // A kind comes back once per transaction type, so the later rows edit the record the first
        // one inserted. The amounts are set to zero on insertion because soma and the total read
        // them before they have all been written.
        if (mtPagEsp.findKey({qz::Variant(esp)})) {
            mtPagEsp.edit();
        } else {
            mtPagEsp.insert();
            mtPagEsp.field(QStringLiteral("Especie")).setInt64(esp);
            mtPagEsp.field(QStringLiteral("NomeEsp"))
                .setString(it == especies.end() ? QString() : it->second.first);
            for (const char *c : {"Vendas", "Dev", "Sangria", "Supr", "Troco", "PagtoCP", "saldoIni"})
                mtPagEsp.field(QString::fromLatin1(c)).setCurrency({});
        }
        auto soma = [this](const char *c, Currency v) {
            auto f = mtPagEsp.field(QString::fromLatin1(c));
            f.setCurrency(f.asCurrency() + v);
        };
        switch (q.field(1).asInt()) {
        case 4:
        case 8:
        case 34:
            // Types 4, 8 and 34 share the Vendas column, so they must accumulate. It is kept net
            // of change: 50 received with 12 of change adds 38 to Vendas and 12 to Troco.
            soma("Vendas", valor - troco);
            soma("Troco", troco);
            tVendas += valor - troco;
            break;
        case 9:
            // Plain assignment is enough for this and the following types: the grouping gives one
            // row per kind and type, and each has a column of its own. Merging two types into one
            // column would need soma.
            mtPagEsp.field(QStringLiteral("Supr")).setCurrency(valor);
            tSupr += valor;
            break;
        case 10:
            mtPagEsp.field(QStringLiteral("Sangria")).setCurrency(valor);
            tSangria += valor;
            break;
        case 18:
            mtPagEsp.field(QStringLiteral("Dev")).setCurrency(valor);
            tDev += valor;
            break;
        case 36:
            mtPagEsp.field(QStringLiteral("PagtoCP")).setCurrency(valor);
            tPagto += valor;
            break;
        default:
            break;
        }
        // A kind deleted since keeps its amounts but gets no total.
        if (it != especies.end()) {
            // The opening balance goes to a single kind of type 0, the first in ID order, because
            // giving it to a second one would count the same money twice. With FPeriodo set,
            // opening balances are left out of the rows and of the TOTAL.
            if (it->second.second == 0 && !periodo && !saldoDado) {
                mtPagEsp.field(QStringLiteral("saldoIni")).setCurrency(si);
                saldoDado = true;
            }
            // Recomputed from the columns at each pass, so editing the same kind again does not
            // count anything twice. Change is absent because Vendas is already net of it. The
            // amounts are added with the sign they have in PagEspecies, whereas Processa subtracts
            // the outflows it reads from Tran.
            Currency total;
            for (const char *c : {"saldoIni", "Vendas", "Dev", "Supr", "Sangria", "PagtoCP"})
                total += mtPagEsp.field(QString::fromLatin1(c)).asCurrency();
            mtPagEsp.field(QStringLiteral("Total")).setCurrency(total);
        }
        // Adding the change back to the net sales gives what was handed over, 38 + 12 = 50. The
        // note is rewritten for each transaction type, so the last one reflects the complete
        // figures.
        const Currency trocoEsp = mtPagEsp.field(QStringLiteral("Troco")).asCurrency();
        if (trocoEsp > Currency())
            mtPagEsp.field(QStringLiteral("Obs"))
                .setString(
                    QStringLiteral("* Total recebido com vendas foi de %1 mas houve troco de %2.")
                        .arg(MoedaStr(mtPagEsp.field(QStringLiteral("Vendas")).asCurrency() + trocoEsp),
                             MoedaStr(trocoEsp)));
        mtPagEsp.post();
    }

    // Runs after the grouping, when the change of each kind is final, and before the TOTAL row
    // exists, so that row gets no mark. The first kind with change gets "*", the second "**", and
    // the same mark links it to its note in mtMPObs.
    int n = 0;
    for (mtPagEsp.first(); !mtPagEsp.eof(); mtPagEsp.next()) {
        const Currency troco = mtPagEsp.field(QStringLiteral("Troco")).asCurrency();
        if (troco <= Currency()) continue;
        const QString ast(++n, QLatin1Char('*'));
        const QString nome = mtPagEsp.field(QStringLiteral("NomeEsp")).asString();
        const std::int64_t esp = mtPagEsp.field(QStringLiteral("Especie")).asInt64();
        const Currency total = mtPagEsp.field(QStringLiteral("Total")).asCurrency();
        mtMPObs.append();
        mtMPObs.field(QStringLiteral("Asterisco")).setString(ast);
        mtMPObs.field(QStringLiteral("NomeEsp")).setString(nome);
        mtMPObs.field(QStringLiteral("Especie")).setInt64(esp);
        mtMPObs.field(QStringLiteral("Total")).setCurrency(total + troco);
        mtMPObs.field(QStringLiteral("Troco")).setCurrency(troco);
        mtMPObs.post();
        mtPagEsp.edit();
        // Editing inside the loop is possible because NomeEsp is not part of the index: the record
        // keeps its place and the walk goes on from it.
        mtPagEsp.field(QStringLiteral("NomeEsp")).setString(ast + QLatin1Char(' ') + nome);
        mtPagEsp.post();
    }

    // With a single kind, the TOTAL would repeat its row. The accumulated sums also include
    // deleted kinds, whose own rows carry no total, so the TOTAL can differ from the sum of the
    // row totals.
    if (mtPagEsp.recordCount() > 1) {
        mtPagEsp.insert();
        mtPagEsp.field(QStringLiteral("Especie")).setInt64(especieTotal);
        mtPagEsp.field(QStringLiteral("NomeEsp")).setString(QStringLiteral("TOTAL"));
        mtPagEsp.field(QStringLiteral("Vendas")).setCurrency(tVendas);
        mtPagEsp.field(QStringLiteral("Dev")).setCurrency(tDev);
        mtPagEsp.field(QStringLiteral("Supr")).setCurrency(tSupr);
        mtPagEsp.field(QStringLiteral("Sangria")).setCurrency(tSangria);
        mtPagEsp.field(QStringLiteral("PagtoCP")).setCurrency(tPagto);
        mtPagEsp.field(QStringLiteral("saldoIni")).setCurrency(aSessao ? aSaldoAntSessao : Currency());
        mtPagEsp.field(QStringLiteral("Total"))
            .setCurrency(tVendas + tDev + tSupr + tSangria + tPagto + (periodo ? Currency() : si));
        mtPagEsp.post();
    }
}

// Gathers the figures from Tran. Sales, additions, withdrawals and payments go by the session that
// recorded them (aCond), money received by the session where it was paid (aCondPag), and
// cancellations and discounts by either.
void TdmCaixa::resumoFinanceiro(Resumo &r, const QString &aCond, const QString &aCondPag) {
    auto &db = FDM.DB();
    // A null flag counts as not cancelled. The text carries :f, so each query that uses it binds f
    // to false.
    const QString naoCanc = QStringLiteral("(Cancelado IS NULL OR Cancelado = :f)");
    {
        Query q(db, QStringLiteral(
                        "SELECT OpDevValor, COUNT(ID), SUM(Total) FROM Tran WHERE (Tipo = 18) AND %1 AND "
                        "%2 GROUP BY OpDevValor")
                        .arg(naoCanc, aCond));
        q.setParam(QStringLiteral("f"), false);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // OpDevValor tells where a return's value went: 0 to the customer's credit, 1 back as
            // money. Null or any other value is counted in neither, and just the second kind
            // lowers the final balance.
            if (q.field(0).isNull()) continue;
            if (q.field(0).asInt() == 0) {
                r.devCred += q.field(2).asCurrency();
                r.qDevCred += q.field(1).asInt64();
            } else if (q.field(0).asInt() == 1) {
                r.devolvido += q.field(2).asCurrency();
                r.qDevolvido += q.field(1).asInt64();
            }
        }
    }
    // A transaction recorded and paid in these sessions meets both sides but is still one row, so
    // it is summed once. The outer parentheses are needed because of the OR.
    const QString ambos = QStringLiteral("(") + aCond + QStringLiteral(" OR ") + aCondPag + QLatin1Char(')');
    {
        Query q(db, QStringLiteral("SELECT SUM(Total) FROM Tran WHERE (Cancelado = :t) AND ") + ambos);
        q.setParam(QStringLiteral("t"), true);
        q.open();
        r.cancelamentos = q.field(0).asCurrency();
    }
    {
        Query q(db, QStringLiteral("SELECT SUM(Desconto) FROM Tran WHERE %1 AND (Desconto > :d) AND %2")
                        .arg(naoCanc, ambos));
        q.setParam(QStringLiteral("f"), false);
        // Discounts up to 10 raw units, a tenth of a cent, are treated as rounding residue and
        // ignored transaction by transaction, before the sum.
        q.setParam(QStringLiteral("d"), Currency::fromRaw(10));
        q.open();
        r.descontos = q.field(0).asCurrency();
    }
    {
        // Sales are counted here where they were recorded, paid or not, so r.vendas can differ
        // from what was received. Each column has its own COALESCE, so a missing tax does not turn
        // the net total into null.
        Query q(db,
                QStringLiteral("SELECT Tipo, COUNT(*), COALESCE(SUM(COALESCE(TotLiq, 0)) + "
                               "SUM(COALESCE(tax_incluir, 0)), 0) FROM Tran WHERE %1 AND %2 GROUP BY Tipo")
                    .arg(aCond, naoCanc));
        q.setParam(QStringLiteral("f"), false);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const std::int64_t n = q.field(1).asInt64();
            const Currency v = q.field(2).asCurrency();
            switch (q.field(0).asInt()) {
            case 4:
                r.qVendas += n;
                r.vendas += v;
                break;
            case 9:
                r.qSupr = n;
                r.supr = v;
                break;
            case 10:
                r.qSangria = n;
                r.sangria = v;
                break;
            case 36:
                r.qPagtoCP = n;
                r.pagtoCP = v;
                break;
            default:
                break;
            }
        }
    }
    // Paid in these sessions: first what was also recorded here, then what other sessions recorded.
    for (const bool aqui : {true, false}) {
        // "Other" means a session different from the paying one, even inside the same set: for
        // sessions 5 to 7, a sale recorded in 5 and paid in 6 goes to recOutros. The four texts
        // are filled in by one arg call, so nothing inside them is taken for a placeholder.
        Query q(db,
                QStringLiteral("SELECT Tipo, COUNT(*), SUM(Credito), SUM(%4), SUM(Pago), SUM(CreditoUsado), "
                               "SUM(Troco) FROM Tran WHERE %1 AND %2 AND %3 GROUP BY Tipo")
                    .arg(aCondPag, naoCanc,
                         aqui ? QStringLiteral("(CaixaPag = Caixa) AND (Tipo <> 2)")
                              : QStringLiteral("(CaixaPag <> Caixa)"),
                         debitoSQL()));
        q.setParam(QStringLiteral("f"), false);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int tipo = q.field(0).asInt();
            const Currency credito = q.field(2).asCurrency();
            const Currency pago = q.field(4).asCurrency();
            // Takes off the change handed back and the part left as credit, which trocoCred picks
            // up below: 50 paid, 5 of change and 5 credited count as 40.
            if (tipo == 4) (aqui ? r.recVendas : r.recOutros) += pago - q.field(6).asCurrency() - credito;
            if (tipo == 8) {
                // Debt payments of both kinds add up.
                r.qDebPagos += q.field(1).asInt64();
                r.debPagos += pago;
            }
            // The credit of a type 18 return comes from goods brought back and not from money
            // received, so it must stay out of the amounts that make up totalRecebido.
            if (tipo != 18) r.trocoCred += credito;
            r.debitado += q.field(3).asCurrency();
            r.credUsado += q.field(5).asCurrency();
        }
    }
}

// Replays a product's movements in time order, with the ID settling equal times. The first
// movement's EstoqueAnt is the initial balance. Starting at 10, an entry of 5, an exit of 3 and a
// cancelled exit of 2 end at 12. Without movements both results are 0.
void TdmCaixa::saldoEstoqueProduto(std::uint32_t aProduto, const QString &aCond, double &aInicial,
                                   double &aFinal) {
    Query q(FDM.DB(),
            QStringLiteral("SELECT EstoqueAnt, NaoControlaEstoque, Cancelado, Entrada, Quant FROM MovEst "
                           "WHERE Produto = :p AND %1 ORDER BY DataHora, ID")
                .arg(aCond));
    q.setParam(QStringLiteral("p"), std::int64_t(aProduto));
    q.open();
    aInicial = aFinal = 0;
    if (q.isEmpty()) return;
    q.first();
    // Read before the cancelled flag is looked at: a cancelled first movement still tells the
    // stock that stood before it.
    aInicial = aFinal = q.field(0).asDouble();
    for (; !q.eof(); q.next()) {
        // A movement made while the product had no stock control restarts the count at zero, and
        // later movements build on that. This test comes before the cancelled one, so it applies
        // to cancelled rows too.
        if (q.field(1).asBool())
            aFinal = 0;
        else if (q.field(2).asBool())
            continue;
        else if (q.field(3).asBool())
            aFinal += q.field(4).asDouble();
        else
            aFinal -= q.field(4).asDouble();
    }
}

// Builds one mtEst row per product from groups by transaction type and reward flag. Each group
// adds to its column, then the derived fields and the printed text are redone, so they are
// complete after the product's last group.
void TdmCaixa::movimentoProdutos(const QString &aCond) {
    auto &db = FDM.DB();
    Query q(db,
            QStringLiteral("SELECT Produto, TipoTran, FidResgate, SUM(Quant), SUM(Total), SUM(Pago), "
                           "SUM(Desconto), SUM(CustoU * Quant), SUM(DebDev) FROM MovEst WHERE %1 AND "
                           "(Cancelado IS NULL OR Cancelado = :f) AND (ComboPai IS NULL OR ComboPai = :f) "
                           "GROUP BY Produto, TipoTran, FidResgate ORDER BY Produto, TipoTran")
                .arg(aCond));
    q.setParam(QStringLiteral("f"), false);
    q.open();
    // One query serves the whole loop: it is given a new ID and opened for each new product, and
    // closed again before the next one.
    Query prod(db, QStringLiteral("SELECT Descricao, NaoControlaEstoque FROM Produto WHERE ID = :id"));
    for (q.first(); !q.eof(); q.next()) {
        const std::uint32_t id = std::uint32_t(q.field(0).asInt64());
        if (mtEst.findKey({qz::Variant(std::int64_t(id))})) {
            mtEst.edit();
        } else {
            mtEst.insert();
            mtEst.field(QStringLiteral("ID")).setInt64(id);
            for (const char *c : {"SaldoInicial", "Entradas", "Compras", "Saidas", "Vendas", "Devolucoes",
                                  "SaldoFinal", "FidResg"})
                mtEst.field(QString::fromLatin1(c)).setDouble(0);
            mtEst.field(QStringLiteral("ValorVendas")).setCurrency({});
            mtEst.field(QStringLiteral("Lucro")).setCurrency({});
            prod.setParam(QStringLiteral("id"), std::int64_t(id));
            prod.open();
            if (prod.isEmpty()) {
                // The movements of a deleted product still count, under this label. It is treated
                // as stock-controlled, so its text shows both balances, which stay at zero because
                // they are not calculated.
                mtEst.field(QStringLiteral("Descricao")).setString(QStringLiteral("## PRODUTO FOI EXCLUÍDO"));
                mtEst.field(QStringLiteral("NaoControlaEstoque")).setBool(false);
            } else {
                const bool nao = prod.field(1).asBool();
                mtEst.field(QStringLiteral("Descricao")).setString(prod.field(0).asString());
                mtEst.field(QStringLiteral("NaoControlaEstoque")).setBool(nao);
                if (!nao) {
                    double ini = 0, fim = 0;
                    // Done when the row is inserted, so once per product: the replay covers the
                    // movements of all types by itself and must not be added up per group.
                    saldoEstoqueProduto(id, aCond, ini, fim);
                    mtEst.field(QStringLiteral("SaldoInicial")).setDouble(ini);
                    mtEst.field(QStringLiteral("SaldoFinal")).setDouble(fim);
                }
            }
            prod.close();
        }
        auto somaQ = [this](const char *c, double v) {
            auto f = mtEst.field(QString::fromLatin1(c));
            f.setDouble(f.asDouble() + v);
        };
        auto somaM = [this](const char *c, Currency v) {
            auto f = mtEst.field(QString::fromLatin1(c));
            f.setCurrency(f.asCurrency() + v);
        };
        const int tipo = q.field(1).asInt();
        const bool resgate = q.field(2).asBool();
        const double quant = q.field(3).asDouble();
        // Magnitudes, because the switch below decides whether the group adds to the sales value
        // and profit or takes from them.
        const Currency total = absC(q.field(4).asCurrency());
        const Currency desconto = absC(q.field(6).asCurrency());
        const Currency custo = absC(custoTotal(q.field(7)));
        const Currency debDev = absC(q.field(8).asCurrency());
        bool venda = false;
        switch (tipo) {
        case 5:
            somaQ("Compras", quant);
            break;
        case 6:
        case 21:
        case 23:
        case 27:
        case 28:
            somaQ("Entradas", quant);
            break;
        case 7:
        case 19:
        case 20:
        case 22:
        case 24:
        case 25:
        case 30:
        case 31:
        case 32:
            somaQ("Saidas", quant);
            break;
        case 18:
            somaQ("Devolucoes", std::fabs(quant));
            // A return takes back what its sale brought in.
            somaM("ValorVendas", Currency() - (total - desconto));
            somaM("Lucro", Currency() - ((total - custo - desconto) + debDev));
            break;
        default:
            // Types not listed above land here, so a new transaction type counts as a sale unless
            // it gets its own case. Rewards add to their quantity alone and bring in neither value
            // nor profit.
            if (resgate) {
                somaQ("FidResg", quant);
            } else {
                somaQ("Vendas", std::fabs(quant));
                venda = true;
            }
        }
        if (venda) {
            // A total of 100 with a discount of 10 and a cost of 60 adds 90 to the sales value and
            // 30 to the profit.
            somaM("ValorVendas", total - desconto);
            somaM("Lucro", total - custo - desconto);
        }
        // The floor applies after each group, so the order of the groups matters. Sorted by type,
        // sales (4) come before returns (18): 30 and then -11 leave 19. The other way round, the
        // -11 would be erased and 30 would remain.
        if (mtEst.field(QStringLiteral("Lucro")).asCurrency() < Currency())
            mtEst.field(QStringLiteral("Lucro")).setCurrency({});
        const double entradas = mtEst.field(QStringLiteral("Entradas")).asDouble() +
                                mtEst.field(QStringLiteral("Compras")).asDouble() +
                                mtEst.field(QStringLiteral("Devolucoes")).asDouble();
        mtEst.field(QStringLiteral("EntradasTot")).setDouble(entradas);

        const bool controla = !mtEst.field(QStringLiteral("NaoControlaEstoque")).asBool();
        // Started afresh for each group, so the text posted with the product's last group replaces
        // the partial ones. The labels are padded to one width to line up on the receipt roll.
        QString bob = mtEst.field(QStringLiteral("Descricao")).asString() + QStringLiteral("\r\n");
        auto linha = [&bob](const char *rot, double v) {
            bob += QStringLiteral("\r\n") + QString::fromLatin1(rot) + QLatin1Char(' ') +
                   TdmCaixa::TextoQuant(v);
        };
        auto linhaPos = [this, &linha](const char *rot, const char *campo) {
            const double v = mtEst.field(QString::fromLatin1(campo)).asDouble();
            if (v > 0) linha(rot, v);
        };
        // The balances are printed even when zero, but for stock-controlled products only; the
        // movement lines between them appear just for quantities above zero.
        if (controla) linha("Est.Ini...:", mtEst.field(QStringLiteral("SaldoInicial")).asDouble());
        linhaPos("Entradas..:", "Entradas");
        linhaPos("Compras...:", "Compras");
        linhaPos("Devolucoes:", "Devolucoes");
        linhaPos("Saidas....:", "Saidas");
        linhaPos("Resg.Fid..:", "FidResg");
        linhaPos("Vendas....:", "Vendas");
        if (controla) linha("Est.Final :", mtEst.field(QStringLiteral("SaldoFinal")).asDouble());
        // Value and profit appear only with a sold quantity, so a product that was merely returned
        // or given as a reward does not show them.
        if (mtEst.field(QStringLiteral("Vendas")).asDouble() > 0)
            bob += QStringLiteral("\r\n\r\nVendas : ") +
                   MoedaStr(mtEst.field(QStringLiteral("ValorVendas")).asCurrency()) +
                   QStringLiteral("\r\nLucro..: ") +
                   MoedaStr(mtEst.field(QStringLiteral("Lucro")).asCurrency());
        mtEst.field(QStringLiteral("ResumoBob")).setString(bob);
        mtEst.post();
    }
}
