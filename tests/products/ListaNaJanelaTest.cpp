// The products tab inside the real main window: the product list's keys as the main window passes them on
// (the key sent to a widget of the window, never to the frame), F10 reaching its screen once, the rejected
// documents tab and its cancel, the expiry list's "Incluir", the picker's Enter and the purchase suggestion.
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "PostingStore.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzMovEst.h"
#include "platform/core/DateTime.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/PageControl.h"
#include "products/RegistraProdutos.h"
#include "products/fbTranEst.h"
#include "products/fbTranRej.h"
#include "products/frmProdutoValidade.h"
#include "products/frmSugestaoCompra.h"
#include "products/qzaFrmProdPesq2.h"
#include "products/qzaFrmProduto.h"
#include "products/qzaFrmProdutosIncVal.h"
#include "products/qzafbProdEst.h"
#include "products/qzafbProdutos.h"
#include "shell/FormManager.h"
#include "shell/FrmPri.h"
#include "shell/GanchosPri.h"

namespace qz::test {
namespace {

// Drives the products tab and its dialogs through a real main window over a test store, once per
// database kind. SetUp writes three products, then builds the window, shows the tab and keeps
// pointers to the container and its list. Modal dialogs are answered by a driver that a test
// installs before the key or click that opens them, and that driver also records what was shown.
// TearDown replaces the driver and the message answerer before it destroys the window.
class ListaNaJanela : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip inside the base SetUp returns only from that function, so it
        // has to be checked here before anything uses the store.
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraProdutos();
        // The two CAFÉ products share a prefix that AÇÚCAR does not, so typing "caf" must leave
        // two rows of three. The returned IDs are what the tests compare with the grids.
        cafe = cadastra(QStringLiteral("101"), QStringLiteral("CAFÉ TORRADO"), "12.37");
        moido = cadastra(QStringLiteral("102"), QStringLiteral("CAFÉ MOÍDO"), "9.99");
        acucar = cadastra(QStringLiteral("103"), QStringLiteral("AÇÚCAR CRISTAL"), "4.59");
        pri = std::make_unique<TFrmPri>();
        // The products tab as its menu command shows it.
        if (!pri->FM->ClassByName(ClasseFrm<TfbProdEst>().ClassName()))
            pri->FM->RegistraForm(ClasseFrm<TfbProdEst>());
        pri->FM->Mostrar<TfbProdEst>(0, false, Variant(0));
        // The container is taken as the form that is active right after Mostrar. The cast gives
        // null if another form is active, and the assertion then keeps the test body from running.
        container = qobject_cast<TfbProdEst *>(pri->FM->FormAtivo());
        ASSERT_NE(container, nullptr);
        container->AtualizaDireitos();
        lista = container->Lista();
        ASSERT_NE(lista, nullptr);
    }
    void TearDown() override {
        // The tests' drivers capture locals of a test body that has already ended, so the driver
        // is emptied before closing the window can open a dialog.
        widgets::BaseDialog::setDriver({});
        // The cancel test leaves an answerer that says Yes. From here on a message gets Ok, and
        // its text is still recorded.
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            programa.mensagens << r.text;
            return widgets::MessageAnswer::Ok;
        });
        // After an early return from SetUp this is still null, and reset then does nothing.
        pri.reset();
        TFrmProdPesq2List::Limpa();
        LojaAberta::TearDown();
    }
    // The product ID on the list's current row.
    std::int64_t atual() const {
        // A value that does not convert to a number reads as 0, the same as the initial value of
        // the IDs below.
        return lista->gridProdutos->currentValue(QStringLiteral("ID")).toLongLong();
    }

    std::int64_t cafe = 0, moido = 0, acucar = 0;
    std::unique_ptr<TFrmPri> pri;
    // Both pointers are borrowed from the window and must not be used after pri is reset.
    TfbProdEst *container = nullptr;
    TfbProdutos *lista = nullptr;
};

TEST_P(ListaNaJanela, TheListsKeysReachItThroughTheMainWindow) {
    QStringList abertos;
    // Each dialog is logged with the product it shows and closed at once, so the key press that
    // opened it returns. An unexpected dialog is logged by class name and makes the comparison
    // below fail.
    widgets::BaseDialog::setDriver([&abertos](widgets::BaseDialog &d) {
        if (auto *p = dynamic_cast<TFrmProduto *>(&d))
            abertos << QStringLiteral("editor ") + p->edDescricao->text();
        else if (auto *v = dynamic_cast<TfrmProdutosIncVal *>(&d))
            abertos << QStringLiteral("validade ") + v->lbProduto->text();
        else
            abertos << QString::fromLatin1(d.metaObject()->className());
        d.reject();
    });
    QLineEdit *busca = lista->edBusca;
    QTest::keyClicks(busca, QStringLiteral("caf"));
    ASSERT_EQ(lista->gridProdutos->model()->rowCount(), 2) << busca->text().toStdString();
    const std::int64_t primeiro = atual();
    // The key is sent to the search box, yet it is the grid's current row that has to move.
    QTest::keyClick(busca, Qt::Key_Down);
    const std::int64_t segundo = atual();
    EXPECT_NE(segundo, primeiro);
    // Kept only for the failure message of the next check, which shows the row before and after
    // Up.
    const int linha = lista->gridProdutos->currentDataRow();
    QTest::keyClick(busca, Qt::Key_Up);
    EXPECT_EQ(atual(), primeiro) << linha << " " << lista->gridProdutos->currentDataRow();
    // The order of the two rows is not assumed: when CAFÉ MOÍDO comes first, one Down reaches CAFÉ
    // TORRADO.
    if (primeiro != cafe) QTest::keyClick(busca, Qt::Key_Down);
    ASSERT_EQ(atual(), cafe);
    // Return must open the editor and F7 the expiry dialog, both for the current row. The list
    // compared below fixes their order as well as the product.
    QTest::keyClick(busca, Qt::Key_Return);
    QTest::keyClick(busca, Qt::Key_F7);
    EXPECT_EQ(abertos, (QStringList{QString::fromUtf8("editor CAFÉ TORRADO"),
                                    QString::fromUtf8("validade CAFÉ TORRADO")}));

    // Esc in the search box clears it and lists every product again.
    QTest::keyClick(busca, Qt::Key_Escape);
    EXPECT_TRUE(busca->text().isEmpty());
    EXPECT_EQ(lista->gridProdutos->model()->rowCount(), 3);

    // F3, F4 and F9 wherever the key lands in the window, the window itself too.
    for (QWidget *alvo : {static_cast<QWidget *>(pri.get()), static_cast<QWidget *>(lista->gridProdutos)}) {
        QTest::keyClick(alvo, Qt::Key_F3);
        EXPECT_TRUE(lista->pmEntrada->isVisible());
        // The menu is closed before the next key, so each check starts with no popup open.
        lista->pmEntrada->close();
        QTest::keyClick(alvo, Qt::Key_F4);
        EXPECT_TRUE(lista->pmSaida->isVisible());
        lista->pmSaida->close();
        // The check is relative to the state found, and the second F9 puts that state back for the
        // next target.
        const bool etiqueta = lista->cmEtiqueta->isChecked();
        QTest::keyClick(alvo, Qt::Key_F9);
        EXPECT_NE(lista->cmEtiqueta->isChecked(), etiqueta);
        QTest::keyClick(alvo, Qt::Key_F9);
    }
    // Esc outside the search box changes nothing.
    busca->setText(QStringLiteral("acu"));
    // The same key sent to the search box emptied it above. Sent to the window it must leave "acu"
    // in place.
    QTest::keyClick(pri.get(), Qt::Key_Escape);
    EXPECT_EQ(busca->text(), QStringLiteral("acu"));
    // Still the editor and the expiry dialog only: none of the keys since then opened another one.
    EXPECT_EQ(abertos.size(), 2);
}

TEST_P(ListaNaJanela, F10OpensThePriceLookupOnceWhateverTheDialogDidMeanwhile) {
    int aberturas = 0;
    // A plain widget outside the main window, there only to receive the nested key presses while
    // F10 is still being handled.
    QWidget dialogo;
    // The hooks are global to the program, and the replacement captures locals of this test, so
    // the old one is put back before the checks.
    const auto antes = GanchosPri().ProcuraProduto;
    // As the lookup's own window does, it takes key presses of its own before it closes.
    GanchosPri().ProcuraProduto = [&] {
        ++aberturas;
        QTest::keyClick(&dialogo, Qt::Key_A);
        QTest::keyClick(&dialogo, Qt::Key_Escape);
    };
    QTest::keyClick(lista->edBusca, Qt::Key_F10);
    QTest::keyClick(lista->gridProdutos->tableView(), Qt::Key_F10);
    GanchosPri().ProcuraProduto = antes;
    // Two presses on two different widgets give two openings. A higher count would mean that one
    // press was handled again after the nested keys.
    EXPECT_EQ(aberturas, 2);
}

TEST_P(ListaNaJanela, TheRejectedTabShowsWhileItListsAndCancelsThroughTheServer) {
    TFrmBase *rej = nullptr;
    // The tab's pages belong to the container's own form manager, not to the window's. An entry
    // with no instance, or with one of another type, casts to null and is passed over.
    for (int i = 0; i < container->FM->GetCount(); ++i)
        if (auto *f = qobject_cast<TfbTranRej *>(container->FM->GetForm(i)->fiInstance.data())) rej = f;
    ASSERT_NE(rej, nullptr);
    EXPECT_FALSE(container->Paginas->pageVisible(rej->TabSheet())) << "nothing rejected";

    // A stock posting whose fiscal document the authority rejected (sales and returns never list here).
    db::Table t(*db, QStringLiteral("Tran"), QStringLiteral("IID"));
    t.open();
    t.append();
    t.field(QStringLiteral("UID")).setGuid(Guid::create());
    t.field(QStringLiteral("Tipo")).setInt(ttAjusteMais);
    t.field(QStringLiteral("Func")).setString(QStringLiteral("admin"));
    t.field(QStringLiteral("DataHora")).setDateTime(DateTime::now());
    t.field(QStringLiteral("VenDev")).setBool(false);
    t.field(QStringLiteral("Cancelado")).setBool(false);
    t.post();
    // The ID is read back only after the post, once the row has been written.
    const std::int64_t tran = t.field(QStringLiteral("ID")).asInt64();
    executa(QStringLiteral("update Tran set StatusNFE = 50 where ID = :t"), {{"t", Variant(tran)}});
    // The status was written straight to the table, so the container has to read again before the
    // tab can appear.
    container->Refresh();
    ASSERT_TRUE(container->Paginas->pageVisible(rej->TabSheet()));
    // The loop above assigns rej only from a cast to TfbTranRej, so the static cast cannot meet
    // another type.
    auto *lst = static_cast<TfbTranRej *>(rej);
    ASSERT_EQ(lst->gridTranRej->model()->rowCount(), 1);
    // The cancel goes ahead on Yes. The texts are kept so that a failed cancel can show what the
    // program said.
    widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
        programa.mensagens << r.text;
        return widgets::MessageAnswer::Yes;
    });
    lst->cmCancelar->click();
    EXPECT_TRUE(
        valor(QStringLiteral("select Cancelado from Tran where ID = :t"), {{"t", Variant(tran)}}).toBool())
        << programa.mensagens.join(u'|').toStdString();
    // The list must empty by itself after the cancel, while the tab's visibility is checked only
    // after a Refresh.
    EXPECT_EQ(lst->gridTranRej->model()->rowCount(), 0);
    container->Refresh();
    EXPECT_FALSE(container->Paginas->pageVisible(rej->TabSheet()));
}

// A rights refresh reads nothing for the stock transactions tab while it is hidden; showing it reads them.
TEST_P(ListaNaJanela, TheHiddenStockTabLoadsWhenItIsShown) {
    TfbTranEst *tranEst = nullptr;
    for (int i = 0; i < container->FM->GetCount(); ++i)
        if (auto *f = qobject_cast<TfbTranEst *>(container->FM->GetForm(i)->fiInstance.data())) tranEst = f;
    ASSERT_NE(tranEst, nullptr);
    const std::int64_t sal = produto(QStringLiteral("SAL REFINADO"), false);
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(sal), 0, 7));
    // The stock correction leaves exactly one transaction, so the empty grid checked next cannot
    // be explained by an empty table.
    ASSERT_EQ(conta(QStringLiteral("select count(*) from Tran")), 1);
    container->AtualizaDireitos();
    EXPECT_EQ(tranEst->gridRes->model()->rowCount(), 0);
    container->FM->Mostrar(ClasseFrm<TfbTranEst>());
    EXPECT_GT(tranEst->gridRes->model()->rowCount(), 0);
}

// The first click finds an empty grid and goes through the picker and then the lot dialog. The
// second finds a focused lot and must open the lot dialog alone, which makes three entries in
// vistos.
TEST_P(ListaNaJanela, IncluirAddsALotToTheFocusedLotsProductOrToThePickedOne) {
    TfrmProdutoValidade f;
    f.FiltraDados();
    ASSERT_EQ(f.gridValidade->model()->rowCount(), 0);
    const QDate dia = QDate::currentDate().addDays(40);
    QStringList vistos;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        if (auto *p = dynamic_cast<TFrmProdPesq2 *>(&d)) {
            vistos << QStringLiteral("seletor");
            // "acu" is typed without accents and must still find AÇÚCAR CRISTAL, which Return then
            // confirms.
            QTest::keyClicks(p->edBusca, QStringLiteral("acu"));
            QTest::keyClick(p->edBusca, Qt::Key_Return);
        } else if (auto *v = dynamic_cast<TfrmProdutosIncVal *>(&d)) {
            vistos << v->lbProduto->text();
            // Both clicks enter the same date, and two separate lots are still expected at the
            // end.
            v->edValidade->setDate(dia);
            v->btnOk->click();
        } else {
            vistos << QString::fromLatin1(d.metaObject()->className());
            d.reject();
        }
    });
    // No lot yet: the product is picked first.
    f.cmIncluir->click();
    ASSERT_EQ(f.gridValidade->model()->rowCount(), 1);
    // The lot is focused: another date for its product.
    f.cmIncluir->click();
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("seletor"), QString::fromUtf8("AÇÚCAR CRISTAL"),
                                   QString::fromUtf8("AÇÚCAR CRISTAL")}));
    // Lots refer to their product by UID while the fixture knows its ID, hence the join.
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from ProdutoValidade v join Produto p on p.UID = v.ProdUID "
                             "where p.ID = :p"),
              {{"p", Variant(acucar)}}),
        2);
    EXPECT_EQ(f.gridValidade->model()->rowCount(), 2);
}

TEST_P(ListaNaJanela, ThePickersEnterConfirmsTheProductShown) {
    int editores = 0;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        if (auto *p = dynamic_cast<TFrmProdPesq2 *>(&d)) {
            // 103 is the code of AÇÚCAR CRISTAL, so the search is by code here.
            QTest::keyClicks(p->edBusca, QStringLiteral("103"));
            QTest::keyClick(p->edBusca, Qt::Key_Return);
            // Enter on the list confirms too, never the new-product button.
            if (p->isVisible()) QTest::keyClick(p->grid->tableView(), Qt::Key_Return);
        } else {
            // Any dialog other than the picker counts as an editor opened by mistake.
            ++editores;
            d.reject();
        }
    });
    TFrmProdPesq2 *p = TFrmProdPesq2List::GetFrm();
    std::uint32_t id = 0;
    const bool ok = p->Pesquisar(id);
    // The picker is borrowed from the list and given back before the checks, which use only ok and
    // id.
    TFrmProdPesq2List::ReleaseFrm(p);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::int64_t(id), acucar);
    EXPECT_EQ(editores, 0);
}

TEST_P(ListaNaJanela, ThePurchaseSuggestionOpensMaximised) {
    // Starts false, so a dialog that never opens fails the test too. The state is read inside the
    // driver, while the dialog is still on screen.
    bool maximizada = false;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        if (dynamic_cast<TfrmSugestaoCompra *>(&d))
            maximizada = d.windowState().testFlag(Qt::WindowMaximized);
        d.reject();
    });
    lista->cmSugestao->trigger();
    EXPECT_TRUE(maximizada);
}

INSTANTIATE_TEST_SUITE_P(Bancos, ListaNaJanela, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
