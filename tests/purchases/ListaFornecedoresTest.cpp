// The product supplier list on a real store: deleting the only line or the principal of three, a supplier
// twice refused, the principal kept when its line changes supplier, adding after an empty line; and the
// product editor's F5 that opens the list over a default supplier without a link row and saves one.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "platform/widgets/BaseDialog.h"
#include "products/qzaFrmPesqFor.h"
#include "products/qzaFrmProduto.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmListaFornecedores.h"
#include "purchases/qzaFrmPanFor.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Each test gets an open store holding four suppliers, and ids keeps their keys in insertion
// order, so a test names a supplier by its index there. The first two tests drive the list widget
// directly, while the last reaches it through the product editor and then checks the tables.
// Dialogs are answered by a driver that must be installed before the action that opens them. That
// driver and the hook slots are not members of the fixture, so TearDown resets them between tests.
class ListaFornecedores : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A skip inside the base SetUp only returns from that function. Without this check the
        // inserts below would still run for a test already marked as skipped.
        if (IsSkipped()) return;
        // The order fixes the indexes the tests rely on: Alfa is ids[0], Beta ids[1], Gama ids[2]
        // and Delta ids[3].
        for (const char *n : {"Alfa Distribuidora", "Beta Atacado", "Gama Comércio", "Delta Ltda"}) {
            executa(
                QStringLiteral("insert into Cliente (Nome, Fornecedor) values (:n, :f)"),
                {{QStringLiteral("n"), Variant(QString::fromUtf8(n))}, {QStringLiteral("f"), Variant(true)}});
            // The highest ID is the row just inserted, which holds because the suppliers go in one
            // at a time and each is read back before the next.
            ids.push_back(std::int32_t(conta(QStringLiteral("select max(ID) from Cliente"))));
        }
    }
    void TearDown() override {
        // The last test's driver captures its locals by reference, so it must not outlive the
        // test.
        BaseDialog::setDriver({});
        TFrmProduto::Ganchos().TFrmListaFornecedores_Pesquisar = nullptr;
        TFrmPesqFor::NovoFornecedor() = nullptr;
        LojaAberta::TearDown();
    }
    // Three lines, the second supplier the principal.
    void tres(TFrmListaFornecedores &l) {
        // Only the first three suppliers are loaded, with references R0, R1 and R2. Delta stays
        // out, free for the test that changes a line's supplier.
        for (int i = 0; i < 3; ++i)
            l.Add()->Load(ids[size_t(i)], QStringLiteral("R%1").arg(i));
        l.SetPadrao(ids[1]);
    }
    // The picker answers with the supplier whose name is typed.
    void escolhe(const char *aNome) {
        // The pointer is captured, not the text, so aNome must live until the picker opens; the
        // callers pass literals. The cast to a reference throws if a dialog other than the picker
        // shows up.
        BaseDialog::setDriver([aNome](BaseDialog &d) {
            auto &p = dynamic_cast<TFrmPesqFor &>(d);
            QTest::keyClicks(p.edBusca, QString::fromLatin1(aNome));
            p.btnOk->click();
        });
    }
    std::vector<std::int32_t> ids;
};

TEST_P(ListaFornecedores, DeletingLinesMovesThePrincipal) {
    TFrmListaFornecedores l;
    l.Add()->Load(ids[0], QStringLiteral("A-1"));
    l.SetPadrao(ids[0]);
    EXPECT_EQ(l.RefPadrao(), QStringLiteral("A-1"));
    // A lone line is the principal without showing the label. isVisibleTo is asked because the
    // list itself is never shown here, and isVisible would then be false for every label.
    EXPECT_FALSE(l.Item(0)->lblPrincipal->isVisibleTo(&l));
    l.Item(0)->btnApagar->click();
    // Deleting the only line still leaves one line, now blank: it is not valid, and the principal
    // reads 0.
    ASSERT_EQ(l.Count(), 1);
    EXPECT_FALSE(l.Item(0)->Valido());
    EXPECT_EQ(l.Padrao(), 0);

    l.Clear();
    tres(l);
    EXPECT_EQ(l.FindPadrao(), l.Item(1));
    EXPECT_TRUE(l.Item(1)->lblPrincipal->isVisibleTo(&l));
    EXPECT_FALSE(l.Item(0)->lblPrincipal->isVisibleTo(&l));
    // The principal, Beta, goes away from the middle. Alfa and Gama remain, and the role passes to
    // Alfa, the first line.
    l.Item(1)->btnApagar->click();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Padrao(), ids[0]);
    EXPECT_EQ(l.RefPadrao(), QStringLiteral("R0"));

    // "Tornar Principal" on the other line.
    l.Item(1)->btnTornarPrincipal->click();
    EXPECT_EQ(l.Padrao(), ids[2]);
    EXPECT_EQ(l.RefPadrao(), QStringLiteral("R2"));
}

TEST_P(ListaFornecedores, ASupplierTwiceIsRefusedAndThePrincipalLineKeepsItsPlace) {
    TFrmListaFornecedores l;
    tres(l);
    escolhe("alfa");
    l.Item(2)->btnPesquisar->click();
    // value() gives an empty string for an index out of range, so a missing message fails the
    // comparison instead of reading outside the list.
    EXPECT_EQ(programa.mensagens.value(programa.mensagens.size() - 1),
              QStringLiteral("Esse fornecedor já está na lista!"));
    EXPECT_EQ(l.GetFornecedor(2), ids[2]);

    escolhe("delta");
    l.Item(1)->btnPesquisar->click();
    EXPECT_EQ(l.GetFornecedor(1), ids[3]);
    EXPECT_EQ(l.Item(1)->edFor->text(), QStringLiteral("Delta Ltda"));
    EXPECT_EQ(l.Padrao(), ids[3]);
    EXPECT_EQ(l.FindPadrao(), l.Item(1));

    // Add itself accepts a blank line, the fourth. The button is what refuses a fifth while that
    // one is unfilled, so the count stays at 4.
    l.Add();
    programa.mensagens.clear();
    l.btnAdicionar->click();
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral(
                  "Antes de adicionar outro fornecedor, termine de preencher o que está acima")});
    EXPECT_EQ(l.Count(), 4);
}

// The product names Beta as its default supplier with FA-9, but the only link row is Alfa's, with
// AL-1. The list must merge both sources.
TEST_P(ListaFornecedores, TheEditorsF5ShowsTheDefaultSupplierAndItsSaveWritesTheLink) {
    RegistraCompras();
    executa(
        QStringLiteral("insert into Produto (Codigo, Descricao, UID, Fornecedor, Ref, NaoControlaEstoque) "
                       "values ('700', 'Farinha', :u, :f, 'FA-9', :s)"),
        {{QStringLiteral("u"), Variant(Guid::create().toString())},
         {QStringLiteral("f"), Variant(std::int64_t(ids[1]))},
         {QStringLiteral("s"), Variant(true)}});
    const std::int64_t prod = conta(QStringLiteral("select ID from Produto where Codigo = '700'"));
    executa(QStringLiteral(
                "insert into ProdFor (UID, Produto, Fornecedor, Ref, Pos) values (:u, :p, :f, 'AL-1', 0)"),
            {{QStringLiteral("u"), Variant(Guid::create().toString())},
             {QStringLiteral("p"), Variant(prod)},
             {QStringLiteral("f"), Variant(std::int64_t(ids[0]))}});
    db::Table tab(dados->Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
    tab.open();
    ASSERT_TRUE(tab.findKey({Variant(prod)}));
    TFrmProduto form;
    form.Abre(tab, false);
    QStringList linhas;
    // Starts at a value that is neither a supplier nor the 0 of an empty list, so a driver that
    // never ran is noticed.
    std::int32_t padrao = -1;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *l = d.findChild<TFrmListaFornecedores *>();
        ASSERT_NE(l, nullptr);
        for (int i = 0; i < l->Count(); ++i)
            linhas << l->Item(i)->edFor->text() + u'|' + l->Item(i)->Ref();
        padrao = l->Padrao();
        l->Item(1)->edRef->setText(QStringLiteral("AL-2"));
        QTest::keyClick(l->Item(1)->edRef, Qt::Key_F2);
    });
    form.lbFornecedores->setFocus();
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // sendEvent returns only after the form has handled the key, so the driver has already filled
    // linhas and padrao when they are compared.
    QCoreApplication::sendEvent(&form, &f5);
    EXPECT_EQ(linhas,
              (QStringList{QStringLiteral("Beta Atacado|FA-9"), QStringLiteral("Alfa Distribuidora|AL-1")}));
    EXPECT_EQ(padrao, ids[1]);
    ASSERT_TRUE(form.Grava()) << programa.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("select Fornecedor from Produto where ID = :p"),
                    {{QStringLiteral("p"), Variant(prod)}}),
              ids[1]);
    // This row did not exist before: the save creates it from the supplier and reference kept in
    // the product.
    EXPECT_EQ(
        conta(QStringLiteral(
                  "select count(*) from ProdFor where Produto = :p and Fornecedor = :f and Ref = 'FA-9'"),
              {{QStringLiteral("p"), Variant(prod)}, {QStringLiteral("f"), Variant(std::int64_t(ids[1]))}}),
        1);
    EXPECT_EQ(
        conta(QStringLiteral(
                  "select count(*) from ProdFor where Produto = :p and Fornecedor = :f and Ref = 'AL-2'"),
              {{QStringLiteral("p"), Variant(prod)}, {QStringLiteral("f"), Variant(std::int64_t(ids[0]))}}),
        1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ListaFornecedores, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
