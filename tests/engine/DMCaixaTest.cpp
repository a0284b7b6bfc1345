// Opening and closing the cash session on both backends: the rows an opening writes, the closing totals and
// the refusals that leave the database as it was.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/qzDMCaixa.h"
#include "objects/qzConfig.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"

namespace qz::test {
namespace {

// Opens and closes cash sessions through cx and checks what reaches the Caixa and Tran tables.
// AbreCaixa writes the session together with a transaction of type 38 and one of type 39; the
// tests add movements to it, and FechaCaixa sums them and compares the result with the counted
// balance. Both return 0 on success and a code on refusal, and the refusal tests take a dump of
// the database before and after to show that nothing was written. The PedirSaldoI and PedirSaldoF
// settings, changed in some tests, decide whether a typed balance is recorded.
class DMCaixa : public CaixaTeste {
protected:
    // Kind 1 is the cash kind and kind 2 another active one; kind 3 is inactive and exists so that
    // the opening has something to leave out.
    void loja() override {
        especie(1, 0, false);
        especie(2, 1, false);
        especie(3, 1, true);
    }
    void especie(int id, int tipo, bool inativo) {
        insere(dm->tEspecie, {{"ID", id}, {"Tipo", tipo}, {"Inativo", inativo}, {"Nome", "E"}});
    }
    // A money column, stored as a count of 1/10000.
    double dinheiro(const QString &sql, const std::vector<std::pair<QString, qz::Variant>> &params = {}) {
        return real(sql, params) / 10000.0;
    }
};

TEST_P(DMCaixa, OpeningWritesTheSessionAndItsOpeningAndClosingTransactionsAndASecondOpenGets41) {
    const std::int32_t n = abre(din("150"));
    ASSERT_GE(n, 1);
    EXPECT_EQ(dm->NumCaixaAberto(), n);
    EXPECT_EQ(caixaCampo("Usuario", n), QStringLiteral("ana"));
    EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT SaldoAnt FROM Caixa")), 150.0);
    // The flag is false while the session is open; the closing test expects it to be true
    // afterwards.
    EXPECT_EQ(real(QStringLiteral("SELECT COUNT(*) FROM Caixa WHERE EstSyncOk = :f"),
                   {{QStringLiteral("f"), qz::Variant(false)}}),
              1.0);

    // The cash kind first with the typed balance, then every other active kind (3 is inactive).
    EXPECT_EQ(valor(QStringLiteral("SELECT PagEspValor FROM Tran WHERE Tipo = 38")),
              QStringLiteral("1={saldoant: 0.00000000000000E+0000},{valor: 1.50000000000000E+0002}\r\n"
                             "2={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}"));
    // The type 39 row exists from the opening on: it takes the 150.00 as its previous balance, has
    // no value yet and lists the cash kind alone.
    EXPECT_EQ(valor(QStringLiteral("SELECT PagEspValor FROM Tran WHERE Tipo = 39")),
              QStringLiteral("1={saldoant: 1.50000000000000E+0002},{valor: 0.00000000000000E+0000}"));
    EXPECT_EQ(
        real(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 39 AND FechamentoCX = :t AND Caixa = :n"),
             {{QStringLiteral("t"), qz::Variant(true)}, {QStringLiteral("n"), qz::Variant(std::int64_t(n))}}),
        1.0);
    // Both rows carry the typed balance as their Total, 150.00 each.
    EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT SUM(Total) FROM Tran WHERE Tipo IN (38, 39)")), 300.0);

    const QString antes = dump();
    std::int32_t outro = 0;
    // A session number of 0 asks for a new session. While one is open the answer is 41, the number
    // stays 0 and no row changes.
    EXPECT_EQ(cx->AbreCaixa(QStringLiteral("bia"), false, outro, din("10")), 41);
    EXPECT_EQ(outro, 0);
    EXPECT_EQ(dump(), antes);
}

TEST_P(DMCaixa, OpeningWithoutAskedOrCarriedBalanceLeavesSaldoAntEmpty) {
    ConfigGlobal().PedirSaldoI = false;
    const std::int32_t n = abre(din("25"));
    // The typed 25.00 is not lost: the session's column stays null, but the type 38 transaction
    // still records it.
    EXPECT_EQ(caixaCampo("SaldoAnt", n), QStringLiteral("<null>"));
    EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT Total FROM Tran WHERE Tipo = 38")), 25.0);
}

TEST_P(DMCaixa, CarryingTheBalanceStoresTheLastSessionsExpectedBalanceWhileTheTransactionsShowTheTypedOne) {
    ConfigGlobal().PedirSaldoI = false;
    std::int32_t n = 0;
    ASSERT_EQ(cx->AbreCaixa(QStringLiteral("ana"), true, n, din("5")), 0);
    EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT SaldoAnt FROM Caixa WHERE ID = :id"),
                              {{QStringLiteral("id"), qz::Variant(std::int64_t(n))}}),
                     0.0); // an empty table carries 0
    tran(n, 4, {{"Total", din("30")}, {"Pago", din("30")}});
    tran(n, 9, {{"Total", din("20")}});
    // The expected balance starts from the carried 0, not from the typed 5.00: 30.00 received plus
    // 20.00 put in makes 50.00, the figure the next session must carry.
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("ana"), n, din("50")), 0);

    std::int32_t m = 0;
    ASSERT_EQ(cx->AbreCaixa(QStringLiteral("ana"), true, m, din("7")), 0);
    EXPECT_GT(m, n);
    EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT SaldoAnt FROM Caixa WHERE ID = :id"),
                              {{QStringLiteral("id"), qz::Variant(std::int64_t(m))}}),
                     50.0);
    EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT Total FROM Tran WHERE Tipo = 38 AND Caixa = :id"),
                              {{QStringLiteral("id"), qz::Variant(std::int64_t(m))}}),
                     7.0);
}

TEST_P(DMCaixa, ClosingRecordsTheTotalsOfTheSessionsTransactionsAndTheCashBreak) {
    const std::int32_t n = abre(din("100"));
    {
        // A sale as the engine posts it: 60.00 tendered in cash for 50.00, 10.00 handed back.
        TqzMovEst venda;
        venda.SetOperacao(1);
        venda.SetTipo(4);
        venda.SetFunc(QStringLiteral("ana"));
        venda.SetTotalBruto(din("55"));
        venda.SetDescRat(din("5"));
        venda.SetPago(din("60"));
        TqzPagEspecie &l = *venda.PagEsp().NewItem();
        l.peEspecie = 1;
        l.peValor = din("60");
        l.peTroco = din("10");
        // The sale names no session; SalvaMovEst puts it in the open one, so the session has to be
        // opened first. Of the 60.00 tendered, 50.00 stays in the drawer.
        ASSERT_EQ(dm->SalvaMovEst(venda, false), 0);
    }
    tran(n, 8, {{"Pago", din("30")}});
    tran(n, 9, {{"Total", din("20")}});
    tran(n, 10, {{"Total", din("15")}});
    tran(n, 18, {{"Total", din("12")}, {"OpDevValor", 1}});
    tran(n, 18, {{"Total", din("7")}, {"OpDevValor", 0}}); // credited to the customer: no money out
    tran(n, 36, {{"Total", din("8")}});
    // A cancelled sale brings in no money, yet its 40.00 counts in Cancelamentos and its 2.00 in
    // Descontos, which reaches 7.00 with the posted sale's 5.00.
    tran(n, 4, {{"Total", din("40")}, {"Desconto", din("2")}, {"Cancelado", true}});
    tran(n + 1, 4, {{"Total", din("99")}, {"Pago", din("99")}}); // another session's sale

    EXPECT_EQ(cx->FechaCaixa(QStringLiteral("ana"), n, din("160")), 0);
    // TotalFinal is 50.00 + 30.00 - 12.00 - 8.00 = 60.00 and leaves out the opening balance,
    // supplies and withdrawals. The expected cash adds them: 100.00 + 60.00 + 20.00 - 15.00 =
    // 165.00. Quebra is the counted balance less that, 160.00 - 165.00 = -5.00, so a shortage is
    // negative.
    const std::vector<std::pair<const char *, double>> esperado = {
        {"Cancelamentos", 40}, {"Descontos", 7}, {"TotalFinal", 60}, {"Supr", 20},
        {"Sangria", 15},       {"SaldoF", 160},  {"Quebra", -5}};
    for (const auto &[campo, v] : esperado)
        EXPECT_DOUBLE_EQ(
            dinheiro(QStringLiteral("SELECT %1 FROM Caixa WHERE ID = :id").arg(QLatin1String(campo)),
                     {{QStringLiteral("id"), qz::Variant(std::int64_t(n))}}),
            v)
            << campo;
    EXPECT_EQ(dm->NumCaixaAberto(), 0);
    EXPECT_NE(caixaCampo("Fechamento", n), QStringLiteral("<null>"));
    EXPECT_EQ(real(QStringLiteral("SELECT COUNT(*) FROM Caixa WHERE EstSyncOk = :t"),
                   {{QStringLiteral("t"), qz::Variant(true)}}),
              1.0);

    const QString antes = dump();
    // Closing a closed session gives 42 and an unknown number gives 3; the dump shows that neither
    // touches the first closing's figures.
    EXPECT_EQ(cx->FechaCaixa(QStringLiteral("ana"), n, din("1")), 42);
    EXPECT_EQ(cx->FechaCaixa(QStringLiteral("ana"), n + 50, din("1")), 3);
    EXPECT_EQ(dump(), antes);
}

TEST_P(DMCaixa, ClosingWithoutAskedBalanceKeepsSaldoFAndTheBreakIsMinusTheExpectedBalance) {
    ConfigGlobal().PedirSaldoF = false;
    const std::int32_t n = abre(din("100"));
    tran(n, 9, {{"Total", din("20")}});
    EXPECT_EQ(cx->FechaCaixa(QStringLiteral("ana"), n, din("500")), 0);
    EXPECT_EQ(caixaCampo("SaldoF", n), QStringLiteral("<null>"));
    // The typed 500.00 is ignored and the counted balance taken as zero: 0 - (100.00 + 20.00) =
    // -120.00.
    EXPECT_DOUBLE_EQ(dinheiro(QStringLiteral("SELECT Quebra FROM Caixa")), -120.0);
}

TEST_P(DMCaixa, PendingFiscalDocumentsOfAnySessionRefuseTheCloseAndWriteNothing) {
    const std::int32_t n = abre(din("100"));
    struct Caso {
        const char *nome;
        Campos campos;
        int codigo;
    };
    const std::vector<Caso> casos = {
        {"contingencia", {{"StatusNFE", 20}}, 67},
        {"rejeitada", {{"StatusNFE", 50}}, 67},
        {"homologacao", {{"TipoNFE", 1}, {"AmbNFe", 2}}, 68},
    };
    for (const auto &c : casos) {
        // Removes the previous case's sale so that each case is refused for its own reason, but
        // keeps the open session's own type 38 and 39 rows. The refused close leaves the session
        // open for the next round.
        dm->ExecQuery(QStringLiteral("DELETE FROM Tran WHERE Tipo NOT IN (38, 39)"));
        tran(n + 7, 4, c.campos); // an older or other session's sale still blocks
        const QString antes = dump();
        EXPECT_EQ(cx->FechaCaixa(QStringLiteral("ana"), n, din("100")), c.codigo) << c.nome;
        EXPECT_EQ(dump(), antes) << c.nome;
    }
}

TEST_P(DMCaixa, ReopeningAClosedSessionKeepsItsFirstClosingTimeWhenClosedAgain) {
    std::int32_t n = abre(din("100"));
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("ana"), n, din("100")), 0);
    const QString fechamento = caixaCampo("Fechamento", n);
    // Moves the closing time to a fixed past date; two closings within the same moment could
    // otherwise have equal times and hide an overwrite.
    dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Fechamento = :d"),
                  {{QStringLiteral("d"), qz::Variant(DateTime::encode(2024, 1, 2, 3, 4))}});
    const QString primeiro = caixaCampo("Fechamento", n);
    // A number other than 0 reopens that session instead of making a new one, and it then counts
    // as open: asking for another gives 41.
    EXPECT_EQ(cx->AbreCaixa(QStringLiteral("ana"), false, n, Currency()), 0);
    EXPECT_EQ(dm->NumCaixaAberto(), n);
    std::int32_t novo = 0;
    EXPECT_EQ(cx->AbreCaixa(QStringLiteral("ana"), false, novo, Currency()), 41);
    EXPECT_EQ(cx->FechaCaixa(QStringLiteral("ana"), n, din("100")), 0);
    EXPECT_EQ(caixaCampo("Fechamento", n), primeiro);
    // Makes sure the fixed date really differs from the first closing time, without which the
    // check before it would prove little.
    EXPECT_NE(primeiro, fechamento);
}

} // namespace

QZ_DB_BACKENDS(DMCaixa);

} // namespace qz::test
