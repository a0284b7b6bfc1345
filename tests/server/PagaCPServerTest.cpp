// Paying a payable through the real store server (request 9448): from the cash session its type-36
// transaction, the negative cash line and the bill settled together or not at all; the drawer checked on the
// server; a request sent again pays once; the right checked on the server; cash entries no longer pay bills.
#include <gtest/gtest.h>

#include "PostingFixture.h"
#include "engine/qzDMCaixa.h"
#include "objects/RequestIds.h"
#include "objects/TipoTran.h"
#include "objects/qzLancExtra.h"
#include "objects/qzPagamentoCP.h"
#include "tests/support/StoreInvariants.h"

using namespace qz;
using qz::test::codigoDe;
using qz::test::TerminalPostagem;

class PagaCPServer : public qz::test::PostingServer {
protected:
    void SetUp() override {
        PostingServer::SetUp();
        if (!db) return;
        uidCP = Guid::create();
        idCP = insere(dm->tCP, {{"UID", Variant(uidCP.toString())},
                                {"TipoDoc", Variant(0)},
                                {"Valor", Variant(din("80.00"))},
                                {"Descr", Variant(QStringLiteral("Aluguel"))},
                                {"Cedente", Variant(QStringLiteral("Imobiliária Sol"))},
                                {"Vencimento", Variant(DateTime::today())}});
    }

    void pagamento(TqzPagamentoCP &p, const char *valor, bool doCaixa) {
        p.UID = uidCP.toString();
        p.Valor = din(valor);
        p.Pagamento = DateTime::today();
        p.AbaterCaixa = doCaixa;
        p.Tran = Guid::create().toString();
    }
    void deposita(const char *valor) {
        TqzLancExtra le;
        le.Tipo = ttSuprimento;
        le.Total = din(valor);
        admin->cliente.SalvaLancExtra(le);
    }
    QString cp(const char *col) {
        return valor(QStringLiteral("SELECT %1 FROM CP WHERE ID = :id").arg(QLatin1String(col)),
                     {{"id", Variant(idCP)}});
    }
    bool baixado() {
        return flag(QStringLiteral("SELECT Baixado FROM CP WHERE ID = :id"), {{"id", Variant(idCP)}});
    }
    std::optional<Guid> tranCP() { return Guid::tryParse(cp("Tran")); }
    Currency gaveta() { return TdmCaixa(*dm).getDinheiroCaixa(caixa, nullptr); }

    Guid uidCP;
    std::int64_t idCP = 0;
};

TEST_P(PagaCPServer, FromTheCashSessionAShortDrawerIsRefusedThenADepositLetsItPayOnce) {
    // 50.00 in the drawer and 80.00 to pay: the server refuses with nothing written.
    ASSERT_EQ(gaveta(), din("50.00"));
    TqzPagamentoCP p;
    pagamento(p, "80.00", true);
    QString antes = dump();
    EXPECT_EQ(codigoDe([&] { admin->cliente.PagaCP(p); }), ResDinheiroInsuficiente);
    EXPECT_EQ(dump(), antes);

    deposita("30.00");
    ASSERT_EQ(gaveta(), din("80.00"));
    admin->cliente.PagaCP(p);
    const std::int64_t tran = idDe(p.Tran);
    ASSERT_GT(tran, 0);
    EXPECT_EQ(tranCol(tran, "Tipo"), QString::number(ttPagamentoCP));
    EXPECT_EQ(tranDin(tran, "Pago"), din("80.00"));
    EXPECT_EQ(tranDin(tran, "Total"), din("80.00"));
    EXPECT_EQ(tranCol(tran, "Caixa"), QString::number(caixa));
    EXPECT_EQ(tranCol(tran, "CaixaPag"), QString::number(caixa));
    EXPECT_EQ(tranCol(tran, "Func"), QStringLiteral("admin"));
    EXPECT_EQ(tranCol(tran, "NomeCliente"), QStringLiteral("Imobiliária Sol"));
    EXPECT_EQ(tranCol(tran, "Descricao"),
              QStringLiteral("Pagamento de documento do Contas a Pagar. Aluguel"));
    EXPECT_EQ(tranCol(tran, "PagEspValor"),
              QStringLiteral("1={saldoant: 8.00000000000000E+0001},{valor:-8.00000000000000E+0001}\r\n"
                             "2={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"
                             "3={saldoant: 0.00000000000000E+0000},{valor: 0.00000000000000E+0000}\r\n"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Tran = :t"), {{"t", Variant(tran)}}),
        QStringLiteral("1"));
    EXPECT_EQ(
        moeda(QStringLiteral("SELECT Valor FROM PagEspecies WHERE Tran = :t AND TipoTran = 36 AND Tipo = 0 "
                             "AND Especie = 1"),
              {{"t", Variant(tran)}}),
        din("-80.00"));
    EXPECT_TRUE(baixado());
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorPago FROM CP WHERE ID = :id"), {{"id", Variant(idCP)}}),
              din("80.00"));
    EXPECT_EQ(tranCP(), Guid::tryParse(p.Tran));
    EXPECT_EQ(cp("Caixa"), QString::number(caixa));
    EXPECT_EQ(gaveta(), Currency());
    EXPECT_TRUE(test::storeInvariantBreaks(*db).isEmpty())
        << test::storeInvariantBreaks(*db).join('\n').toStdString();

    // The same request again (its answer lost): answered 0, nothing more written.
    antes = dump();
    EXPECT_EQ(codigoDe([&] { admin->cliente.PagaCP(p); }), 0);
    EXPECT_EQ(dump(), antes);
    // A new payment of the same bill while its cash payment stands is refused.
    TqzPagamentoCP outro;
    pagamento(outro, "80.00", false);
    EXPECT_EQ(codigoDe([&] { admin->cliente.PagaCP(outro); }), ResMovCaixaCP);
    EXPECT_EQ(dump(), antes);

    // Cancelling the payment puts the cash back and reopens the bill.
    admin->cliente.CancelaTran(std::int32_t(tran), {}, QStringLiteral("pago errado"));
    EXPECT_FALSE(baixado());
    EXPECT_EQ(cp("Tran"), QStringLiteral("<null>"));
    EXPECT_EQ(gaveta(), din("80.00"));
    admin->cliente.PagaCP(outro);
    EXPECT_EQ(tranCP(), Guid::tryParse(outro.Tran));
}

TEST_P(PagaCPServer, AFailureBeforeTheCommitLeavesNeitherTheCashMovedNorTheBillPaid) {
    // The bill's update is the last write: a failure there must take the transaction and cash line with it.
    if (isPostgres()) {
        db->execute(QStringLiteral("CREATE FUNCTION cp_falha() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                   "'falha injetada'; END $$ LANGUAGE plpgsql"));
        db->execute(
            QStringLiteral("CREATE TRIGGER cp_falha BEFORE UPDATE ON cp FOR EACH ROW EXECUTE FUNCTION "
                           "cp_falha()"));
    } else {
        db->execute(QStringLiteral(
            "CREATE TRIGGER cp_falha BEFORE UPDATE ON CP BEGIN SELECT RAISE(ABORT, 'falha injetada'); END"));
    }
    deposita("30.00");
    const QString antes = dump();
    TqzPagamentoCP p;
    pagamento(p, "80.00", true);
    EXPECT_EQ(codigoDe([&] { admin->cliente.PagaCP(p); }), ResExcPagaCP);
    EXPECT_EQ(dump(), antes);
    EXPECT_EQ(idDe(p.Tran), 0);
    EXPECT_EQ(gaveta(), din("80.00"));
}

TEST_P(PagaCPServer, WithoutTheCashOptionOnlyTheBillIsPaidEvenWithNoSessionOpen) {
    admin->cliente.FecharCaixa(caixa, din("50.00"));
    TqzPagamentoCP p;
    pagamento(p, "80.00", true);
    const QString antes = dump();
    EXPECT_EQ(codigoDe([&] { admin->cliente.PagaCP(p); }), 26);
    EXPECT_EQ(dump(), antes);

    // Paying more than the bill (a fine) is allowed; less is not.
    TqzPagamentoCP menos;
    pagamento(menos, "79.99", false);
    EXPECT_EQ(codigoDe([&] { admin->cliente.PagaCP(menos); }), ResRegistroInvalido);
    EXPECT_EQ(dump(), antes);
    TqzPagamentoCP banco;
    pagamento(banco, "80.01", false);
    banco.Pagamento = DateTime::encode(2026, 3, 9);
    admin->cliente.PagaCP(banco);
    EXPECT_TRUE(baixado());
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorPago FROM CP WHERE ID = :id"), {{"id", Variant(idCP)}}),
              din("80.01"));
    EXPECT_EQ(cp("Caixa"), QStringLiteral("0"));
    EXPECT_EQ(tranCP(), Guid::tryParse(banco.Tran));
    EXPECT_EQ(idDe(banco.Tran), 0) << "no cash transaction";
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 36")), QStringLiteral("0"));
}

TEST_P(PagaCPServer, TheServerChecksTheRightAndRefusesBillPaymentsAsCashEntries) {
    novoUsuario(QStringLiteral("caixa2"), QStringLiteral("95=N"));
    TerminalPostagem caixa2(server->port());
    caixa2.entra(QStringLiteral("caixa2"));
    deposita("30.00");
    const QString antes = dump();
    TqzPagamentoCP p;
    pagamento(p, "80.00", true);
    EXPECT_EQ(codigoDe([&] { caixa2.cliente.PagaCP(p); }), ResSemDireito);
    EXPECT_EQ(dump(), antes);

    // The cash entry that used to carry type 36 moved cash without settling any bill.
    TqzLancExtra le;
    le.Tipo = ttPagamentoCP;
    le.Total = din("80.00");
    EXPECT_EQ(codigoDe([&] { admin->cliente.SalvaLancExtra(le); }), ResRegistroInvalido);
    EXPECT_EQ(dump(), antes);

    // A bill that is not there, or a record without its GUIDs.
    TqzPagamentoCP semConta;
    pagamento(semConta, "80.00", false);
    semConta.UID = Guid::create().toString();
    EXPECT_EQ(codigoDe([&] { admin->cliente.PagaCP(semConta); }), ResItemInexistente);
    TqzPagamentoCP semGuid;
    pagamento(semGuid, "80.00", false);
    semGuid.Tran = QStringLiteral("nada");
    EXPECT_EQ(codigoDe([&] { admin->cliente.PagaCP(semGuid); }), ResRegistroInvalido);
    EXPECT_EQ(dump(), antes);
}

QZ_DB_BACKENDS(PagaCPServer);
