// Payment lines kept in step with a changed split, read back with their figures, moved to another type and
// session; a receivable that has no cash session to belong to.
#include "LojaTeste.h"

using namespace qz;
using qz::test::LojaTeste;

// Payment lines are saved here straight through dm, without posting a whole sale: tran makes the
// transaction row first, SavePagEsp stores the split for it, and queries count what came out. The
// save writes row IDs and UIDs back into the line objects, and a later save of the same object
// finds the rows through them. Lines point to their transaction by number but receivables by UID,
// which is why there are two counting helpers.
class PagamentosDM : public LojaTeste {
protected:
    // The table name is put into the text because a name cannot be bound as a parameter. It fits
    // tables whose Tran column holds the transaction's number.
    QString contagem(const char *tabela, std::int64_t tranId) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Tran = :t").arg(QLatin1String(tabela)),
                     {{"t", Variant(tranId)}});
    }
    // Looks up the transaction's UID first, since the number would match no receivable.
    QString recebiveis(std::int64_t tranId) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM Recebiveis WHERE Tran = :t"),
                     {{"t", uidTran(tranId).toString()}});
    }
};

TEST_P(PagamentosDM, AChangedSplitDeletesTheDroppedLineWithItsReceivableAndEditsTheOtherInPlace) {
    const std::int64_t t = tran(4, hora(10), {{"Cliente", ana}});
    TqzPagEspecies pe;
    // 30.00 tendered less 2.00 change and 20.00 on the card make 48.00, the sum the cash line
    // carries alone after the change of split.
    linhaPag(pe, 1, 0, din("30"), din("2"));
    linhaPag(pe, 3, 1, din("20"));
    dm->SavePagEsp(std::int32_t(t), 4, std::int32_t(caixa), hora(10), false, pe);
    const std::uint32_t idDinheiro = pe.GetItem(0)->peID;
    // Kept now, because deleting the line from the split takes its UID away with it.
    const Guid uidCartao = pe.GetItem(1)->peUID;
    ASSERT_NE(idDinheiro, 0u);
    // A cash line gets a receivable as well as a card line.
    EXPECT_EQ(recebiveis(t), QStringLiteral("2"));

    // The card line is dropped and the cash line paid in full.
    pe.Delete(1);
    pe.GetItem(0)->peValor = din("48");
    pe.GetItem(0)->peTroco = {};
    // This save has to settle three things at once: remove the stored row that the split no longer
    // holds, take the receivable with it, and edit the remaining row through its peID.
    dm->SavePagEsp(std::int32_t(t), 4, std::int32_t(caixa), hora(10), false, pe);
    EXPECT_EQ(pe.GetItem(0)->peID, idDinheiro) << "the kept line keeps its row";
    EXPECT_EQ(contagem("PagEspecies", t), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID FROM PagEspecies WHERE Tran = :t"), {{"t", Variant(t)}}),
              QString::number(idDinheiro));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM PagEspecies WHERE ID = :id"),
                    {{"id", Variant(std::int64_t(idDinheiro))}}),
              din("48"));
    EXPECT_EQ(recebiveis(t), QStringLiteral("1"));
    // The count of one above does not tell which receivable is left; asking by the card line's UID
    // does.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Recebiveis WHERE PagEspecie = :p"),
                    {{"p", uidCartao.toString()}}),
              QStringLiteral("0"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorReceber FROM Recebiveis WHERE Tran = :t"),
                    {{"t", uidTran(t).toString()}}),
              din("48"))
        << "the receivable follows its line";

    // A line whose ID names another transaction's row gets a row of its own.
    const std::int64_t outra = tran(4, hora(11));
    TqzPagEspecies alheia;
    linhaPag(alheia, 1, 0, din("5"));
    // The save must not trust the ID alone: it has to see that the row belongs to another
    // transaction, or it would overwrite the 48.00 there with 5.00.
    alheia.GetItem(0)->peID = idDinheiro;
    dm->SavePagEsp(std::int32_t(outra), 4, std::int32_t(caixa), hora(11), false, alheia);
    // The line's ID is replaced by that of its new row, so a later save of this split finds the
    // right one.
    EXPECT_NE(alheia.GetItem(0)->peID, idDinheiro);
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM PagEspecies WHERE ID = :id"),
                    {{"id", Variant(std::int64_t(idDinheiro))}}),
              din("48"));
}

TEST_P(PagamentosDM, AStoredSplitReadsBackWithItsFiguresAndMovesToAnotherTypeAndSession) {
    const std::int64_t t = tran(4, hora(10));
    // The stored Debito column, which the main cursor shows as the open amount instead.
    ASSERT_TRUE(dm->tTran2.findKey({Variant(t)}));
    dm->tTran2.edit();
    for (const auto &[campo, v] : std::vector<std::pair<const char *, const char *>>{{"CreditoAnt", "7"},
                                                                                     {"DebitoAnt", "3"},
                                                                                     {"Credito", "1.5"},
                                                                                     {"Debito", "12"},
                                                                                     {"CreditoUsado", "2"},
                                                                                     {"DebitoPago", "3"}})
        dm->tTran2.field(QString::fromLatin1(campo)).setCurrency(din(v));
    dm->tTran2.post();
    TqzPagEspecies pe;
    linhaPag(pe, 1, 0, din("30"), din("2"));
    linhaPag(pe, 3, 1, din("20"));
    pe.GetItem(1)->peDoc = QStringLiteral("AUT 123");
    pe.GetItem(1)->peTEF = true;
    pe.GetItem(1)->peTEF_Info = QStringLiteral("bandeira=VISA");
    // None of the header figures were set on this split. Reading them back below therefore also
    // shows that saving the lines leaves those columns of the transaction as they were.
    dm->SavePagEsp(std::int32_t(t), 4, std::int32_t(caixa), hora(10), false, pe);

    TqzPagEspecies lido;
    linhaPag(lido, 9, 2, din("1")); // cleared first
    dm->LoadPagEsp(std::int32_t(t), lido);
    // Comparing the lines as one text covers their order too, and the count of two further down
    // shows that the old line is gone.
    EXPECT_EQ(lido.ItemsStr(), pe.ItemsStr());
    EXPECT_EQ(lido.CreditoAnt(), din("7"));
    EXPECT_EQ(lido.DebitoAnt(), din("3"));
    EXPECT_EQ(lido.Credito(), din("1.5"));
    EXPECT_EQ(lido.Debito(), din("12")) << "the stored column, not the open amount";
    EXPECT_EQ(lido.CreditoUsado(), din("2"));
    EXPECT_EQ(lido.DebitoPago(), din("3"));
    ASSERT_EQ(lido.Count(), 2);
    EXPECT_EQ(lido.GetItem(1)->peID, pe.GetItem(1)->peID);
    EXPECT_EQ(lido.GetItem(1)->peUID, pe.GetItem(1)->peUID);
    EXPECT_EQ(lido.GetItem(1)->peTEF_Info, QStringLiteral("bandeira=VISA"));

    // The target session is closed, so the move must not depend on an open one.
    const std::int64_t outroCaixa = insere(dm->tCaixa, {{"Aberto", false}});
    dm->SavePagEspTipoTran(std::int32_t(t), 18, std::int32_t(outroCaixa));
    // The three conditions are tested together, so a count of 2 means both lines got the new type,
    // the new session and the return flag. The flag was not passed in; it follows from type 18.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Tran = :t AND TipoTran = 18 AND "
                                   "Devolucao = :d AND Caixa = :c"),
                    {{"t", Variant(t)}, {"d", Variant(true)}, {"c", Variant(outroCaixa)}}),
              QStringLiteral("2"));
}

TEST_P(PagamentosDM, WithoutItsCashSessionALineIsStoredButGetsNoReceivable) {
    const std::int64_t t = tran(4, hora(10));
    TqzPagEspecies pe;
    linhaPag(pe, 1, 0, din("10"));
    // No session has the ID 999. The payment itself must still be kept, and only its receivable is
    // left out.
    dm->SavePagEsp(std::int32_t(t), 4, 999, hora(10), false, pe);
    EXPECT_EQ(contagem("PagEspecies", t), QStringLiteral("1"));
    EXPECT_EQ(recebiveis(t), QStringLiteral("0"));
    // The session cursor is shared within the module, and a key search goes by the index it stands
    // on. The save must therefore leave it on this index even when the session was not found.
    EXPECT_EQ(dm->tCaixa.indexName(), QStringLiteral("IAberto"));

    // Nor without its transaction; deleting a receivable that is not there is no error.
    dm->SalvaRecebiveis(true, 4242, 1, 0, Guid::create(), hora(10), std::int32_t(caixa), din("1"), false);
    // A new identifier matches no line, so there is nothing to delete and the call must simply
    // return.
    dm->DelRecebiveis(std::int32_t(t), Guid::create());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Recebiveis")), QStringLiteral("0"));
}

TEST_P(PagamentosDM, ReturnsTakeTheirPaymentSessionFromTheirCashSession) {
    // Both transactions start with 0 as their paying session and differ in type, 18 and 4. The
    // sale is the control: it shows that the step picks returns and does not fill in each 0 it
    // meets.
    const std::int64_t dev = tran(18, hora(10), {{"CaixaPag", 0}});
    const std::int64_t venda = tran(4, hora(10), {{"CaixaPag", 0}});
    // Items hold their own copy of both session columns, so correcting the transaction alone would
    // leave them behind.
    insere(dm->tITran, {{"Tran", dev}, {"Caixa", caixa}, {"CaixaPag", 0}, {"TipoTran", 18}, {"TipoItem", 1}});
    insere(dm->tITran,
           {{"Tran", venda}, {"Caixa", caixa}, {"CaixaPag", 0}, {"TipoTran", 4}, {"TipoItem", 1}});
    // Takes no ID and works on the whole store, which is why the sale's two rows are checked as
    // well.
    dm->SetCaixaPagIgualCaixa();
    EXPECT_EQ(valor(QStringLiteral("SELECT CaixaPag FROM Tran WHERE ID = :id"), {{"id", Variant(dev)}}),
              QString::number(caixa));
    EXPECT_EQ(valor(QStringLiteral("SELECT CaixaPag FROM Tran WHERE ID = :id"), {{"id", Variant(venda)}}),
              QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CaixaPag FROM ITran WHERE Tran = :t"), {{"t", Variant(dev)}}),
              QString::number(caixa));
    EXPECT_EQ(valor(QStringLiteral("SELECT CaixaPag FROM ITran WHERE Tran = :t"), {{"t", Variant(venda)}}),
              QStringLiteral("0"));
}

QZ_DB_BACKENDS(PagamentosDM);
