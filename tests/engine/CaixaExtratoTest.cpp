// The cash statement on both backends: the summary lines, the totals per payment kind with their change
// notes, the per-product movement, the transaction filter of the report-content flags and the drawer's cash.
#include <map>

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/qzDMCaixa.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"

namespace qz::test {
namespace {

// Runs cash sessions through the statement and checks the tables it leaves behind. A test opens a
// session with abre, posts sales through venda or writes raw rows with tran, tranDoCaixa and mov,
// and may close it; then cx->Processa fills the in-memory tables and report queries that the
// assertions read. Settings in ConfigGlobal() that shape the result have to be in place before
// Processa runs. The tables have a single current row, so a test must position the cursor before
// it reads fields. Amounts in the summary are compared as formatted text, which keeps a missing
// amount apart from zero.
struct Linha {
    int item;
    QString descricao;
    QString total; // money text of the row, "-" for a line without amount
    // Memberwise equality lets whole statements be compared with EXPECT_EQ and single rows be
    // searched with std::find.
    bool operator==(const Linha &) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Linha. Without it a failed comparison would print the raw bytes of the struct instead of
// item, description and amount.
void PrintTo(const Linha &l, std::ostream *os) {
    *os << l.item << " '" << l.descricao.toStdString() << "' " << l.total.toStdString();
}

class CaixaExtrato : public CaixaTeste {
protected:
    // The tests rely on these IDs: 1 is cash (Tipo 0) and 2 is a card (Tipo 1). Both the payment
    // lines given to venda and the rows expected in mtPagEsp refer to them.
    void loja() override {
        insere(dm->tEspecie, {{"ID", 1}, {"Tipo", 0}, {"Inativo", false}, {"Nome", "Dinheiro"}});
        insere(dm->tEspecie, {{"ID", 2}, {"Tipo", 1}, {"Inativo", false}, {"Nome", "Cartão"}});
    }

    // A null field becomes "-" while a stored zero is formatted as money, so a line without amount
    // cannot pass for one that totals zero.
    static QString texto(qz::db::Dataset &t, const char *campo) {
        auto f = t.field(QString::fromLatin1(campo));
        return f.isNull() ? QStringLiteral("-") : MoedaToStrPonto(f.asCurrency()).trimmed();
    }
    // Expected amounts go through the same formatter and trimming as texto. Change one without the
    // other and the comparisons of equal amounts break.
    static QString m(const char *v) { return MoedaToStrPonto(din(v)).trimmed(); }

    // Rows come back in table order, which the whole-list comparisons and the checks of the last
    // lines depend on. The walk leaves mtTot at its end.
    std::vector<Linha> tot() {
        std::vector<Linha> r;
        for (cx->mtTot.first(); !cx->mtTot.eof(); cx->mtTot.next())
            r.push_back({cx->mtTot.field(QStringLiteral("Item")).asInt(),
                         cx->mtTot.field(QStringLiteral("Descricao")).asString(), texto(cx->mtTot, "Total")});
        return r;
    }
    // Like tot, this leaves the table's cursor at the end, so a caller has to locate a row again
    // before it reads a field.
    std::vector<int> itens(qz::db::MemTable &t) {
        std::vector<int> r;
        for (t.first(); !t.eof(); t.next())
            r.push_back(t.field(QStringLiteral("Item")).asInt());
        return r;
    }

    // A sale as the cashier posts it: one line per kind (kind, amount tendered, change).
    void venda(Currency total, std::initializer_list<std::tuple<int, const char *, const char *>> linhas) {
        // Operation 1 with type 4 is what the statement later counts as a sale. The change of a
        // line is stored beside its tendered amount and is not taken off it here.
        TqzMovEst v;
        v.SetOperacao(1);
        v.SetTipo(4);
        v.SetFunc(QStringLiteral("ana"));
        v.SetTotalBruto(total);
        Currency pago;
        for (const auto &[esp, valor, troco] : linhas) {
            TqzPagEspecie &l = *v.PagEsp().NewItem();
            l.peEspecie = esp;
            l.peValor = din(valor);
            l.peTroco = din(troco);
            pago += din(valor);
        }
        // Paid is the sum of what was tendered, change included: 90.37 in cash and 50.00 by card
        // give 140.37 for a sale of 130.37, and the difference is the 10.00 of change.
        v.SetPago(pago);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on without the sale. It also requires the helper to return void.
        ASSERT_EQ(dm->SalvaMovEst(v, false), 0);
    }

    // The eleven lines of a session without moves, in their exact order. Item 99 marks blank lines
    // and headings, which have no amount. With nothing received, the final balance equals the
    // opening one, so both take saldo.
    std::vector<Linha> vazio(const char *saldo) {
        return {{1, QStringLiteral("Vendas realizadas"), m("0")},
                {99, QString(), QStringLiteral("-")},
                {99, QString(), QStringLiteral("-")},
                {99, QStringLiteral("Valores recebidos"), QStringLiteral("-")},
                {8, QStringLiteral("Vendas"), m("0")},
                {12, QStringLiteral("Total recebido"), m("0")},
                {99, QString(), QStringLiteral("-")},
                {99, QStringLiteral("Saldo do Caixa"), QStringLiteral("-")},
                {13, QStringLiteral("Saldo Inicial"), m(saldo)},
                {14, QStringLiteral("Valores recebidos"), m("0")},
                {18, QStringLiteral("Saldo Final"), m(saldo)}};
    }
};

TEST_P(CaixaExtrato, AnEmptySessionListsOnlyTheAlwaysShownLinesWithItsOpeningBalance) {
    const std::int32_t n = abre(din("80.00"));
    // For a single session Processa returns the final balance, here just the opening 80.00.
    EXPECT_EQ(cx->Processa(n, nullptr), din("80.00"));
    EXPECT_EQ(tot(), vazio("80.00"));
    // The three tables split the numbered lines of mtTot by section: sales made, amounts received,
    // and the drawer's balance. The blank lines and headings with item 99 are not in them.
    EXPECT_EQ(itens(cx->mtRF1), (std::vector<int>{1}));
    EXPECT_EQ(itens(cx->mtRF2), (std::vector<int>{8, 12}));
    EXPECT_EQ(itens(cx->mtRF3), (std::vector<int>{13, 14, 18}));
    // itens has just run mtRF3 to its end, so the row must be located before its formatting fields
    // are read.
    ASSERT_TRUE(cx->mtRF3.locate(QStringLiteral("Item"), {Variant(18)}));
    EXPECT_TRUE(cx->mtRF3.field(QStringLiteral("Bold")).asBool());
    EXPECT_EQ(cx->mtRF3.field(QStringLiteral("Cor")).asInt(), 16711680);
    EXPECT_TRUE(cx->mtObs.isEmpty());
}

TEST_P(CaixaExtrato, CashWithChangeAndACardGiveKindTotalsAChangeNoteAndATotalRow) {
    const std::int32_t n = abre(din("80.00"));
    venda(din("130.37"), {{1, "90.37", "10.00"}, {2, "50.00", "0"}});
    // The change is deducted once: 80.00 opening + 90.37 - 10.00 in cash + 50.00 by card = 210.37.
    EXPECT_EQ(cx->Processa(n, nullptr), din("210.37"));
    const auto linhas = tot();
    const std::vector<Linha> esperado = {{1, QStringLiteral("Vendas realizadas"), m("130.37")},
                                         {8, QStringLiteral("Vendas"), m("130.37")},
                                         {12, QStringLiteral("Total recebido"), m("130.37")},
                                         {13, QStringLiteral("Saldo Inicial"), m("80")},
                                         {14, QStringLiteral("Valores recebidos"), m("130.37")},
                                         {18, QStringLiteral("Saldo Final"), m("210.37")}};
    for (const auto &l : esperado)
        EXPECT_NE(std::find(linhas.begin(), linhas.end(), l), linhas.end()) << l.descricao.toStdString();
    // Still the eleven lines of an empty session: the sale changes amounts but adds no line to the
    // summary.
    EXPECT_EQ(linhas.size(), 11u);

    struct Esp {
        int especie;
        QString nome, vendas, troco, saldoIni, total;
    };
    // Cash sales are net of change, 90.37 - 10.00 = 80.37, and the opening balance counts as cash,
    // so its total is 160.37 while the card starts from zero. The total row has kind 65535 and
    // comes last: 160.37 + 50.00 = 210.37. Its change is null, not zero.
    const std::vector<Esp> esp = {
        {1, QStringLiteral("* Dinheiro"), m("80.37"), m("10"), m("80"), m("160.37")},
        {2, QStringLiteral("Cartão"), m("50"), m("0"), m("0"), m("50")},
        {65535, QStringLiteral("TOTAL"), m("130.37"), QStringLiteral("-"), m("80"), m("210.37")}};
    ASSERT_EQ(cx->mtPagEsp.recordCount(), 3);
    cx->mtPagEsp.first();
    for (const auto &e : esp) {
        EXPECT_EQ(cx->mtPagEsp.field(QStringLiteral("Especie")).asInt(), e.especie);
        EXPECT_EQ(cx->mtPagEsp.field(QStringLiteral("NomeEsp")).asString(), e.nome);
        EXPECT_EQ(texto(cx->mtPagEsp, "Vendas"), e.vendas) << e.especie;
        EXPECT_EQ(texto(cx->mtPagEsp, "Troco"), e.troco) << e.especie;
        EXPECT_EQ(texto(cx->mtPagEsp, "saldoIni"), e.saldoIni) << e.especie;
        EXPECT_EQ(texto(cx->mtPagEsp, "Total"), e.total) << e.especie;
        cx->mtPagEsp.next();
    }
    // The loop above moved past the last row, so the cash row is looked up again by its kind.
    ASSERT_TRUE(cx->mtPagEsp.findKey({Variant(1)}));
    EXPECT_EQ(cx->mtPagEsp.field(QStringLiteral("Obs")).asString(),
              QStringLiteral("* Total recebido com vendas foi de %1 mas houve troco de %2.")
                  .arg(MoedaStr(din("90.37")), MoedaStr(din("10"))));
    ASSERT_EQ(cx->mtMPObs.recordCount(), 1);
    cx->mtMPObs.first();
    EXPECT_EQ(cx->mtMPObs.field(QStringLiteral("Asterisco")).asString(), QStringLiteral("*"));
    EXPECT_EQ(cx->mtMPObs.field(QStringLiteral("NomeEsp")).asString(), QStringLiteral("Dinheiro"));
    // The note's total is the cash before change is handed back: 80.00 opening + 90.37 tendered =
    // 170.37, which is 10.00 more than the kind's own total.
    EXPECT_EQ(texto(cx->mtMPObs, "Total"), m("170.37"));
}

TEST_P(CaixaExtrato, EachKindWithChangeGetsOneMoreAsteriskAndASingleKindHasNoTotalRow) {
    const std::int32_t n = abre(din("0"));
    // A second kind of Tipo 0 that can also give change. Added after the session is opened, it
    // still gets its name in the statement.
    insere(dm->tEspecie, {{"ID", 3}, {"Tipo", 0}, {"Inativo", false}, {"Nome", "Vale"}});
    venda(din("20"), {{1, "25", "5"}});
    cx->Processa(n, nullptr);
    EXPECT_EQ(cx->mtPagEsp.recordCount(), 1); // no TOTAL row
    venda(din("10"), {{3, "12", "2"}});
    // Processing the same session again builds the tables anew. The cash note of the first run is
    // not kept beside the new ones, otherwise there would be three rows instead of two.
    cx->Processa(n, nullptr);
    ASSERT_EQ(cx->mtMPObs.recordCount(), 2);
    cx->mtMPObs.first();
    cx->mtMPObs.next();
    // The marks follow the order of the notes: cash gets one asterisk, the next kind with change
    // gets two. The same mark precedes the kind's name in mtPagEsp, which ties the row to its
    // note.
    EXPECT_EQ(cx->mtMPObs.field(QStringLiteral("Asterisco")).asString(), QStringLiteral("**"));
    ASSERT_TRUE(cx->mtPagEsp.findKey({Variant(3)}));
    EXPECT_EQ(cx->mtPagEsp.field(QStringLiteral("NomeEsp")).asString(), QStringLiteral("** Vale"));
}

TEST_P(CaixaExtrato, AClosedSessionWithTheCountedBalanceShowsItAndTheBreakEvenAtZero) {
    const std::int32_t n = abre(din("80.00"));
    venda(din("19.99"), {{1, "19.99", "0"}});
    // The counted 99.99 equals the expected 80.00 + 19.99, so the difference is zero. The line for
    // it must appear all the same, as the very last one.
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("ana"), n, din("99.99")), 0);
    EXPECT_EQ(cx->Processa(n, nullptr), din("99.99"));
    auto linhas = tot();
    ASSERT_GE(linhas.size(), 2u);
    EXPECT_EQ(linhas[linhas.size() - 2], (Linha{19, QStringLiteral("Saldo Informado"), m("99.99")}));
    EXPECT_EQ(linhas.back(), (Linha{20, QStringLiteral("Quebra de Caixa"), m("0")}));
    ASSERT_TRUE(cx->mtRF3.locate(QStringLiteral("Item"), {Variant(20)}));
    EXPECT_EQ(cx->mtRF3.field(QStringLiteral("Cor")).asInt(), 255);

    // Without the counted balance asked the two lines are left out.
    ConfigGlobal().PedirSaldoF = false;
    // The setting is read when the statement is built, not when the session was closed, so the
    // same closed session now ends at its final balance, item 18.
    cx->Processa(n, nullptr);
    EXPECT_EQ(tot().back().item, 18);
}

TEST_P(CaixaExtrato, ThreeSessionsAsAPeriodShowOnlyTheBalanceMovesAndFindTheirTransactions) {
    // This flag string makes the transaction filter "all". The row count at the end of the test
    // depends on it.
    ConfigGlobal().EmailConteudo = QStringLiteral("0000010");
    TqzCaixas faixa;
    for (int i = 0; i < 3; ++i) {
        const std::int32_t n = abre(din("10"));
        tran(n, 9, {{"Total", din("5.25")}, {"TotLiq", din("5.25")}});
        tran(n, 4, {{"Total", din("7.10")}, {"TotLiq", din("7.10")}, {"Pago", din("7.10")}});
        ASSERT_EQ(cx->FechaCaixa(QStringLiteral("ana"), n, din("0")), 0);
        faixa.AddCaixa(std::uint32_t(n));
    }
    faixa.Merge();
    // Session number 0 with a set of sessions asks for a period. A period has no single drawer
    // balance, so the result is zero.
    EXPECT_EQ(cx->Processa(0, &faixa), Currency());
    const auto linhas = tot();
    std::vector<int> finais;
    bool depoisSaldo = false;
    for (const auto &l : linhas) {
        // Keeps the lines of the balance section and skips blank lines and headings, whose 99 is
        // also above 13. Opening balance, amounts received and final balance (13, 14 and 18) must
        // be gone, leaving the money added: 3 x 5.25 = 15.75.
        if (l.item >= 13 && l.item != 99) finais.push_back(l.item);
        depoisSaldo = depoisSaldo || l.descricao == QLatin1String("Saldo do Caixa");
    }
    EXPECT_EQ(finais, (std::vector<int>{16}));
    EXPECT_FALSE(depoisSaldo);
    EXPECT_EQ(std::find(linhas.begin(), linhas.end(),
                        Linha{16, QStringLiteral("+ Dinheiro Adicionado"), m("15.75")}) != linhas.end(),
              true);
    EXPECT_EQ(linhas.front(), (Linha{1, QStringLiteral("Vendas realizadas"), m("21.30")}));
    // The transactions of the three sessions, the openings and closings included.
    ASSERT_TRUE(cx->ImpTran());
    ASSERT_TRUE(cx->qRepTran);
    // Four rows for each of the three sessions: opening, money added, sale and closing.
    EXPECT_EQ(cx->qRepTran->recordCount(), 12);
}

TEST_P(CaixaExtrato, DebtPaymentsOfThisSessionAndOfOthersPaidHereAddUp) {
    const std::int32_t anterior = abre(din("0"));
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("ana"), anterior, din("0")), 0);
    const std::int32_t n = abre(din("0"));
    tran(n, 8, {{"Pago", din("12.34")}});
    // Belongs to the earlier session, but CaixaPag names this one as the place of payment. It
    // therefore joins this session's own debt payment: 12.34 + 7.66 = 20.
    tranDoCaixa(anterior, 8, DateTime::now(), {{"CaixaPag", n}, {"Pago", din("7.66")}});
    // A sale of the earlier session paid here goes to its own line, net of change: 3.01 - 0.01 =
    // 3. Together with the debts that makes the 23 received.
    tranDoCaixa(anterior, 4, DateTime::now(),
                {{"CaixaPag", n}, {"Pago", din("3.01")}, {"Troco", din("0.01")}});
    EXPECT_EQ(cx->Processa(n, nullptr), din("23"));
    const auto linhas = tot();
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), Linha{10, QStringLiteral("Débitos pagos"), m("20")}),
              linhas.end());
    EXPECT_NE(
        std::find(linhas.begin(), linhas.end(), Linha{9, QStringLiteral("Vendas de outros caixas"), m("3")}),
        linhas.end());
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), Linha{12, QStringLiteral("Total recebido"), m("23")}),
              linhas.end());
}

TEST_P(CaixaExtrato, ADeletedKindKeepsItsAmountsWithoutTotalAndTheSessionRemarksAreListed) {
    const std::int32_t n = abre(din("0"));
    venda(din("40"), {{1, "10", "0"}, {2, "30", "0"}});
    dm->ExecQuery(QStringLiteral("DELETE FROM Especie WHERE ID = 2"));
    dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Obs = :o WHERE ID = :id"),
                  {{QStringLiteral("o"), Variant(QStringLiteral("  faltou troco  "))},
                   {QStringLiteral("id"), Variant(std::int64_t(n))}});
    // The payment of 30 is still stored under kind 2, which no longer has a row of its own.
    // Processing must cope with the failed lookup: the sales amount stays and the total is left
    // null.
    EXPECT_NO_THROW(cx->Processa(n, nullptr));
    ASSERT_TRUE(cx->mtPagEsp.findKey({Variant(2)}));
    EXPECT_EQ(texto(cx->mtPagEsp, "Vendas"), m("30"));
    EXPECT_EQ(texto(cx->mtPagEsp, "Total"), QStringLiteral("-"));
    ASSERT_EQ(cx->mtObs.recordCount(), 1);
    cx->mtObs.first();
    EXPECT_EQ(cx->mtObs.field(QStringLiteral("Obs")).asString(), QStringLiteral("  faltou troco  "));
}

TEST_P(CaixaExtrato, TheReportContentFlagsGiveTheTransactionFilter) {
    // Flags are read by position, counted from 0: position 2 adds the discount condition, 3 the
    // cancelled one, 4 the remark one, and 5 gives "all". The conditions have a fixed order, so
    // "0011" names the cancelled one first although its flag comes second. A string that ends
    // early counts as off for the rest.
    const std::vector<std::pair<const char *, const char *>> casos = {
        {"0001100", "(Cancelado=True) or (Trim(Obs)>'')"},
        {"0000010", "all"},
        {"0000001", ""},
        {"0011", "(Cancelado=True) or (Desconto>0)"},
        {"001", "(Desconto>0)"},
        {"00001", "(Trim(Obs)>'')"},
        {"", ""},
    };
    for (const auto &[conteudo, filtro] : casos) {
        ConfigGlobal().EmailConteudo = QString::fromLatin1(conteudo);
        EXPECT_EQ(cx->GetFiltroTran(), QString::fromLatin1(filtro)) << conteudo;
        cx->RefreshImpTran();
        // ImpTran has to agree with the filter: true just when the expected text has a first
        // character.
        EXPECT_EQ(cx->ImpTran(), *filtro != 0) << conteudo;
    }
    ConfigGlobal().EmailConteudo = QStringLiteral("0000001");
    // Positions outside the string, after its end or negative, answer false instead of failing.
    EXPECT_TRUE(ConfigGlobal().cce(6));
    EXPECT_FALSE(ConfigGlobal().cce(0));
    EXPECT_FALSE(ConfigGlobal().cce(7));
    EXPECT_FALSE(ConfigGlobal().cce(-1));
}

TEST_P(CaixaExtrato, TheFilterSelectsTheSessionsCancelledAndRemarkedTransactionsOnEitherBackend) {
    ConfigGlobal().EmailConteudo = QStringLiteral("0001100");
    const std::int32_t n = abre(din("0"));
    tran(n, 4, {{"Total", din("1")}, {"Cancelado", true}});
    tran(n, 4, {{"Total", din("2")}, {"Obs", "troca"}});
    // A remark of blanks is trimmed to nothing and does not count. The discounted sale below is
    // left out too, as its flag is off, so two of the four sales remain.
    tran(n, 4, {{"Total", din("3")}, {"Obs", "  "}});
    tran(n, 4, {{"Total", din("4")}, {"Desconto", din("0.50")}});
    cx->Processa(n, nullptr);
    ASSERT_TRUE(cx->qRepTran);
    EXPECT_EQ(cx->qRepTran->recordCount(), 2);
}

TEST_P(CaixaExtrato, EachReportRowGivesItsRollTextTypeNameAndFlags) {
    ConfigGlobal().EmailConteudo = QStringLiteral("0000010");
    const std::int32_t n = abre(din("0"));
    // A fixed moment, with single-digit hour, minute and second, makes the printed date
    // predictable and shows the zero padding.
    const DateTime dh = DateTime::encode(2026, 12, 18, 9, 5, 7);
    const std::int64_t venda = tranDoCaixa(n, 4, dh,
                                           {{"Total", din("30.50")},
                                            {"Desconto", din("1.25")},
                                            {"TotalFinal", din("29.25")},
                                            {"Pago", din("30.00")},
                                            {"Obs", "embrulhar"},
                                            {"NomeCliente", "Maria"},
                                            {"Descricao", "Caneta azul"},
                                            {"Cancelado", true},
                                            {"FidResgate", false}});
    const std::int64_t supr = tranDoCaixa(
        n, 9, dh, {{"Total", din("20.37")}, {"TotalFinal", din("20.37")}, {"Descricao", "Troco"}});
    const std::int64_t dev = tranDoCaixa(
        n, 18, dh,
        {{"Total", din("5.10")}, {"TotalFinal", din("5.10")}, {"Pago", din("5.10")}, {"FidResgate", true}});
    const std::int64_t zero = tranDoCaixa(n, 10, dh, {{"Total", din("0")}, {"TotalFinal", din("0")}});
    cx->Processa(n, nullptr);
    ASSERT_TRUE(cx->qRepTran);
    // Keyed by transaction ID, so the checks do not depend on row order and the session's opening
    // row does no harm. The three static functions read the current row of the query passed to
    // them.
    std::map<std::int64_t, QStringList> linhas; // roll text, type name, flags
    for (cx->qRepTran->first(); !cx->qRepTran->eof(); cx->qRepTran->next())
        linhas[cx->qRepTran->field(QStringLiteral("ID")).asInt64()] = {TdmCaixa::ResumoBobTran(*cx->qRepTran),
                                                                       TdmCaixa::NomeTipo(*cx->qRepTran),
                                                                       TdmCaixa::CancFid(*cx->qRepTran)};
    const QString estrelas(20, u'*');
    const auto bob = [](const QStringList &l) { return l.join(QStringLiteral("\r\n")); };
    const QString data = QStringLiteral("18/12/2026 09:05:07");
    // A sale prints products, discount, total and paid: 30.50 - 1.25 = 29.25. The other types
    // print a starred title and the total alone, so the return below shows no paid line although
    // it has an amount paid. Empty strings in the list are blank lines on the roll.
    EXPECT_EQ(linhas[venda],
              (QStringList{bob({data, "Venda  " + QString::number(venda), "", "** CANCELADO **", "", "",
                                "OBS: embrulhar", "", "C: Maria", "", "Caneta azul", "",
                                "Prod.: " + MoedaStr(din("30.50")), "Desc.: " + MoedaStr(din("1.25")),
                                "Total: " + MoedaStr(din("29.25")), "Pago : " + MoedaStr(din("30.00"))}),
                           "Venda", "Sim / Não"}));
    EXPECT_EQ(linhas[supr],
              (QStringList{bob({data, "Transacao  " + QString::number(supr), "", estrelas, "SUPRIMENTO CAIXA",
                                estrelas, "", "Troco", "", "Total: " + MoedaStr(din("20.37"))}),
                           "Suprimento Caixa", "Não / Não"}));
    EXPECT_EQ(linhas[dev], (QStringList{bob({data, "Transacao  " + QString::number(dev), "",
                                             "** FIDELIDADE **", "", estrelas, "DEVOLUCAO DO CLIENTE",
                                             estrelas, "", "", "", "Total: " + MoedaStr(din("5.10"))}),
                                        "Devolução do Cliente", "Não / Sim"}));
    // Nothing to total: no money line.
    ASSERT_EQ(linhas[zero].size(), 3);
    // Indexing the map with an ID the report lacks would give an empty list, hence the size check
    // before element 0 is read. With a zero total the text stops after the starred title and its
    // blank lines.
    EXPECT_TRUE(linhas[zero][0].endsWith(estrelas + QStringLiteral("\r\n\r\n\r\n")))
        << linhas[zero][0].toStdString();
}

TEST_P(CaixaExtrato, LowStockProductsAndCategoriesGiveTheirTexts) {
    const std::int32_t n = abre(din("0"));
    const std::int64_t p = insere(dm->tProduto, {{"Descricao", "Caderno"},
                                                 {"Categoria", "Papelaria"},
                                                 {"EstoqueMin", 5.0},
                                                 {"EstoqueAtual", 2.12345},
                                                 {"AbaixoMin", true}});
    insere(dm->tMovEst, {{"Produto", p},
                         {"Caixa", n},
                         {"TipoTran", 4},
                         {"Quant", 2.0},
                         {"Total", din("25.98")},
                         {"DescItem", din("1.03")},
                         {"DataHora", DateTime::now()},
                         {"Cancelado", false}});
    cx->Processa(n, nullptr);
    ASSERT_TRUE(cx->tRepProd);
    ASSERT_EQ(cx->tRepProd->recordCount(), 1);
    cx->tRepProd->first();
    // The stock of 2.12345 is printed with three decimals, the minimum of 5 with none.
    EXPECT_EQ(TdmCaixa::ResumoBobProd(*cx->tRepProd),
              QStringLiteral("Caderno\r\n\r\nEst.Min. : 5\r\nEst.Atual: ") + NumeroAtivo(2.123));
    ASSERT_TRUE(cx->qVC);
    ASSERT_EQ(cx->qVC->recordCount(), 1);
    cx->qVC->first();
    // The category's final amount is its total less the item discounts: 25.98 - 1.03 = 24.95.
    EXPECT_EQ(TdmCaixa::TotFinal(*cx->qVC), din("24.95"));
}

// Adds helpers that write products and stock moves straight to their tables, so quantity, cost and
// flags can be set freely without posting a sale. The shop set up by the base fixture is
// inherited.
class CaixaExtratoEstoque : public CaixaExtrato {
protected:
    std::int64_t produto(const char *nome, bool naoControla) {
        return insere(dm->tProduto, {{"Descricao", nome}, {"NaoControlaEstoque", naoControla}});
    }
    void mov(std::int32_t caixa, std::int64_t prod, int tipo, double quant, const char *total,
             const char *custo, const Campos &outros = {}) {
        Campos c = {{"Produto", prod},
                    {"Caixa", caixa},
                    {"TipoTran", tipo},
                    {"Quant", quant},
                    {"Total", din(total)},
                    {"CustoU", din(custo)},
                    {"Entrada", FatorEstoqueTran(std::uint8_t(tipo)) > 0},
                    {"EstoqueAnt", 10.0},
                    {"DataHora", DateTime::now()},
                    {"Cancelado", false}};
        // The extra fields go after the defaults. A field named twice, such as Cancelado for the
        // cancelled sale, must end up with the later value, so this order matters.
        c.insert(c.end(), outros.begin(), outros.end());
        insere(dm->tMovEst, c);
    }
    // Reads the current row of mtEst, so findKey has to come first.
    double q(const char *campo) { return cx->mtEst.field(QString::fromLatin1(campo)).asDouble(); }
};

TEST_P(CaixaExtratoEstoque, EachMoveTypeFillsItsColumnAndTheRollTextShowsTheBalances) {
    const std::int32_t n = abre(din("0"));
    const auto p = produto("Caneta", false);
    mov(n, p, 5, 4, "8", "2");                               // purchase
    mov(n, p, 6, 2, "0", "0");                               // entry
    mov(n, p, 7, 1, "0", "0");                               // exit
    mov(n, p, 4, 3, "30", "4", {{"DescItem", din("1.50")}}); // sale
    mov(n, p, 18, 1, "10", "4");                             // return
    mov(n, p, 4, 1, "0", "0", {{"FidResgate", true}});       // reward
    mov(n, p, 4, 9, "90", "0", {{"Cancelado", true}});       // cancelled: left out
    cx->Processa(n, nullptr);
    ASSERT_TRUE(cx->mtEst.findKey({Variant(p)}));
    EXPECT_EQ(q("Compras"), 4);
    EXPECT_EQ(q("Entradas"), 2);
    EXPECT_EQ(q("Saidas"), 1);
    EXPECT_EQ(q("Vendas"), 3);
    EXPECT_EQ(q("Devolucoes"), 1);
    EXPECT_EQ(q("FidResg"), 1);
    // Purchases 4, entries 2 and the returned 1 make up the total that came in.
    EXPECT_EQ(q("EntradasTot"), 7);
    EXPECT_EQ(q("SaldoInicial"), 10);
    // The opening 10 comes from EstoqueAnt of the moves. The reward leaves stock like a sale,
    // though it has its own column, and the cancelled move of 9 counts nowhere, which gives 12.
    EXPECT_EQ(q("SaldoFinal"), 10 + 4 + 2 - 1 - 3 + 1 - 1);
    // Sale 30 - 1.50, return 10 back: sold 18.50; profit 30 - 12 - 1.50 less the return's 10 - 4.
    EXPECT_EQ(cx->mtEst.field(QStringLiteral("ValorVendas")).asCurrency(), din("18.50"));
    EXPECT_EQ(cx->mtEst.field(QStringLiteral("Lucro")).asCurrency(), din("10.50"));
    const QString bob = cx->mtEst.field(QStringLiteral("ResumoBob")).asString();
    EXPECT_TRUE(
        bob.startsWith(QStringLiteral("Caneta\r\n\r\nEst.Ini...: 10\r\nEntradas..: 2\r\nCompras...: 4")))
        << bob.toStdString();
    EXPECT_TRUE(bob.contains(QStringLiteral("Est.Final :"))) << bob.toStdString();
    EXPECT_TRUE(bob.contains(QStringLiteral("\r\n\r\nVendas : ") + MoedaStr(din("18.50"))))
        << bob.toStdString();
}

TEST_P(CaixaExtratoEstoque, ALossIsShownAsZeroProfitAndProductsWithoutStockOrDeletedHaveNoBalances) {
    const std::int32_t n = abre(din("0"));
    const auto p = produto("Servico", true);
    // Costs more than it brings in: 1.23456 x 9 is about 11.11 against a total of 5. The loss is
    // reported as zero profit, not as a negative amount.
    mov(n, p, 4, 1.23456, "5", "9");
    // No product has this ID, which is how a deleted one looks to the statement: the move remains
    // and a fixed text replaces the description.
    mov(n, 4242, 4, 1, "3", "0");
    cx->Processa(n, nullptr);
    ASSERT_TRUE(cx->mtEst.findKey({Variant(p)}));
    EXPECT_EQ(cx->mtEst.field(QStringLiteral("Lucro")).asCurrency(), Currency());
    const QString bob = cx->mtEst.field(QStringLiteral("ResumoBob")).asString();
    EXPECT_FALSE(bob.contains(QStringLiteral("Est.Ini"))) << bob.toStdString();
    EXPECT_FALSE(bob.contains(QStringLiteral("Est.Final"))) << bob.toStdString();
    // Quantities are cut after three decimals, not rounded: 1.23456 gives 1.234, where rounding
    // would give 1.235.
    EXPECT_TRUE(bob.contains(QStringLiteral("Vendas....: ") + NumeroAtivo(1.234))) << bob.toStdString();
    ASSERT_TRUE(cx->mtEst.findKey({Variant(4242)}));
    EXPECT_EQ(cx->mtEst.field(QStringLiteral("Descricao")).asString(),
              QStringLiteral("## PRODUTO FOI EXCLUÍDO"));
}

} // namespace

QZ_DB_BACKENDS(CaixaExtrato);
// The derived fixture needs its own line: parameterized tests run only for the suite they are
// instantiated for, and the base's line does not cover it.
QZ_DB_BACKENDS(CaixaExtratoEstoque);

} // namespace qz::test
