// Stock counts against the real store server: the dates refused, the items taken from the stock and cost
// on the count's date, the conclusion, and the application as typed adjustment requests that keep what was
// moved after the count.
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "objects/qzPagEspecie.h"
#include "platform/core/Decimal.h"
#include "platform/core/ScopedHook.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/Inventario.h"
#include "products/frmIncInventario.h"
#include "products/frmInventario.h"
#include "products/frmInventarioAviso.h"
#include "products/frmInventarioItens.h"
#include "shell/Dados.h"
#include "shell/SaveDialog.h"

namespace qz::test {
namespace {

// Stock changes go in through SalvaMovEst, with the store server deriving the stock from them, and
// results are read back with SQL, so the tests compare what is really stored. The helpers here
// leave EstoqueAtual alone; a test that needs a past movement rewrites DataHora in MovEst itself.
class InventarioLoja : public LojaAberta {
protected:
    // A stock adjustment posted by the store server at the given moment.
    void ajuste(std::int64_t produto, std::int32_t tipo, double quant) {
        TqzMovEst me;
        me.SetTipo(tipo);
        // Till 0 instead of Estado.CaixaAberto: tests can adjust stock without calling abreCaixa
        // first, which a sale through vende needs.
        me.SetCaixa(0);
        me.SetDataHora(DateTime::now());
        me.SetFunc(QStringLiteral("admin"));
        me.SetOperacao(opTranNova);
        TqzItemMovEst *it = me.NewIME();
        it->imProduto = std::uint32_t(produto);
        it->imQuant = quant;
        it->imItem = 1;
        // The item repeats the type of its transaction. The quantity is passed as a positive
        // figure for exits as well, so this type is what tells an exit of 2 from an entry of 2.
        it->imTipoTran = std::uint8_t(tipo);
        it->_Operacao = opItemNovo;
        dados->CM().SalvaMovEst(me);
    }
    // A cash sale of the quantity at 2,37 a unit, posted by the store server now.
    void vende(std::int64_t produto, double quant) {
        // One total serves as gross amount, amount paid, item total and payment line, so the sale
        // balances with no change or discount. For 2.25 units it is 2.37 × 2.25 = 5.3325.
        const Currency total = Currency::fromString(QStringLiteral("2.37")).times(Decimal::fromDouble(quant));
        TqzMovEst me;
        me.CriaUID();
        me.SetTipo(ttVenda);
        // The sale belongs to the till that is open now, so a test calls abreCaixa before its
        // first vende.
        me.SetCaixa(dados->Estado.CaixaAberto);
        me.SetDataHora(DateTime::now());
        me.SetFunc(QStringLiteral("admin"));
        me.SetOperacao(opTranNova);
        me.SetTotalBruto(total);
        me.SetPago(total);
        TqzItemMovEst *it = me.NewIME();
        it->imProduto = std::uint32_t(produto);
        it->imQuant = quant;
        it->imUnitario = Currency::fromString(QStringLiteral("2.37"));
        it->imTotalSemDesc = total;
        it->imItem = 1;
        it->_Operacao = opItemNovo;
        TqzPagEspecie &pag = *me.PagEsp().NewItem();
        pag.peEspecie = 1;
        pag.peValor = total;
        dados->CM().SalvaMovEst(me);
        // The next moment is a later one on every clock the rows are stamped with.
        QTest::qWait(5);
    }
    // The text typed into a cell of the items grid's quantity column, then Enter, as a user edits a count.
    static bool digitaQuantidade(QTreeView &vista, int linha, const QString &texto) {
        // Returns true when the text could be typed, not when the grid accepted it: a refused "x"
        // gives true as well. The wait lets a dialog that has just been shown finish its pending
        // events before a cell is edited.
        QTest::qWait(20);
        const QModelIndex i = vista.model()->index(linha, 5);
        if (!i.isValid()) return false;
        vista.setCurrentIndex(i);
        vista.edit(i);
        // For a cell being edited, indexWidget gives the open editor. A null here means the cell
        // did not enter editing or uses another kind of editor, and the caller gets false.
        auto *editor = qobject_cast<QLineEdit *>(vista.indexWidget(i));
        if (!editor) return false;
        // Selecting everything makes the typed text replace the count shown instead of being added
        // to it.
        editor->selectAll();
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate may leave the commit started by Enter in the event queue; draining it here
        // lets the caller rely on the new count at once.
        QApplication::processEvents();
        return true;
    }
    double estoque(std::int64_t p) {
        return valor(QStringLiteral("select EstoqueAtual from Produto where ID = :p"),
                     {{QStringLiteral("p"), Variant(p)}})
            .toDouble();
    }
    // A marker taken before an operation: rows with a greater ID were posted by that operation.
    // The coalesce gives 0 for an empty table, so "ID > :t" still works.
    std::int64_t ultimaTran() { return conta(QStringLiteral("select coalesce(max(ID), 0) from Tran")); }
    // Returns a reference into the vector, so an assignment through it changes what Conclui will
    // receive. It stays valid while the vector is not resized. A missing product throws, which
    // fails the test with a message instead of touching an item that is not there.
    static TInventario::Item &item(std::vector<TInventario::Item> &itens, std::int64_t p) {
        for (auto &it : itens)
            if (it.Produto == std::uint32_t(p)) return it;
        throw std::runtime_error("item missing");
    }
};

TEST_P(InventarioLoja, FutureAndRepeatedDatesAreRefused) {
    // Midnight of the current day, the base for both limits: one day later is already too late,
    // and a date in 1979 is treated as no date given.
    const DateTime hoje = DateTime::today();
    struct Caso {
        DateTime data;
        const char *mensagem;
    } casos[] = {{hoje.addDays(1), "A data do inventário não pode ser maior que a data atual."},
                 {DateTime::encode(1979, 12, 31), "É necessário informar uma data inicial"}};
    for (const Caso &k : casos) {
        try {
            // Reaching the line after this call means the date was accepted, so the failure is
            // recorded there; a refusal jumps to the catch, where its text is compared.
            TInventario::Cria(*db, k.data);
            ADD_FAILURE() << k.mensagem;
        } catch (const std::exception &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(k.mensagem));
        }
    }
    TInventario::Cria(*db, hoje);
    EXPECT_THROW(
        {
            try {
                // The same day with another time of day. The refusal shows that inventories are
                // unique by day, not by exact moment.
                TInventario::Cria(*db, DateTime::now());
            } catch (const std::exception &e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          QStringLiteral("Para a data informada já existe um inventário"));
                // EXPECT_THROW checks the type alone, so the text is compared in the inner catch
                // and the exception is thrown again for the outer check to see.
                throw;
            }
        },
        std::exception);
    // One row, from the accepted date: the three refused calls left nothing behind.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Inventario")), 1);
}

// Each product gets one kind of difference: A goes from 10 to 7 (exit of 3), B from 3 to 5 (entry
// of 2), and C keeps its 4 units but goes from 5.00 to 6.00 in cost. That yields exactly one
// request of each type, so the order of the types can be checked as well as the amounts.
TEST_P(InventarioLoja, TheCountReachesTheServerAsExitEntryAndCostInThatOrderAndOnlyOnce) {
    const auto a = produto(QStringLiteral("A arroz"), false);
    const auto b = produto(QStringLiteral("B feijão"), false);
    const auto c = produto(QStringLiteral("C café"), false);
    ajuste(a, ttAjusteMais, 10);
    ajuste(b, ttAjusteMais, 3);
    ajuste(c, ttAjusteMais, 4);
    dados->CorrigeCusto(std::uint32_t(c), Currency::fromString(QStringLiteral("5.00")));

    // Cria makes the inventory itself; GeraItens then stores its items and returns them. Edits to
    // the returned vector reach the database when it is handed to Conclui, and Aplica works from
    // what was stored by then, so the calls have to come in this order.
    const Guid inv = TInventario::Cria(*db, DateTime::today());
    auto itens = TInventario::GeraItens(*dados->DM(), dados->Db(), inv);
    EXPECT_DOUBLE_EQ(item(itens, a).Quant, 10);
    EXPECT_EQ(item(itens, c).Custo, Currency::fromString(QStringLiteral("5.00")));
    // Without a movement of cost the product's own cost stands.
    EXPECT_EQ(item(itens, a).Custo, Currency::fromString(QStringLiteral("1.37")));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from InventarioItens where Inventario = :i"),
                    {{QStringLiteral("i"), Variant(inv.toString())}}),
              std::int64_t(itens.size()));

    // Not concluded yet: nothing is applied.
    EXPECT_THROW(TInventario::Aplica(*dados, inv), std::exception);

    item(itens, a).Quant = 7;
    item(itens, b).Quant = 5;
    item(itens, c).Custo = Currency::fromString(QStringLiteral("6.00"));
    ASSERT_TRUE(TInventario::Conclui(dados->Db(), inv, itens));
    // The inventory's value is the counted stock at its cost, not the difference to the old stock:
    // A counts for 7 units here, not for the 3 that are missing.
    EXPECT_EQ(moeda(QStringLiteral("select Valor from Inventario where UID = :i"),
                    {{QStringLiteral("i"), Variant(inv.toString())}}),
              Currency::fromString(QStringLiteral("40.44"))); // 7 × 1.37 + 5 × 1.37 + 4 × 6.00

    // Taken after the conclusion and right before the application, so the queries below leave out
    // the entries posted by the setup.
    const std::int64_t antes = ultimaTran();
    const auto r = TInventario::Aplica(*dados, inv);
    EXPECT_EQ(r.Requisicoes(), 3);
    auto trans = consulta(*db, QStringLiteral("select ID, Tipo, Obs from Tran where ID > :t order by ID"),
                          {{QStringLiteral("t"), Variant(antes)}});
    std::vector<int> tipos;
    for (; !trans.eof(); trans.next()) {
        tipos.push_back(trans.field(1).asInt());
        EXPECT_EQ(trans.field(2).asString(), QStringLiteral("Inventário"));
    }
    // The rows were read by rising ID, so this vector is the order of posting: exits, then
    // entries, then costs.
    EXPECT_EQ(tipos, (std::vector<int>{ttAjusteMenos, ttAjusteMais, ttAjusteCusto}));
    // Ordering by transaction and then by line gives the items in the sequence of the requests,
    // which is why they can be checked as A, B and C without a search.
    auto linhas =
        consulta(*db,
                 QStringLiteral("select Produto, TipoTran, Quant, CustoU from MovEst where Tran > :t "
                                "order by Tran, ID"),
                 {{QStringLiteral("t"), Variant(antes)}});
    ASSERT_EQ(linhas.recordCount(), 3);
    EXPECT_EQ(linhas.field(0).asInt64(), a);
    // The movement holds the difference, 10 − 7 = 3, as a positive number even though it leaves
    // the stock.
    EXPECT_DOUBLE_EQ(linhas.field(2).asDouble(), 3);
    linhas.next();
    EXPECT_EQ(linhas.field(0).asInt64(), b);
    EXPECT_DOUBLE_EQ(linhas.field(2).asDouble(), 2);
    linhas.next();
    EXPECT_EQ(linhas.field(0).asInt64(), c);
    EXPECT_EQ(linhas.field(3).asCurrency(), Currency::fromString(QStringLiteral("6.00")));
    EXPECT_DOUBLE_EQ(estoque(a), 7);
    EXPECT_DOUBLE_EQ(estoque(b), 5);

    // A second application would impose the old count again.
    const std::int64_t depois = ultimaTran();
    // The refusal has to come before anything is posted, so besides the exception the last
    // transaction must still be the same one.
    EXPECT_THROW(TInventario::Aplica(*dados, inv), std::exception);
    EXPECT_EQ(ultimaTran(), depois);
}

// Traced: 10 units yesterday and 2 out today leave 8. The count of 7 is set against yesterday's
// 10, so the application takes out 3 and the stock ends at 8 − 3 = 5. Imposing the count directly
// would give 7 and bring back what left today.
TEST_P(InventarioLoja, WhatMovedAfterTheCountsDateStaysAndAnEqualCountSendsNothing) {
    const auto a = produto(QStringLiteral("A arroz"), false);
    const DateTime ontem = DateTime::now().addDays(-1);
    // This entry must be posted and moved back before the second adjustment, because the update
    // changes all movements of the product and would carry the later exit to yesterday too.
    ajuste(a, ttAjusteMais, 10);
    // The store server stamps a new transaction with its own clock: the entry is moved back a day.
    executa(QStringLiteral("update MovEst set DataHora = :d where Produto = :p"),
            {{QStringLiteral("d"), Variant(ontem)}, {QStringLiteral("p"), Variant(a)}});
    ajuste(a, ttAjusteMenos, 2); // sold today, after the count
    ASSERT_DOUBLE_EQ(estoque(a), 8);

    const Guid inv = TInventario::Cria(*db, ontem);
    auto itens = TInventario::GeraItens(*dados->DM(), dados->Db(), inv);
    // The item carries the stock as it stood on the inventory's date, 10, not the 8 of now.
    EXPECT_DOUBLE_EQ(item(itens, a).Quant, 10);
    item(itens, a).Quant = 7; // three missing on the shelf yesterday
    ASSERT_TRUE(TInventario::Conclui(dados->Db(), inv, itens));
    // Stored before the moment of each count was kept: the item stands for the end of its day.
    executa(QStringLiteral("update InventarioItens set ContadoEm = null"));
    TInventario::Aplica(*dados, inv);
    EXPECT_DOUBLE_EQ(estoque(a), 5);

    // The second inventory takes today's stock as it is and concludes it unchanged. Its
    // application succeeds with zero requests and creates no transaction, not even an empty one.
    const Guid igual = TInventario::Cria(*db, DateTime::today());
    auto iguais = TInventario::GeraItens(*dados->DM(), dados->Db(), igual);
    ASSERT_TRUE(TInventario::Conclui(dados->Db(), igual, iguais));
    const std::int64_t antes = ultimaTran();
    EXPECT_EQ(TInventario::Aplica(*dados, igual).Requisicoes(), 0);
    EXPECT_EQ(ultimaTran(), antes);
}

// The exit and the entry are separate requests, so the first can be stored when the second fails.
// The application must then stay open to a new run, and that run must post the entry alone.
TEST_P(InventarioLoja, AnApplicationThatFailedHalfWayCanRunAgainWithoutPostingTwice) {
    const auto a = produto(QStringLiteral("A arroz"), false);
    const auto b = produto(QStringLiteral("B feijão"), false);
    ajuste(a, ttAjusteMais, 10);
    ajuste(b, ttAjusteMais, 3);
    // Counted yesterday, so that the exit posted today does not change the stock on the count's date.
    const DateTime ontem = DateTime::now().addDays(-1);
    // Without a where clause on purpose: the entries of both products move to yesterday, and at
    // this point there are no other movements to keep.
    executa(QStringLiteral("update MovEst set DataHora = :d"), {{QStringLiteral("d"), Variant(ontem)}});
    const Guid inv = TInventario::Cria(*db, ontem);
    auto itens = TInventario::GeraItens(*dados->DM(), dados->Db(), inv);
    item(itens, a).Quant = 7;
    // An entry of 5.25 − 3 = 2.25, so a fractional quantity passes through the retry as well.
    item(itens, b).Quant = 5.25;
    ASSERT_TRUE(TInventario::Conclui(dados->Db(), inv, itens));

    // The store's database refuses the entry, the second request.
    if (GetParam() == DbKind::Sqlite) {
        // The condition matches the entry's type alone, so the exit for A still goes through and
        // the failure falls between the two requests. SQLite keeps the trigger's body inside the
        // trigger.
        db->execute(QStringLiteral("create trigger recusa before insert on MovEst when NEW.TipoTran = 6 "
                                   "begin select raise(abort, 'recusa'); end"));
    } else {
        // PostgreSQL needs the body in a function of its own, which the trigger then calls; it
        // returns new so that the other movements are inserted normally.
        db->execute(
            QStringLiteral("create function qz_recusa() returns trigger language plpgsql as $f$ begin "
                           "if new.tipotran = 6 then raise exception 'recusa'; end if; "
                           "return new; end $f$"));
        db->execute(QStringLiteral("create trigger recusa before insert on movest for each row "
                                   "execute function qz_recusa()"));
    }
    const std::int64_t antes = ultimaTran();
    // After the failure A is already at 7 and B still at 3. AplicadoEm stays null, which leaves
    // the inventory open to a second run.
    EXPECT_THROW(TInventario::Aplica(*dados, inv), std::exception);
    EXPECT_DOUBLE_EQ(estoque(a), 7);
    EXPECT_DOUBLE_EQ(estoque(b), 3);
    EXPECT_TRUE(valor(QStringLiteral("select AplicadoEm from Inventario")).isNull());

    // PostgreSQL wants the table named when a trigger is dropped, while SQLite takes the trigger's
    // name alone.
    db->execute(QStringLiteral("drop trigger recusa") +
                (GetParam() == DbKind::Sqlite ? QString() : QStringLiteral(" on movest")));
    // The retry has to recognise the exit already posted: taking 3 out again would leave A at 4
    // instead of 7. Hence the counts below, one exit and two movement lines over both runs.
    TInventario::Aplica(*dados, inv);
    EXPECT_DOUBLE_EQ(estoque(a), 7);
    EXPECT_DOUBLE_EQ(estoque(b), 5.25);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Tran where ID > :t and Tipo = :k"),
                    {{QStringLiteral("t"), Variant(antes)}, {QStringLiteral("k"), Variant(ttAjusteMenos)}}),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from MovEst where Tran > :t"),
                    {{QStringLiteral("t"), Variant(antes)}}),
              2);
    EXPECT_FALSE(valor(QStringLiteral("select AplicadoEm from Inventario")).isNull());
    EXPECT_THROW(TInventario::Aplica(*dados, inv), std::exception);
}

// A has −2 in stock, which cannot stand as a count, so its item starts pending with Status 0 and
// blocks the conclusion until someone gives it a figure.
TEST_P(InventarioLoja, ANegativeStockStaysPendingAndADeletedItemGoesOnlyWhenConcluded) {
    const auto a = produto(QStringLiteral("A arroz"), false);
    const auto b = produto(QStringLiteral("B feijão"), false);
    ajuste(a, ttAjusteMenos, 2);
    const Guid inv = TInventario::Cria(*db, DateTime::today());
    auto itens = TInventario::GeraItens(*dados->DM(), dados->Db(), inv);
    EXPECT_FALSE(item(itens, a).Conferido());
    EXPECT_EQ(conta(QStringLiteral("select Status from InventarioItens where Produto = :p"),
                    {{QStringLiteral("p"), Variant(a)}}),
              0);
    // The mark lives in the vector alone for now; the row is still in the table until Conclui is
    // called.
    item(itens, b).Deletado = true;
    EXPECT_EQ(conta(QStringLiteral("select count(*) from InventarioItens where Produto = :p"),
                    {{QStringLiteral("p"), Variant(b)}}),
              1);

    // Conclui returns false because of A, yet it stores the rest: B's row is gone afterwards while
    // Gerado stays false. A false result therefore does not mean that nothing was written.
    EXPECT_FALSE(TInventario::Conclui(dados->Db(), inv, itens));
    EXPECT_FALSE(valor(QStringLiteral("select Gerado from Inventario")).toBool());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from InventarioItens where Produto = :p"),
                    {{QStringLiteral("p"), Variant(b)}}),
              0);

    // Zero is a valid count. It is the negative figure that kept the item pending.
    item(itens, a).Quant = 0;
    EXPECT_TRUE(TInventario::Conclui(dados->Db(), inv, itens));
    EXPECT_TRUE(valor(QStringLiteral("select Gerado from Inventario")).toBool());
}

// "Conferir todos os itens" stores the grid's counts and states without concluding; the export writes the
// grid to the file of the filter chosen, named as typed plus the filter's extension.
TEST_P(InventarioLoja, TheItemsAreCheckedAllAtOnceAndExportedByTheChosenFilter) {
    const auto a = produto(QStringLiteral("A arroz"), false);
    const auto b = produto(QStringLiteral("B feijão"), false);
    ajuste(a, ttAjusteMenos, 2);
    ajuste(b, ttAjusteMais, 3);
    const Guid inv = TInventario::Cria(*db, DateTime::today());
    TInventario::GeraItens(*dados->DM(), dados->Db(), inv);

    QTemporaryDir pasta;
    const QString base = pasta.filePath(QStringLiteral("itens"));
    int filtro = 0;
    QStringList pedidos;
    qz::ScopedHook executor(TSaveDialog::SetExecutor, [&](TSaveDialog &d) {
        // What the dialog proposes is recorded before it is overwritten with the answer, so the
        // list shows the name and filter each export opened with.
        pedidos << QStringLiteral("%1|%2").arg(QFileInfo(d.FileName).fileName()).arg(d.FilterIndex);
        // The name is given without an extension, as a user would type it; the export adds the one
        // of the filter, so filter 2 turns "itens2" into "itens2.html".
        d.FileName = base + QString::number(filtro);
        d.FilterIndex = filtro;
        return true;
    });
    // The driver acts on each dialog as it opens. Any dialog other than the items one is rejected,
    // so an unexpected dialog cannot leave the test waiting.
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto *itens = dynamic_cast<TfrmInventarioItens *>(&d);
        if (!itens) return d.reject();
        for (auto &it : itens->Itens())
            if (it.Produto == std::uint32_t(a)) it.Quant = 4.5;
        itens->btnConferir->click();
        for (filtro = 1; filtro <= 3; ++filtro)
            itens->btnExportar->click();
        d.reject(); // closed without concluding
    });
    TfrmInventarioItens::Editar(inv, DateTime::today());
    // The driver holds references to local variables of this test, so it is removed before they go
    // out of scope.
    widgets::BaseDialog::setDriver({});

    auto guardado =
        consulta(*db,
                 QStringLiteral("select Quant, Valor, Status from InventarioItens "
                                "where Inventario = :i and Produto = :p"),
                 {{QStringLiteral("i"), Variant(inv.toString())}, {QStringLiteral("p"), Variant(a)}});
    ASSERT_FALSE(guardado.eof());
    EXPECT_DOUBLE_EQ(guardado.field(0).asDouble(), 4.5);
    EXPECT_EQ(guardado.field(1).asCurrency(), Currency::fromString(QStringLiteral("6.165"))); // 4.5 × 1.37
    // A started with a negative stock and so was pending; the check of all items stored it as
    // verified, while Gerado remains false.
    EXPECT_EQ(guardado.field(2).asInt(), 1);
    EXPECT_FALSE(valor(QStringLiteral("select Gerado from Inventario")).toBool());

    // Each export opens on the last name without its extension and the last filter.
    EXPECT_EQ(pedidos, (QStringList{QStringLiteral("Inventario|1"), QStringLiteral("itens1|1"),
                                    QStringLiteral("itens2|2")}));
    // A spreadsheet file is a compressed package, so its text cannot be searched directly and its
    // existence is what gets checked; the two text formats are read for their content.
    EXPECT_TRUE(QFile::exists(base + QStringLiteral("1.xlsx")));
    for (const QString &arquivo : {base + QStringLiteral("2.html"), base + QStringLiteral("3.txt")}) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        const QString texto = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(texto.contains(QStringLiteral("B feijão"))) << arquivo.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Item Conferido"))) << arquivo.toStdString();
    }
}

// The list follows the store server's word that table 70 changed, and no other table's.
TEST_P(InventarioLoja, TheListFollowsChangesOfTable70) {
    TfrmInventario f;
    f.AtualizaDireitos();
    ASSERT_EQ(f.gridInv->model()->rowCount(), 0);
    // Creating the inventory does not refresh the open list by itself, which the count of 0 after
    // the message for table 3 also shows.
    TInventario::Cria(*db, DateTime::today());
    PostaTodasJanelas(wmTabelaAtualizada, 3);
    // The messages are posted, not delivered at once, so the queue is drained before each look at
    // the grid.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.gridInv->model()->rowCount(), 0);
    PostaTodasJanelas(wmTabelaAtualizada, 70);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.gridInv->model()->rowCount(), 1);
}

// The shop day: the items taken at the opening, a sale, the count typed in the grid, another sale,
// and the count applied. Each count stands for the moment it was typed, an untouched item for the moment
// the items were taken: what was sold after either stays sold.
TEST_P(InventarioLoja, ACountAppliedTheSameDayKeepsTheSalesMadeAfterIt) {
    // For A, 10 less the sale before the count is 9; the count of 7 means 2 missing; the sale
    // after it leaves 8, and the application takes out the 2, ending at 6. For B, 5.5 was taken
    // and left untouched, so the difference is 0 and the later sale of 2.25 leaves 3.25.
    const auto a = produto(QStringLiteral("A arroz"), false);
    const auto b = produto(QStringLiteral("B feijão"), false);
    ajuste(a, ttAjusteMais, 10);
    ajuste(b, ttAjusteMais, 5.5);
    abreCaixa(Currency::fromString(QStringLiteral("50.00")));
    // Keeps the setup's movements clearly earlier than the moment the items are taken, since the
    // two are compared by time.
    QTest::qWait(5);
    const Guid inv = TInventario::Cria(*db, DateTime::today());
    bool digitou = false;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto *itens = dynamic_cast<TfrmInventarioItens *>(&d);
        if (!itens) return d.reject();
        vende(a, 1); // before the count: the shelf shows it gone
        QTreeView *vista = itens->grid->findChild<QTreeView *>();
        ASSERT_NE(vista, nullptr);
        // The row is found by the product's name, so the test does not depend on the order of the
        // grid. If no row matches, digitou stays false and the test stops after the dialog.
        for (int r = 0; r < vista->model()->rowCount(); ++r)
            if (vista->model()->index(r, 2).data().toString() == QStringLiteral("A arroz"))
                digitou = digitaQuantidade(*vista, r, QStringLiteral("7"));
        // Puts a gap between the moment of the count and what follows, so that the next sale is
        // stamped later than the count.
        QTest::qWait(5);
        itens->btnConcluir->click();
    });
    // Unlike the tests that open the dialog with Editar, this one has not called GeraItens: Gerar
    // takes the items and shows them in one go.
    TfrmInventarioItens::Gerar(inv, DateTime::today());
    ASSERT_TRUE(digitou);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select Quant from InventarioItens where Produto = :p"),
                           {{QStringLiteral("p"), Variant(a)}})
                         .toDouble(),
                     7);
    vende(a, 1);
    vende(b, 2.25);
    ASSERT_DOUBLE_EQ(estoque(a), 8);
    ASSERT_DOUBLE_EQ(estoque(b), 3.25);

    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        if (auto *aviso = dynamic_cast<TfrmInventarioAviso *>(&d)) return aviso->btnSim->click();
        d.reject();
    });
    TfrmInventario f;
    f.AtualizaDireitos();
    f.cmAtualizarEstoque->click();
    widgets::BaseDialog::setDriver({});
    EXPECT_TRUE(programa.mensagens.contains(
        QStringLiteral("O estoque e o custo do(s) produto(s) relacionados no inventário está atualizado.")))
        << programa.mensagens.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(estoque(a), 6) << "counted 7, one sold afterwards";
    EXPECT_DOUBLE_EQ(estoque(b), 3.25) << "not counted again: the sale after the items were taken stays";
    // The one entry is the 5.5 of the setup. A second one would mean that the sold 2.25 had been
    // put back.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from MovEst where Produto = :p and TipoTran = :t"),
                    {{QStringLiteral("p"), Variant(b)}, {QStringLiteral("t"), Variant(ttAjusteMais)}}),
              1);
}

// Esc in the items dialog with a count typed but not stored asks first; "Atualizar Estoque" on an inventory
// not concluded says so before asking to confirm.
TEST_P(InventarioLoja, EscWithTypedCountsAsksFirstAndAnOpenInventoryIsRefusedBeforeTheQuestion) {
    const auto a = produto(QStringLiteral("A arroz"), false);
    ajuste(a, ttAjusteMais, 4);
    const Guid inv = TInventario::Cria(*db, DateTime::today());
    TInventario::GeraItens(*dados->DM(), dados->Db(), inv);
    QStringList perguntas;
    bool sair = false;
    // Information messages are logged and answered Ok; everything else counts as a question and is
    // answered by the current value of sair, so the driver can switch from No to Yes between the
    // two Esc keys.
    widgets::setMessageAnswerer([&](const widgets::MessageRequest &r) {
        if (r.kind == widgets::MessageRequest::Kind::Information) {
            programa.mensagens << r.text;
            return widgets::MessageAnswer::Ok;
        }
        perguntas << r.text;
        return sair ? widgets::MessageAnswer::Yes : widgets::MessageAnswer::No;
    });
    bool abertoAposEsc = false;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto *itens = dynamic_cast<TfrmInventarioItens *>(&d);
        if (!itens) return d.reject();
        QTreeView *vista = itens->grid->findChild<QTreeView *>();
        ASSERT_NE(vista, nullptr);
        // True because the text was typed; the refusal shows up as a message, checked after the
        // dialog closes.
        EXPECT_TRUE(digitaQuantidade(*vista, 0, QStringLiteral("x"))); // refused in a message
        EXPECT_TRUE(digitaQuantidade(*vista, 0, QStringLiteral("3,5")));
        QTest::keyClick(vista, Qt::Key_Escape);
        abertoAposEsc = itens->isVisible();
        sair = true;
        QTest::keyClick(vista, Qt::Key_Escape);
    });
    TfrmInventarioItens::Editar(inv, DateTime::today());
    widgets::BaseDialog::setDriver({});
    EXPECT_TRUE(programa.mensagens.contains(QStringLiteral("Informe um número")));
    EXPECT_TRUE(abertoAposEsc) << "the first Esc was answered No";
    // One question for each Esc: the No of the first did not silence the second.
    EXPECT_EQ(perguntas.size(), 2);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select Quant from InventarioItens where Produto = :p"),
                           {{QStringLiteral("p"), Variant(a)}})
                         .toDouble(),
                     4)
        << "left without storing, as the user chose";

    // The second half starts with empty lists, because the check at the end compares the whole
    // list of messages, not just one of them.
    perguntas.clear();
    programa.mensagens.clear();
    bool avisoAberto = false;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        // Accumulated with or, so a confirmation that appeared earlier is not forgotten when
        // another dialog opens later.
        avisoAberto = avisoAberto || dynamic_cast<TfrmInventarioAviso *>(&d) != nullptr;
        d.reject();
    });
    TfrmInventario f;
    f.AtualizaDireitos();
    f.cmAtualizarEstoque->click();
    widgets::BaseDialog::setDriver({});
    EXPECT_FALSE(avisoAberto);
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral(
                  "O inventário deve ser concluído antes de atualizar o estoque dos produtos")});
    // Replaces the answerer that refers to perguntas and sair, local variables that end with this
    // test, by one that uses the fixture alone.
    widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
        programa.mensagens << r.text;
        return widgets::MessageAnswer::Ok;
    });
}

// Needs no database, hence a plain TEST outside the fixture. RecusaValor returns the reason for
// refusing, so an empty result means accepted. Comma and dot both serve as the decimal mark, but
// "1,2,3" has too many of them, and an empty cell is refused instead of read as zero.
TEST(InventarioGrade, ACountOrCostTypedAsTextOrNegativeIsRefused) {
    for (const char *t : {"abc", "-1", "", "1,2,3"})
        EXPECT_FALSE(TInventario::RecusaValor(QString::fromUtf8(t)).isEmpty()) << t;
    for (const char *t : {"0", "7", "3,5", "12.125"})
        EXPECT_TRUE(TInventario::RecusaValor(QString::fromUtf8(t)).isEmpty()) << t;
}

// The screens as a user goes through them: a date, the items with one count changed, the conclusion, the
// confirmation and the stock updated; the items dialog as docs/ shows it (when QZ_TELAS names a folder).
TEST_P(InventarioLoja, TheScreensCreateConcludeAndApplyAnInventory) {
    const auto a = produto(QStringLiteral("Arroz tipo 1 5kg"), false);
    const auto b = produto(QStringLiteral("Feijão carioca 1kg"), false);
    ajuste(a, ttAjusteMais, 10);
    ajuste(b, ttAjusteMenos, 1.5);
    const QString telas = qEnvironmentVariable("QZ_TELAS");
    // One driver plays the user for the three dialogs of the sequence, telling them apart by type.
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        if (auto *inc = dynamic_cast<TfrmIncInventario *>(&d)) {
            inc->edData->setDate(QDate::currentDate().addDays(1));
            // Tomorrow's date is refused and the dialog stays open, so the same instance can then
            // take today's date.
            inc->btnOk->click();
            EXPECT_TRUE(inc->isVisible());
            inc->edData->setDate(QDate::currentDate());
            return inc->btnOk->click();
        }
        if (auto *itens = dynamic_cast<TfrmInventarioItens *>(&d)) {
            EXPECT_EQ(itens->grid->model()->rowCount(), 2);
            // The picture is taken for one of the two databases, so the second run does not write
            // the same file again.
            if (!telas.isEmpty() && GetParam() == DbKind::Sqlite) {
                QApplication::processEvents();
                EXPECT_TRUE(itens->grab().save(QDir(telas).filePath(QStringLiteral("inventario-itens.png"))));
            }
            itens->btnConcluir->click(); // the negative count is still pending
            return;
        }
        if (auto *aviso = dynamic_cast<TfrmInventarioAviso *>(&d)) return aviso->btnSim->click();
        d.reject();
    });
    TfrmInventario f;
    f.AtualizaDireitos();
    f.cmNovoClick();
    EXPECT_TRUE(programa.mensagens.contains(
        QStringLiteral("A data do inventário não pode ser maior que a data atual.")));
    EXPECT_TRUE(programa.mensagens.contains(
        QStringLiteral("Existe item pendente, ou com valor de inventário inválido")));
    EXPECT_EQ(f.gridInv->model()->rowCount(), 1);
    EXPECT_EQ(f.gridInv->currentValue(QStringLiteral("Gerado")).toString(), QStringLiteral("NÃO"));

    // Opened again: B counted at 2, concluded and applied.
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        if (auto *itens = dynamic_cast<TfrmInventarioItens *>(&d)) {
            // The counts are changed in the dialog's own items, without typing in the grid; 2
            // replaces the negative figure that held the conclusion back.
            for (auto &it : itens->Itens())
                if (it.Produto == std::uint32_t(b)) it.Quant = 2;
            return itens->btnConcluir->click();
        }
        if (auto *aviso = dynamic_cast<TfrmInventarioAviso *>(&d)) return aviso->btnSim->click();
        d.reject();
    });
    f.cmEditarClick();
    EXPECT_EQ(f.gridInv->currentValue(QStringLiteral("Gerado")).toString(), QStringLiteral("SIM"));
    // Cleared so that the first message of the list is the one from the application.
    programa.mensagens.clear();
    f.cmAtualizarEstoqueClick();
    EXPECT_EQ(
        programa.mensagens.value(0),
        QStringLiteral("O estoque e o custo do(s) produto(s) relacionados no inventário está atualizado."));
    // B goes from −1.5 to 2, an entry of 3.5, while A was counted as it stood and keeps its 10.
    EXPECT_DOUBLE_EQ(estoque(b), 2);
    EXPECT_DOUBLE_EQ(estoque(a), 10);
    widgets::BaseDialog::setDriver({});
}

// Each TEST_P above runs once per database, with dbKindName giving the suffix of its name, so the
// SQL in the tests has to be valid in both or chosen through GetParam.
INSTANTIATE_TEST_SUITE_P(Bancos, InventarioLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
