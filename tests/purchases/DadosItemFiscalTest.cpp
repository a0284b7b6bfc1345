// The item fiscal data dialogs of other exits and entries and the order number dialog, through the item
// panel's slots and driven by keys: the checks in their order (the goods-return CFOP before the ST one), the
// memo lines in the locale-free forms, CSOSN 900 without an ICMS group, and the second item offered the first
// one's values.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "purchases/ItemFiscalDataDialog.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmPesqCFOP.h"
#include "purchases/qzafrmInfPedCompra.h"
#include "sales/qzaPanVendaProd3.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// What a user would enter in the item dialog. Empty text and -1 mean that the field is left alone.
// Percentages are kept as typed text, so they carry the decimal comma, as in "1,65".
struct Preenche {
    QString cfop;
    int csosn = -1; // -1: none chosen
    int origem = -1;
    QString icms, pis, cofins, ipi;
    QString baseST, valorST;
};

// Builds a Preenche from literals, with defaults so that a case names only what it needs. For
// example, pr("5405", 900, 0, "", "", "", "", "", "5") gives an ST value without an ST base.
Preenche pr(const char *cfop = "", int csosn = -1, int origem = -1, const char *icms = "",
            const char *pis = "", const char *cofins = "", const char *ipi = "", const char *baseST = "",
            const char *valorST = "") {
    const auto t = [](const char *c) { return QString::fromUtf8(c); };
    return Preenche{t(cfop), csosn, origem, t(icms), t(pis), t(cofins), t(ipi), t(baseST), t(valorST)};
}

// Enters a text as a user would, replacing what the field holds. Empty text returns at once,
// without moving the focus.
void digita(QWidget *w, const QString &texto) {
    if (texto.isEmpty()) return;
    w->setFocus();
    // A spin box is not a QLineEdit, so each kind needs its own cast, and at most one of them
    // applies.
    if (auto *e = qobject_cast<QLineEdit *>(w)) e->selectAll();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) s->selectAll();
    QTest::keyClicks(w, texto);
    // Tab leaves the field, so that whatever the dialog does on leaving it happens before the next
    // one is filled.
    QTest::keyClick(w, Qt::Key_Tab);
}

// The CSOSN is chosen before the percentages because it decides whether the ICMS field is open.
// With 900 in the exits dialog that field is disabled, and an "18" sent to it has no effect.
void preenche(ItemFiscalDataDialog &d, const Preenche &p) {
    digita(d.edCFOP, p.cfop);
    // Looked up by the code stored with the entry, so the order of the list does not matter.
    if (p.csosn >= 0) d.cbCSOSN->setCurrentIndex(d.cbCSOSN->findData(p.csosn));
    if (p.origem >= 0) d.cbOrigem->setCurrentIndex(d.cbOrigem->findData(p.origem));
    digita(d.ICMS.edPerc, p.icms);
    digita(d.PIS.edPerc, p.pis);
    digita(d.COFINS.edPerc, p.cofins);
    digita(d.IPI.edPerc, p.ipi);
    // The entries dialog has no ST fields and leaves this pointer null.
    if (d.edBaseST) {
        digita(d.edBaseST, p.baseST);
        digita(d.edValorST, p.valorST);
    }
}

// Seeds four CFOPs, answers message boxes with Ok while keeping their texts, and fills the panel
// slots through which the tests open the dialogs.
class DadosItemFiscal : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraCompras();
        // Each description is "Operação " plus the code, which the tests later expect in the natOp
        // line and in the label beside the field.
        for (const char *c : {"5102", "5411", "5405", "1102"})
            executa(QStringLiteral("insert into CFOP (Codigo, Descricao) values (:c, :d)"),
                    {{"c", Variant(QString::fromLatin1(c))},
                     {"d", Variant(QStringLiteral("Operação ") + QString::fromLatin1(c))}});
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            mensagens << r.text;
            return widgets::MessageAnswer::Ok;
        });
    }
    void TearDown() override {
        // Both functions refer to objects that end with the test, so they are removed before the
        // store is closed.
        BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
        (void)TFrmPesqCFOPList::Global().Clear();
        LojaAberta::TearDown();
    }
    QStringList mensagens;
};

// Each case opens a fresh dialog, fills it, presses F2 and expects one refusal.
TEST_P(DadosItemFiscal, ExitsChecksComeInOrderAndEachKeepsTheDialogOpen) {
    // The cases follow the order of the checks. 5411 comes with CSOSN 202 and an origin but no ST
    // value, so its message shows that the goods-return check runs before the ST ones.
    struct Caso {
        const char *nome;
        Preenche p;
        const char *mensagem;
    } casos[] = {
        {"sem CFOP", pr(), "É necessário preencher a CFOP."},
        {"CFOP inexistente", pr("9999"), "O Código de CFOP informado não existe."},
        {"devolução antes de ST", pr("5411", 202, 0),
         "CFOP de devolução de mercadoria para NFe que não tem finalidade "
         "de devolução de mercadoria."},
        {"sem CSOSN", pr("5102"), "É necessário informar a CSOSN"},
        {"sem origem", pr("5102", 102), "É necessário informar a Origem"},
        {"ST com CSOSN 102", pr("5405", 102, 0),
         "Para utilizar CFOP que possua ICMS-ST, deve ser informado CSOSN "
         "igual á 202, 203 ou 900."},
        {"ST sem valor", pr("5405", 203, 0), "É necessário informar o valor do ICMS-ST."},
        {"ST sem base", pr("5405", 900, 0, "", "", "", "", "", "5"),
         "É necessário informar a base do ICMS-ST."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        bool aberto = false;
        BaseDialog::setDriver([&](BaseDialog &b) {
            auto &d = dynamic_cast<ItemFiscalDataDialog &>(b);
            preenche(d, c.p);
            QTest::keyClick(&d, Qt::Key_F2);
            // Read between F2 and Escape, since Escape closes the dialog and would hide whether
            // the refusal had kept it open.
            aberto = d.isVisible();
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        QStringList linhas, ultimas;
        // After a refusal and an Escape the slot returns false and must leave both lists as empty
        // as they came.
        EXPECT_FALSE(GanchosPanVenda().TfrmDadosItemOutrasSaidas_ObtemDadosFiscais(linhas, ultimas,
                                                                                   dinheiro("123.45")));
        EXPECT_TRUE(aberto);
        // Exactly one message is expected, so the checks stop at the first fault.
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_TRUE(linhas.isEmpty());
        EXPECT_TRUE(ultimas.isEmpty());
    }
}

TEST_P(DadosItemFiscal, ExitsWriteTheMemoAndTheNextItemStartsFromIt) {
    // The memo arrives with a line of its own, which must stay in first place while the fiscal
    // lines follow it.
    QStringList linhas{QStringLiteral("xPed=PC-9")}, ultimas;
    bool icmsHabilitado = true;
    BaseDialog::setDriver([&](BaseDialog &b) {
        auto &d = dynamic_cast<ItemFiscalDataDialog &>(b);
        // COFINS is left blank, and the expected memo has no line for it. The ICMS rate of 18
        // leaves none either, as CSOSN 900 keeps that field closed.
        preenche(d, pr("5102", 900, 0, "18", "1,65", "", "10"));
        // Taken while the dialog exists and checked after the call.
        icmsHabilitado = d.ICMS.edPerc->isEnabled();
        QTest::keyClick(&d, Qt::Key_F2);
    });
    ASSERT_TRUE(
        GanchosPanVenda().TfrmDadosItemOutrasSaidas_ObtemDadosFiscais(linhas, ultimas, dinheiro("123.45")));
    EXPECT_FALSE(icmsHabilitado);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    // 123.45 × 1.65 % = 2.036925; 123.45 × 10 % = 12.345, a tie that goes up.
    const QStringList esperadas{QStringLiteral("xPed=PC-9"),
                                QStringLiteral("natOp=Operação 5102"),
                                QStringLiteral("CFOP=5102"),
                                QStringLiteral("CSOSN=900"),
                                QStringLiteral("Orig=0"),
                                QStringLiteral("PIS_CST=99"),
                                QStringLiteral("PIS_vBC= 1.23450000000000E+0002"),
                                QStringLiteral("pPIS= 1.65000000000000E+0000"),
                                QStringLiteral("vPIS=2.04"),
                                QStringLiteral("IPI_vBC= 1.23450000000000E+0002"),
                                QStringLiteral("pIPI= 1.00000000000000E+0001"),
                                QStringLiteral("vIPI=12.35"),
                                QStringLiteral("DestacarIPI=NAO")};
    // Content and order must both match. The rate typed as "1,65" is written with a point, and the
    // base keeps the item value of 123.45.
    EXPECT_EQ(linhas, esperadas);
    EXPECT_EQ(ultimas, esperadas);

    QString cfop;
    // The starting values differ from the expected 900 and 0, so a driver that did not run would
    // be noticed.
    int csosn = 0, origem = -1;
    double pis = 0, ipi = 0;
    BaseDialog::setDriver([&](BaseDialog &b) {
        auto &d = dynamic_cast<ItemFiscalDataDialog &>(b);
        cfop = d.edCFOP->text();
        csosn = d.cbCSOSN->currentData().toInt();
        origem = d.cbOrigem->currentData().toInt();
        pis = d.PIS.edPerc->value();
        ipi = d.IPI.edPerc->value();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // The second item has an empty memo, so the values found in its dialog can only come from
    // ultimas.
    QStringList segundo;
    EXPECT_FALSE(
        GanchosPanVenda().TfrmDadosItemOutrasSaidas_ObtemDadosFiscais(segundo, ultimas, dinheiro("10")));
    EXPECT_EQ(cfop, QStringLiteral("5102"));
    EXPECT_EQ(csosn, 900);
    EXPECT_EQ(origem, 0);
    // The rate survives the trip through the memo's text form and is read back as 1.65.
    EXPECT_DOUBLE_EQ(pis, 1.65);
    EXPECT_DOUBLE_EQ(ipi, 10);
}

TEST_P(DadosItemFiscal, EntriesWithoutIcmsHaveTheOriginAfterTheCsosnAndNoIpiFlag) {
    QStringList linhas, ultimas;
    BaseDialog::setDriver([&](BaseDialog &b) {
        auto &d = dynamic_cast<ItemFiscalDataDialog &>(b);
        // This null is what preenche() tests before it types the ST values.
        EXPECT_EQ(d.edBaseST, nullptr);
        // Only COFINS has a rate, so the memo must hold that group alone, without PIS or IPI
        // lines.
        preenche(d, pr("1102", 102, 2, "", "", "7,6"));
        QTest::keyClick(&d, Qt::Key_F2);
    });
    ASSERT_TRUE(
        GanchosPanVenda().TfrmDadosItemOutrasEntradas_ObtemDadosFiscais(linhas, ultimas, dinheiro("50.01")));
    // 50.01 × 7.6 % = 3.80076.
    EXPECT_EQ(
        linhas,
        (QStringList{QStringLiteral("natOp=Operação 1102"), QStringLiteral("CFOP=1102"),
                     QStringLiteral("CSOSN=102"), QStringLiteral("Orig=2"), QStringLiteral("COFINS_CST=99"),
                     QStringLiteral("COFINS_vBC= 5.00100000000000E+0001"),
                     QStringLiteral("pCOFINS= 7.60000000000000E+0000"), QStringLiteral("vCOFINS=3.80")}));
}

TEST_P(DadosItemFiscal, F5OnTheCfopOpensTheExitCodesOfTheSameState) {
    // First makes all the seeded codes visible exits of one origin. The later update turns 1102
    // back into an entry, so it has to come after this one.
    executa(QStringLiteral("update CFOP set Entrada = :f, MostrarCFOP = :t, Origem = 0"),
            {{"f", Variant(false)}, {"t", Variant(true)}});
    // A visible exit like the others except for its Origem of 1, which must keep it out of the
    // list.
    executa(QStringLiteral("insert into CFOP (Codigo, Descricao, Entrada, MostrarCFOP, Origem) values "
                           "('6102', 'Venda fora do estado', :f, :t, 1)"),
            {{"f", Variant(false)}, {"t", Variant(true)}});
    executa(QStringLiteral("update CFOP set Entrada = :t where Codigo = '1102'"), {{"t", Variant(true)}});
    QStringList vistos;
    QString escolhido, descricao;
    BaseDialog::setDriver([&](BaseDialog &b) {
        // The picker opens while F5 is still being handled in the item dialog, so the driver is
        // called again from within itself and tells the two dialogs apart by type.
        if (auto *p = dynamic_cast<TFrmPesqCFOP *>(&b)) {
            const widgets::GridSnapshot &sn = p->grid->model()->snapshot();
            for (int r = 0; r < sn.rowCount(); ++r)
                vistos << sn.value(r, sn.fieldIndex(QStringLiteral("Codigo"))).toString();
            // The selection starts on the first row, 5102; one step down reaches 5405, and Enter
            // takes it.
            QTest::keyClick(p->grid->tableView(), Qt::Key_Down);
            QTest::keyClick(p->grid->tableView(), Qt::Key_Return);
            return;
        }
        auto &d = dynamic_cast<ItemFiscalDataDialog &>(b);
        d.edCFOP->setFocus();
        QTest::keyClick(d.edCFOP, Qt::Key_F5);
        // The picker has already closed when keyClick returns, so the field holds the chosen code.
        escolhido = d.edCFOP->text();
        descricao = d.lbCFOPDescr->text();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    QStringList linhas, ultimas;
    GanchosPanVenda().TfrmDadosItemOutrasSaidas_ObtemDadosFiscais(linhas, ultimas, dinheiro("1"));
    // 1102 is missing as an entry and 6102 because of its Origem, which leaves three codes in
    // ascending order. The outer parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(vistos, (QStringList{"5102", "5405", "5411"}));
    EXPECT_EQ(escolhido, QStringLiteral("5405"));
    EXPECT_EQ(descricao, QStringLiteral("Operação 5405"));
}

// The item number may be given, zero or left empty, and an empty field must come back as 0.
TEST_P(DadosItemFiscal, OrderNumberDialogTakesTheNumberAndTheItem) {
    struct Caso {
        const char *item;
        int esperado;
    } casos[] = {{"3", 3}, {"0", 0}, {"", 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.item);
        BaseDialog::setDriver([&](BaseDialog &b) {
            auto &d = dynamic_cast<TfrmInfPedCompra &>(b);
            QTest::keyClicks(d.edPedido, QStringLiteral("PC-778"));
            QTest::keyClick(d.edPedido, Qt::Key_Return);
            EXPECT_EQ(d.focusWidget(), d.edItem);
            // The panel's current item comes in.
            EXPECT_EQ(d.edItem->text(), QStringLiteral("9"));
            // The 9 is deleted explicitly: for the empty case keyClicks types nothing, and the old
            // number would otherwise remain.
            d.edItem->selectAll();
            QTest::keyClick(d.edItem, Qt::Key_Backspace);
            QTest::keyClicks(d.edItem, QString::fromLatin1(c.item));
            QTest::keyClick(&d, Qt::Key_F2);
        });
        QString ped;
        // Goes in as the panel's current item and comes out as the number typed, so a result of 9
        // would mean that it was not written.
        int item = 9;
        ASSERT_TRUE(GanchosPanVenda().TfrmInfPedCompra_ObtemDados(ped, item));
        EXPECT_EQ(ped, QStringLiteral("PC-778"));
        EXPECT_EQ(item, c.esperado);
    }
}

// Both backends run the same cases; dbKindName makes the two runs distinguishable by name.
INSTANTIATE_TEST_SUITE_P(Backends, DadosItemFiscal, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
