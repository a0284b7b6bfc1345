// The product list's bulk tools on the real store: the percentage price change and its revert on the listed
// products only, the stock rebuild from the history the store server posted, and the zeroing of all stock.
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "objects/qzCompCliente.h"
#include "objects/qzUsuario.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/FerramentasProdutos.h"
#include "products/qzaFrmReajustePreco.h"
#include "shell/Dados.h"

namespace qz::test {
namespace {

// Runs the product list's price and stock commands against a store opened by the base fixture,
// once on SQLite and once on PostgreSQL. Each test creates products, narrows a table on the
// description index and hands it to a command together with the store's data module; that range
// decides which products a price change reaches. A dialog is answered by a driver that must be
// installed before the command is called. Results are read back by SQL or from the texts collected
// in programa.mensagens.
class FerramentasLoja : public LojaAberta {
protected:
    void TearDown() override {
        // The driver is set through a static call and outlives the test body. One test's driver
        // holds references to its locals, so it goes first, before the store is taken down.
        widgets::BaseDialog::setDriver({});
        LojaAberta::TearDown();
    }
    std::int64_t produtoComPreco(const QString &descricao, const char *preco, bool automatico = false,
                                 bool kit = false) {
        const std::int64_t id = produto(descricao);
        // The row is created by the base fixture and then patched, so the three columns hold
        // exactly what the test asked for. The price goes from text to Currency without passing
        // through a binary double.
        executa(QStringLiteral("update Produto set Preco = :p, PrecoAuto = :a, Combo = :k where ID = :id"),
                {{QStringLiteral("p"), Variant(Currency::fromString(QString::fromUtf8(preco)))},
                 {QStringLiteral("a"), Variant(automatico)},
                 {QStringLiteral("k"), Variant(kit)},
                 {QStringLiteral("id"), Variant(id)}});
        return id;
    }
    Currency preco(std::int64_t id, const char *coluna = "Preco") {
        // A column name cannot be a bound parameter, so it is spliced into the statement and has
        // to be a fixed name written in the test.
        return moeda(QStringLiteral("select %1 from Produto where ID = :id").arg(QLatin1String(coluna)),
                     {{QStringLiteral("id"), Variant(id)}});
    }
    // The list's table narrowed to the products whose description starts with the text.
    std::unique_ptr<db::Table> lista(const QString &inicio) {
        auto t =
            std::make_unique<db::Table>(dados->Db(), QStringLiteral("Produto"), QStringLiteral("IDescricao"));
        t->open();
        // The upper bound is the prefix followed by 21 "z": "Arroz 5kg" lies between "Arroz" and
        // "Arrozzz…", "Feijão" does not. The bounds apply to the index the table was opened on.
        t->setRange({Variant(inicio)}, {Variant(inicio + QString(21, u'z'))});
        return t;
    }
    // The dialog answered with the percentage and direction.
    void respondeReajuste(double perc, bool aumentar) {
        // The answers are captured by copy because the dialog opens later, when these parameters
        // are gone. The cast to a reference throws if some other dialog appears.
        widgets::BaseDialog::setDriver([=](widgets::BaseDialog &d) {
            auto &f = dynamic_cast<TFrmReajustePreco &>(d);
            f.edMargem->setValue(perc);
            (aumentar ? f.cxAumentar : f.cxDiminuir)->setChecked(true);
            f.btnOk->click();
        });
    }
};

TEST_P(FerramentasLoja, ARaiseCutsTheListedPricesKeepsTheOldOnesAndTheRevertRunsOnce) {
    // One product per rule: a plain one that changes, one priced automatically, a kit, and one
    // outside the range. The last three keep their prices, hence the count of 1 in the message.
    const auto a = produtoComPreco(QStringLiteral("Arroz 5kg"), "9.99");
    const auto b = produtoComPreco(QStringLiteral("Arroz integral"), "7.35", true);
    const auto kit = produtoComPreco(QStringLiteral("Arroz e feijão (kit)"), "20.00", false, true);
    const auto fora = produtoComPreco(QStringLiteral("Feijão"), "8.00");
    auto tab = lista(QStringLiteral("Arroz"));

    respondeReajuste(10, true);
    TFerramentasProdutos::cmReajustarPreco(*dados, *tab);
    // 9.99 × 1.10 = 10.989. The third decimal is dropped, so rounding to 10.99 would fail here.
    EXPECT_EQ(preco(a), Currency::fromString(QStringLiteral("10.98")));
    EXPECT_EQ(preco(a, "Preco_Alt"), Currency::fromString(QStringLiteral("9.99")));
    EXPECT_EQ(preco(b), Currency::fromString(QStringLiteral("7.35")));
    EXPECT_EQ(preco(b, "Preco_Alt"), Currency());
    EXPECT_EQ(preco(kit), Currency::fromString(QStringLiteral("20.00")));
    EXPECT_EQ(preco(fora), Currency::fromString(QStringLiteral("8.00")));
    ASSERT_FALSE(programa.mensagens.isEmpty());
    EXPECT_EQ(programa.mensagens.last(), QStringLiteral("Preço reajustado com sucesso em 1 produto(s)!"));

    TFerramentasProdutos::cmEstornarPreco(*dados, *tab);
    EXPECT_EQ(preco(a), Currency::fromString(QStringLiteral("9.99")));
    EXPECT_EQ(preco(a, "Preco_Alt"), Currency());
    EXPECT_EQ(programa.mensagens.last(), QStringLiteral("Preço estornado com sucesso em 1 produto(s)"));
    // The first revert used up the saved price and emptied Preco_Alt, so the second finds nothing
    // to restore.
    TFerramentasProdutos::cmEstornarPreco(*dados, *tab);
    EXPECT_EQ(programa.mensagens.last(), QStringLiteral("Preço estornado com sucesso em 0 produto(s)"));

    // A cut of 12.5 %: 9.99 × 0.875 = 8.74125, cut to 8.74.
    respondeReajuste(12.5, false);
    TFerramentasProdutos::cmReajustarPreco(*dados, *tab);
    // The base is 9.99 again because of the revert; a cut starting from 10.98 would have given
    // 9.60.
    EXPECT_EQ(preco(a), Currency::fromString(QStringLiteral("8.74")));
}

TEST_P(FerramentasLoja, TheDialogRefusesNoPercentageOrNoDirectionAndCancelChangesNothing) {
    const auto a = produtoComPreco(QStringLiteral("Arroz 5kg"), "9.99");
    auto tab = lista(QStringLiteral("Arroz"));
    // Each case breaks one condition and meets the other, so its message can come from one check
    // alone.
    struct Caso {
        double perc;
        int direcao; // 0 none, 1 up
        const char *mensagem;
    } casos[] = {{0, 1, "O percentual a ser aplicado deve ser maior que zero"},
                 {5, 0, "Deve ser escolhido uma das opções para o reajuste do preõ de venda"}};
    for (const Caso &k : casos) {
        programa.mensagens.clear();
        widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
            auto &f = dynamic_cast<TFrmReajustePreco &>(d);
            f.edMargem->setValue(k.perc);
            f.cxAumentar->setChecked(k.direcao == 1);
            f.btnOk->click();
            // A refused Ok has to leave the dialog open. The cancel that follows is what ends it
            // and lets the command return.
            EXPECT_TRUE(f.isVisible()) << k.mensagem;
            f.btnCancelar->click();
        });
        TFerramentasProdutos::cmReajustarPreco(*dados, *tab);
        // Exactly one message: the refusal. The cancel must not add a success text.
        ASSERT_EQ(programa.mensagens.size(), 1) << k.mensagem;
        EXPECT_EQ(programa.mensagens.first(), QString::fromUtf8(k.mensagem));
        EXPECT_EQ(preco(a), Currency::fromString(QStringLiteral("9.99")));
    }
}

TEST_P(FerramentasLoja, OnlyAnAdministratorMayRevertOrZero) {
    TqzUsuario u;
    u.SetUsername(QStringLiteral("ana"));
    u.SetNome(QStringLiteral("Ana"));
    u.SetDireitos(QStringLiteral("15=S\r\n"));
    dados->CM().SalvaAlteracoesObj(u, true);
    const auto a = produtoComPreco(QStringLiteral("Arroz 5kg"), "9.99");
    // With 8.00 saved as the old price, a revert that got past the rights check would show up as a
    // changed price below.
    executa(QStringLiteral("update Produto set Preco_Alt = :p where ID = :id"),
            {{QStringLiteral("p"), Variant(Currency::fromString(QStringLiteral("8.00")))},
             {QStringLiteral("id"), Variant(a)}});
    entraNaLojaComo(dados, QStringLiteral("ana"));
    // The table hangs on dados->Db(), so it is opened after the login has worked on dados.
    auto tab = lista(QStringLiteral("Arroz"));
    EXPECT_THROW(TFerramentasProdutos::cmEstornarPreco(*dados, *tab), std::exception);
    EXPECT_THROW(TFerramentasProdutos::cmZerarEstoque(*dados, *tab), std::exception);
    EXPECT_EQ(preco(a), Currency::fromString(QStringLiteral("9.99")));
}

TEST_P(FerramentasLoja, TheRebuildBringsTheStockBackToTheHistoryAndZeroingPostsTheRest) {
    const auto p = produto(QStringLiteral("Café 500g"), false);
    // The arguments are the stock before and after. Two postings, 0 to 12.5 and 12.5 to 10.25,
    // give a history that ends at 10.25.
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(p), 0, 12.5));
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(p), 12.5, 10.25));
    // Written straight into the row, with no movement behind it, so the column and the history now
    // disagree.
    executa(QStringLiteral("update Produto set EstoqueAtual = 99 where ID = :id"),
            {{QStringLiteral("id"), Variant(p)}});
    auto tab = lista(QStringLiteral("Café"));
    // The commands ask before acting, so questions get a Yes. The texts are appended by hand
    // because the checks below read them from the same list.
    widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
        programa.mensagens << r.text;
        return r.kind == widgets::MessageRequest::Kind::Question ? widgets::MessageAnswer::Yes
                                                                 : widgets::MessageAnswer::Ok;
    });
    TFerramentasProdutos::cmReprocessarEstoque(*dados, *tab);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select EstoqueAtual from Produto where ID = :id"),
                           {{QStringLiteral("id"), Variant(p)}})
                         .toDouble(),
                     10.25);
    EXPECT_EQ(programa.mensagens.last(), QStringLiteral("Estoque reprocessado com sucesso!"));

    TFerramentasProdutos::cmZerarEstoque(*dados, *tab);
    // Searched in the whole list, since other messages may follow the question.
    EXPECT_TRUE(
        programa.mensagens.contains(QStringLiteral("Deseja ZERAR o estoque atual de TODOS produtos?")));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select EstoqueAtual from Produto where ID = :id"),
                           {{QStringLiteral("id"), Variant(p)}})
                         .toDouble(),
                     0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, FerramentasLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
