/*
 * Takes one richly filled sale through the two ways it is kept: the binary stream and the store's
 * database rows. Monta builds the sale with its totals, taxes, discount shares and payment split,
 * and the tests send it out, read it into a fresh TqzMovEst and compare the two. The expected
 * amounts follow from Monta's figures, so changing a number there changes the checks in several
 * tests. The database test runs once for each configured backend and depends on saving the
 * transaction first, then its items.
 */
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "TestUtil.h"
#include "engine/qzSchema.h"
#include "objects/qzMovEst.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/support/TestHelpers.h"

using qz::test::M;

using qz::Currency;

namespace {

// A sale with a taxed item, a combo parent and its child, a loyalty item and a split over two kinds.
void Monta(TqzMovEst &me) {
    // The steps build on each other: items come before the gross total, which is summed from them,
    // and the total, discounts and payment are set before SalvaDescPago spreads them.
    me.CriaUID();
    me.SetUID_Ref(QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    me.SetTipo(4);
    me.SetOperacao(opTranNova);
    me.SetCliente(12);
    me.SetFunc(QStringLiteral("maria"));
    me.SetDataHora(qz::DateTime(46000.5));
    me.SetCaixa(3);
    me.SetCaixaPag(3);
    me.SetMaq(2);
    me.SetNomeCliente(QStringLiteral("João da Silva"));
    me.SetObs(QStringLiteral("entregar à tarde"));
    me.SetObsNF(true);
    me.SetFrete(M("5"));
    me.SetDescRat(M("10"));
    me.SetTranspPesoL(1.25);
    me.SetTipoVq(QStringLiteral("pix"));

    TqzItemMovEst *a = me.NewIME();
    a->imProduto = 101;
    a->imProdutoDescr = QStringLiteral("Camisa");
    a->imQuant = 2;
    a->imUnitario = M("50");
    a->imTotalSemDesc = M("100");
    a->imDescItem = M("4");
    a->imCategoria = QStringLiteral("Roupas");
    a->imTax_id = 7;
    // One tax is added on top of the price and the other is already included in it, so both
    // calculations are covered by the same item.
    TqzTaxItem *t = a->imTaxItens.NewItem();
    t->tiTax_id = 7;
    t->tiTax_nome = QStringLiteral("VAT");
    t->tiTax_perc = 10;
    TqzTaxItem *t2 = a->imTaxItens.NewItem();
    t2->tiTax_id = 8;
    t2->tiTax_nome = QStringLiteral("Incluído");
    t2->tiTax_perc = 5;
    t2->tiTax_incluido = true;

    // A redemption carries points and no money, which is why its amounts are left unset.
    TqzItemMovEst *fid = me.NewIME();
    fid->imProduto = 300;
    fid->imQuant = 1;
    fid->imFidPontos = 150;
    fid->imFidResgate = true;

    TqzItemMovEst *kit = me.NewIME();
    kit->imProduto = 200;
    kit->imQuant = 1;
    kit->imTotalSemDesc = M("30");
    kit->imComboPai = true;
    // The child carries the same 30 as its parent but takes no part of its own in spreading the
    // discount; imUID_ComboPai ties the two together.
    TqzItemMovEst *filho = me.NewIME();
    filho->imProduto = 201;
    filho->imQuant = 1;
    filho->imTotalSemDesc = M("30");
    filho->imComboFilho = true;
    filho->imUID_ComboPai = kit->imUID;

    me.SetTotalBruto(me.Itens().calcTotalBruto());
    // Has to agree with the imDescItem of 4 on the first item, as the header keeps its own sum of
    // the item discounts.
    me.SetDescItens(M("4"));
    me.SetPago(M("100"));
    // The two parts, 70 and 30, add up to the 100 paid.
    TqzPagEspecie *l1 = me.PagEsp().NewItem();
    l1->peEspecie = 1;
    l1->peValor = M("70");
    l1->peTroco = M("3.5");
    TqzPagEspecie *l2 = me.PagEsp().NewItem();
    l2->peEspecie = 4;
    l2->peValor = M("30");
    l2->peDoc = QStringLiteral("NSU 123");
    l2->peTEF = true;
    me.PagEsp().SetCreditoUsado(M("20"));
    // The discount of 10 is spread over the amounts after item discounts, 96 and 30: 10 × 96 / 126
    // = 7.619, cut to 7.61, and the kit takes the remaining 2.39. RateioItensCombo follows once
    // the kit has its share.
    me.SalvaDescPago();
    me.RateioItensCombo();
}

// A differing count ends the helper before the loop could index past the shorter list. Tax lines
// are compared by number alone, and imFidResgate is left out because reading a stream may change
// it.
void ComparaItens(const TqzItensMovEst &a, const TqzItensMovEst &b) {
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        const TqzItemMovEst *x = a.GetItem(i);
        const TqzItemMovEst *y = b.GetItem(i);
        EXPECT_EQ(x->imUID, y->imUID) << i;
        EXPECT_EQ(x->imProduto, y->imProduto) << i;
        EXPECT_EQ(x->imTotalSemDesc, y->imTotalSemDesc) << i;
        EXPECT_EQ(x->imDescRat, y->imDescRat) << i;
        EXPECT_EQ(x->imDescItem, y->imDescItem) << i;
        EXPECT_EQ(x->imPago, y->imPago) << i;
        EXPECT_EQ(x->imTax_incluir, y->imTax_incluir) << i;
        EXPECT_EQ(x->imTax_incluido, y->imTax_incluido) << i;
        EXPECT_EQ(x->imItem, y->imItem) << i;
        EXPECT_EQ(x->imComboFilho, y->imComboFilho) << i;
        EXPECT_EQ(x->imUID_ComboPai, y->imUID_ComboPai) << i;
        EXPECT_EQ(x->imTaxItens.Count(), y->imTaxItens.Count()) << i;
        EXPECT_DOUBLE_EQ(x->imFidPontos, y->imFidPontos) << i;
    }
}

} // namespace

TEST(MovEstStream, TransactionWithItemsTaxesAndSplitRoundTrips) {
    TqzMovEst me;
    Monta(me);
    // 10 % on top of 100 - 4 - its share 7.61 of the discount.
    ASSERT_EQ(me.Itens().GetItem(0)->imTax_incluir, M("8.84"));
    // The included tax is taken out of the same 88.39: 88.39 - 88.39 / 1.05 = 4.209, kept as 4.21.
    ASSERT_EQ(me.Itens().GetItem(0)->imTax_incluido, M("4.21"));
    const QByteArray bytes = Grava(me);

    TqzMovEst lido;
    qz::MemoryStream s(bytes);
    ASSERT_TRUE(lido.LeStream(s));
    // The copy has no database ID; what identifies it across the stream is its UID.
    EXPECT_EQ(lido.ID(), -1);
    EXPECT_EQ(lido.UID(), me.UID());
    EXPECT_EQ(lido.UID_Ref(), me.UID_Ref());
    EXPECT_EQ(lido.UpdID(), QString());
    EXPECT_EQ(lido.Tipo(), 4);
    EXPECT_EQ(lido.NomeCliente(), QStringLiteral("João da Silva"));
    EXPECT_TRUE(lido.ObsNF());
    EXPECT_EQ(lido.DataHora(), qz::DateTime(46000.5));
    EXPECT_EQ(lido.TipoVq(), QStringLiteral("pix"));
    EXPECT_DOUBLE_EQ(lido.TranspPesoL(), 1.25);
    EXPECT_EQ(lido.DescTot(), me.DescTot());
    EXPECT_EQ(lido.tax_incluir(), me.tax_incluir());
    EXPECT_EQ(lido.TotalFinal(), me.TotalFinal());
    EXPECT_EQ(lido.ValorTroco(), me.ValorTroco());
    EXPECT_EQ(lido.CaixaPag(), 3);
    ComparaItens(me.Itens(), lido.Itens());
    // The items must point to the object that read them, not to the sender's.
    EXPECT_EQ(lido.Itens().GetItem(0)->MovEst(), &lido);
    EXPECT_TRUE(lido.PagEsp().Igual(me.PagEsp()));
    EXPECT_EQ(lido.PagEsp().ids_pagto(), QStringLiteral("c,1,4"));
    EXPECT_EQ(lido.PagEsp().GetItem(1)->peDoc, QStringLiteral("NSU 123"));

    EXPECT_FALSE(lido.Itens().GetItem(1)->imFidResgate) << "the header's redemption flag reaches every item";
    EXPECT_DOUBLE_EQ(lido.Itens().GetItem(1)->imFidPontos, 150);

    // Streamed again from the copy: the same bytes once the sender's items agree with its header.
    me.SetFidResgate(me.FidResgate());
    EXPECT_EQ(Grava(lido), Grava(me));
}

TEST(MovEstStream, DerivedPropertiesAreWrittenAndNeverTakenBack) {
    TqzMovEst me;
    Monta(me);
    // The target is full and has a snapshot, so anything the read fails to replace would show up
    // in the checks below.
    me.AtualizaCache();
    TqzMovEst vazio;
    vazio.SetDescRat(M("1"));
    vazio.SetPagPend(true);
    // The 9 never shows while payment is pending; CaixaPag gives 0, and that is the value that
    // gets streamed.
    vazio.SetCaixaPag(9);
    qz::MemoryStream s(Grava(vazio));
    ASSERT_TRUE(me.LeStream(s));
    // Before the read this was 14, from 10 and 4. Both parts are replaced, by 1 and 0.
    EXPECT_EQ(me.DescTot(), M("1")) << "follows DescRat and DescItens, not the streamed value";
    EXPECT_EQ(me.Itens().Count(), 0) << "StrItens replaces the items";
    EXPECT_EQ(me.PagEsp().Count(), 0);
    EXPECT_EQ(me.CaixaPag(), 0) << "pending";
    // Lifting the pending state uncovers the stored value, which proves that the 9 did not travel.
    me.SetPagPend(false);
    EXPECT_EQ(me.CaixaPag(), 0) << "the streamed value was 0 while pending";
}

class MovEstLinhas : public qz::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it must
        // be checked here before `db` is used.
        if (IsSkipped() || HasFailure()) return;
        upgradeStoreDatabase(*db);
    }
};

TEST_P(MovEstLinhas, TransactionItemsAndTaxLinesRoundTripThroughTheStoreRows) {
    TqzMovEst me;
    Monta(me);

    qz::db::Table tran(*db, QStringLiteral("Tran"), QStringLiteral("IID"));
    qz::db::Table movest(*db, QStringLiteral("MovEst"), QStringLiteral("IID"));
    qz::db::Table itran(*db, QStringLiteral("ITran"), QStringLiteral("IID"));
    qz::db::Table mtax(*db, QStringLiteral("movest_tax"), QStringLiteral("I_movest_tax_id"));
    qz::db::Table::openAll({&tran, &movest, &itran, &mtax});

    // The transaction row gets its ID from the table; the items follow it.
    tran.append();
    me.SalvaDataset(tran);
    // Cleared after SalvaDataset has filled the row, so that the table assigns the number when the
    // row is posted.
    tran.field(QStringLiteral("ID")).setNull();
    tran.post();
    // The items must wait for this ID, because their rows store it in the Tran column.
    me.SetID(tran.field(QStringLiteral("ID")).asInt());
    ASSERT_GT(me.ID(), 0);
    for (int i = 0; i < me.Itens().Count(); ++i) {
        TqzItemMovEst *it = me.Itens().GetItem(i);
        movest.append();
        it->SaveToDataset(movest);
        movest.post();
        // Read after the post, when the table has assigned it, and before the ITran row is
        // written, since that row refers to the item through ItemID.
        it->imID = movest.field(QStringLiteral("ID")).asInt();
        it->imTaxItens.SaveToDataset(mtax);
        itran.append();
        it->SaveToITranDataset(itran);
        itran.post();
    }

    {
        qz::db::Query q(
            *db,
            QStringLiteral("SELECT Total, Desconto, Pago, tax_incluir, Cliente FROM Tran WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), me.ID());
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.field(QStringLiteral("Total")).asCurrency(), me.TotalBruto());
        // The header stores both discounts together: 10 spread plus 4 on the item.
        EXPECT_EQ(q.field(QStringLiteral("Desconto")).asCurrency(), M("14"));
        EXPECT_EQ(q.field(QStringLiteral("Pago")).asCurrency(), M("100"));
        EXPECT_EQ(q.field(QStringLiteral("tax_incluir")).asCurrency(), me.tax_incluir());
        EXPECT_EQ(q.field(QStringLiteral("Cliente")).asInt(), 12);
    }
    {
        // Items store their whole discount; a redemption stores no money.
        qz::db::Query q(*db,
                        QStringLiteral("SELECT Desconto, DescRat, DescItem, Total, FidPontos, UID_ComboPai, "
                                       "Entrada, Tran FROM MovEst ORDER BY ID"));
        q.open();
        ASSERT_EQ(q.recordCount(), 4);
        // The item's own 4 plus its share of 7.61.
        EXPECT_EQ(q.field(QStringLiteral("Desconto")).asCurrency(), M("11.61"));
        EXPECT_EQ(q.field(QStringLiteral("DescRat")).asCurrency(), M("7.61"));
        EXPECT_EQ(q.field(QStringLiteral("Tran")).asInt(), me.ID());
        // Values that do not apply are stored as null rather than as zero or an empty identifier.
        EXPECT_TRUE(q.field(QStringLiteral("FidPontos")).isNull());
        EXPECT_TRUE(q.field(QStringLiteral("UID_ComboPai")).isNull());
        EXPECT_FALSE(q.field(QStringLiteral("Entrada")).asBool());
        // The rows come in the order they were saved, so this is the loyalty item; the kit and its
        // child follow.
        q.next();
        EXPECT_TRUE(q.field(QStringLiteral("Total")).isNull());
        EXPECT_TRUE(q.field(QStringLiteral("Desconto")).isNull());
        EXPECT_DOUBLE_EQ(q.field(QStringLiteral("FidPontos")).asDouble(), 150);
        q.next();
        EXPECT_EQ(q.field(QStringLiteral("Desconto")).asCurrency(), M("2.39"))
            << "the last item kept takes the rest";
        q.next();
        EXPECT_EQ(q.field(QStringLiteral("UID_ComboPai")).asGuid(), me.Itens().GetItem(2)->imUID);
        EXPECT_EQ(q.field(QStringLiteral("DescRat")).asCurrency(), M("2.39")) << "its parent's share";
    }
    {
        qz::db::Query q(*db, QStringLiteral("SELECT TipoItem, ItemID, ItemPos, Desconto, FidFator, CaixaPag, "
                                            "DataHora FROM ITran ORDER BY ID"));
        q.open();
        ASSERT_EQ(q.recordCount(), 4);
        EXPECT_EQ(q.field(QStringLiteral("TipoItem")).asInt(), 1);
        EXPECT_EQ(q.field(QStringLiteral("ItemID")).asInt(), me.Itens().GetItem(0)->imID);
        EXPECT_EQ(q.field(QStringLiteral("ItemPos")).asInt(), 1);
        EXPECT_EQ(q.field(QStringLiteral("Desconto")).asCurrency(), M("11.61"));
        EXPECT_TRUE(q.field(QStringLiteral("FidFator")).isNull());
        EXPECT_EQ(q.field(QStringLiteral("CaixaPag")).asInt(), 3);
        EXPECT_TRUE(q.field(QStringLiteral("DataHora")).isNull())
            << "the items carry no date of their own here";
        q.next();
        // The redemption is marked by the factor -1, where the ordinary item above has null.
        EXPECT_EQ(q.field(QStringLiteral("FidFator")).asInt(), -1);
        EXPECT_TRUE(q.field(QStringLiteral("Desconto")).isNull());
    }

    // Read back into new objects.
    TqzMovEst lido;
    // Puts the table on the saved row, which LeDataset then reads from the current position.
    ASSERT_TRUE(tran.findKey({me.ID()}));
    lido.LeDataset(tran);
    EXPECT_EQ(lido.ID(), me.ID());
    EXPECT_EQ(lido.UID(), me.UID());
    EXPECT_EQ(lido.UID_Ref(), me.UID_Ref());
    EXPECT_EQ(lido.TotalBruto(), me.TotalBruto());
    EXPECT_EQ(lido.DescTot(), M("14"));
    EXPECT_EQ(lido.NomeCliente(), me.NomeCliente());
    EXPECT_EQ(lido.DataHora(), me.DataHora());
    EXPECT_EQ(lido.Extra(), me.Extra());
    EXPECT_EQ(lido.TipoVq(), me.TipoVq());
    movest.setIndex(QStringLiteral("ITranItem"));
    // The same ID at both ends limits the loop to the items of this one transaction.
    movest.setRange({me.ID()}, {me.ID()});
    for (movest.first(); !movest.eof(); movest.next())
        lido.Itens().NewItem()->LoadFromDataset(movest, mtax);
    ASSERT_EQ(lido.Itens().Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const TqzItemMovEst *x = me.Itens().GetItem(i);
        const TqzItemMovEst *y = lido.Itens().GetItem(i);
        EXPECT_EQ(y->imID, x->imID);
        EXPECT_EQ(y->imUID, x->imUID);
        EXPECT_EQ(y->imTran, std::uint32_t(me.ID()));
        EXPECT_EQ(y->imItem, x->imItem);
        EXPECT_EQ(y->imTax_incluir, x->imTax_incluir);
        EXPECT_EQ(y->imTax_id, x->imTax_id);
        EXPECT_EQ(y->imCategoria, x->imCategoria);
        // Only the child may come back with a parent; the other items must have an empty
        // identifier.
        EXPECT_EQ(y->imUID_ComboPai, x->imComboFilho ? x->imUID_ComboPai : qz::Guid());
        EXPECT_EQ(y->imTaxItens.Count(), x->imTaxItens.Count());
        // Items just loaded must not look as if they had a change waiting to be saved.
        EXPECT_EQ(y->_Operacao, opItemNenhuma);
        // The redemption's money columns are null in the store, so its amounts are not compared
        // with the original here.
        if (!x->imFidResgate) {
            EXPECT_EQ(y->imTotalSemDesc, x->imTotalSemDesc);
            EXPECT_EQ(y->imDescRat, x->imDescRat);
            EXPECT_EQ(y->imPago, x->imPago);
        }
    }
    const TqzItemMovEst *a = lido.Itens().GetItem(0);
    ASSERT_EQ(a->imTaxItens.Count(), 2);
    EXPECT_EQ(a->imTaxItens.GetItem(1)->tiTax_nome, QStringLiteral("Incluído"));
    EXPECT_TRUE(a->imTaxItens.GetItem(1)->tiTax_incluido);
    // Valor is worked out from the item's amounts, so equality shows that the item came back with
    // the same taxable base.
    EXPECT_EQ(a->imTaxItens.GetItem(0)->Valor(), me.Itens().GetItem(0)->imTaxItens.GetItem(0)->Valor());
    EXPECT_EQ(lido.Itens().GetItem(1)->imTotalSemDesc, Currency()) << "the redemption stored no money";
}

// Runs the parameterised test against the database backends; without it there would be no instance
// of the test to run.
QZ_DB_BACKENDS(MovEstLinhas);
