// Current-account entries: a debt payment or an adjustment of the balance writes its transaction, its line
// and (for a payment) its cash lines and cash chain entry, and the account chain stays the store's own.
#include "PostagemTeste.h"
#include "objects/qzSalvaCC.h"

using namespace qz;

class SalvaCCDM : public qz::test::PostagemTeste {
protected:
    void configura(TqzConfig &c) override { c.SetParameters(QStringLiteral("DebitoCC=S")); }

    void entrada(TqzSalvaCC &cc, const char *v) {
        cc.Cliente = std::uint32_t(ana);
        cc.NomeCli = QStringLiteral("Ana");
        cc.Func = QStringLiteral("maria");
        cc.Valor = din(v);
    }
    // Ana owes 35.00 on her account.
    void deve35() {
        TqzSalvaCC cc;
        entrada(cc, "35");
        cc.AjustarValor = true;
        cc.TipoAjuste = 3;
        ASSERT_EQ(dm->SalvaCC(cc), 0);
        ASSERT_EQ(cliDin("Debito", ana), din("35"));
    }
};

TEST_P(SalvaCCDM, ADebtPaymentSettlesTheAccountAndEntersTheCashChain) {
    deve35();
    TqzSalvaCC cc;
    entrada(cc, "35");
    cc.PagDeb = true;
    cc.SaldoAntCC = Currency(); // what a terminal that missed the adjustment would send
    cc.CreateGuid();
    linhaPag(cc.PagEsp(), 1, 0, din("35"));
    ASSERT_EQ(dm->SalvaCC(cc), 0);
    EXPECT_FALSE(db->inTransaction());

    const std::int64_t id = ultimaTran();
    EXPECT_EQ(uidTran(id), cc.NativeGuid());
    EXPECT_EQ(tranCol(id, "Tipo"), QStringLiteral("8"));
    EXPECT_EQ(tranDin(id, "Pago"), din("35"));
    EXPECT_EQ(tranCol(id, "PagEsp"), QStringLiteral("1"));
    EXPECT_TRUE(tranCol(id, "Descricao").startsWith(QStringLiteral("Pagamento Débito = ")));
    EXPECT_EQ(tranDin(id, "SaldoAntCC"), din("-35"));
    EXPECT_EQ(tranDin(id, "SaldoCC"), Currency());
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM PagEspecies WHERE Tran = :id"), {{"id", Variant(id)}}),
              din("35"));
    EXPECT_EQ(pagEspValor(id),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 3.50000000000000E+0001}\r\n"));
    qz::db::Query l(*db, QStringLiteral("SELECT TipoItem, ItemID, Pago, Total, TipoTran, Cliente FROM ITran "
                                        "WHERE Tran = :id"));
    l.setParam(QStringLiteral("id"), Variant(id));
    l.open();
    ASSERT_EQ(l.recordCount(), 1);
    EXPECT_EQ(l.field(0).asInt(), 2);
    // No credit row is written, so the line points to none rather than to whichever row was at hand.
    EXPECT_EQ(l.field(1).asInt64(), 0);
    EXPECT_EQ(l.field(2).asCurrency(), din("35"));
    EXPECT_EQ(l.field(3).asCurrency(), din("35"));
    EXPECT_EQ(l.field(4).asInt(), 8);
    EXPECT_EQ(l.field(5).asInt64(), ana);
    EXPECT_EQ(cliDin("Debito", ana), Currency());
    EXPECT_EQ(cliDin("ValorCred", ana), Currency());

    // Sent again after its answer was lost: stored once.
    const QString antes = dump();
    EXPECT_EQ(dm->SalvaCC(cc), 0);
    EXPECT_EQ(dump(), antes);
}

TEST_P(SalvaCCDM, ACreditAdjustmentMovesTheAccountButNoCash) {
    deve35();
    TqzSalvaCC cc;
    entrada(cc, "10");
    cc.AjustarValor = true;
    cc.TipoAjuste = 2;
    ASSERT_EQ(dm->SalvaCC(cc), 0);
    const std::int64_t id = ultimaTran();
    EXPECT_EQ(tranCol(id, "Tipo"), QStringLiteral("2"));
    EXPECT_EQ(tranDin(id, "Credito"), din("10"));
    EXPECT_EQ(tranCol(id, "PagEspValor"), QStringLiteral("<null>"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Tran = :id"), {{"id", Variant(id)}}),
        QStringLiteral("0"));
    EXPECT_EQ(cliDin("Debito", ana), din("25"));
}

TEST_P(SalvaCCDM, RefusalsWriteNothing) {
    deve35();
    struct Caso {
        const char *nome;
        std::int32_t codigo;
        std::function<void(TqzSalvaCC &)> prepara;
    };
    const std::vector<Caso> casos = {
        // Any other type would enter the stock, debt and cash logic without its rows.
        {"adjustment as a sale", 1,
         [](TqzSalvaCC &cc) {
             cc.AjustarValor = true;
             cc.TipoAjuste = 4;
         }},
        {"no such customer", 3, [](TqzSalvaCC &cc) { cc.Cliente = 777; }},
        {"no cash session", 26, [this](TqzSalvaCC &) {
             dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :nao"), {{"nao", Variant(false)}});
         }}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TqzSalvaCC cc;
        entrada(cc, "35");
        cc.PagDeb = true;
        linhaPag(cc.PagEsp(), 1, 0, din("35"));
        c.prepara(cc);
        const QString antes = dump();
        EXPECT_EQ(dm->SalvaCC(cc), c.codigo);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(dump(), antes);
    }
}

QZ_DB_BACKENDS(SalvaCCDM);
