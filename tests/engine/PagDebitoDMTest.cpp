// A customer's debt payment: the paid lines lower the debts and the sold items, the payment enters the cash
// chain, the points follow what was paid; a payment that cannot be stored whole writes nothing.
#include "PostagemTeste.h"
#include "objects/qzDebito.h"

using namespace qz;

// Debt payments are built on a posted sale: vendaFiado stores it and keeps its ID and its two item
// IDs, linha names those items as debts, and pagamento fills the header and the cash line.
// SalvaPagDebito then posts the whole, and the tests read back the transaction, its lines, the
// debts, the sold items and the customer. vendaFiado has to come first, since the item IDs are 0
// until the sale is stored. Refused payments are judged by comparing a dump of the store taken
// before with one taken after.
class PagDebitoDM : public qz::test::PostagemTeste {
protected:
    // W4: a sale of 110.00 to Ana, 40.00 in cash, the rest on her account.
    void vendaFiado() {
        TqzMovEst me;
        pedidoW4(me);
        ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
        // The IDs exist only after the save, which writes them back into the sale object and its
        // items.
        s3 = me.ID();
        m4 = me.Itens().GetItem(0)->imID;
        m5 = me.Itens().GetItem(1)->imID;
    }
    // The item ID is cut to 32 unsigned bits, so 0xFFFFFFFF passes unchanged and stands for -1 in
    // the refusal test.
    static void linha(TqzDebito &d, int tipo, std::int64_t item, const char *total) {
        TqzItemDebito &l = *d.Itens().NewItem();
        l.idTipoItem = std::uint8_t(tipo);
        l.idItemID = std::uint32_t(item);
        l.idTotal = din(total);
    }
    // Hides the helper of the same name in LojaTeste, which posts to the store; this one only
    // fills the object. The total is derived as what is paid plus what is let off: 65.00 and 5.00
    // make 70.00.
    void pagamento(TqzDebito &d, const char *desconto, const char *pago) {
        d.Cliente = std::int32_t(ana);
        d.Func = QStringLiteral("maria");
        d.Desconto = din(desconto);
        d.Pago = din(pago);
        d.Total = d.Pago + d.Desconto;
        // The payment needs its identifier before it is saved, because it becomes the UID of the
        // stored transaction and the key its receivable is found by.
        d.CreateGuid();
        // Only the money received becomes a payment line; the discount does not enter the till.
        linhaPag(d.PagEsp(), 1, 0, din(pago));
    }
    Currency debito(std::int64_t item) {
        return moeda(QStringLiteral("SELECT Valor FROM Debito WHERE Tipo = 1 AND ID = :id"),
                     {{"id", Variant(item)}});
    }
    QString nDebitos() { return valor(QStringLiteral("SELECT COUNT(*) FROM Debito")); }

    std::int64_t s3 = 0, m4 = 0, m5 = 0;
};

TEST_P(PagDebitoDM, PayingBothDebtsOfASaleDeletesThemAndMovesCashAndPoints) {
    vendaFiado();
    ASSERT_EQ(debito(m4), din("60"));
    // Ana starts with 3 points, and the 40.00 paid at the sale add 4 at one point per 10.00. The
    // 70.00 on account add none until they are paid.
    ASSERT_DOUBLE_EQ(cli("FidPontos", ana), 7);

    // W5: 5.00 off, 65.00 in cash.
    TqzDebito d;
    linha(d, 1, m4, "60");
    linha(d, 1, m5, "10");
    pagamento(d, "5", "65");
    ASSERT_EQ(dm->SalvaPagDebito(d), 0);
    EXPECT_FALSE(db->inTransaction());
    const std::int64_t d1 = d.ID();
    ASSERT_GT(d1, s3);

    EXPECT_EQ(tranCol(d1, "Tipo"), QStringLiteral("8"));
    EXPECT_EQ(tranCol(d1, "Cliente"), QString::number(ana));
    EXPECT_EQ(tranCol(d1, "NomeCliente"), QStringLiteral("Ana"));
    EXPECT_EQ(tranCol(d1, "Caixa"), QString::number(caixa));
    EXPECT_EQ(tranCol(d1, "PagEsp"), QStringLiteral("1"));
    EXPECT_EQ(tranDin(d1, "Total"), din("70"));
    EXPECT_EQ(tranDin(d1, "Desconto"), din("5"));
    EXPECT_EQ(tranDin(d1, "Pago"), din("65"));
    EXPECT_EQ(uidTran(d1), d.NativeGuid());

    // Ordering by ID returns the lines as they were written, so the loop can compare them with the
    // expected ones in turn.
    qz::db::Query l(*db,
                    QStringLiteral("SELECT ItemID, ItemPos, Total, Desconto, Pago, FidFator, FidPontos, "
                                   "TipoTran, TipoItem, Cliente FROM ITran WHERE Tran = :id ORDER BY ID"));
    l.setParam(QStringLiteral("id"), Variant(d1));
    l.open();
    struct Linha {
        std::int64_t item;
        const char *total, *desc, *pago;
        double pontos;
    };
    // The whole discount falls on the first line: 60.00 less 5.00 leaves 55.00 paid, which is 5
    // points with the fraction dropped. The second line is paid in full, 10.00 for 1 point.
    for (const Linha &e : {Linha{m4, "60", "5", "55", 5}, Linha{m5, "10", "0", "10", 1}}) {
        SCOPED_TRACE(e.item);
        // Stops the test before a field is read from a row that is not there.
        ASSERT_FALSE(l.eof());
        EXPECT_EQ(l.field(0).asInt64(), e.item);
        EXPECT_EQ(l.field(1).asInt(), e.item == m4 ? 1 : 2);
        EXPECT_EQ(l.field(2).asCurrency(), din(e.total));
        EXPECT_EQ(l.field(3).asCurrency(), din(e.desc));
        EXPECT_EQ(l.field(4).asCurrency(), din(e.pago));
        EXPECT_EQ(l.field(5).asInt(), 1);
        EXPECT_DOUBLE_EQ(l.field(6).asDouble(), e.pontos);
        EXPECT_EQ(l.field(7).asInt(), 8);
        EXPECT_EQ(l.field(8).asInt(), 1);
        EXPECT_EQ(l.field(9).asInt64(), ana);
        l.next();
    }
    EXPECT_TRUE(l.eof());

    // Discount and payment together settle a debt: 55.00 and 5.00 cover the 60.00, so the row is
    // deleted and not left at 5.00.
    EXPECT_EQ(nDebitos(), QStringLiteral("0"));
    EXPECT_EQ(movDin(m4, "PagoPost"), din("55"));
    EXPECT_EQ(movDin(m4, "DescPost"), din("5"));
    EXPECT_EQ(movDin(m5, "PagoPost"), din("10"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Tran = :id AND Especie = 1 AND "
                                   "TipoTran = 8"),
                    {{"id", Variant(d1)}}),
              QStringLiteral("1"));
    // Receivables name their transaction by its UID, while the payment lines above name it by its
    // number.
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorReceber FROM Recebiveis WHERE Tran = :u"),
                    {{"u", Variant(d.NativeGuid().toString())}}),
              din("65"));
    // The chain entry keeps the cash balance before the payment and the amount added: 50.00
    // deposited and 40.00 from the sale give 90.00, then 65.00 comes in.
    EXPECT_EQ(pagEspValor(d1),
              QStringLiteral("1={saldoant: 9.00000000000000E+0001},{valor: 6.50000000000000E+0001}\r\n"));
    EXPECT_EQ(cliDin("Debito", ana), Currency());
    // The 7 points after the sale plus 5 and 1 from the two lines.
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 13);
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 13);

    // Cancelled in the right order, the payment and then the sale bring every balance back.
    ASSERT_EQ(dm->CancelarTran(std::int32_t(d1), QStringLiteral("maria"), QStringLiteral("x")), 0);
    // The debt rows were deleted by the payment, so the cancel has to create them again with their
    // former values.
    EXPECT_EQ(debito(m4), din("60"));
    EXPECT_EQ(debito(m5), din("10"));
    EXPECT_EQ(movDin(m4, "PagoPost"), Currency());
    EXPECT_EQ(cliDin("Debito", ana), din("70"));
    ASSERT_EQ(dm->CancelarTran(std::int32_t(s3), QStringLiteral("maria"), QStringLiteral("x")), 0);
    EXPECT_EQ(nDebitos(), QStringLiteral("0"));
    // The points go back the way they came: 13 less 6 for the payment, then less 4 for the sale,
    // leaves the 3 she started with.
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 3);
    EXPECT_DOUBLE_EQ(estoque(p10), 20);
}

TEST_P(PagDebitoDM, APartPaymentLeavesTheRestOfTheDebt) {
    vendaFiado();
    TqzDebito d;
    linha(d, 1, m4, "60");
    // The line names the debt's full 60.00 while only 25.00 is paid. The debt falls to 35.00, and
    // with the untouched 10.00 the customer owes 45.00.
    pagamento(d, "0", "25");
    ASSERT_EQ(dm->SalvaPagDebito(d), 0);
    EXPECT_EQ(debito(m4), din("35"));
    EXPECT_EQ(debito(m5), din("10"));
    EXPECT_EQ(movDin(m4, "PagoPost"), din("25"));
    EXPECT_EQ(cliDin("Debito", ana), din("45"));

    // Sent again after its answer was lost: answered with the stored payment, not paid twice.
    const std::int32_t id = d.ID();
    const QString antes = dump();
    TqzDebito outra;
    outra.Assign(d);
    // A terminal that never got the answer does not know the stored ID, so the copy goes out with
    // -1 and must come back with the ID of the first payment.
    outra.SetID(-1);
    EXPECT_EQ(dm->SalvaPagDebito(outra), 0);
    EXPECT_EQ(outra.ID(), id);
    EXPECT_EQ(dump(), antes);
}

TEST_P(PagDebitoDM, APaymentThatCannotBeStoredWholeIsRefusedAndWritesNothing) {
    vendaFiado();
    struct Caso {
        const char *nome;
        int tipo;
        std::int64_t item; // 0: the sale's first item
        bool semCaixa, semCliente;
        std::int32_t codigo;
    };
    for (const Caso &c :
         {Caso{"no cash session", 1, 0, true, false, 26}, Caso{"no such customer", 1, 0, false, true, 3},
          Caso{"debt that does not exist", 1, 999, false, false, 3},
          // Once answered 0 with nothing stored: the operator took the money for nothing.
          Caso{"kind 150", 150, 0, false, false, 3}, Caso{"item -1", 1, 0xFFFFFFFF, false, false, 3}}) {
        SCOPED_TRACE(c.nome);
        // The session is closed before the dump is taken, so this change is not mistaken for
        // something the refused payment wrote.
        if (c.semCaixa)
            dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :nao"), {{"nao", Variant(false)}});
        const QString antes = dump();
        TqzDebito d;
        linha(d, 1, m5, "10"); // a good line first: its writes must go too
        linha(d, c.tipo, c.item == 0 ? m4 : c.item, "60");
        // The 70.00 match the two lines of 10.00 and 60.00, so the amounts give no reason of their
        // own for a refusal.
        pagamento(d, "0", "70");
        // Has to follow pagamento, which sets the customer to Ana.
        if (c.semCliente) d.Cliente = 777;
        EXPECT_EQ(dm->SalvaPagDebito(d), c.codigo);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(dump(), antes);
        // Reopened after the comparison, so that the later cases have a session and fail for their
        // own reason.
        if (c.semCaixa)
            dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :sim"), {{"sim", Variant(true)}});
    }
}

QZ_DB_BACKENDS(PagDebitoDM);
