/*
 * Checks a debt payment, TqzDebito, its list of debts being paid, and the ways both are stored.
 * Divida and Preenche build the sample data. The tests then follow the discount and payment as
 * they are split over the items, header values as they are passed down to them, and the whole
 * object as it goes through a stream and back. The last tests work below the header, on the list's
 * text form and ownership, and on single items loaded from and saved to table rows.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "objects/qzDebito.h"
#include "platform/db/MemTable.h"
#include "tests/support/TestHelpers.h"

using qz::test::M;

namespace {

// Appends a debt to the list and returns it for further changes. The list keeps ownership, so the
// pointer is good only while the item stays in it.
TqzItemDebito *Divida(TqzDebito &d, const char *total, std::uint32_t origem = 0) {
    TqzItemDebito *i = d.Itens().NewItem();
    i->idTotal = M(total);
    i->idItemID = origem;
    return i;
}

void Preenche(TqzDebito &d) {
    d.CreateGuid();
    d.DataHora = qz::DateTime(45200.75);
    d.Cliente = 12;
    d.Func = QStringLiteral("maria");
    d.Total = M("100");
    d.Desconto = M("40");
    d.DescPerc = 40;
    d.DescPorPerc = true;
    d.Pago = M("50");
    d.Obs = QStringLiteral("acordo");
    d.NomeCliente = QStringLiteral("José Ávila");
    d.Operacao = 1;
    d.Recibo = true;
    TqzItemDebito *a = Divida(d, "30", 1001);
    a->idTipoItem = 1;
    a->idDataCompra = qz::DateTime(45100);
    a->idItemPos = 2;
    a->_Operacao = 1;
    Divida(d, "50", 1002);
    // Does not fit a signed 32-bit integer, so the round trip also proves that the origin number
    // stays unsigned.
    Divida(d, "20", 4000000000u);
    TqzPagEspecie *p = d.PagEsp().NewItem();
    p->peEspecie = 1;
    p->peValor = M("50");
    d.PagEsp().SetDebitoPago(M("50"));
    // These two come after the items because they write the value into the items already listed;
    // the stream test expects 7 and 40 in the first one.
    d.SetCaixa(7);
    d.SetID(40);
}

} // namespace

TEST(Debito, DiscountCoversTheFirstDebtsAndPaymentPaysInListOrder) {
    TqzDebito d;
    Divida(d, "30");
    Divida(d, "50");
    Divida(d, "20");
    d.Desconto = M("40");
    d.Pago = M("50");
    d.SalvaDescPago();
    // The discount of 40 covers the first debt of 30 and 10 of the second, which leaves 0, 40 and
    // 20 owed. The payment of 50 then fills the 40 and puts its last 10 on the third.
    const char *desc[] = {"30", "10", "0"};
    const char *pago[] = {"0", "40", "10"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.Itens().GetItem(i)->idDesconto, M(desc[i])) << i;
        EXPECT_EQ(d.Itens().GetItem(i)->idPago, M(pago[i])) << i;
    }

    // More paid than is owed: the last debt takes only what it owes.
    d.Desconto = M("0");
    d.Pago = M("120");
    d.SalvaDescPago();
    EXPECT_EQ(d.Itens().GetItem(2)->idPago, M("20"));
}

TEST(Debito, NewRequestAndHeaderValuesReachEveryItem) {
    TqzDebito d;
    // The state of an object never saved: -1 for its number and the all-zero GUID until CreateGuid
    // is called.
    EXPECT_EQ(d.ID(), -1);
    EXPECT_EQ(d.UID(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(d.StrItens(), QString());
    Divida(d, "10");
    Divida(d, "20");
    // The setters run after the items exist, and each must reach both of them.
    d.SetID(55);
    d.SetCancelado(true);
    d.SetCaixa(9);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(d.Itens().GetItem(i)->idTran, 55u);
        EXPECT_TRUE(d.Itens().GetItem(i)->idCancelado);
        EXPECT_EQ(d.Itens().GetItem(i)->idCaixa, 9u);
    }
    d.CreateGuid();
    EXPECT_FALSE(d.NativeGuid().isEmpty());
    EXPECT_EQ(d.UID(), d.NativeGuid().toString());
}

TEST(Debito, StreamRoundTripKeepsItemsAndSplit) {
    TqzDebito d;
    Preenche(d);
    const QByteArray bytes = Grava(d);

    TqzDebito lido;
    qz::MemoryStream s(bytes);
    EXPECT_TRUE(lido.LeStream(s));
    // Writing the copy again must give the same bytes, which covers every streamed value without
    // naming each one.
    EXPECT_EQ(Grava(lido), bytes);
    ASSERT_EQ(lido.Itens().Count(), 3);
    const TqzItemDebito &a = *lido.Itens().GetItem(0);
    EXPECT_TRUE(a.Igual(*d.Itens().GetItem(0)));
    // Needs a check of its own because Igual leaves the edit state out of its comparison.
    EXPECT_EQ(a._Operacao, 1);
    EXPECT_EQ(a.idTran, 40u);
    EXPECT_EQ(a.idCaixa, 7u);
    EXPECT_EQ(lido.Itens().GetItem(2)->idItemID, 4000000000u);
    EXPECT_EQ(lido.NativeGuid(), d.NativeGuid());
    EXPECT_EQ(lido.NomeCliente, QStringLiteral("José Ávila"));
    ASSERT_EQ(lido.PagEsp().Count(), 1);
    EXPECT_EQ(lido.PagEsp().DebitoPago(), M("50"));

    // Read again into the same object (a second event, an Assign): the debts are not listed twice.
    qz::MemoryStream s2(bytes);
    lido.LeStream(s2);
    EXPECT_EQ(lido.Itens().Count(), 3);
    TqzDebito copia;
    copia.Assign(d);
    // The second Assign must replace the debts of the first; if it appended, the count would be 6.
    copia.Assign(d);
    EXPECT_EQ(copia.Itens().Count(), 3);
    EXPECT_EQ(Grava(copia), bytes);
}

TEST(Debito, ABadGuidInTheStreamChangesNothing) {
    TqzDebito d;
    Preenche(d);
    // The stream is written by hand as names followed by values. Cliente and StrItens come before
    // the UID that is refused, so a reader that applied values as they arrived would already have
    // changed the customer and the items when it throws.
    qz::MemoryStream s;
    qz::ObjectWriter w(s);
    w.writeListBegin();
    w.writeString(QStringLiteral("Cliente"));
    w.writeInteger(99);
    w.writeString(QStringLiteral("StrItens"));
    w.writeString(QString());
    w.writeString(QStringLiteral("UID"));
    w.writeString(QString());
    w.writeListEnd();
    const QByteArray antes = Grava(d);
    // Writing left the position at the end, so it goes back to the start for the read.
    s.setPosition(0);
    EXPECT_THROW(d.LeStream(s), qz::ObjectReadError);
    EXPECT_EQ(Grava(d), antes);
    EXPECT_EQ(d.Itens().Count(), 3);
}

TEST(Debito, ItemListTextAppendsAndFindsByIdAndTransaction) {
    TqzItensDebito l;
    TqzItemDebito *a = l.NewItem();
    a->idID = 10;
    a->idTran = 300;
    TqzItemDebito *b = l.NewItem();
    b->idID = -1;
    b->idTran = 301;
    const QString texto = l.AsString();
    // The list reads its own text, so the two items are followed by two copies with the same
    // numbers. The lookups below must return the first match, at 0 or 1, and not a copy at 2 or 3.
    l.SetAsString(texto);
    ASSERT_EQ(l.Count(), 4) << "the list itself appends";
    EXPECT_EQ(l.GetItemByID(10), l.GetItem(0));
    EXPECT_EQ(l.GetItemByTran(301), l.GetItem(1));
    // The -1 is the idID of the second item, not its transaction, so this search must not find it.
    EXPECT_EQ(l.GetItemByTran(-1), nullptr);
    EXPECT_EQ(l.GetItemByID(77), nullptr);

    // Delete passes ownership to the caller. Keeping the item in fora leaves a valid for the last
    // check, where Remove finds it no longer listed and returns null.
    std::unique_ptr<TqzItemDebito> fora = l.Delete(0);
    EXPECT_EQ(fora.get(), a);
    // The returned pointer is a temporary, so b is destroyed at the end of this statement and must
    // not be used again.
    EXPECT_EQ(l.Remove(b).get(), b);
    EXPECT_EQ(l.Count(), 2);
    // Two items remain, so 1 is the last valid index.
    EXPECT_THROW(l.Delete(2), std::out_of_range);
    EXPECT_EQ(l.Remove(a), nullptr);
}

TEST(Debito, ItemsComeFromDebtRowsAndGoToITranRows) {
    using qz::db::FieldType;
    qz::db::MemTable deb(QStringLiteral("Debito"));
    deb.addField(QStringLiteral("Data"), FieldType::DateTime);
    deb.addField(QStringLiteral("Cliente"), FieldType::UInt32);
    deb.addField(QStringLiteral("Valor"), FieldType::Money);
    deb.addField(QStringLiteral("Tipo"), FieldType::UInt8);
    deb.addField(QStringLiteral("ID"), FieldType::UInt32);
    deb.open();
    deb.append();
    deb.field(QStringLiteral("Data")).setDateTime(qz::DateTime(45000.5));
    deb.field(QStringLiteral("Valor")).setCurrency(M("12.34"));
    deb.field(QStringLiteral("Tipo")).setInt(6);
    deb.field(QStringLiteral("ID")).setInt64(3000000000LL);
    deb.post();

    TqzItemDebito i;
    // Values from an earlier use: loading a debt must clear them, not only fill in what the row
    // has.
    i.idTran = 5;
    i.idPago = M("1");
    i.LoadFromDebito(deb);
    // The row's own ID becomes idItemID, the debt being paid. The item is not a stored row yet,
    // hence -1 here.
    EXPECT_EQ(i.idID, -1);
    EXPECT_EQ(i.idTran, 0u);
    EXPECT_EQ(i.idTipoItem, 6);
    EXPECT_EQ(i.idItemID, 3000000000u);
    EXPECT_EQ(i.idDataCompra, qz::DateTime(45000.5));
    EXPECT_EQ(i.idTotal, M("12.34"));
    EXPECT_EQ(i.idPago, qz::Currency());

    qz::db::MemTable tran(QStringLiteral("Tran"));
    for (const char *c : {"SaldoCC", "SaldoAntCC", "ValorCC"})
        tran.addField(QString::fromLatin1(c), FieldType::Money);
    tran.addField(QStringLiteral("ID"), FieldType::AutoInc);
    tran.addField(QStringLiteral("DataHora"), FieldType::DateTime);
    tran.open();
    tran.append();
    tran.field(QStringLiteral("SaldoCC")).setCurrency(M("-80"));
    tran.field(QStringLiteral("SaldoAntCC")).setCurrency(M("-30"));
    tran.field(QStringLiteral("ValorCC")).setCurrency(M("5"));
    tran.field(QStringLiteral("DataHora")).setDateTime(qz::DateTime(45001));
    tran.post();
    // The same item is loaded again, so its type 6 and its origin 3000000000 must give way to 1
    // and 0.
    i.LoadFromDebitoCC(tran);
    EXPECT_EQ(i.idTran, 1u);
    EXPECT_EQ(i.idTipoItem, 1);
    EXPECT_EQ(i.idItemID, 0u);
    // The change in the balance, SaldoCC less SaldoAntCC: -80 - (-30) = -50.
    EXPECT_EQ(i.idTotal, M("-50"));
    EXPECT_EQ(i.idPago, M("5"));
    EXPECT_EQ(i.idDataCompra, qz::DateTime(45001));

    qz::db::MemTable itran(QStringLiteral("ITran"));
    itran.addField(QStringLiteral("ID"), FieldType::AutoInc);
    for (const char *c : {"Tran", "Caixa", "Sessao", "ItemID"})
        itran.addField(QString::fromLatin1(c), FieldType::UInt32);
    itran.addField(QStringLiteral("DataHora"), FieldType::DateTime);
    for (const char *c : {"TipoTran", "TipoItem"})
        itran.addField(QString::fromLatin1(c), FieldType::UInt8);
    itran.addField(QStringLiteral("ItemPos"), FieldType::UInt16);
    for (const char *c : {"Total", "Desconto", "Pago"})
        itran.addField(QString::fromLatin1(c), FieldType::Money);
    itran.addField(QStringLiteral("Cancelado"), FieldType::Bool);
    itran.open();
    TqzItemDebito s;
    s.idTran = 70;
    s.idCaixa = 3;
    s.idDataHora = qz::DateTime(45002.25);
    s.idTipoItem = 1;
    s.idItemID = 900;
    s.idItemPos = 4;
    s.idTotal = M("30");
    s.idDesconto = M("2.5");
    s.idPago = M("27.5");
    s.idCancelado = true;
    itran.append();
    s.SaveToITran(itran);
    itran.post();
    itran.first();
    // The item was never given a transaction type or a session; SaveToITran fills in 8 and 0 by
    // itself.
    EXPECT_EQ(itran.field(QStringLiteral("TipoTran")).asInt(), 8);
    EXPECT_EQ(itran.field(QStringLiteral("Sessao")).asInt(), 0);
    EXPECT_EQ(itran.field(QStringLiteral("Tran")).asInt(), 70);
    EXPECT_EQ(itran.field(QStringLiteral("Pago")).asCurrency(), M("27.5"));
    EXPECT_TRUE(itran.field(QStringLiteral("Cancelado")).asBool());

    TqzItemDebito r;
    r.LoadFromITran(itran);
    EXPECT_EQ(r.idID, 1);
    // The row took its number from the AutoInc field, so s gets the same one before the two are
    // compared.
    s.idID = 1;
    EXPECT_TRUE(r.Igual(s));
    r._Operacao = 3;
    EXPECT_TRUE(r.Igual(s)) << "the edit state is not compared";
    r.idDesconto = M("2.4");
    EXPECT_FALSE(r.Igual(s));
    EXPECT_EQ(s.ValorPagar(), M("27.5"));
}
