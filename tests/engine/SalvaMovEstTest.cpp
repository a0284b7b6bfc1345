// Posting a transaction: a split-paid sale with its rows and balances, a second sale on the same session, a
// sale partly on credit, a pending order later paid, the refusals that leave the database as it was, a
// repeated send of a stored sale, and a failure half-way that rolls everything back.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PostagemTeste.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "shell/core/qzDebugLog.h"

using namespace qz;
using qz::test::Campos;
using qz::test::LojaTeste;

class SalvaMovEstDM : public qz::test::PostagemTeste {};

TEST_P(SalvaMovEstDM, ASplitPaidSaleStoresItsRowsAndBalances) {
    TqzMovEst me;
    const std::int64_t s1 = w1(me);
    ASSERT_GT(s1, 0);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_FALSE(me.UpdID().isEmpty());
    EXPECT_EQ(tranCol(s1, "UpdID").toLower(), me.UpdID().toLower());

    EXPECT_EQ(tranCol(s1, "Caixa"), QString::number(caixa));
    EXPECT_EQ(tranCol(s1, "CaixaPag"), QString::number(caixa));
    EXPECT_EQ(tranCol(s1, "Tipo"), QStringLiteral("4"));
    EXPECT_EQ(tranDin(s1, "Total"), din("40"));
    EXPECT_EQ(tranDin(s1, "Desconto"), din("4"));
    EXPECT_EQ(tranDin(s1, "DescRat"), din("4"));
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT DescPerc FROM Tran WHERE ID = :id"), {{"id", Variant(s1)}}),
                     10);
    EXPECT_EQ(tranDin(s1, "Pago"), din("40"));
    EXPECT_EQ(tranDin(s1, "Comissao"), din("1.95"));
    EXPECT_EQ(tranCol(s1, "PagEsp"), QStringLiteral("65535"));
    EXPECT_EQ(tranCol(s1, "ids_pagto"), QStringLiteral("1,3"));
    EXPECT_EQ(tranCol(s1, "Vendedor"), QStringLiteral("maria"));
    EXPECT_EQ(tranCol(s1, "NomeCliente"), QStringLiteral("Ana"));
    EXPECT_EQ(tranCol(s1, "StatusNFE"), QStringLiteral("0"));
    EXPECT_EQ(pagEspValor(s1),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 1.60000000000000E+0001}\r\n"
                             "3={saldoant: 0.00000000000000E+0000},{valor: 2.00000000000000E+0001}\r\n"));

    TqzItemMovEst &i1 = *me.Itens().GetItem(0);
    TqzItemMovEst &i2 = *me.Itens().GetItem(1);
    EXPECT_DOUBLE_EQ(i1.imEstoqueAnt, 20);
    EXPECT_DOUBLE_EQ(i2.imEstoqueAnt, 5);
    ASSERT_GT(i1.imID, 0);
    ASSERT_GT(i1.imITran, 0);
    EXPECT_DOUBLE_EQ(movEst(i1.imID, "EstoqueAnt"), 20);
    EXPECT_DOUBLE_EQ(movEst(i1.imID, "ITran"), i1.imITran);
    EXPECT_EQ(movDin(i1.imID, "Pago"), din("9"));
    EXPECT_EQ(movDin(i1.imID, "DescRat"), din("1"));
    EXPECT_EQ(movDin(i1.imID, "Comissao"), din("0.45"));
    EXPECT_EQ(movDin(i2.imID, "Pago"), din("27"));
    EXPECT_EQ(movDin(i2.imID, "Comissao"), din("1.5"));
    EXPECT_EQ(movDin(i2.imID, "CustoU"), din("6"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Caixa FROM MovEst WHERE ID = :id"), {{"id", Variant(i1.imID)}}),
              QString::number(caixa));

    EXPECT_EQ(
        valor(QStringLiteral("SELECT FidPontos FROM ITran WHERE ID = :id"), {{"id", Variant(i1.imITran)}})
            .toDouble(),
        0);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT FidPontos FROM ITran WHERE ID = :id"), {{"id", Variant(i2.imITran)}})
            .toDouble(),
        2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITran WHERE Tran = :t AND TipoItem = 1"),
                    {{"t", Variant(s1)}}),
              QStringLiteral("2"));

    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Tran = :t"), {{"t", Variant(s1)}}),
              QStringLiteral("2"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorReceber FROM Recebiveis WHERE Tran = :u AND EspecieID = 3"),
                    {{"u", Variant(uidTran(s1).toString())}}),
              din("19.5"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorReceber FROM Recebiveis WHERE Tran = :u AND EspecieID = 1"),
                    {{"u", Variant(uidTran(s1).toString())}}),
              din("16"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));

    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    EXPECT_DOUBLE_EQ(estoque(p10, "EstoquePend"), 0);
    EXPECT_DOUBLE_EQ(estoque(p11), 3);
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 5);
    EXPECT_DOUBLE_EQ(cli("FidTotal", ana), 5);
    EXPECT_EQ(cliDin("Debito", ana), Currency());

    // W2: a second sale carries the cash kind's balance and chains P10's stock on.
    TqzMovEst s2;
    venda(s2, "5", "5");
    item(s2, p10, 2, "2.5");
    linhaPag(s2.PagEsp(), 3, 1, din("5"));
    ASSERT_EQ(dm->SalvaMovEst(s2, false), 0);
    EXPECT_EQ(pagEspValor(s2.ID()),
              QStringLiteral("3={saldoant: 2.00000000000000E+0001},{valor: 5.00000000000000E+0000}\r\n"
                             "1={saldoant: 6.60000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n"));
    EXPECT_DOUBLE_EQ(s2.Itens().GetItem(0)->imEstoqueAnt, 16);
    EXPECT_DOUBLE_EQ(estoque(p10), 14);
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorReceber FROM Recebiveis WHERE Tran = :u"),
                    {{"u", Variant(s2.UID())}}),
              din("4.875"));
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 5);
}

TEST_P(SalvaMovEstDM, ASalePartlyOnCreditLeavesTheItemsOpenAmountsAsDebts) {
    TqzMovEst me;
    venda(me, "110", "40");
    TqzItemMovEst &m4 = item(me, p12, 1, "100");
    TqzItemMovEst &m5 = item(me, p10, 4, "2.5");
    linhaPag(me.PagEsp(), 1, 0, din("40"));
    me.PagEsp().SetDebito(din("70"));
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);

    const auto debito = [&](std::int64_t id) {
        return moeda(QStringLiteral("SELECT Valor FROM Debito WHERE Tipo = 1 AND ID = :id AND Cliente = :c"),
                     {{"id", Variant(id)}, {"c", Variant(ana)}});
    };
    EXPECT_EQ(debito(m4.imID), din("60"));
    EXPECT_EQ(debito(m5.imID), din("10"));
    EXPECT_EQ(cliDin("Debito", ana), din("70"));
    EXPECT_EQ(tranCol(me.ID(), "ids_pagto"), QStringLiteral("d,1"));
    EXPECT_EQ(tranDin(me.ID(), "Comissao"), din("0.5"));
    EXPECT_EQ(pagEspValor(me.ID()),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 4.00000000000000E+0001}\r\n"));
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 7);
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT EstoqueAtual FROM Produto WHERE ID = :id"), {{"id", Variant(p12)}}),
        QStringLiteral("<null>"));
}

TEST_P(SalvaMovEstDM, APendingOrderHasNoSessionNorDateUntilItIsPaid) {
    dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :f"), {{"f", Variant(false)}});
    TqzMovEst me;
    venda(me, "10", "0");
    me.SetPagPend(true);
    TqzItemMovEst &im = item(me, p10, 4, "2.5");
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0) << "a pending order needs no open cash session";
    EXPECT_EQ(tranCol(me.ID(), "Caixa"), QStringLiteral("0"));
    EXPECT_EQ(tranCol(me.ID(), "CaixaPag"), QStringLiteral("0"));
    EXPECT_EQ(tranCol(me.ID(), "DataHora"), QStringLiteral("<null>"));
    EXPECT_EQ(tranCol(me.ID(), "PagEspValor"), QStringLiteral("<null>"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DataHora FROM MovEst WHERE ID = :id"), {{"id", Variant(im.imID)}}),
              QStringLiteral("<null>"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    EXPECT_DOUBLE_EQ(estoque(p10, "EstoquePend"), 4);

    dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :t"), {{"t", Variant(true)}});
    me.SetOperacao(2);
    me.SetPagPend(false);
    me.SetPago(din("10"));
    im._Operacao = opItemAlterado;
    linhaPag(me.PagEsp(), 1, 0, din("10"));
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    EXPECT_EQ(tranCol(me.ID(), "Caixa"), QString::number(caixa));
    EXPECT_EQ(tranCol(me.ID(), "CaixaPag"), QString::number(caixa));
    EXPECT_NE(tranCol(me.ID(), "DataHora"), QStringLiteral("<null>"));
    EXPECT_DOUBLE_EQ(movEst(im.imID, "EstoqueAnt"), 20);
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    EXPECT_DOUBLE_EQ(estoque(p10, "EstoquePend"), 0);
    EXPECT_EQ(pagEspValor(me.ID()),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 1.00000000000000E+0001}\r\n"));
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 4);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 4")), QStringLiteral("1"));
}

TEST_P(SalvaMovEstDM, ASaleBeyondTheStockIsRefusedWithNothingWrittenUnlessTheItemAllowsIt) {
    ConfigGlobal().NaoVenderAlemEstoque = true;
    const QString antes = dump();
    TqzMovEst me;
    venda(me, "90", "90");
    item(me, p11, 6, "15");
    linhaPag(me.PagEsp(), 1, 0, din("90"));
    EXPECT_EQ(dm->SalvaMovEst(me, false), 52);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dump(), antes);

    TqzMovEst ok;
    venda(ok, "90", "90");
    item(ok, p11, 6, "15").imPermSemEstoque = true;
    linhaPag(ok.PagEsp(), 1, 0, din("90"));
    ASSERT_EQ(dm->SalvaMovEst(ok, false), 0);
    EXPECT_DOUBLE_EQ(estoque(p11), -1);
}

TEST_P(SalvaMovEstDM, RefusalsLeaveTheDatabaseAsItWas) {
    TqzMovEst s1;
    w1(s1);
    const QString updID = s1.UpdID();

    struct Caso {
        const char *nome;
        std::function<void(TqzMovEst &)> prepara;
        int esperado;
    };
    const std::vector<Caso> casos = {
        {"no open cash session",
         [&](TqzMovEst &me) {
             dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :f"), {{"f", Variant(false)}});
             venda(me, "5", "5");
             item(me, p10, 2, "2.5");
             linhaPag(me.PagEsp(), 1, 0, din("5"));
         },
         26},
        {"outdated UpdID",
         [&](TqzMovEst &me) {
             venda(me, "5", "5");
             me.SetOperacao(2);
             me.SetID(s1.ID());
             me.SetUpdID(Guid::create().toString());
         },
         69},
        {"absent transaction",
         [&](TqzMovEst &me) {
             venda(me, "5", "5");
             me.SetOperacao(2);
             me.SetID(99999);
         },
         3},
        {"a later return refers to the sale",
         [&](TqzMovEst &me) {
             tran(18, hora(12), {{"UID_ref", s1.UID()}});
             venda(me, "5", "5");
             me.SetOperacao(2);
             me.SetID(s1.ID());
             me.SetUpdID(updID);
         },
         39},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TqzMovEst me;
        c.prepara(me);
        const QString antes = dump();
        EXPECT_EQ(dm->SalvaMovEst(me, false), c.esperado);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(dump(), antes);
        dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Aberto = :t"), {{"t", Variant(true)}});
    }
}

TEST_P(SalvaMovEstDM, ASaleSentTwiceIsStoredOnce) {
    TqzMovEst me;
    w1(me);
    const QString antes = dump();
    TqzMovEst de_novo;
    venda(de_novo, "40", "40");
    de_novo.SetUID(me.UID());
    item(de_novo, p10, 4, "2.5");
    linhaPag(de_novo.PagEsp(), 1, 0, din("40"));
    EXPECT_EQ(dm->SalvaMovEst(de_novo, false), 0);
    EXPECT_EQ(dump(), antes);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 4")), QStringLiteral("1"));
}

TEST_P(SalvaMovEstDM, AFailureHalfWayRollsEverythingBack) {
    TqzMovEst me;
    w1(me);
    const QString antes = dump();
    // A change whose item points at a line that is not there fails after the header and payments are written.
    me.SetOperacao(2);
    me.Itens().GetItem(0)->_Operacao = opItemAlterado;
    me.Itens().GetItem(0)->imITran = 999999;
    EXPECT_THROW(dm->SalvaMovEst(me, false), EVeltrin);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dump(), antes);

    // The module stays usable.
    TqzMovEst s2;
    venda(s2, "5", "5");
    item(s2, p10, 2, "2.5");
    linhaPag(s2.PagEsp(), 3, 1, din("5"));
    EXPECT_EQ(dm->SalvaMovEst(s2, false), 0);
    EXPECT_DOUBLE_EQ(estoque(p10), 14);
}

TEST_P(SalvaMovEstDM, AChangeThatRemovesAnItemGivesItsStockAndPointsBack) {
    TqzMovEst me;
    w1(me);
    TqzItemMovEst &m2 = *me.Itens().GetItem(1);
    const std::int64_t m2ID = m2.imID;
    const std::int64_t it2 = m2.imITran;
    me.SetOperacao(2);
    me.Itens().GetItem(0)->_Operacao = opItemNenhuma;
    m2._Operacao = opItemRemovido;
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    EXPECT_DOUBLE_EQ(estoque(p11), 5);
    EXPECT_DOUBLE_EQ(estoque(p10), 16);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovEst WHERE ID = :id"), {{"id", Variant(m2ID)}}),
              QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITran WHERE ID = :id"), {{"id", Variant(it2)}}),
              QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 3);
}

TEST_P(SalvaMovEstDM, AFreightDebtIsKeptFromOneCentAndDroppedBelowIt) {
    TqzMovEst me;
    venda(me, "0", "0");
    me.SetFrete(din("0.01"));
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    const auto frete = [&] {
        return valor(QStringLiteral("SELECT Valor FROM Debito WHERE Tipo = 6 AND ID = :id AND Cliente = :c"),
                     {{"id", Variant(std::int64_t(me.ID()))}, {"c", Variant(ana)}});
    };
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM Debito WHERE Tipo = 6 AND ID = :id"),
                    {{"id", Variant(std::int64_t(me.ID()))}}),
              din("0.01"));

    me.SetOperacao(2);
    me.SetFrete(din("0.005"));
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    EXPECT_EQ(frete(), QStringLiteral("<none>"));

    TqzMovEst meio;
    venda(meio, "0", "0");
    meio.SetFrete(din("0.005"));
    ASSERT_EQ(dm->SalvaMovEst(meio, false), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
}

TEST_P(SalvaMovEstDM, ASaleGetsItsFiscalStatusWhenEmissionIsOnAndItIsNoLongerPending) {
    insere(dm->tNFConfig,
           {{"EmitirNFCe", true}, {"EmitirNFE", false}, {"Tipo", 2}, {"tpAmb", 2}, {"tpAmbNFE", 1}});
    TqzMovEst pend;
    venda(pend, "5", "0");
    pend.SetPagPend(true);
    item(pend, p10, 2, "2.5");
    ASSERT_EQ(dm->SalvaMovEst(pend, false), 0);
    EXPECT_EQ(tranCol(pend.ID(), "StatusNFE"), QStringLiteral("0"));

    pend.SetOperacao(2);
    pend.SetPagPend(false);
    pend.SetPago(din("5"));
    pend.Itens().GetItem(0)->_Operacao = opItemAlterado;
    linhaPag(pend.PagEsp(), 1, 0, din("5"));
    ASSERT_EQ(dm->SalvaMovEst(pend, false), 0);
    EXPECT_EQ(tranCol(pend.ID(), "StatusNFE"), QStringLiteral("1"));
    EXPECT_EQ(tranCol(pend.ID(), "TipoNFE"), QStringLiteral("2"));
    EXPECT_EQ(tranCol(pend.ID(), "AmbNFe"), QStringLiteral("2"));
}

TEST_P(SalvaMovEstDM, AReturnThatWouldTakeTheCustomerBelowZeroPointsIsRefused) {
    const QString antes = dump();
    TqzMovEst dev;
    dev.SetOperacao(1);
    dev.SetTipo(18);
    dev.SetOpDevValor(1);
    dev.SetCliente(std::int32_t(ana));
    dev.SetFunc(QStringLiteral("maria"));
    dev.SetTotalBruto(din("50"));
    dev.SetPago(din("50"));
    item(dev, p12, 1, "50");
    EXPECT_EQ(dm->SalvaMovEst(dev, false), 56);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dump(), antes);
}

TEST_P(SalvaMovEstDM, ATransferOutLeavesItsFileInTheReceiversFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    struct Casa {
        explicit Casa(const QString &p) { SetDebugLogHome(p); }
        ~Casa() { SetDebugLogHome(QString()); }
    } casa(home.path());
    const std::int64_t loja = insere(dm->tCli, {{"Nome", "São José/../x"}, {"Cpf", "12345678000199"}});
    TqzMovEst tr;
    tr.SetOperacao(1);
    tr.SetTipo(20);
    tr.SetCliente(std::int32_t(loja));
    tr.SetFunc(QStringLiteral("maria"));
    item(tr, p10, 3, "1");
    const QString antes = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmm"));
    ASSERT_EQ(dm->SalvaMovEst(tr, false), 0);
    const QString depois = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmm"));

    const QDir pasta(home.filePath(QStringLiteral("transf/Sao Josex")));
    const QStringList arquivos = pasta.entryList(QDir::Files);
    ASSERT_EQ(arquivos.size(), 1) << "the name is confined to one folder under transf";
    const QString prefixo = QStringLiteral("transfLojas_%1_").arg(tr.ID());
    EXPECT_TRUE(arquivos[0] == prefixo + antes + QStringLiteral(".json") ||
                arquivos[0] == prefixo + depois + QStringLiteral(".json"))
        << arquivos[0].toStdString();
    QFile f(pasta.filePath(arquivos[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray texto = f.readAll();
    EXPECT_EQ(texto.count('\n'), 1);
    EXPECT_TRUE(texto.contains("12345678000199"));
    EXPECT_DOUBLE_EQ(estoque(p10), 17);
}

QZ_DB_BACKENDS(SalvaMovEstDM);
