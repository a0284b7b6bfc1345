// The main window of one terminal while another terminal of the store works through the same store server:
// a sale there shows in this sales list within two seconds (one refresh for a sale of 100 lines, the focused
// row kept), a price changed there shows in the open product list, and the cash opened or closed there
// moves this window's current-cash view.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "LojaAberta.h"
#include "PostingStore.h"
#include "objects/TabelasAvisadas.h"
#include "objects/qzNXServRemoto.h"
#include "platform/widgets/DataGrid.h"
#include "products/RegistraProdutos.h"
#include "products/qzafbProdEst.h"
#include "products/qzafbProdutos.h"
#include "sales/RegistraVendas.h"
#include "sales/qzafbVendas2.h"
#include "shell/FormManager.h"
#include "shell/FrmPri.h"
#include "shell/GanchosDados.h"

#include <QToolButton>

namespace qz::test {
namespace {

Currency din(const char *v) {
    return Currency::fromString(QString::fromLatin1(v));
}

// Runs this thread's events for a while.
void pausa(int ms) {
    espera([] { return false; }, ms);
}

int linhas(widgets::DataGrid &g) {
    return g.model()->snapshot().rowCount();
}

class OutroTerminal : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraVendas();
        RegistraProdutos();
        pri = std::make_unique<TFrmPri>();
        ASSERT_EQ(entraComoAdmin(outro, quint16(loja->servidor().port())), 0);
    }
    void TearDown() override {
        pri.reset();
        LojaAberta::TearDown();
    }

    // A cash sale from the other terminal of `n` lines of 1.37 on the product.
    void vendeLa(std::int64_t prod, int n) {
        std::vector<SaleLine> itens;
        Currency total;
        for (int i = 0; i < n; ++i) {
            itens.push_back({prod, 1, din("1.37")});
            total += din("1.37");
        }
        auto me = makeSale(itens, {{EspecieDinheiro, total}});
        ASSERT_EQ(outro.SalvaMovEst(*me), 0);
    }

    // The sales list shown in the main window, on the sales of the open cash session.
    TfbVendas2 *mostraVendasDoCaixa() {
        pri->FM->Mostrar(ClasseFrm<TfbVendas2>());
        auto *lista = qobject_cast<TfbVendas2 *>(pri->FM->FormAtivo());
        if (!lista) return nullptr;
        lista->cmSoCaixaAtual->setChecked(true);
        lista->FiltraDados();
        return lista;
    }

    std::unique_ptr<TFrmPri> pri;
    TqzNXServRemoto outro;
};

TEST_P(OutroTerminal, ASaleThereShowsInThisSalesListAtOnceWithOneRefreshKeepingTheFocusedRow) {
    ASSERT_GT(abreCaixa(), 0);
    const std::int64_t pao = produto(QString::fromUtf8("Pão"));
    TfbVendas2 *lista = mostraVendasDoCaixa();
    ASSERT_NE(lista, nullptr);
    for (int i = 0; i < 3; ++i)
        vendeLa(pao, 1);
    ASSERT_TRUE(espera([&] { return linhas(*lista->Grid) == 3; }, 5000));
    pausa(1100); // the refreshes of the three sales are over
    lista->Grid->setCurrentDataRow(1);
    const QVariant foco = lista->Grid->currentValue(QStringLiteral("ID"));

    int refrescos = 0;
    const auto real = GanchosDados().RefreshVendas;
    GanchosDados().RefreshVendas = [&](TFrmBase &f) {
        ++refrescos;
        real(f);
    };
    QElapsedTimer relogio;
    relogio.start();
    vendeLa(pao, 100);
    ASSERT_TRUE(espera([&] { return linhas(*lista->Grid) == 4; }, 2000));
    EXPECT_LT(relogio.elapsed(), 2000);
    pausa(1500);
    EXPECT_EQ(refrescos, 1);
    EXPECT_EQ(lista->Grid->currentValue(QStringLiteral("ID")), foco);
    EXPECT_EQ(moeda(QStringLiteral("SELECT MAX(TotalFinal) FROM Tran")), din("137.00"));
    GanchosDados().RefreshVendas = real;
}

TEST_P(OutroTerminal, APriceChangedThereShowsInThisOpenProductList) {
    const std::int64_t caneta = cadastra(QStringLiteral("101"), QStringLiteral("Caneta"), "2.50");
    cadastra(QStringLiteral("102"), QStringLiteral("Lápis"), "0.75");
    pri->FM->Mostrar(ClasseFrm<TfbProdEst>());
    auto *prod = qobject_cast<TfbProdEst *>(pri->FM->FormAtivo());
    ASSERT_NE(prod, nullptr);
    TfbProdutos *lista = prod->Lista();
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(espera([&] { return linhas(*lista->gridProdutos) == 2; }, 5000));
    // The list is in description order: Caneta first, the focus on Lápis.
    lista->gridProdutos->setCurrentDataRow(1);
    const QVariant foco = lista->gridProdutos->currentValue(QStringLiteral("ID"));

    // The other terminal's product editor stores the price and announces the product table.
    executa(QStringLiteral("UPDATE Produto SET Preco = :p WHERE ID = :id"),
            {{QStringLiteral("p"), din("3.17")}, {QStringLiteral("id"), caneta}});
    ASSERT_EQ(outro.TableUpdated(tbProdutos), 0);
    const auto precoDaCaneta = [&] {
        const auto &s = lista->gridProdutos->model()->snapshot();
        const int id = s.fieldIndex(QStringLiteral("ID")), preco = s.fieldIndex(QStringLiteral("Preco"));
        for (int r = 0; r < s.rowCount(); ++r)
            if (s.value(r, id).toLongLong() == caneta)
                return Currency::fromRaw(s.value(r, preco).toLongLong());
        return Currency();
    };
    ASSERT_EQ(precoDaCaneta(), din("2.50"));
    EXPECT_TRUE(espera([&] { return precoDaCaneta() == din("3.17"); }, 2000))
        << precoDaCaneta().toString().toStdString();
    EXPECT_EQ(lista->gridProdutos->currentValue(QStringLiteral("ID")), foco);

    // An import there announces the table for every product: the list reads it at once and once more when
    // the second ends, with the last price.
    pausa(1100);
    int refrescos = 0;
    const auto real = GanchosDados().RefreshProdutos;
    GanchosDados().RefreshProdutos = [&](TFrmBase &f) {
        ++refrescos;
        real(f);
    };
    for (int i = 0; i < 40; ++i) {
        if (i == 39)
            executa(QStringLiteral("UPDATE Produto SET Preco = :p WHERE ID = :id"),
                    {{QStringLiteral("p"), din("4.01")}, {QStringLiteral("id"), caneta}});
        ASSERT_EQ(outro.TableUpdated(tbProdutos), 0);
    }
    EXPECT_TRUE(espera([&] { return precoDaCaneta() == din("4.01"); }, 3000));
    pausa(1200);
    EXPECT_LE(refrescos, 3);
    EXPECT_GE(refrescos, 1);
    GanchosDados().RefreshProdutos = real;
}

TEST_P(OutroTerminal, CashOpenedAndClosedThereMovesThisWindowsCurrentCash) {
    const std::int32_t primeiro = abreCaixa();
    ASSERT_GT(primeiro, 0);
    const std::int64_t pao = produto(QString::fromUtf8("Pão"));
    TfbVendas2 *lista = mostraVendasDoCaixa();
    ASSERT_NE(lista, nullptr);
    vendeLa(pao, 2);
    ASSERT_TRUE(espera([&] { return linhas(*lista->Grid) == 1; }, 5000));

    // Closed there: this terminal has no open cash and its current-cash view is empty.
    ASSERT_EQ(outro.FechaCaixa(QStringLiteral("admin"), din("52.74"), primeiro), 0);
    EXPECT_TRUE(espera([&] { return dados->Estado.CaixaAberto < 1; }, 2000));
    EXPECT_TRUE(espera([&] { return linhas(*lista->Grid) == 0; }, 2000));
    // Opened there: this terminal works in the new session.
    std::int32_t novo = 0;
    ASSERT_EQ(outro.AbreCaixa(QStringLiteral("admin"), din("10.00"), novo), 0);
    ASSERT_GT(novo, primeiro);
    EXPECT_TRUE(espera([&] { return dados->Estado.CaixaAberto == novo; }, 2000));
    vendeLa(pao, 1);
    EXPECT_TRUE(espera([&] { return linhas(*lista->Grid) == 1; }, 2000));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = 4 AND Caixa = :c"),
                    {{QStringLiteral("c"), novo}}),
              1);
}

INSTANTIATE_TEST_SUITE_P(Backends, OutroTerminal, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
