// The purchase suggestion over a fixture sales history: the five windows, a sale exactly on a bound counted
// once, what is left out, and the quantities to buy.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "objects/TipoTran.h"
#include "platform/core/ScopedHook.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "products/SugestaoCompra.h"
#include "products/frmSugestaoCompra.h"
#include "products/qzaFrmPesqFor.h"
#include "shell/ComponentPrinter.h"
#include "shell/SaveDialog.h"

namespace qz::test {
namespace {

// Every test here runs once per database kind. The two dates are fixed so that the window bounds
// do not move with the clock, and the helpers write rows straight into the tables, which lets a
// test place a sale at an exact instant.
class SugestaoLoja : public LojaAberta {
protected:
    const DateTime hoje = DateTime::encode(2026, 3, 31, 15, 20);
    const DateTime inicio = DateTime::encode(2026, 1, 30); // 60 days before, at midnight

    std::int64_t produtoLimites(const char *nome, double atual, double min, double max,
                                bool inativo = false) {
        // The product is created first and its stock and limits are set by an update, so the
        // returned ID is already complete for the sales that follow.
        const auto id = produto(QString::fromUtf8(nome), false);
        executa(QStringLiteral("update Produto set EstoqueAtual = :a, EstoqueMin = :mi, EstoqueMax = :ma, "
                               "Inativo = :i where ID = :id"),
                {{QStringLiteral("a"), Variant(atual)},
                 {QStringLiteral("mi"), Variant(min)},
                 {QStringLiteral("ma"), Variant(max)},
                 {QStringLiteral("i"), Variant(inativo)},
                 {QStringLiteral("id"), Variant(id)}});
        return id;
    }
    void venda(std::int64_t p, double quant, DateTime quando, int tipo = ttVenda, bool cancelado = false,
               bool comboPai = false) {
        // The default arguments give a line that counts as a sale: outgoing, not pending, not
        // cancelled and not a kit's parent. Parameter n fills both Entrada and Pend, and d fills
        // both date columns, so the line's two dates cannot disagree.
        executa(QStringLiteral(
                    "insert into MovEst (Tran, Produto, Quant, TipoTran, Entrada, Cancelado, ComboPai, "
                    "Pend, IncluidoEm, DataHora) values (1, :p, :q, :t, :n, :c, :k, :n, :d, :d)"),
                {{QStringLiteral("p"), Variant(p)},
                 {QStringLiteral("q"), Variant(quant)},
                 {QStringLiteral("t"), Variant(tipo)},
                 {QStringLiteral("n"), Variant(false)},
                 {QStringLiteral("c"), Variant(cancelado)},
                 {QStringLiteral("k"), Variant(comboPai)},
                 {QStringLiteral("d"), Variant(quando)}});
    }
};

TEST_P(SugestaoLoja, SalesFallInHalfOpenWindowsAndTheSuggestionReachesTheLimits) {
    const auto a = produtoLimites("Arroz", 4, 10, 50);
    const auto b = produtoLimites("Feijão", 4, 0, 20);
    const auto c = produtoLimites("Café", 60, 10, 50);
    const auto velho = produtoLimites("Só há 61 dias", 0, 10, 50);
    const auto inativo = produtoLimites("Inativo", 0, 10, 50, true);

    // The counted quantities are powers of two, so a wrong window total tells which sale went
    // astray. With the start on 30 January, the later bounds fall 15, 30, 45 and 50 days after it;
    // a sale 49.5 days in still belongs to the 11 to 15 day window.
    venda(a, 1, inicio);                               // the very start: 46 to 60 days
    venda(a, 2, inicio.addDays(15));                   // exactly on a bound: 31 to 45 days only
    venda(a, 4, inicio.addDays(30).addDays(1.0 / 24)); // 16 to 30
    venda(a, 8, inicio.addDays(49.5));                 // 11 to 15
    venda(a, 16, hoje);                                // the last 10 days
    // Each of the next three lines must be ignored. Their quantity of 100 would push the expected
    // total of 31 far off if one slipped in.
    venda(a, 100, hoje, ttDevolucao);                  // a return
    venda(a, 100, hoje, ttVenda, true);                // a cancelled sale
    venda(a, 100, hoje, ttVenda, false, true);         // a kit's parent line
    venda(b, 3, hoje.addDays(-1));
    venda(c, 5, hoje.addDays(-2));
    // One second before the start is already outside. The product has no stock and a minimum of
    // 10, so low stock alone does not bring a product into the list.
    venda(velho, 9, inicio.addDays(-1.0 / 86400));
    venda(inativo, 9, hoje);

    const auto linhas = TSugestaoCompra::Calcula(*db, hoje);
    // Five products were made, but the one sold too early and the inactive one are left out. The
    // assertion also guards the indexing below, which expects creation order: Feijão comes before
    // Café.
    ASSERT_EQ(linhas.size(), 3u);
    const auto &la = linhas[0];
    EXPECT_EQ(la.codigo, std::uint32_t(a));
    EXPECT_DOUBLE_EQ(la.venda60, 1);
    EXPECT_DOUBLE_EQ(la.venda45, 2);
    EXPECT_DOUBLE_EQ(la.venda30, 4);
    EXPECT_DOUBLE_EQ(la.venda15, 8);
    EXPECT_DOUBLE_EQ(la.venda10, 16);
    EXPECT_DOUBLE_EQ(la.Total, 31);
    // The stock is 4, so reaching the minimum of 10 takes 6 and reaching the maximum of 50 takes
    // 46.
    EXPECT_DOUBLE_EQ(la.CompraMin, 6);
    EXPECT_DOUBLE_EQ(la.CompraMax, 46);
    EXPECT_EQ(linhas[1].codigo, std::uint32_t(b));
    // A stock of 4 is already above the minimum of 0, so the answer is 0 and not -4; the maximum
    // of 20 still asks for 16.
    EXPECT_DOUBLE_EQ(linhas[1].CompraMin, 0);
    EXPECT_DOUBLE_EQ(linhas[1].CompraMax, 16);
    EXPECT_EQ(linhas[2].codigo, std::uint32_t(c));
    // With 60 in stock against a maximum of 50, both suggestions stop at zero and do not go
    // negative.
    EXPECT_DOUBLE_EQ(linhas[2].CompraMin, 0);
    EXPECT_DOUBLE_EQ(linhas[2].CompraMax, 0);
}

TEST_P(SugestaoLoja, OneSuppliersViewListsOnlyItsProductsWithItsReference) {
    const auto a = produtoLimites("Arroz", 4, 10, 50);
    const auto b = produtoLimites("Feijão", 4, 0, 20);
    executa(QStringLiteral("insert into ProdFor (Produto, Fornecedor, Ref) values (:p, 7, 'ARZ-5')"),
            {{QStringLiteral("p"), Variant(a)}});
    venda(a, 2, hoje);
    venda(b, 3, hoje);
    // The third argument narrows the result to the products linked to that supplier in ProdFor.
    // Feijão also sold today but has no link, so it drops out.
    const auto linhas = TSugestaoCompra::Calcula(*db, hoje, 7);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].codigo, std::uint32_t(a));
    EXPECT_EQ(linhas[0].Ref, QStringLiteral("ARZ-5"));
    EXPECT_DOUBLE_EQ(linhas[0].venda10, 2);

    // The window lists both of today's sales, then the supplier's one with its reference column.
    venda(a, 1, DateTime::now());
    // The window's Calcula takes no date, so these sales are stamped with the current time. The
    // earlier ones sit on the fixed date and may fall outside its windows, which is why row counts
    // are checked below and not quantities.
    venda(b, 1, DateTime::now());
    TfrmSugestaoCompra f;
    f.Calcula();
    EXPECT_EQ(f.grid->model()->rowCount(), 2);
    EXPECT_FALSE(f.grid->columnVisible(QStringLiteral("Ref")));
    // Choosing the supplier must refresh the rows and show the reference column by itself, as
    // Calcula is not called again.
    f.SetIDFor(7);
    EXPECT_EQ(f.grid->model()->rowCount(), 1);
    EXPECT_TRUE(f.grid->columnVisible(QStringLiteral("Ref")));
}

// The supplier is picked in the supplier search when the combo is empty; the view is then printed and
// exported with its reference column.
TEST_P(SugestaoLoja, TheSupplierSearchPicksTheViewWhichIsPrintedAndExported) {
    executa(QStringLiteral("insert into Cliente (Nome, Fornecedor) values ('Distribuidora Sul', :f)"),
            {{QStringLiteral("f"), Variant(true)}});
    executa(QStringLiteral("insert into Cliente (Nome, Fornecedor) values ('Atacado Norte', :f)"),
            {{QStringLiteral("f"), Variant(true)}});
    executa(QStringLiteral("insert into Cliente (Nome, Fornecedor) values ('Dona Maria', :f)"),
            {{QStringLiteral("f"), Variant(false)}});
    const auto sul = conta(QStringLiteral("select ID from Cliente where Nome = 'Distribuidora Sul'"));
    const auto a = produtoLimites("Arroz", 4, 10, 50);
    const auto b = produtoLimites("Feijão", 4, 0, 20);
    executa(QStringLiteral("insert into ProdFor (Produto, Fornecedor, Ref) values (:p, :f, 'ARZ-5')"),
            {{QStringLiteral("p"), Variant(a)}, {QStringLiteral("f"), Variant(sul)}});
    venda(a, 2.5, DateTime::now());
    venda(b, 1, DateTime::now());

    QStringList listados;
    // The driver stands in for the user when a dialog opens. A dialog other than the supplier
    // search is rejected. It captures a local list by reference, so it is removed below once the
    // search has been used.
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto *p = dynamic_cast<TFrmPesqFor *>(&d);
        if (!p) return d.reject();
        // The names are collected before the filter is typed, so they are the full list the search
        // offers.
        for (int i = 0; i < p->lista->count(); ++i)
            listados << p->lista->item(i)->text();
        p->edBusca->setText(QStringLiteral("dis"));
        p->Filtra(p->edBusca->text());
        p->btnOk->click();
    });
    TfrmSugestaoCompra f;
    f.Calcula();
    // The combo is still empty when the search button is clicked, which is what makes the supplier
    // search open.
    f.rbFornecedor->click();
    f.btnBuscar->click();
    widgets::BaseDialog::setDriver({});
    // The list is in name order, not insertion order, and Dona Maria is missing because her
    // Fornecedor flag is false.
    EXPECT_EQ(listados, (QStringList{QStringLiteral("Atacado Norte"), QStringLiteral("Distribuidora Sul")}));
    EXPECT_EQ(f.cbFornecedor->currentText(), QStringLiteral("Distribuidora Sul"));
    ASSERT_EQ(f.grid->model()->rowCount(), 1);
    EXPECT_TRUE(f.grid->columnVisible(QStringLiteral("Ref")));

    // A typed name runs its view without the search.
    f.cbFornecedor->setEditText(QStringLiteral("atacado norte"));
    // The lower-case name still finds its supplier. That supplier has no linked products, so the
    // grid must become empty, which shows that the view really changed.
    f.btnBuscar->click();
    EXPECT_EQ(f.grid->model()->rowCount(), 0);
    f.cbFornecedor->setEditText(QStringLiteral("Distribuidora Sul"));
    f.btnBuscar->click();
    EXPECT_EQ(f.grid->model()->rowCount(), 1);

    QStringList previas;
    // For as long as the hook lives, a print preview is only recorded: the link's name and its
    // grid's row count, or -1 if it has no grid.
    qz::ScopedHook previa(TComponentPrinter::SetPreviewer, [&](TComponentPrinter::TLink &l, const QString &) {
        previas << l.Nome + QStringLiteral("|") + QString::number(l.Grid ? l.Grid->model()->rowCount() : -1);
    });
    f.btnImprimir->click();
    EXPECT_EQ(previas, QStringList{QStringLiteral("cplgridSugestao|1")});

    QTemporaryDir pasta;
    const QString base = pasta.filePath(QStringLiteral("sugestao"));
    // The replaced save dialog answers with a name that has no extension and the third filter; the
    // export must then add .txt itself, since the file is opened under that name.
    qz::ScopedHook executor(TSaveDialog::SetExecutor, [&](TSaveDialog &d) {
        d.FileName = base;
        d.FilterIndex = 3;
        return true;
    });
    f.btnExportar->click();
    QFile texto(base + QStringLiteral(".txt"));
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly));
    const QString conteudo = QString::fromUtf8(texto.readAll());
    EXPECT_TRUE(conteudo.contains(QStringLiteral("ARZ-5")));
    EXPECT_TRUE(conteudo.contains(QStringLiteral("Arroz")));
    EXPECT_FALSE(conteudo.contains(QStringLiteral("Feijão")));
}

INSTANTIATE_TEST_SUITE_P(Bancos, SugestaoLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
