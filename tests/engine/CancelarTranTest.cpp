// Cancelling a transaction: a split-paid sale whose later sale of the session is re-chained, a debt payment
// that must be cancelled before the sale it paid, and the refusals that leave the database as it was.
#include "PostagemTeste.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"

using namespace qz;
using qz::test::Campos;
using qz::test::LojaTeste;

// Fixture for CancelarTran, whose result is 0 on success or a refusal code. The tests build rows
// with the inherited helpers, cancel, then compare single columns, or the whole dump when nothing
// may change.
class CancelarTranDM : public qz::test::PostagemTeste {
protected:
    // The Cancelado flag of the first row where col = id.
    bool cancelado(const char *tab, const char *col, std::int64_t id) {
        // Table and column names cannot be bound, so they are placed in the SQL text. Only the
        // first row is read, and no row at all counts as not cancelled.
        qz::db::Query q(*db, QStringLiteral("SELECT Cancelado FROM %1 WHERE %2 = :id")
                                 .arg(QLatin1String(tab), QLatin1String(col)));
        q.setParam(QStringLiteral("id"), Variant(id));
        q.open();
        return !q.isEmpty() && q.field(0).asBool();
    }
};

TEST_P(CancelarTranDM, ACancelledSaleGivesBackStockPointsAndCashAndIsKept) {
    TqzMovEst me1;
    // w1 saves the first sale itself and returns its ID; the sale must exist before W2 so that the
    // later balances build on it.
    const std::int64_t s1 = w1(me1);
    ASSERT_GT(s1, 0);
    const std::int64_t m1 = me1.Itens().GetItem(0)->imID;
    const std::int64_t m2 = me1.Itens().GetItem(1)->imID;
    // Kept to prove that the cancel gives the row a new UpdID. Both sides are lowered when
    // compared, so a mere change of letter case does not pass as a new value.
    const QString upd = tranCol(s1, "UpdID");
    // W2: a later sale of the same session, paid by card.
    TqzMovEst me2;
    pedidoW2(me2);
    ASSERT_EQ(dm->SalvaMovEst(me2, false), 0);
    const std::int64_t s2 = me2.ID();
    const std::int64_t m3 = me2.Itens().GetItem(0)->imID;
    // 5 points while both sales are live and 3 after the cancel, so the cancelled sale's 2 points
    // are taken back.
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 5);

    // CancelarTran takes a 32-bit ID while the helpers return 64-bit ones, hence the cast.
    ASSERT_EQ(dm->CancelarTran(std::int32_t(s1), QStringLiteral("maria"), QStringLiteral("teste")), 0);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_TRUE(cancelado("Tran", "ID", s1));
    EXPECT_EQ(tranCol(s1, "CanceladoPor"), QStringLiteral("maria"));
    EXPECT_EQ(tranCol(s1, "MotivoCanc"), QStringLiteral("teste"));
    EXPECT_NE(tranCol(s1, "CanceladoEm"), QStringLiteral("<null>"));
    EXPECT_NE(tranCol(s1, "UpdID").toLower(), upd.toLower());
    // The cancelled sale keeps the 50.00 that was there before it and its own amount goes to 0.
    // The numbers are stored as text in exponent form: 5.0E+0001 is 50.
    EXPECT_EQ(pagEspValor(s1),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n"));
    // The card balance that only the cancelled sale had built drops out of the later sale.
    EXPECT_EQ(pagEspValor(s2),
              QStringLiteral("3={saldoant: 0.00000000000000E+0000},{valor: 5.00000000000000E+0000}\r\n"
                             "1={saldoant: 5.00000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n"));
    // The cancelled movement stays in the chain with its EstoqueAnt of 20, but no longer moves
    // stock. The later sale therefore also starts from 20, and its 2 units leave 18.
    EXPECT_TRUE(cancelado("MovEst", "ID", m1));
    EXPECT_DOUBLE_EQ(movEst(m1, "EstoqueAnt"), 20);
    EXPECT_DOUBLE_EQ(movEst(m2, "EstoqueAnt"), 5);
    EXPECT_DOUBLE_EQ(movEst(m3, "EstoqueAnt"), 20);
    EXPECT_DOUBLE_EQ(estoque(p10), 18);
    EXPECT_DOUBLE_EQ(estoque(p11), 5);
    // The sale had two lines and was paid in two ways, so two rows each are expected in ITran,
    // PagEspecies and Recebiveis. They are flagged, not deleted; Recebiveis is matched by the
    // sale's UID.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITran WHERE Tran = :id AND Cancelado = :sim"),
                    {{"id", Variant(s1)}, {"sim", Variant(true)}}),
              QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 3);
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Tran = :id AND Cancelado = :sim"),
                    {{"id", Variant(s1)}, {"sim", Variant(true)}}),
              QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Recebiveis WHERE Tran = :u AND Cancelado = :sim"),
                    {{"u", Variant(uidTran(s1).toString())}, {"sim", Variant(true)}}),
              QStringLiteral("2"));
    // The transaction row itself must survive as a cancelled record.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE ID = :id"), {{"id", Variant(s1)}}),
              QStringLiteral("1"));

    // A second cancel is refused and changes nothing.
    const QString antes = dump();
    // Code 39 is not specific to a repeated cancel: the tests below get it for an unknown ID and
    // for a sale with a later live payment too.
    EXPECT_EQ(dm->CancelarTran(std::int32_t(s1), QStringLiteral("maria"), QStringLiteral("de novo")), 39);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dump(), antes);
}

TEST_P(CancelarTranDM, ADebtPaymentMustBeCancelledBeforeTheSaleItPaid) {
    // W4: a sale partly on credit.
    TqzMovEst me;
    pedidoW4(me);
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    const std::int64_t s3 = me.ID();
    // These are the IDs of the sale's stock movements. The payment's lines and the debt rows refer
    // to them, not to the transaction.
    const std::int64_t m4 = me.Itens().GetItem(0)->imID;
    const std::int64_t m5 = me.Itens().GetItem(1)->imID;

    // W5: the debt payment of both lines, 5.00 off the first, 65.00 cash, rows as its handler writes them.
    const DateTime td = me.DataHora().addDays(1.0 / 24);
    // 70.00 due less 5.00 discount is the 65.00 paid. td is 1/24 of a day, one hour, after the
    // sale, which makes the payment the later entry on both items.
    const std::int64_t d1 = tran(
        8, td,
        {{"Cliente", ana}, {"Total", din("70")}, {"Desconto", din("5")}, {"Pago", din("65")}, {"PagEsp", 1}});
    struct Linha {
        std::int64_t m;
        const char *total, *desc, *pago;
    };
    int pos = 0;
    // Each line's total is its discount plus what was paid: 60 = 5 + 55 and 10 = 0 + 10, together
    // the 65.00 in cash.
    for (const Linha &l : {Linha{m4, "60", "5", "55"}, Linha{m5, "10", "0", "10"}}) {
        // ItemID with TipoItem 1 points at the sale's movement. That link is what makes the sale
        // depend on this payment.
        insere(dm->tITran, {{"Tran", d1},
                            {"TipoTran", 8},
                            {"TipoItem", 1},
                            {"ItemID", l.m},
                            {"ItemPos", ++pos},
                            {"Total", din(l.total)},
                            {"Desconto", din(l.desc)},
                            {"Pago", din(l.pago)},
                            {"Cliente", ana},
                            {"Caixa", caixa},
                            {"CaixaPag", caixa},
                            {"DataHora", td},
                            {"PagPend", false},
                            {"Cancelado", false}});
        // Puts the sale's item in its paid state by hand: the paid and discounted amounts are set
        // on the movement and its debt row is removed. The cancel has to reverse both.
        dm->ExecQuery(QStringLiteral("UPDATE MovEst SET PagoPost = :p, DescPost = :d WHERE ID = :id"),
                      {{"p", Variant(din(l.pago))}, {"d", Variant(din(l.desc))}, {"id", Variant(l.m)}});
        dm->ExecQuery(QStringLiteral("DELETE FROM Debito WHERE Tipo = 1 AND ID = :id"),
                      {{"id", Variant(l.m)}});
    }
    TqzPagEspecies pe;
    // One payment entry of kind 1 for the full 65.00, attached to d1 by pagamento.
    linhaPag(pe, 1, 0, din("65"));
    pagamento(d1, 8, td, pe);
    // RefreshDebitoCliente takes no argument, so the customer cursor must be on the right row
    // before the call.
    ASSERT_TRUE(dm->tCli.findKey({Variant(ana)}));
    dm->RefreshDebitoCliente();
    const double pontosPagos = cli("FidPontos", ana);
    // The points step down with each cancel: 13 now, 7 once the payment is gone and 3 once the
    // sale is gone too.
    EXPECT_DOUBLE_EQ(pontosPagos, 13);
    EXPECT_EQ(cliDin("Debito", ana), Currency());

    // The sale first: the payment's line on its item is later and live.
    QString antes = dump();
    // Refused because the payment's line on the item is still live. The order is fixed: latest
    // transaction first.
    EXPECT_EQ(dm->CancelarTran(std::int32_t(s3), QStringLiteral("maria"), QStringLiteral("x")), 39);
    EXPECT_EQ(dump(), antes);

    // Reads the open debt of one item. The customer is part of the condition, so a row restored
    // for someone else would not be found.
    const auto debito = [&](std::int64_t id) {
        return moeda(QStringLiteral("SELECT Valor FROM Debito WHERE Tipo = 1 AND ID = :id AND Cliente = :c"),
                     {{"id", Variant(id)}, {"c", Variant(ana)}});
    };
    // Cancelling the payment must recreate the deleted debt rows at their full 60.00 and 10.00,
    // discount included, and bring the total back to 70.00.
    ASSERT_EQ(dm->CancelarTran(std::int32_t(d1), QStringLiteral("maria"), QStringLiteral("x")), 0);
    EXPECT_EQ(debito(m4), din("60"));
    EXPECT_EQ(debito(m5), din("10"));
    EXPECT_EQ(movDin(m4, "PagoPost"), Currency());
    EXPECT_EQ(movDin(m4, "DescPost"), Currency());
    EXPECT_EQ(movDin(m5, "PagoPost"), Currency());
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 7);
    EXPECT_EQ(cliDin("Debito", ana), din("70"));
    // Only the payment's own amount drops to 0; the 90.00 balance before it stands, because the
    // sale is still live at this point.
    EXPECT_EQ(pagEspValor(d1),
              QStringLiteral("1={saldoant: 9.00000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n"));
    EXPECT_TRUE(cancelado("PagEspecies", "Tran", d1));
    // The paid sale's own items are not cancelled with the payment.
    EXPECT_FALSE(cancelado("MovEst", "ID", m4));

    // The same call that was refused above now succeeds, since no later live line is left on the
    // sale's items.
    ASSERT_EQ(dm->CancelarTran(std::int32_t(s3), QStringLiteral("maria"), QStringLiteral("x")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
    EXPECT_EQ(cliDin("Debito", ana), Currency());
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 3);
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 3);
    EXPECT_DOUBLE_EQ(estoque(p10), 20);
}

TEST_P(CancelarTranDM, RefusalsLeaveTheDatabaseAsItWas) {
    TqzMovEst me;
    const std::int64_t s1 = w1(me);
    ASSERT_GT(s1, 0);
    // An ID that matches no transaction gives a refusal code.
    EXPECT_EQ(dm->CancelarTran(999, QStringLiteral("maria"), QStringLiteral("x")), 39);

    // The session closes and another opens: the sale belongs to the old one.
    dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :nao"), {{"nao", Variant(false)}});
    // A new session is open, so the refusal that follows comes from the sale belonging to the
    // closed one, not from having no open session.
    insere(dm->tCaixa, {{"Aberto", true}, {"Usuario", "maria"}, {"UID", Guid::create().toString()}});
    const QString antes = dump();
    // Code 35 marks the wrong session, apart from the general 39.
    EXPECT_EQ(dm->CancelarTran(std::int32_t(s1), QStringLiteral("maria"), QStringLiteral("x")), 35);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dump(), antes);
}

TEST_P(CancelarTranDM, ARejectedFiscalDocumentGetsItsNumberVoidedUnlessTheRejectionIsListed) {
    // Rejection code 539 is put on the skip list, so the last case must produce no voiding row.
    insere(dm->tPular, {{"UID", Guid::create().toString()}, {"rej", 539}});
    struct Caso {
        int rej;
        const char *just; // nullptr: no voiding row
    };
    // The reason text depends on the code: 204 is recorded as a rejection by the authority, 9999
    // as a software failure, and the listed 539 not at all.
    for (const Caso &c : {Caso{204, "NF rejeitada pela SEFAZ"}, Caso{9999, "Falha de software ao gerar NF"},
                          Caso{539, nullptr}}) {
        SCOPED_TRACE(c.rej);
        const std::int64_t id = tran(4, hora(9), {{"StatusNFE", 50}, {"TipoNFE", 3}});
        const Guid uid = uidTran(id);
        const Guid nfe = Guid::create();
        // The number is derived from the code so that the cases differ: 204 % 7 = 1 gives 121,
        // 9999 % 7 = 3 gives 123 and 539 % 7 = 0 gives 120.
        insere(dm->tNumNFe, {{"UID", nfe.toString()},
                             {"Tran", uid.toString()},
                             {"TipoDoc", 3},
                             {"Numero", 120 + c.rej % 7},
                             {"Serie", "1"},
                             {"StatusNF", c.rej},
                             {"StatusInut", 0},
                             {"tpAmb", 2},
                             {"DataHora", hora(9)}});
        ASSERT_EQ(dm->CancelarTran(std::int32_t(id), QStringLiteral("maria"), QStringLiteral("x")), 0);
        const auto inut = [&](const char *col) {
            return valor(QStringLiteral("SELECT %1 FROM nfe_inut WHERE Tran = :u").arg(QLatin1String(col)),
                         {{"u", Variant(uid.toString())}});
        };
        if (!c.just) {
            EXPECT_EQ(inut("ID"), QStringLiteral("<none>"));
            // With no voiding row there is nothing more to compare for this case.
            continue;
        }
        EXPECT_EQ(inut("Just"), QString::fromUtf8(c.just));
        // First and last number are equal because the voided range holds just this one document.
        EXPECT_EQ(inut("NumeroI"), QString::number(120 + c.rej % 7));
        EXPECT_EQ(inut("NumeroF"), QString::number(120 + c.rej % 7));
        EXPECT_EQ(inut("Ano"), QStringLiteral("2024"));
        EXPECT_EQ(inut("Status"), QStringLiteral("1"));
        // Compared as Guid values, so the way the database writes the text does not matter.
        EXPECT_EQ(Guid::parse(inut("NFe")), nfe);
        // The document row must move from StatusInut 0 to 1 along with the new voiding row.
        EXPECT_EQ(valor(QStringLiteral("SELECT StatusInut FROM NFE WHERE UID = :u"),
                        {{"u", Variant(nfe.toString())}}),
                  QStringLiteral("1"));
    }
}

TEST_P(CancelarTranDM, APayablePaymentReopensItsPayableAndAPaymentLinkSaleAsksForARefund) {
    const std::int64_t pg = tran(36, hora(9), {{"Total", din("30")}});
    const Guid uidPg = uidTran(pg);
    const Guid conta = Guid::create();
    // The payable is tied to its payment by the transaction's UID in Tran, with date and amount
    // set as already paid.
    insere(dm->tCP, {{"UID", conta.toString()},
                     {"Fornecedor", 5},
                     {"Pagamento", hora(9)},
                     {"ValorPago", din("30")},
                     {"Baixado", true},
                     {"Tran", uidPg.toString()}});
    ASSERT_EQ(dm->CancelarTran(std::int32_t(pg), QStringLiteral("maria"), QStringLiteral("x")), 0);
    // For type 36 the payable is kept and opened again: the amount goes to 0, and the date and the
    // link to the payment become null.
    EXPECT_EQ(
        moeda(QStringLiteral("SELECT ValorPago FROM CP WHERE UID = :u"), {{"u", Variant(conta.toString())}}),
        Currency());
    EXPECT_EQ(valor(QStringLiteral("SELECT Tran FROM CP WHERE UID = :u"), {{"u", Variant(conta.toString())}}),
              QStringLiteral("<null>"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Pagamento FROM CP WHERE UID = :u"), {{"u", Variant(conta.toString())}}),
        QStringLiteral("<null>"));

    // Another type: its payable rows go.
    const std::int64_t compra = tran(5, hora(10));
    insere(dm->tCP,
           {{"UID", Guid::create().toString()}, {"Fornecedor", 5}, {"Tran", uidTran(compra).toString()}});
    ASSERT_EQ(dm->CancelarTran(std::int32_t(compra), QStringLiteral("maria"), QStringLiteral("x")), 0);
    // Two payables were inserted and one is left: the reopened one from above stays, the
    // purchase's own is deleted.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CP")), QStringLiteral("1"));

    const Guid link = Guid::create();
    // This link row has no Tran value, so the sale's Vq_UID is the only tie between the two.
    insere(dm->tTiluza, {{"UID", link.toString()}, {"Status", 1}});
    const std::int64_t v = tran(4, hora(11), {{"Vq", true}, {"StatusVq", 100}, {"Vq_UID", link.toString()}});
    ASSERT_EQ(dm->CancelarTran(std::int32_t(v), QStringLiteral("maria"), QStringLiteral("x")), 0);
    EXPECT_EQ(tranCol(v, "StatusReembolso"), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT StatusReembolso FROM Tiluza WHERE UID = :u"),
                    {{"u", Variant(link.toString())}}),
              QStringLiteral("1"));
}

TEST_P(CancelarTranDM, ACreditAdditionAlreadySpentCannotBeCancelled) {
    // A credit addition of 50.00, built from three parts: the transaction, the Credito row and the
    // line that joins them.
    const std::int64_t id = tran(2, hora(9), {{"Cliente", ana}, {"Total", din("50")}, {"Pago", din("50")}});
    const std::int64_t cred = insere(dm->tCred, {{"UID", Guid::create().toString()},
                                                 {"DataHora", hora(9)},
                                                 {"Adicionar", true},
                                                 {"Tran", id},
                                                 {"Caixa", caixa},
                                                 {"Cliente", ana},
                                                 {"Cancelado", false},
                                                 {"Valor", din("50")}});
    // TipoItem 2 makes ItemID refer to the credit row instead of a stock movement.
    insere(dm->tITran, {{"Tran", id},
                        {"TipoTran", 2},
                        {"TipoItem", 2},
                        {"ItemID", cred},
                        {"ItemPos", 1},
                        {"Total", din("50")},
                        {"Pago", din("50")},
                        {"Cliente", ana},
                        {"Caixa", caixa},
                        {"DataHora", hora(9)},
                        {"Cancelado", false}});
    // Only 30.00 of the 50.00 is left, so taking the whole addition back would bring the balance
    // to -20.00.
    dm->ExecQuery(QStringLiteral("UPDATE Cliente SET ValorCred = :v WHERE ID = :id"),
                  {{"v", Variant(din("30"))}, {"id", Variant(ana)}});
    const QString antes = dump();
    // Code 38 is the refusal for spent credit, and the database must stay untouched.
    EXPECT_EQ(dm->CancelarTran(std::int32_t(id), QStringLiteral("maria"), QStringLiteral("x")), 38);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dump(), antes);

    // With 60.00 available the same cancel goes through and leaves 60 - 50 = 10.00.
    dm->ExecQuery(QStringLiteral("UPDATE Cliente SET ValorCred = :v WHERE ID = :id"),
                  {{"v", Variant(din("60"))}, {"id", Variant(ana)}});
    ASSERT_EQ(dm->CancelarTran(std::int32_t(id), QStringLiteral("maria"), QStringLiteral("x")), 0);
    EXPECT_EQ(cliDin("ValorCred", ana), din("10"));
    EXPECT_TRUE(cancelado("Credito", "ID", cred));
}

// Instantiates the parameterised tests of this fixture; they would not run without it.
QZ_DB_BACKENDS(CancelarTranDM);
