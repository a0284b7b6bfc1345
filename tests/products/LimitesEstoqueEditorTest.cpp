// A product's stock limits changed in the product editor: the save leaves the figures the low-stock view
// reads (AbaixoMin, AbaixoMinDesde, EstoqueRepor) derived from the stock the store server posted.
#include <memory>

#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "platform/db/Table.h"
#include "products/qzaFrmProduto.h"
#include "products/qzaFrmProduto_Estoque.h"
#include "shell/Dados.h"

namespace qz::test {
namespace {

class LimitesEditor : public LojaAberta {
protected:
    void TearDown() override {
        form.reset();
        tab.reset();
        LojaAberta::TearDown();
    }
    // The editor on the stored product, its limits set as the stock page sets them, and the save.
    bool grava(std::int64_t id, double minimo, double maximo) {
        tab = std::make_unique<db::Table>(dados->Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
        tab->open();
        EXPECT_TRUE(tab->findKey({Variant(id)}));
        form = std::make_unique<TFrmProduto>();
        form->Abre(*tab, false);
        form->FrmEstoque->InitData(minimo, maximo);
        return form->Grava();
    }
    QString abaixo(std::int64_t id) {
        const Variant v =
            valor(QStringLiteral("select AbaixoMin from Produto where ID = :i"), {{"i", Variant(id)}});
        return v.isNull() ? QString() : (v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não"));
    }
    double repor(std::int64_t id) {
        return valor(QStringLiteral("select EstoqueRepor from Produto where ID = :i"), {{"i", Variant(id)}})
            .toDouble();
    }
    bool comData(std::int64_t id) {
        return !valor(QStringLiteral("select AbaixoMinDesde from Produto where ID = :i"),
                      {{"i", Variant(id)}})
                    .isNull();
    }

    std::unique_ptr<db::Table> tab;
    std::unique_ptr<TFrmProduto> form;
};

TEST_P(LimitesEditor, ALimitChangedInTheEditorIsDerivedWhenTheProductIsSaved) {
    const std::int64_t id =
        cadastra(QStringLiteral("801"), QStringLiteral("Farinha de mandioca 1kg"), "8.49", [](db::Table &t) {
            t.field(QStringLiteral("NaoControlaEstoque")).setBool(false);
            t.field(QStringLiteral("CustoUnitario"))
                .setCurrency(Currency::fromString(QStringLiteral("5.13")));
        });
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(id), 0, 6.5));
    EXPECT_EQ(abaixo(id), QString()) << "no minimum yet";

    struct Caso {
        double minimo, maximo;
        const char *abaixo;
        double repor;
    } casos[] = {
        {8, 20.25, "Sim", 13.75}, // 6,5 of at least 8: up to the maximum
        {8, 0, "Sim", 1.5},       // no maximum: up to the minimum
        {6.5, 20.25, "Não", 0},   // exactly at the minimum is not below it
        {0, 20.25, "", 0},        // no minimum
    };
    for (const Caso &k : casos) {
        ASSERT_TRUE(grava(id, k.minimo, k.maximo)) << programa.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(abaixo(id), QString::fromUtf8(k.abaixo)) << k.minimo << " " << k.maximo;
        EXPECT_DOUBLE_EQ(repor(id), k.repor) << k.minimo << " " << k.maximo;
        EXPECT_EQ(comData(id), QString::fromUtf8(k.abaixo) == QStringLiteral("Sim")) << k.minimo;
    }
}

INSTANTIATE_TEST_SUITE_P(Bancos, LimitesEditor, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
