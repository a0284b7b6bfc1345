// The cash balances per payment kind, the receivables and the loyalty points per line of the worked
// examples: a cash deposit, a sale paid in cash and by card, a second sale by card, and the cancellation of
// the first, after which the second sale's card balance before is 0 again.
#include <map>

#include "LojaTeste.h"

using namespace qz;
using qz::test::Campos;
using qz::test::LojaTeste;

namespace {

// 1: 0 + 50 (the deposit).
const QString kR0 =
    QStringLiteral("1={saldoant: 0.00000000000000E+0000},{valor: 5.00000000000000E+0001}\r\n");
// The first sale: cash 20 less 4 change, card 20.
const QString kS1 =
    QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 1.60000000000000E+0001}\r\n"
                   "3={saldoant: 0.00000000000000E+0000},{valor: 2.00000000000000E+0001}\r\n");
// The second sale moves the card first; cash is carried.
const QString kS2 =
    QStringLiteral("3={saldoant: 2.00000000000000E+0001},{valor: 5.00000000000000E+0000}\r\n"
                   "1={saldoant: 6.60000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n");
// The cash entry keeps its balance before, 50, and its movement drops from 16 to 0. The card,
// which had 0 before this sale, no longer has an entry.
const QString kS1Cancelada =
    QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n");
// The card money of the cancelled sale is gone from the balance before.
const QString kS2Rechained =
    QStringLiteral("3={saldoant: 0.00000000000000E+0000},{valor: 5.00000000000000E+0000}\r\n"
                   "1={saldoant: 5.00000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n");

// One row of Recebiveis reduced to what the tests compare. The defaulted equality compares the
// doubles exactly, so an expected fee or day count must be the precise value. The dates are held
// as a difference, which lets a case say "30 days later" without knowing the hour of its sale.
struct Recebivel {
    int especie = 0;
    Currency liquido;
    double taxa = 0;
    Currency receber;
    double dias = 0; // DataPrevisao - DataTran
    bool dinCheq = false;
    bool cancelado = false;
    bool operator==(const Recebivel &) const = default;
};

// gtest uses this to print the values when a comparison of receivables fails; without it a
// mismatch would show raw bytes. It has to stay in the same namespace as Recebivel to be found.
std::ostream &operator<<(std::ostream &os, const Recebivel &r) {
    return os << "{kind " << r.especie << ", net " << r.liquido.toString().toStdString() << ", fee " << r.taxa
              << ", due " << r.receber.toString().toStdString() << ", days " << r.dias << ", DinCheq "
              << r.dinCheq << ", cancelled " << r.cancelado << "}";
}

} // namespace

// Adds to the store fixture the sale lines and the readers for receivables and line columns. A
// test writes the Tran row first, then its lines and payments, and last compares the stored chain
// text, PagEspecies, Recebiveis and the customer's points. Cash entries go through SavePagEspLE
// and SalvaSaldoEsp, sales through pagamento.
class CaixaEspecies : public LojaTeste {
protected:
    // A sale line as the posting code writes it; the handler fills the customer and the points.
    std::int64_t item(std::int64_t tranId, int pos, Currency total, Currency descRat, Currency pago,
                      DateTime dh) {
        // The factor, the points and the customer are left out on purpose, so a test that finds
        // them in the row knows they were filled in on posting. ItemID is derived from the
        // position and is unique within one sale, not across sales.
        return insere(dm->tITran, {{"Tran", tranId},
                                   {"Caixa", caixa},
                                   {"CaixaPag", caixa},
                                   {"DataHora", dh},
                                   {"TipoTran", 4},
                                   {"TipoItem", 1},
                                   {"ItemID", 1000 + pos},
                                   {"ItemPos", pos},
                                   {"Total", total},
                                   {"DescRat", descRat},
                                   {"Pago", pago},
                                   {"PagPend", false}});
    }

    // Returns the receivables of one transaction sorted by kind, so expected lists must be written
    // in kind order, whatever order the payments were made in. An empty vector means the
    // transaction has none.
    std::vector<Recebivel> recebiveis(std::int64_t tranId) {
        qz::db::Query q(*db,
                        QStringLiteral("SELECT EspecieID, ValorLiquido, Taxa, ValorReceber, DataPrevisao, "
                                       "DataTran, DinCheq, Cancelado, Caixa FROM Recebiveis WHERE Tran = :t "
                                       "ORDER BY EspecieID"));
        // Recebiveis refers to the transaction by its UID, not by the numeric ID that ITran and
        // PagEspecies use.
        q.setParam(QStringLiteral("t"), uidTran(tranId));
        q.open();
        q.setFieldType(QStringLiteral("DinCheq"), qz::db::FieldType::Bool);
        q.setFieldType(QStringLiteral("Cancelado"), qz::db::FieldType::Bool);
        std::vector<Recebivel> r;
        for (q.first(); !q.eof(); q.next()) {
            // Checks on each read that the row belongs to the fixture's cash session. The check is
            // non-fatal, because a fatal gtest assertion cannot be used in a function that returns
            // a value.
            EXPECT_EQ(Guid::parse(q.field(QStringLiteral("Caixa")).asString()), uidCaixa);
            r.push_back({q.field(0).asInt(), q.field(1).asCurrency(), q.field(2).asDouble(),
                         q.field(3).asCurrency(), q.field(4).asDouble() - q.field(5).asDouble(),
                         q.field(6).asBool(), q.field(7).asBool()});
        }
        return r;
    }

    // A column name cannot be bound as a parameter, so campo is pasted into the SQL text; pass
    // column-name literals here. The ID is bound as usual.
    QString campoITran(const char *campo, std::int64_t id) {
        return valor(QStringLiteral("SELECT %1 FROM ITran WHERE ID = :id").arg(QLatin1String(campo)),
                     {{"id", Variant(id)}});
    }

    // Lets the database compare the flag with a bound true, so the result does not depend on how a
    // backend would print a boolean. A missing row also gives false.
    bool fidMov(std::int64_t id) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ITran WHERE ID = :id AND FidMov = :v"),
                     {{"id", Variant(id)}, {"v", Variant(true)}}) == QLatin1String("1");
    }

    // Edits and posts through the tITran dataset instead of running an UPDATE, the same route by
    // which item inserts the line. If the line is not found, the assertion leaves this helper
    // before the edit, but the calling test goes on.
    void cancelaLinha(std::int64_t id) {
        ASSERT_TRUE(dm->tITran.findKey({Variant(id)}));
        dm->tITran.edit();
        dm->tITran.field(QStringLiteral("Cancelado")).setBool(true);
        dm->tITran.post();
    }
};

TEST_P(CaixaEspecies, DepositTwoSalesAndCancellingTheFirstGiveTheListedRowsAndBalances) {
    // R0: the deposit that opens the session's cash.
    const std::int64_t r0 = tran(9, hora(9), {{"Total", din("50")}});
    // The same three steps recur for each cash entry: the Tran row, its PagEspecies row, then the
    // balance chain stored in the Tran row.
    dm->SavePagEspLE(std::int32_t(r0), 9, std::int32_t(caixa), din("50"), hora(9), false);
    dm->SalvaSaldoEsp(std::uint32_t(r0), *dm->ListaEspLancExtra(9, din("50")));
    EXPECT_EQ(pagEspValor(r0), kR0);
    EXPECT_TRUE(recebiveis(r0).empty()) << "a cash entry has no receivable";

    // W1: two items, cash 20.00 with 4.00 change and 20.00 by card.
    const std::int64_t s1 = tran(4, hora(10),
                                 {{"Cliente", ana},
                                  {"Total", din("40")},
                                  {"Desconto", din("4")},
                                  {"DescRat", din("4")},
                                  {"Pago", din("40")}});
    // The discount of 4 is shared by line total: 4 * 10 / 40 = 1 and 4 * 30 / 40 = 3. The lines
    // therefore pay 9 and 27, together the 36 the store keeps from the payments, 20 - 4 + 20.
    const std::int64_t it1 = item(s1, 1, din("10"), din("1"), din("9"), hora(10));
    const std::int64_t it2 = item(s1, 2, din("30"), din("3"), din("27"), hora(10));
    TqzPagEspecies pe1;
    linhaPag(pe1, 1, 0, din("20"), din("4"));
    linhaPag(pe1, 3, 1, din("20"));
    // pe1 is needed again after this call: the IDs and UIDs of the stored rows are compared with
    // its lines below.
    pagamento(s1, 4, hora(10), pe1);
    EXPECT_EQ(pagEspValor(s1), kS1);
    {
        qz::db::Query q(
            *db, QStringLiteral("SELECT ID, Especie, Tipo, Valor, Troco, TipoTran, Caixa, DataHora, UID "
                                "FROM PagEspecies WHERE Tran = :t ORDER BY ID"));
        q.setParam(QStringLiteral("t"), Variant(s1));
        q.open();
        // Fatal, because the loop pairs row i with line i. ORDER BY ID gives the rows in the order
        // the lines were added.
        ASSERT_EQ(q.recordCount(), 2);
        for (int i = 0; i < 2; ++i, q.next()) {
            const TqzPagEspecie &l = *pe1.GetItem(i);
            EXPECT_EQ(q.field(0).asInt64(), std::int64_t(l.peID)) << "the row ID goes back into the line";
            EXPECT_EQ(q.field(1).asInt(), l.peEspecie);
            EXPECT_EQ(q.field(2).asInt(), l.peTipo);
            EXPECT_EQ(q.field(3).asCurrency(), l.peValor);
            EXPECT_EQ(q.field(4).asCurrency(), l.peTroco);
            EXPECT_EQ(q.field(5).asInt(), 4);
            EXPECT_EQ(q.field(6).asInt64(), caixa);
            EXPECT_DOUBLE_EQ(q.field(7).asDouble(), hora(10).value());
            // Both sides are compared as Guid values, so the way a backend writes the text does
            // not matter.
            EXPECT_EQ(Guid::parse(q.field(8).asString()), l.peUID);
        }
    }
    // Cash counts what the store kept (20 - 4); the card 2.5 % less, 30 days later.
    EXPECT_EQ(recebiveis(s1), (std::vector<Recebivel>{{1, din("16"), 0, din("16"), 0, true, false},
                                                      {3, din("20"), 2.5, din("19.5"), 30, false, false}}));
    // Points per line, each cut: 0.9 gives none, 2.7 gives 2.
    EXPECT_EQ(campoITran("Cliente", it1), QString::number(ana)) << "the line takes the sale's customer";
    // The factor is 1 even on a line whose points were cut to 0; FidMov is what tells a line that
    // moved points from one that did not.
    EXPECT_EQ(campoITran("FidFator", it1), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(campoITran("FidPontos", it1).toDouble(), 0);
    EXPECT_FALSE(fidMov(it1));
    EXPECT_EQ(campoITran("FidFator", it2), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(campoITran("FidPontos", it2).toDouble(), 2);
    EXPECT_TRUE(fidMov(it2));
    // Ana's 3 points plus 0 and 2. Cutting the sale as a whole would give 3.6, cut to 3, and a
    // balance of 6.
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 5);
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 5);

    // W2: a second sale, 5.00 by card.
    const std::int64_t s2 = tran(4, hora(11), {{"Cliente", ana}, {"Total", din("5")}, {"Pago", din("5")}});
    item(s2, 1, din("5"), {}, din("5"), hora(11));
    TqzPagEspecies pe2;
    linhaPag(pe2, 3, 1, din("5"));
    pagamento(s2, 4, hora(11), pe2);
    // The cash entry shows 66, from 50 + 16, with a movement of 0: a kind with a balance is
    // carried along even when the sale does not use it.
    EXPECT_EQ(pagEspValor(s2), kS2);
    // 5 less 2.5 % is 4.875, kept unrounded to the third decimal.
    EXPECT_EQ(recebiveis(s2), (std::vector<Recebivel>{{3, din("5"), 2.5, din("4.875"), 30, false, false}}));
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 5) << "0.5 gives no point";

    // W3: the first sale is cancelled.
    cancelaLinha(it1);
    // The test cancels the lines itself, before the sale. They hold the points, so the 2 earned
    // are taken back and Ana returns from 5 to 3.
    cancelaLinha(it2);
    cancela(s1);
    // The deposit comes before the cancelled sale in the chain, so its text must not change; the
    // second sale comes after it and loses 16 of cash and 20 of card from its balances before.
    EXPECT_EQ(pagEspValor(r0), kR0);
    EXPECT_EQ(pagEspValor(s1), kS1Cancelada);
    EXPECT_EQ(pagEspValor(s2), kS2Rechained);
    // The payment rows stay in the table and are marked, not deleted.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Tran = :t AND Cancelado = :c"),
                    {{"t", Variant(s1)}, {"c", Variant(true)}}),
              QStringLiteral("2"));
    // The amounts, fee and days remain as they were, and only the cancelled flag differs from the
    // list checked after the sale.
    EXPECT_EQ(recebiveis(s1), (std::vector<Recebivel>{{1, din("16"), 0, din("16"), 0, true, true},
                                                      {3, din("20"), 2.5, din("19.5"), 30, false, true}}));
    EXPECT_FALSE(recebiveis(s2).at(0).cancelado);
    // The lifetime total falls together with the balance, 5 - 2 = 3, so cancelled points do not
    // stay counted as earned.
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 3);
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 3);
}

TEST_P(CaixaEspecies, EachLineEarnsItsOwnPointsAndEachPaymentLineItsReceivable) {
    struct Item {
        // Points follow the amount paid, one per full 10.00, not the line total: a line of 10 paid
        // with 9 earns nothing.
        Currency total, pago;
        const char *fator; // as stored
        double pontos;
    };
    struct Pag {
        int especie, tipo;
        Currency valor, troco;
    };
    struct Caso {
        // One sale: its lines, its payments and the receivables expected from them, in kind order.
        const char *nome;
        std::vector<Item> itens;
        std::vector<Pag> pags;
        std::vector<Recebivel> esperados;
    };
    // Kind 9 has type 2, falls due after 5 days and costs 1.1 %.
    especie(9, 2, 5, din("1.1"), "Cheque");
    // The amount due is the net less the fee: 30 * 0.975 = 29.25 for the card and 40 * 0.989 =
    // 39.56 for the cheque. Kind 7 has no row in Especie, so no fee or days can be found for it.
    // In the last case both the payments and the expected receivables are empty.
    const Caso casos[] = {
        {"50.00 cash with 5.00 change and 30.00 by card",
         {{din("75"), din("75"), "1", 7}},
         {{1, 0, din("50"), din("5")}, {3, 1, din("30"), {}}},
         {{1, din("45"), 0, din("45"), 0, true, false}, {3, din("30"), 2.5, din("29.25"), 30, false, false}}},
        {"two lines cut apart: 0.9 and 2.7 points give 2, not 3",
         {{din("10"), din("9"), "1", 0}, {din("30"), din("27"), "1", 2}},
         {{1, 0, din("20"), din("4")}, {3, 1, din("20"), {}}},
         {{1, din("16"), 0, din("16"), 0, true, false}, {3, din("20"), 2.5, din("19.5"), 30, false, false}}},
        {"a fee that leaves a fourth decimal",
         {{din("5"), din("5"), "1", 0}},
         {{3, 1, din("5"), {}}},
         {{3, din("5"), 2.5, din("4.875"), 30, false, false}}},
        {"a cheque kind: its own fee and days, counted as cash",
         {{din("40"), din("40"), "1", 4}},
         {{9, 2, din("40"), {}}},
         {{9, din("40"), 1.1, din("39.56"), 5, true, false}}},
        {"a kind no longer stored: no fee, due at once",
         {{din("12"), din("12"), "1", 1}},
         {{7, 3, din("12"), {}}},
         {{7, din("12"), 0, din("12"), 0, true, false}}},
        {"an unpaid line earns nothing and moves no money", {{din("30"), {}, "0", 0}}, {}, {}},
    };
    // Each case gets its own hour, so its sale lands after the earlier ones in the chain and does
    // not re-chain them.
    int h = 8;
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // All cases sell to Ana and her points pile up, so each case measures its gain from the
        // balance it found.
        const double antes = cli("FidPontos", ana);
        const std::int64_t t = tran(4, hora(h), {{"Cliente", ana}});
        double ganhos = 0;
        std::vector<std::int64_t> linhas;
        for (size_t i = 0; i < k.itens.size(); ++i) {
            linhas.push_back(item(t, int(i) + 1, k.itens[i].total, {}, k.itens[i].pago, hora(h)));
            ganhos += k.itens[i].pontos;
        }
        TqzPagEspecies pe;
        for (const Pag &p : k.pags)
            linhaPag(pe, p.especie, p.tipo, p.valor, p.troco);
        // Also called with an empty list for the unpaid sale, which still gets a chain text to
        // check.
        pagamento(t, 4, hora(h), pe);
        ++h;

        for (size_t i = 0; i < k.itens.size(); ++i) {
            EXPECT_EQ(campoITran("FidFator", linhas[i]), QLatin1String(k.itens[i].fator)) << "line " << i;
            EXPECT_DOUBLE_EQ(campoITran("FidPontos", linhas[i]).toDouble(), k.itens[i].pontos)
                << "line " << i;
        }
        EXPECT_DOUBLE_EQ(cli("FidPontos", ana), antes + ganhos);
        EXPECT_EQ(recebiveis(t), k.esperados);
        // The cash chain moves each kind by what was tendered less the change.
        TListEsp cadeia;
        // Parsing the stored text back allows a lookup by kind, whatever order the entries were
        // written in.
        cadeia.SetAsString(pagEspValor(t));
        // Compares the kind's whole movement with one payment line, so this holds as long as a
        // case uses each kind at most once. A case with two lines of one kind would have to add
        // them up first.
        for (const Pag &p : k.pags)
            EXPECT_EQ(cadeia.Valor(p.especie), p.valor - p.troco) << "kind " << p.especie;
        // With no payments the loop above checks nothing, so the total movement is tested instead.
        if (k.pags.empty()) {
            EXPECT_EQ(cadeia.ValorTotal(), Currency());
        }
    }
}

TEST_P(CaixaEspecies, RowsOfOneInstantChainByIDAndEveryLaterRowFollowsAChangeInThePast) {
    // Writes a complete cash entry and returns its ID. Type 9 brings money in and type 10 takes it
    // out, with the amount given positive in both. Inside the lambda the parameter valor hides the
    // fixture's method of that name.
    auto lanca = [&](int tipo, DateTime dh, const char *valor) {
        const std::int64_t id = tran(tipo, dh, {{"Total", din(valor)}});
        dm->SavePagEspLE(std::int32_t(id), tipo, std::int32_t(caixa), din(valor), dh, false);
        dm->SalvaSaldoEsp(std::uint32_t(id), *dm->ListaEspLancExtra(tipo, din(valor)));
        return id;
    };
    // Both numbers carry their own sign column, so callers pass a leading blank for a positive
    // amount or a minus for a negative one.
    auto texto = [](const char *antes, const char *mov) {
        return QStringLiteral("1={saldoant:%1},{valor:%2}\r\n").arg(QLatin1String(antes), QLatin1String(mov));
    };
    const std::int64_t a = lanca(9, hora(10), "10");
    const std::int64_t b = lanca(9, hora(10), "20"); // same instant, later ID
    const std::int64_t c = lanca(10, hora(11), "5");
    // Another session's row stays out of this chain.
    const std::int64_t outroCaixa =
        insere(dm->tCaixa, {{"Aberto", false}, {"UID", Guid::create().toString()}});
    // Placed at 10:30, between the second and third entries, so its 7 would show up in the third
    // one's balance if the sessions were mixed.
    const std::int64_t o = tran(9, hora(10, 30), {{"Caixa", outroCaixa}, {"CaixaPag", outroCaixa}});
    dm->SalvaSaldoEsp(std::uint32_t(o), *dm->ListaEspLancExtra(9, din("7")));

    // The chain runs 0 + 10 = 10, then 10 + 20 = 30, then 30 - 5 = 25. The two entries at 10:00
    // follow each other in ID order, and the other session starts from 0.
    EXPECT_EQ(pagEspValor(a), texto(" 0.00000000000000E+0000", " 1.00000000000000E+0001"));
    EXPECT_EQ(pagEspValor(b), texto(" 1.00000000000000E+0001", " 2.00000000000000E+0001"));
    EXPECT_EQ(pagEspValor(c), texto(" 3.00000000000000E+0001", "-5.00000000000000E+0000"));
    EXPECT_EQ(pagEspValor(o), texto(" 0.00000000000000E+0000", " 7.00000000000000E+0000"));

    // A deposit dated before them re-chains every later row, the tie included.
    const std::int64_t d = lanca(9, hora(9), "100");
    // This entry has the highest ID but the earliest time, so time decides the order and ID just
    // breaks ties. The rows after it shift by 100: 0 to 100, 10 to 110 and 30 to 130.
    EXPECT_EQ(pagEspValor(d), texto(" 0.00000000000000E+0000", " 1.00000000000000E+0002"));
    EXPECT_EQ(pagEspValor(a), texto(" 1.00000000000000E+0002", " 1.00000000000000E+0001"));
    EXPECT_EQ(pagEspValor(b), texto(" 1.10000000000000E+0002", " 2.00000000000000E+0001"));
    EXPECT_EQ(pagEspValor(c), texto(" 1.30000000000000E+0002", "-5.00000000000000E+0000"));

    // The middle one cancelled keeps its balance before and passes it on.
    cancela(b);
    // The cancelled row still passes on 110 + 0, so the next balance falls from 130 to 110. The
    // order of the rows is unchanged.
    EXPECT_EQ(pagEspValor(b), texto(" 1.10000000000000E+0002", " 0.00000000000000E+0000"));
    EXPECT_EQ(pagEspValor(c), texto(" 1.10000000000000E+0002", "-5.00000000000000E+0000"));
    EXPECT_EQ(pagEspValor(o), texto(" 0.00000000000000E+0000", " 7.00000000000000E+0000"));
}

TEST_P(CaixaEspecies, CashEntriesUseTheCashKindWhateverItsID) {
    // No kind 1: the store's cash kind is 2.
    db->execute(QStringLiteral("DELETE FROM Especie WHERE ID = 1"));
    // Kind 2 has type 0, the type that the other tests give to their cash lines.
    especie(2, 0, 0, {}, "Dinheiro");
    // The cash kind has to be looked up, since an assumed ID of 1 would point at a kind that was
    // just deleted.
    EXPECT_EQ(dm->IDDinheiro(), 2);
    // The withdrawal comes first on an empty session, so the chain also has to pass through a
    // negative balance.
    const std::int64_t w = tran(10, hora(10), {{"Total", din("20")}});
    dm->SavePagEspLE(std::int32_t(w), 10, std::int32_t(caixa), din("20"), hora(10), false);
    dm->SalvaSaldoEsp(std::uint32_t(w), *dm->ListaEspLancExtra(10, din("20")));
    const std::int64_t s = tran(9, hora(11), {{"Total", din("20")}});
    dm->SavePagEspLE(std::int32_t(s), 9, std::int32_t(caixa), din("20"), hora(11), false);
    dm->SalvaSaldoEsp(std::uint32_t(s), *dm->ListaEspLancExtra(9, din("20")));

    qz::db::Query q(
        *db, QStringLiteral("SELECT Especie, Tipo, Valor, Troco, TipoTran FROM PagEspecies ORDER BY ID"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.field(0).asInt(), 2);
    EXPECT_EQ(q.field(1).asInt(), 0);
    // The sign of a withdrawal is stored in the payment row itself, with no change given.
    EXPECT_EQ(q.field(2).asCurrency(), -din("20"));
    EXPECT_EQ(q.field(3).asCurrency(), Currency());
    EXPECT_EQ(q.field(4).asInt(), 10);
    q.next();
    EXPECT_EQ(q.field(2).asCurrency(), din("20"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Recebiveis")), QStringLiteral("0"));
    EXPECT_EQ(pagEspValor(w),
              QStringLiteral("2={saldoant: 0.00000000000000E+0000},{valor:-2.00000000000000E+0001}\r\n"));
    // The deposit starts from the -20 left by the withdrawal and brings the cash back to 0.
    EXPECT_EQ(pagEspValor(s),
              QStringLiteral("2={saldoant:-2.00000000000000E+0001},{valor: 2.00000000000000E+0001}\r\n"));
}

TEST_P(CaixaEspecies, ARechainedLaterRowChangesOnlyItsChainTextAndItsVersion) {
    // A sale with money, texts and a customer account behind it: every column the chain does not own
    // must come through the re-chaining as it was, its derived ones included.
    const std::int64_t s = tran(4, hora(11),
                                {{"Cliente", ana},
                                 {"Func", "maria"},
                                 {"Total", din("123.45")},
                                 {"Desconto", din("3.21")},
                                 {"Frete", din("7.89")},
                                 {"OutDesp", din("1.11")},
                                 {"Pago", din("100.07")},
                                 {"Credito", din("0.42")},
                                 {"SaldoAntCC", din("-12.34")},
                                 {"Obs", "entregar à tarde"},
                                 {"Descricao", "Caneta azul, Caderno"}});
    TqzPagEspecies pe;
    linhaPag(pe, 1, 0, din("100.07"));
    pagamento(s, 4, hora(11), pe);
    // Reads all columns, so one added to Tran later is covered without touching this test. Names
    // are lowered because backends may return them in different case, and NULL is kept apart from
    // an empty text.
    const auto linha = [&] {
        qz::db::Query q(*db, QStringLiteral("SELECT * FROM Tran WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), Variant(s));
        q.open();
        std::map<QString, QString> r;
        for (int i = 0; i < q.fieldCount(); ++i)
            r[q.fieldDef(i).name.toLower()] =
                q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString();
        return r;
    };
    // Taken after the payment, so the sale is already in its settled state and what changes from
    // here on comes from the deposit.
    std::map<QString, QString> antes = linha();

    // Dated two hours before the sale, which forces the sale's row to be chained again.
    const std::int64_t d = tran(9, hora(9), {{"Total", din("50")}});
    dm->SavePagEspLE(std::int32_t(d), 9, std::int32_t(caixa), din("50"), hora(9), false);
    dm->SalvaSaldoEsp(std::uint32_t(d), *dm->ListaEspLancExtra(9, din("50")));

    std::map<QString, QString> depois = linha();
    // The balance before becomes 50 while the movement stays at the 100.07 paid.
    EXPECT_EQ(depois[QStringLiteral("pagespvalor")],
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 1.00070000000000E+0002}\r\n"));
    // An increase of exactly 1 means the row was written once by the re-chaining.
    EXPECT_EQ(depois[QStringLiteral("recver")].toLongLong(),
              antes[QStringLiteral("recver")].toLongLong() + 1);
    // The two columns allowed to change are removed from both copies, and what is left must be
    // equal as a whole.
    for (const char *dono : {"pagespvalor", "recver"}) {
        antes.erase(QLatin1String(dono));
        depois.erase(QLatin1String(dono));
    }
    EXPECT_EQ(depois, antes);
    // 123.45 - 3.21 + 7.89 + 1.11 = 129.24. The comparison above shows that the value did not
    // change; this one shows that it was right to begin with.
    qz::db::Query t(*db, QStringLiteral("SELECT TotalFinal FROM Tran WHERE ID = :id"));
    t.setParam(QStringLiteral("id"), Variant(s));
    t.open();
    EXPECT_EQ(t.field(0).asCurrency(), din("129.24")) << "the derived columns were made from the whole row";
}

QZ_DB_BACKENDS(CaixaEspecies);
