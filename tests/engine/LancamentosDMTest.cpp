// Cash entries: a withdrawal or deposit writes its row, its one cash line without receivable and its entry in
// the cash chain; a change stays within the open session; refusals leave the tables as they were.
#include "LojaTeste.h"
#include "objects/qzLancExtra.h"

using namespace qz;
using qz::test::LojaTeste;

class LancamentosDM : public LojaTeste {
protected:
    // A sale of 50.00 in cash earlier in the session, so that the cash kind holds 50.00.
    void vendaEmDinheiro() {
        // A sale needs both steps: the transaction row, and then its payment, which stores the
        // cash line and brings 50.00 into the cash chain that the later entries start from.
        const std::int64_t id = tran(4, hora(10), {{"Total", din("50")}, {"Pago", din("50")}});
        TqzPagEspecies pe;
        linhaPag(pe, 1, 0, din("50"));
        pagamento(id, 4, hora(10), pe);
    }
    // Leaves ID and Caixa alone: a new entry gets both from the save, and the refusal cases set
    // them afterwards. Type 10 is a withdrawal and 9 a deposit; the total is positive for both.
    static void lancamento(TqzLancExtra &le, int tipo, const char *total) {
        le.Tipo = tipo;
        le.Total = din(total);
        le.Func = QStringLiteral("maria");
        le.Obs = QStringLiteral("troco do dia");
    }
    // Every column of every row of the tables an entry writes, in ID order.
    QString despejo() {
        QString s;
        for (const char *tabela : {"Tran", "PagEspecies", "Recebiveis"}) {
            // Table names cannot be bound as parameters, so the name is put into the text; it
            // comes from the fixed list above. The order by ID makes two dumps comparable as
            // strings.
            qz::db::Query q(*db, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(tabela)));
            q.open();
            s += QLatin1String(tabela) + QLatin1Char('\n');
            for (q.first(); !q.eof(); q.next()) {
                for (int i = 0; i < q.fieldCount(); ++i)
                    s += q.field(i).asString() + QLatin1Char('|');
                s += QLatin1Char('\n');
            }
        }
        return s;
    }
};

TEST_P(LancamentosDM, AWithdrawalTakesItsAmountFromTheCashKind) {
    vendaEmDinheiro();
    TqzLancExtra le;
    lancamento(le, 10, "20");
    ASSERT_EQ(dm->SalvaLancExtra(le), 0);
    EXPECT_FALSE(db->inTransaction());
    // The save writes the new ID back into the object, and the open session into Caixa, which the
    // test had left unset.
    ASSERT_GT(le.ID, 0);
    EXPECT_EQ(le.Caixa, caixa);

    const Variant id(std::int64_t(le.ID));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE ID = :id AND Tipo = 10 AND Caixa = :c AND "
                             "CaixaPag = :c AND Func = 'maria' AND Obs = 'troco do dia'"),
              {{"id", id}, {"c", Variant(caixa)}}),
        QStringLiteral("1"));
    // The row keeps the amount without a sign; the direction shows in the cash line below, where a
    // withdrawal of 20.00 is stored as -20.00.
    EXPECT_EQ(moeda(QStringLiteral("SELECT Total FROM Tran WHERE ID = :id"), {{"id", id}}), din("20"));
    qz::db::Query p(
        *db, QStringLiteral("SELECT Especie, Tipo, Valor, TipoTran FROM PagEspecies WHERE Tran = :id"));
    p.setParam(QStringLiteral("id"), id);
    p.open();
    ASSERT_EQ(p.recordCount(), 1);
    EXPECT_EQ(p.field(0).asInt(), 1);
    EXPECT_EQ(p.field(1).asInt(), 0);
    EXPECT_EQ(p.field(2).asCurrency(), din("-20"));
    EXPECT_EQ(p.field(3).asInt(), 10);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Recebiveis WHERE Tran = :id"), {{"id", id}}),
              QStringLiteral("0"));
    // The chain entry starts with the payment kind, then the balance before the entry, 50, and its
    // own signed value, -20. Positive numbers carry a blank where the minus sign would be, so the
    // text has to match character by character.
    EXPECT_EQ(pagEspValor(le.ID),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor:-2.00000000000000E+0001}\r\n"));
}

TEST_P(LancamentosDM, TheCashLineAndTheCashChainUseTheSameCashKind) {
    // Gives the cash kind another ID, so that a 1 written into the code for the line or for the
    // chain would show. The sale is spelled out here because vendaEmDinheiro pays with kind 1.
    db->execute(QStringLiteral("UPDATE Especie SET ID = 2 WHERE ID = 1"));
    const std::int64_t venda = tran(4, hora(10), {{"Total", din("50")}, {"Pago", din("50")}});
    TqzPagEspecies pe;
    linhaPag(pe, 2, 0, din("50"));
    pagamento(venda, 4, hora(10), pe);

    TqzLancExtra le;
    lancamento(le, 10, "20");
    ASSERT_EQ(dm->SalvaLancExtra(le), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT Especie FROM PagEspecies WHERE Tran = :id"),
                    {{"id", Variant(std::int64_t(le.ID))}}),
              QStringLiteral("2"));
    EXPECT_EQ(pagEspValor(le.ID),
              QStringLiteral("2={saldoant: 5.00000000000000E+0001},{valor:-2.00000000000000E+0001}\r\n"));
}

TEST_P(LancamentosDM, ADepositAddsItsAmountAndAChangeRewritesTheSameRow) {
    vendaEmDinheiro();
    TqzLancExtra le;
    lancamento(le, 9, "20");
    ASSERT_EQ(dm->SalvaLancExtra(le), 0);
    EXPECT_EQ(pagEspValor(le.ID),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 2.00000000000000E+0001}\r\n"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM PagEspecies WHERE Tran = :id"),
                    {{"id", Variant(std::int64_t(le.ID))}}),
              din("20"));

    const std::int32_t id = le.ID;
    // The object still holds the ID from the first save, and that is what makes the second save a
    // change of the same row instead of a new entry.
    le.Total = din("35");
    ASSERT_EQ(dm->SalvaLancExtra(le), 0);
    EXPECT_EQ(le.ID, id);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 9")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Tran = :id"),
                    {{"id", Variant(std::int64_t(id))}}),
              QStringLiteral("1"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM PagEspecies WHERE Tran = :id"),
                    {{"id", Variant(std::int64_t(id))}}),
              din("35"));
    // The balance before the entry is still 50 after the change. Had the old deposit been left in
    // the chain, it would read 70, with the new 35 on top of it.
    EXPECT_EQ(pagEspValor(id),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 3.50000000000000E+0001}\r\n"));
}

TEST_P(LancamentosDM, ARefusalLeavesTheTablesUnchanged) {
    vendaEmDinheiro();
    TqzLancExtra antigo;
    lancamento(antigo, 10, "5");
    // Saved while the session is open, so this entry belongs to the open session; the last case
    // needs such an entry.
    ASSERT_EQ(dm->SalvaLancExtra(antigo), 0);
    // An entry of a session that is closed by now.
    const std::int64_t outroCaixa = insere(dm->tCaixa, {{"Aberto", false}, {"Usuario", "maria"}});
    const std::int64_t deOutro = tran(10, hora(9), {{"Total", din("5")}, {"Caixa", outroCaixa}});

    struct Caso {
        const char *nome;
        std::int32_t id;
        std::int32_t caixaPedido; // 0: the open session
        bool caixaAberto;
        int codigo;
    };
    // Code 35 is reached from both sides: first the stored entry belongs to the other session
    // while the request names the open one, then the entry is in the open session and the request
    // names the other.
    const Caso casos[] = {
        {"no open cash session", -1, 0, false, 26},
        {"no such entry", 4242, 0, true, 3},
        {"an entry of another session", std::int32_t(deOutro), 0, true, 35},
        {"a request of another session", antigo.ID, std::int32_t(outroCaixa), true, 35},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // Sets the flag in each pass, not just for the case that needs the session closed; the
        // cases after the first need it open again.
        qz::db::Query abre(*db, QStringLiteral("UPDATE Caixa SET Aberto = :a WHERE ID = :id"));
        abre.setParam(QStringLiteral("a"), k.caixaAberto);
        abre.setParam(QStringLiteral("id"), Variant(caixa));
        abre.exec();
        // Taken after the session flag is set and just before the save, so a difference can come
        // only from the save itself.
        const QString antes = despejo();
        TqzLancExtra le;
        lancamento(le, 10, "7");
        le.ID = k.id;
        le.Caixa = k.caixaPedido ? k.caixaPedido : std::int32_t(caixa);
        EXPECT_EQ(dm->SalvaLancExtra(le), k.codigo);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(despejo(), antes);
    }
}

QZ_DB_BACKENDS(LancamentosDM);
