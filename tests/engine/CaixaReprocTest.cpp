// What the cash session keeps beyond its totals: the history of reopenings, who closed it, the sales count
// and average ticket; reprocessing a closed session; the cash in the drawer of one session or of a set of
// them.
#include <QRegularExpression>

#include "EngineTest.h"
#include "engine/qzDMCaixa.h"
#include "objects/qzCaixas.h"
#include "objects/qzConfig.h"

namespace qz::test {
namespace {

class CaixaReproc : public CaixaTeste {
protected:
    void loja() override {
        insere(dm->tEspecie, {{"ID", 1}, {"Tipo", 0}, {"Nome", "Dinheiro"}});
        insere(dm->tConfig, {{"ManterSaldoCaixa", false}});
    }
    std::int32_t abre(const char *saldo) { return CaixaTeste::abre(din(saldo)); }
    Currency dinheiro(const char *c, std::int32_t n) {
        qz::db::Query q(*db, QStringLiteral("SELECT %1 FROM Caixa WHERE ID = :id").arg(QLatin1String(c)));
        q.setParam(QStringLiteral("id"), Variant(std::int64_t(n)));
        q.open();
        return q.field(0).asCurrency();
    }
    void pagEsp(std::int32_t caixa, int tipo, int tipoTran, const char *v, const char *troco,
                bool cancelado) {
        insere(dm->tPagEsp, {{"Caixa", caixa},
                             {"Tran", 1},
                             {"Especie", 1},
                             {"Tipo", tipo},
                             {"TipoTran", tipoTran},
                             {"Valor", din(v)},
                             {"Troco", din(troco)},
                             {"Cancelado", cancelado}});
    }
};

TEST_P(CaixaReproc, ClosingCountsTheSessionsSalesAndNamesWhoClosedIt) {
    const std::int32_t n = abre("100");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Config WHERE ExtratoCaixaOk = :t"),
                    {{"t", Variant(true)}}),
              QStringLiteral("1"));
    tran(n, 4, {{"Total", din("55")}, {"Desconto", din("5")}, {"Pago", din("50")}});
    tran(n, 4, {{"Total", din("30")}, {"Pago", din("30")}});
    tran(n, 4, {{"Total", din("40")}, {"Cancelado", true}});
    tran(n, 8, {{"Pago", din("20")}});
    tran(n + 1, 4, {{"Total", din("99")}, {"Pago", din("99")}});
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("bia"), n, din("200")), 0);
    EXPECT_EQ(caixaCampo("QtdVendas", n), QStringLiteral("2"));
    EXPECT_EQ(dinheiro("Faturamento", n), din("80"));
    EXPECT_EQ(dinheiro("TicketMedio", n), din("40"));
    EXPECT_EQ(caixaCampo("UsuarioFech", n), QStringLiteral("bia"));
    EXPECT_EQ(caixaCampo("HistoricoReabertura", n), QStringLiteral("<null>"));
}

TEST_P(CaixaReproc, ReopeningAndClosingAgainAreWrittenIntoTheHistory) {
    std::int32_t n = abre("100");
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("ana"), n, din("100")), 0);
    const QString fechamento = caixaCampo("Fechamento", n);
    ASSERT_EQ(cx->AbreCaixa(QStringLiteral("carla"), false, n, Currency()), 0);
    const QString data = QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\r\\nUsuário: carla reabriu o caixa em %1$").arg(data))
                    .match(caixaCampo("HistoricoReabertura", n))
                    .hasMatch())
        << caixaCampo("HistoricoReabertura", n).toStdString();
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("bia"), n, din("100")), 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Usuário: carla reabriu o caixa em %1\\r\\n"
                                                  "Usuário: bia fechou o caixa em %1$")
                                       .arg(data))
                    .match(caixaCampo("HistoricoReabertura", n))
                    .hasMatch())
        << caixaCampo("HistoricoReabertura", n).toStdString();
    EXPECT_EQ(caixaCampo("Fechamento", n), fechamento);
    EXPECT_EQ(caixaCampo("UsuarioFech", n), QStringLiteral("bia"));

    // A session number that does not exist is left alone, and the answer says it is missing.
    const QString antes = dump();
    std::int32_t nenhum = 99;
    EXPECT_EQ(cx->AbreCaixa(QStringLiteral("ana"), false, nenhum, Currency()), 3);
    EXPECT_EQ(dump(), antes);
}

TEST_P(CaixaReproc, ReprocessingRecomputesAClosedSessionAndKeepsWhatWasCounted) {
    const std::int32_t primeiro = abre("10");
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("ana"), primeiro, din("12")), 0);
    const std::int32_t n = abre("100");
    tran(n, 4, {{"Total", din("50")}, {"Pago", din("50")}});
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("ana"), n, din("150")), 0);
    const QString fechamento = caixaCampo("Fechamento", n);
    ASSERT_EQ(dinheiro("Quebra", n), Currency());
    // A sale that reached the closed session afterwards.
    tran(n, 4, {{"Total", din("20")}, {"Pago", din("20")}});

    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("bia"), n, true, din("999")), 0);
    EXPECT_EQ(dinheiro("TotalFinal", n), din("70"));
    EXPECT_EQ(caixaCampo("QtdVendas", n), QStringLiteral("2"));
    EXPECT_EQ(dinheiro("SaldoF", n), din("150"));
    EXPECT_EQ(dinheiro("SaldoAnt", n), din("100"));
    EXPECT_EQ(dinheiro("Quebra", n), din("-20"));
    EXPECT_EQ(caixaCampo("Fechamento", n), fechamento);
    EXPECT_NE(caixaCampo("Reproc", n), QStringLiteral("<null>"));
    EXPECT_EQ(caixaCampo("UsuarioFech", n), QStringLiteral("bia"));
    EXPECT_EQ(caixaCampo("HistoricoReabertura", n), QStringLiteral("<null>"));

    // Carrying balances as an opening does: the session before was to hold 10 (it counted 12), so this one
    // starts from 10; the first from 0.
    ConfigGlobal().ManterSaldoCaixa = true;
    EXPECT_EQ(cx->SaldoCarregado(n), din("10"));
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("bia"), n, true, Currency()), 0);
    EXPECT_EQ(dinheiro("SaldoAnt", n), din("10"));
    EXPECT_EQ(dinheiro("Quebra", n), din("70"));
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("bia"), primeiro, true, Currency()), 0);
    EXPECT_EQ(dinheiro("SaldoAnt", primeiro), Currency());
    // Its counted balance makes no difference: the expected one is carried.
    dm->ExecQuery(QStringLiteral("UPDATE Caixa SET SaldoF = NULL WHERE ID = :id"),
                  {{QStringLiteral("id"), Variant(std::int64_t(primeiro))}});
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("bia"), n, true, Currency()), 0);
    EXPECT_EQ(dinheiro("SaldoAnt", n), Currency());

    // Only a closed session is reprocessed.
    const std::int32_t aberto = abre("5");
    const QString antes = dump();
    EXPECT_EQ(cx->FechaCaixa(QStringLiteral("bia"), aberto, true, Currency()), 501);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dump(), antes);
}

TEST_P(CaixaReproc, TheCashInTheDrawerIsCashLessChangeAndRefundsPlusTheOpeningBalances) {
    EXPECT_EQ(cx->getUltCaixa(), 0);
    const std::int32_t a = abre("100");
    pagEsp(a, 0, 4, "50", "5", false);
    pagEsp(a, 0, 4, "20", "0", true);  // cancelled
    pagEsp(a, 0, 18, "7", "0", false); // a return's money, paid back out of the drawer
    pagEsp(a, 1, 4, "30", "0", false); // card
    ASSERT_EQ(cx->FechaCaixa(QStringLiteral("ana"), a, din("138")), 0);
    EXPECT_EQ(cx->getDinheiroCaixa(a, nullptr), din("138"));
    // Stored with a negative amount it leaves the same money.
    pagEsp(a, 0, 18, "-2.45", "0", false);
    EXPECT_EQ(cx->getDinheiroCaixa(a, nullptr), din("135.55"));

    const std::int32_t b = abre("0");
    pagEsp(b, 0, 9, "10", "0", false);
    EXPECT_EQ(cx->getDinheiroCaixa(b, nullptr), din("10"));
    TqzCaixas ambos;
    ambos.AddRange(std::uint32_t(a), std::uint32_t(b));
    EXPECT_EQ(cx->getDinheiroCaixa(0, &ambos), din("145.55"));
    EXPECT_EQ(cx->getUltCaixa(), b);

    // Change given out of an empty drawer does not make the drawer negative.
    dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :f"), {{QStringLiteral("f"), Variant(false)}});
    const std::int32_t c = abre("0");
    pagEsp(c, 0, 4, "0", "5", false);
    EXPECT_EQ(cx->getDinheiroCaixa(c, nullptr), Currency());
}

} // namespace

QZ_DB_BACKENDS(CaixaReproc);

} // namespace qz::test
