// The product option pages alone, as the lists open them: what OK stores in the store's configuration row
// (read back with the test's own query) and what it refuses.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "objects/qzConfig.h"
#include "platform/widgets/BaseDialog.h"
#include "products/OpcoesProdutos.h"
#include "products/qzaFrmBasicTextEdit.h"
#include "products/qzaFrmConfigAutoCad.h"
#include "products/qzaFrmConfigCodBarBal.h"
#include "products/qzaFrmConfigCodProdutoDuplicado.h"
#include "products/qzaFrmConfigFid.h"
#include "products/qzaFrmConfigPrecoAuto.h"
#include "products/qzaFrmConfig_BalPreco.h"
#include "products/qzaFrmConfig_TamCodigoAuto.h"
#include "shell/qzaFrmOpcoes.h"
#include <QRadioButton>

namespace qz::test {
namespace {

// Opens product option pages on their own, fills them, presses OK and compares the configuration
// row with what was entered. editaPagina does this for a single page: it installs a dialog driver,
// runs the page, and returns what Editar reports. The text dialog and the full options dialog
// install drivers of their own. Refusals are recognised by a false result together with the
// message recorded in programa.mensagens.
class OpcoesProdutoLoja : public LojaAberta {
protected:
    void TearDown() override {
        widgets::BaseDialog::setDriver({});
        LojaAberta::TearDown();
    }
    // The page runs alone; acao fills it once shown and presses OK.
    template <class P> bool editaPagina(const std::function<void(P &)> &acao) {
        widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
            auto *p = dynamic_cast<P *>(&d);
            // A dialog of another type is closed at once, so an unexpected one cannot leave the
            // test waiting.
            if (!p) return d.reject();
            QCoreApplication::processEvents(); // the page reads its values
            acao(*p);
            p->btnOk->click();
            // A refused OK leaves the page open. Rejecting it lets Editar return, and the refusal
            // reaches the test as false.
            if (p->isVisible()) p->reject();
        });
        // A new page for each call, so every edit starts from the values the page reads at that
        // moment.
        P pagina;
        return pagina.Editar();
    }
};

TEST_P(OpcoesProdutoLoja, TheCodeLengthIsTwoToSixDigits) {
    // 7 and 1 lie just outside the range of 2 to 6. The spin box has to accept them, because the
    // refusal comes from the page when OK is pressed.
    for (int n : {7, 1}) {
        // Cleared for each value, so that first() below is the message of this attempt and not of
        // the one before.
        programa.mensagens.clear();
        EXPECT_FALSE(editaPagina<TFrmConfig_TamCodigoAuto>([n](auto &p) { p.edTam->setValue(n); })) << n;
        ASSERT_FALSE(programa.mensagens.isEmpty()) << n;
        EXPECT_TRUE(programa.mensagens.first().contains(u"no mínimo 2 e no máximo 6 dígitos"));
    }
    EXPECT_TRUE(editaPagina<TFrmConfig_TamCodigoAuto>([](auto &p) { p.edTam->setValue(4); }));
    EXPECT_EQ(valor(QStringLiteral("select TamCodigoAuto from Config")).toInt(), 4);
}

TEST_P(OpcoesProdutoLoja, TheStoreSwitchesAreStoredAsTicked) {
    EXPECT_TRUE(editaPagina<TFrmConfigPrecoAuto>([](TFrmConfigPrecoAuto &p) {
        // Widgets are checked inside the callback because the page is gone once editaPagina
        // returns.
        EXPECT_TRUE(p.cbPrecoAuto->isEnabled());
        p.cbPrecoAuto->setChecked(true);
        p.edMargem->setValue(33.36);
    }));
    EXPECT_TRUE(valor(QStringLiteral("select PrecoAuto from Config")).toBool());
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select Margem from Config")).toDouble(), 33.36);

    EXPECT_TRUE(
        editaPagina<TFrmConfig_BalPreco>([](TFrmConfig_BalPreco &p) { p.rbPreco->setChecked(true); }));
    EXPECT_TRUE(valor(QStringLiteral("select CodBarBalPrecoDef from Config")).toBool());
    EXPECT_TRUE(editaPagina<TFrmConfigCodProdutoDuplicado>([](auto &p) { p.CB->setChecked(true); }));
    EXPECT_TRUE(valor(QStringLiteral("select CodProdutoDuplicados from Config")).toBool());
    EXPECT_TRUE(editaPagina<TFrmConfigAutoCad>([](auto &p) { p.CB->setChecked(true); }));
    EXPECT_TRUE(valor(QStringLiteral("select AutoCad from Config")).toBool());

    // OK on an unchanged page stores nothing and says so.
    EXPECT_FALSE(editaPagina<TFrmConfigAutoCad>([](auto &p) { EXPECT_FALSE(p.Alterou()); }));
    // The configuration object is global and outlives this test, so the switch ticked above is put
    // back for the tests that follow.
    ConfigGlobal().CodProdutoDuplicados = false;
}

TEST_P(OpcoesProdutoLoja, LoyaltyOnNeedsPointsAndAnAmountOffStoresWhatIsTyped) {
    // With loyalty on, 50 points are refused, while 100 get past that check and fail only on the
    // zero amount. With loyalty off, 7 points and no amount are stored as typed.
    struct Caso {
        bool ativo;
        int pontos;
        double valor;
        const char *mensagem; // nullptr: stored
    } casos[] = {
        {true, 50, 10, "É necessário informar a quantidade de pontos"},
        {true, 100, 0, "É necessário informar o valor"},
        {false, 7, 0, nullptr},
        {true, 150, 12.34, nullptr},
    };
    for (const Caso &k : casos) {
        programa.mensagens.clear();
        const bool salvou = editaPagina<TFrmConfigFid>([&k](TFrmConfigFid &p) {
            p.cbAtivo->setChecked(k.ativo);
            p.edPontos->setValue(k.pontos);
            p.edValor->setValue(k.valor);
        });
        if (k.mensagem) {
            EXPECT_FALSE(salvou) << k.pontos;
            ASSERT_FALSE(programa.mensagens.isEmpty());
            EXPECT_EQ(programa.mensagens.first(), QString::fromUtf8(k.mensagem));
            continue;
        }
        EXPECT_TRUE(salvou) << programa.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(valor(QStringLiteral("select FidVendaPontos from Config")).toInt(), k.pontos);
        // The typed double is turned into a currency of two decimals before comparing, so 12.34 is
        // matched exactly and not as a binary fraction.
        EXPECT_EQ(moeda(QStringLiteral("select FidVendaValor from Config")),
                  Currency::fromDouble(k.valor).rounded(2));
    }
}

// Starting from "Bebidas", OK on the same text or on blanks gives false, and so does cancelling
// "Frios". Only "Frios" with OK gives true.
TEST_P(OpcoesProdutoLoja, TheTextDialogTellsOnlyAChangedNonBlankText) {
    struct Caso {
        const char *digitado;
        bool confirma;
        bool resultado;
    } casos[] = {
        {"Bebidas", true, false}, {"   ", true, false}, {"Frios", false, false}, {"Frios", true, true}};
    for (const Caso &k : casos) {
        widgets::BaseDialog::setDriver([&k](widgets::BaseDialog &d) {
            // The cast is to a reference, so any other dialog throws instead of being passed over.
            auto &t = dynamic_cast<TFrmBasicTextEdit &>(d);
            t.edTexto->setText(QString::fromUtf8(k.digitado));
            (k.confirma ? t.btnOk : t.btnCancelar)->click();
        });
        // The text goes in and comes out through the same variable, which must keep "Bebidas"
        // whenever the result is false.
        QString texto = QStringLiteral("Bebidas");
        EXPECT_EQ(
            TFrmBasicTextEdit::Editar(QStringLiteral("Categoria"), QStringLiteral("Categoria"), texto, 35),
            k.resultado)
            << k.digitado;
        EXPECT_EQ(texto, k.resultado ? QString::fromUtf8(k.digitado) : QStringLiteral("Bebidas"));
    }
}

TEST_P(OpcoesProdutoLoja, TheProductOptionsEndWithTheScaleBarcodePage) {
    QString titulo;
    int paginas = 0;
    bool balanca = false;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto *dlg = dynamic_cast<TFrmOpcoes *>(&d);
        if (!dlg) return d.reject();
        titulo = dlg->windowTitle();
        paginas = int(dlg->Frms().size());
        // The emptiness test comes first because back() on an empty list is undefined.
        balanca = !dlg->Frms().empty() && dynamic_cast<TFrmConfigCodBarBal *>(dlg->Frms().back());
        dlg->btnOk->click();
    });
    EXPECT_FALSE(OpcoesProdutos()); // nothing changed, nothing saved
    EXPECT_EQ(titulo, QStringLiteral("Opções para Produtos"));
    // The count is checked together with the last page's type, so adding or moving a page means
    // updating this test.
    EXPECT_EQ(paginas, 5);
    EXPECT_TRUE(balanca);
}

// Every test above runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Bancos, OpcoesProdutoLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
