// The discount and item edit dialogs against the real store server: what a user with or without a discount
// limit can save, the order in which the item edit refuses, and what reaches the item.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "FormatoLoja.h"
#include "ImprimeTexto.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "TestHelpers.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzUsuario.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/CampoValor.h"
#include "sales/qzaFrmEditDesc.h"
#include "sales/qzaFrmObsItem.h"
#include "sales/qzaFrmSemEstoque.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Types into the box as a person does: the old text selected and replaced, key by key.
void digita(QLineEdit *aCampo, const QString &aTexto) {
    aCampo->setFocus();
    aCampo->selectAll();
    // keyClicks with an empty string sends no key at all, so the selected old text would stay; an
    // empty text has to be typed as Delete.
    if (aTexto.isEmpty())
        QTest::keyClick(aCampo, Qt::Key_Delete);
    else
        QTest::keyClicks(aCampo, aTexto);
}

// Adds three users to the open store, with differing rights and discount limits, and remembers who
// is logged in. The tests share one pattern: install a driver, call a static Editar, and let the
// driver act on the dialog while Editar is still running.
class DialogosEdicao : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or skip in the base set-up returns only from that function, so it has to
        // be checked here before users are written to a store that may not be open.
        if (HasFatalFailure() || IsSkipped()) return;
        // Rights are text lines of number=S or number=N. These two users hold right 5 with limits
        // of 5 and 10 percent; the third lacks the right, so its limit of 0 is not what stops it.
        usuario(QStringLiteral("limitada"), QStringLiteral("5=S\r\n"), 5);
        usuario(QStringLiteral("dez"), QStringLiteral("5=S\r\n"), 10);
        usuario(QStringLiteral("semdesc"), QStringLiteral("5=N\r\n"), 0);
    }
    // The driver and the setting are global and outlive the test. The drivers capture test locals
    // by reference, so the last one must be dropped before another dialog can call it.
    void TearDown() override {
        BaseDialog::setDriver({});
        ConfigGlobal().NaoVenderAlemEstoque = false;
        LojaAberta::TearDown();
    }
    void usuario(const QString &nome, const QString &direitos, double limite) {
        TqzUsuario u;
        u.SetUsername(nome);
        u.SetNome(nome);
        u.SetDireitos(direitos);
        u.SetLimiteDesc(limite);
        dados->CM().SalvaAlteracoesObj(u, true);
    }
    // Logs in only when the user changes, which keeps the case tables quick. Code that calls
    // entraNaLojaComo directly bypasses m_usuario, so the two can drift apart if a test mixes them
    // with different users.
    void entra(const QString &nome) {
        if (m_usuario == nome) return;
        entraNaLojaComo(dados, nome);
        m_usuario = nome;
    }
    // Starts as admin, so entra("admin") does nothing in a fresh test; this relies on the base
    // set-up leaving admin logged in.
    QString m_usuario = QStringLiteral("admin");
};

// Runs the discount dialog once per case and checks both sides of three limits: the whole
// subtotal, 100 percent and the user's own percentage.
TEST_P(DialogosEdicao, DiscountSavesUpToTheSubtotalAndWithinTheUserLimitOnly) {
    FormatoBrasil formato;
    struct Caso {
        const char *nome;
        const char *usuario;
        // Amounts for the code are written with a dot, while texto holds what is typed, with the
        // decimal comma of the Brazilian format.
        const char *subtotal;
        bool porPerc; // typed in the percentage box, else in the value box
        const char *texto;
        const char *mensagem; // empty: saved
        const char *valor;
        double perc;
    };
    // 10 % of 33.33 is 3.333, which ends as 3.33. 100.01 % is 33.3333, which in cents is still
    // 33.33, so comparing amounts in cents would let it pass; the refusal has to notice the
    // percentage itself. For the 5 % user, 5.01 on a subtotal of 100 is 5.01 %, whichever box it
    // is typed in.
    const Caso casos[] = {
        {"100 % is the whole subtotal", "admin", "33.33", true, "100", "", "33.33", 100},
        {"10 % of 33.33 is cut", "admin", "33.33", true, "10", "", "3.33", 10},
        {"100.01 %", "admin", "33.33", true, "100,01", "Desconto não pode ser maior do que R$ 33,33", "", 0},
        {"the subtotal as a value", "admin", "33.33", false, "33,33", "", "33.33", 100},
        {"one cent above the subtotal", "admin", "33.33", false, "33,34",
         "Desconto não pode ser maior do que R$ 33,33", "", 0},
        {"5 % for a 5 % user", "limitada", "100", false, "5", "", "5", 5},
        {"5.01 % as a value", "limitada", "100", false, "5,01",
         "Desconto acima do percentual máximo permitido", "", 0},
        {"5.01 % as a percentage", "limitada", "100", true, "5,01",
         "Desconto acima do percentual máximo permitido", "", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        entra(QLatin1String(c.usuario));
        programa.mensagens.clear();
        // Taken inside the driver right after F2, because once Editar has returned the dialog is
        // no longer there to ask.
        bool aberto = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmEditDesc *>(&d);
            // A failed ASSERT here leaves only the lambda, not the test; the checks after Editar
            // still run.
            ASSERT_NE(f, nullptr);
            digita(c.porPerc ? f->edPerc : f->edValor, QString::fromUtf8(c.texto));
            QTest::keyClick(f, Qt::Key_F2);
            aberto = f->isVisible();
        });
        // All three go in as zero or false and are passed by reference, so a change made during a
        // refusal would show up afterwards.
        Currency valor;
        double perc = 0;
        bool porPerc = false;
        // The second amount is the freight, zero here, and the empty last argument means no tax is
        // calculated.
        const bool salvou = TFrmEditDesc::Editar(M(c.subtotal), Currency(), valor, perc, porPerc, {});
        const QString mensagem = QString::fromUtf8(c.mensagem);
        EXPECT_EQ(salvou, mensagem.isEmpty());
        EXPECT_EQ(aberto, !mensagem.isEmpty()) << "a refusal keeps the dialog open";
        // The whole list is compared, so a repeated message fails as well as a stray one on a
        // successful save.
        EXPECT_EQ(programa.mensagens, mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
        if (salvou) {
            EXPECT_EQ(valor, M(c.valor));
            EXPECT_DOUBLE_EQ(perc, c.perc);
            // The flag must come back telling which box was typed in, even though the dialog
            // yields both a value and a percentage.
            EXPECT_EQ(porPerc, c.porPerc);
        } else {
            EXPECT_EQ(valor, Currency()) << "a refusal leaves the caller's discount";
        }
    }
}

TEST_P(DialogosEdicao, DiscountBoxesTakeNoSignNorLettersAndTheTaxIsAskedForEachChange) {
    FormatoBrasil formato;
    QList<Currency> consultas;
    // Stands in for the transaction's tax: 10 % of the subtotal less the discount, cut to cents.
    // It records the discounts it is asked about, so the test can see which one came last.
    const auto tax = [&](TFrmEditDesc &, Currency d) {
        consultas << d;
        return (M("50.00") - d).percent(Decimal::fromInt(10), Rounding::TowardZero, 2);
    };
    QStringList linhas;
    QString final, valorDigitado;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmEditDesc *>(&d);
        ASSERT_NE(f, nullptr);
        // isVisible is true only while the dialog itself is showing, so the rows are listed from
        // within the driver. The array fixes the order that the expected list relies on.
        for (QWidget *w : {static_cast<QWidget *>(f->edFrete), static_cast<QWidget *>(f->edTax),
                           static_cast<QWidget *>(f->edTotalLiq)})
            if (w->isVisible()) linhas << w->objectName();
        // Of these keys the minus is refused with a message, the letter and the second comma are
        // dropped silently, and 1 2 , 5 0 remain, giving 12,50.
        digita(f->edValor, QStringLiteral("-1a2,5,0"));
        valorDigitado = f->edValor->text();
        // Read before saving, so it shows that the total follows the typing and does not wait for
        // the button.
        final = f->edTotalFinal->text();
        f->btnSalvar->click();
    });
    // Opens with an existing discount, 2.00 being 4 % of 50.00, so the results below must replace
    // both figures: 12.50 is 25 %.
    Currency valor = M("2.00");
    double perc = 4;
    bool porPerc = false;
    ASSERT_TRUE(TFrmEditDesc::Editar(M("50.00"), M("7.50"), valor, perc, porPerc, tax));
    EXPECT_EQ(programa.mensagens, QStringList{TCampoValor::MsgNegativo()});
    EXPECT_EQ(valorDigitado, QStringLiteral("12,50"));
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("edFrete"), QStringLiteral("edTax"),
                                   QStringLiteral("edTotalLiq")}));
    // 37.50 + 7.50 freight + 3.75 tax.
    EXPECT_EQ(final, MoedaStr(M("48.75")));
    EXPECT_EQ(valor, M("12.50"));
    EXPECT_DOUBLE_EQ(perc, 25);
    // last() needs a non-empty list, hence the fatal check before it.
    ASSERT_FALSE(consultas.isEmpty());
    EXPECT_EQ(consultas.last(), M("12.50")) << "the caller's transaction takes the tax of the saved discount";

    // Without freight and tax only the discount rows and the final total show; without right 5 nothing saves.
    entra(QStringLiteral("semdesc"));
    linhas.clear();
    // Starts as true so that the check below passes only if the driver really ran and found the
    // button disabled.
    bool podeSalvar = true;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmEditDesc *>(&d);
        for (QWidget *w : {static_cast<QWidget *>(f->edFrete), static_cast<QWidget *>(f->edTax),
                           static_cast<QWidget *>(f->edTotalLiq)})
            if (w->isVisible()) linhas << w->objectName();
        podeSalvar = f->btnSalvar->isEnabled();
        digita(f->edPerc, QStringLiteral("10"));
        // The key is tried besides the button's state, because a disabled button alone does not
        // prove that the shortcut is blocked too.
        QTest::keyClick(f, Qt::Key_F2);
    });
    // Cleared because it still holds the 12.50 saved above; the last check needs a known starting
    // value.
    valor = Currency();
    EXPECT_FALSE(TFrmEditDesc::Editar(M("50.00"), Currency(), valor, perc, porPerc, {}));
    EXPECT_EQ(linhas, QStringList{});
    EXPECT_FALSE(podeSalvar);
    EXPECT_EQ(valor, Currency());
}

// Edits a fresh item of 2 × 10.00 in each case and compares the item, the messages and the stock
// dialogs afterwards. On a refusal the item must keep its quantity, total, discount and empty
// note.
TEST_P(DialogosEdicao, ItemEditRefusesInOrderAndWritesOnlyWhatPassed) {
    FormatoBrasil formato;
    const std::int64_t prod = produto(QStringLiteral("Farinha de trigo 1kg"), false);
    executa(QStringLiteral("UPDATE Produto SET EstoqueAtual = 1, PodeAlterarPreco = :s WHERE ID = :id"),
            {{"s", Variant(true)}, {"id", Variant(prod)}});
    // The order must match the campos array in the driver, which is indexed with these values.
    enum Campo { Qtd, Unit, Desc, Perc };
    struct Caso {
        const char *nome;
        const char *usuario;
        bool naoVenderAlemEstoque;
        Campo campo;
        const char *texto;
        // Kept apart from mensagem because the two are independent here: a typed minus gives a
        // message and still saves, while the stock refusal saves nothing and gives no message.
        bool salva;
        const char *mensagem;
        const char *caixaQtd; // the quantity box after a refusal; empty: not checked
        int dialogosEstoque;
        double quant;
        const char *totalSemDesc, *desc;
        double perc;
    };
    const char *negativo = "Este campo não permite que seja aplicado valor negativo.";
    const char *maiorTotal = "Desconto não pode ser maior do que o total";
    const char *limite = "Desconto acima do percentual máximo permitido";
    // The item holds 2 × 10.00 and had 2 before the edit; 1 unit is in stock.
    const Caso casos[] = {
        {"quantity 0 removes the item", "admin", false, Qtd, "0", true, "", "", 0, 0, "20", "0", 0},
        {"a minus typed is refused, the digits stay", "admin", false, Perc, "-5", true, negativo, "", 0, 2,
         "20", "1", 5},
        {"discount equal to the subtotal", "admin", false, Desc, "20", true, "", "", 0, 2, "20", "20", 100},
        {"one cent more", "admin", false, Desc, "20,01", false, maiorTotal, "", 0, 2, "20", "0", 0},
        {"a percent above 100", "admin", false, Perc, "150", false, maiorTotal, "", 0, 2, "20", "0", 0},
        {"10 % for a 10 % user", "dez", false, Perc, "10", true, "", "", 0, 2, "20", "2", 10},
        {"10.01 %", "dez", false, Perc, "10,01", false, limite, "", 0, 2, "20", "0", 0},
        {"a value judged by its percent", "dez", false, Desc, "2,01", false, limite, "", 0, 2, "20", "0", 0},
        {"above 999999", "admin", false, Qtd, "1000000", false,
         "A quantidade do item ultrapassou o limite de 999999 unidades.", "0", 0, 2, "20", "0", 0},
        {"a fraction of a whole product", "admin", false, Qtd, "2,5", false,
         "Este produto não permite a sua venda fracionada!", "2", 0, 2, "20", "0", 0},
        {"raising beyond stock asks and stays", "admin", true, Qtd, "4", false, "", "", 1, 2, "20", "0", 0},
        {"lowering asks nothing", "admin", true, Qtd, "1", true, "", "", 0, 1, "10", "0", 0},
        {"letters and a second separator never reach the price", "admin", false, Unit, "1a2,5,0", true, "",
         "", 0, 2, "25", "0", 0},
    };
    // On the 20.00 subtotal, 5 % is 1.00, and 2.01 is 10.05 %, above the 10 % limit although it
    // was typed as a value. The price typed as 1a2,5,0 becomes 12.50, and two units make 25.00.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        entra(QLatin1String(c.usuario));
        ConfigGlobal().NaoVenderAlemEstoque = c.naoVenderAlemEstoque;
        programa.mensagens.clear();
        TqzMovEst me;
        me.SetTipo(ttVenda);
        TqzItemMovEst *it = me.NewIME();
        it->imProduto = std::uint32_t(prod);
        it->imTipoTran = ttVenda;
        it->imQuant = 2;
        it->imUnitario = M("10.00");
        it->imTotalSemDesc = M("20.00");
        it->imPodeAlterarPreco = true;
        // Has to follow the filling of the item, since it records the quantities from before the
        // edit. Against that 2, raising to 4 needs two more units with one in stock, while
        // lowering to 1 needs none.
        me.LoadItensAnt();
        int estoque = 0;
        bool aberto = false;
        QString caixaQtd;
        BaseDialog::setDriver([&](BaseDialog &d) {
            // The stock dialog opens while the F2 of the item dialog is still being handled, so
            // this driver is entered a second time from within itself. Pressing Ok without ticking
            // the permission counts as a refusal.
            if (auto *s = qobject_cast<TFrmSemEstoque *>(&d)) {
                ++estoque;
                s->btnOk->click();
                return;
            }
            auto *f = qobject_cast<TFrmObsItem *>(&d);
            ASSERT_NE(f, nullptr);
            TCampoValor *campos[] = {f->edQtd, f->edUnit, f->edDesc, f->edPerc};
            digita(campos[c.campo], QString::fromUtf8(c.texto));
            // Written in all cases, including the refused ones, to show that the note is held back
            // together with the numbers.
            f->meObs->setPlainText(QStringLiteral("sem glúten"));
            QTest::keyClick(f, Qt::Key_F2);
            aberto = f->isVisible();
            // Read after F2, because a refused quantity is replaced in the box: 1000000 turns into
            // 0, and 2,5 into 2.
            caixaQtd = f->edQtd->text();
        });
        const bool salvou = TFrmObsItem::Editar(*it, 0, true);
        EXPECT_EQ(salvou, c.salva);
        EXPECT_EQ(aberto, !c.salva) << "a refusal keeps the dialog open";
        EXPECT_EQ(estoque, c.dialogosEstoque);
        const QString mensagem = QString::fromUtf8(c.mensagem);
        EXPECT_EQ(programa.mensagens, mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
        // Tests the first character, so an empty string skips the check.
        if (*c.caixaQtd) {
            EXPECT_EQ(caixaQtd, QLatin1String(c.caixaQtd));
        }
        EXPECT_DOUBLE_EQ(it->imQuant, c.quant);
        EXPECT_EQ(it->imTotalSemDesc, M(c.totalSemDesc));
        EXPECT_EQ(it->imDescItem, M(c.desc));
        EXPECT_DOUBLE_EQ(it->imDescPerc, c.perc);
        // Quantity 0 counts as saved, yet the note is not written, since the item is being
        // removed.
        EXPECT_EQ(it->imObs, salvou && c.quant > 0 ? QStringLiteral("sem glúten") : QString());
        EXPECT_EQ(me.DescItens(), it->imDescItem) << "the transaction's item discounts follow the item";
    }
}

TEST_P(DialogosEdicao, UnderSATAnEditKeepsTheLaunchedLineTotal) {
    // A store in São Paulo with NFC-e on issues through SAT.
    executa(QStringLiteral("UPDATE NFCONFIG SET EmitirNFCe = :s, End_UF = :uf"),
            {{"s", Variant(true)}, {"uf", Variant(QStringLiteral("SP"))}});
    // Called directly because entra would skip the login, admin being already the recorded user,
    // and the login has to come after the configuration is changed.
    entraNaLojaComo(dados, QStringLiteral("admin"));
    const std::int64_t prod = produto(QStringLiteral("Queijo minas kg"));
    executa(QStringLiteral("UPDATE Produto SET PermiteVendaFracionada = :s WHERE ID = :id"),
            {{"s", Variant(true)}, {"id", Variant(prod)}});
    TqzMovEst me;
    me.SetTipo(ttVenda);
    TqzItemMovEst *it = me.NewIME();
    it->imProduto = std::uint32_t(prod);
    it->imTipoTran = ttVenda;
    it->imQuant = 0.5;
    it->imFracao = true;
    it->imUnitario = M("0.75");
    it->imTotalSemDesc = M("0.38"); // as launched under SAT
    QString subtotal;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmObsItem *>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->edQtd->text(), QStringLiteral("0,500"));
        // "+" then "-" recalculates through the same rule.
        f->btnMais->click();
        f->btnMenos->click();
        // Read after both clicks, when the quantity is back at 0.5, so it shows a recalculated
        // total and not just the one the item came with.
        subtotal = f->edSubTotal->text();
        f->btnSalvar->click();
    });
    // Must exist before Editar runs: the driver expects the quantity with a decimal comma, and
    // MoedaStr below formats the expected subtotal.
    FormatoBrasil formato;
    ASSERT_TRUE(TFrmObsItem::Editar(*it, 0, true));
    EXPECT_EQ(subtotal, MoedaStr(M("0.38")));
    EXPECT_DOUBLE_EQ(it->imQuant, 0.5);
    EXPECT_EQ(it->imTotalSemDesc, M("0.38"));
}

// Covers the minus button at quantity 1, where the next step is zero: answering No leaves the item
// alone, answering Yes removes it. The item belongs to an outgoing transfer, so the discount and
// subtotal boxes must be hidden as well.
TEST_P(DialogosEdicao, MinusAtOneAsksToRemoveAndTransfersHaveNoDiscountRows) {
    TqzMovEst me;
    me.SetTipo(ttTransfSaida);
    TqzItemMovEst *it = me.NewIME();
    it->imProduto = std::uint32_t(produto(QStringLiteral("Caixa de papelão")));
    it->imTipoTran = ttTransfSaida;
    it->imQuant = 1;
    // Starts as true, so a driver that never ran would fail the check.
    bool descVisivel = true;
    // The answerer adds each question to the list itself, because the last check counts them.
    widgets::setMessageAnswerer([&](const widgets::MessageRequest &r) {
        programa.mensagens << r.text;
        return widgets::MessageAnswer::No;
    });
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmObsItem *>(&d);
        ASSERT_NE(f, nullptr);
        descVisivel = f->edDesc->isVisible() || f->edSubTotal->isVisible();
        f->btnMenos->click();
        EXPECT_TRUE(f->isVisible()) << "No keeps the item";
        EXPECT_EQ(f->edQtd->text(), QStringLiteral("1"));
    });
    // The driver leaves the dialog open without saving, and that ends as false with the quantity
    // still 1.
    EXPECT_FALSE(TFrmObsItem::Editar(*it, 2, true));
    EXPECT_FALSE(descVisivel);
    EXPECT_DOUBLE_EQ(it->imQuant, 1);
    widgets::setMessageAnswerer([&](const widgets::MessageRequest &r) {
        programa.mensagens << r.text;
        return widgets::MessageAnswer::Yes;
    });
    // With Yes, the minus alone completes the edit: the save button is not pressed, yet Editar
    // returns true and the quantity is 0.
    BaseDialog::setDriver([](BaseDialog &d) { qobject_cast<TFrmObsItem *>(&d)->btnMenos->click(); });
    EXPECT_TRUE(TFrmObsItem::Editar(*it, 0, true));
    EXPECT_DOUBLE_EQ(it->imQuant, 0);
    // One question from each of the two Editar calls.
    EXPECT_EQ(programa.mensagens, (QStringList(2, QStringLiteral("Deseja remover esse item da transação?"))));
}

// Runs each test of the suite on both databases; dbKindName supplies the suffix that tells the
// runs apart.
INSTANTIATE_TEST_SUITE_P(Backends, DialogosEdicao, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
