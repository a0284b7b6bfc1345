// The product's required fiscal data ("Campos obrigatórios") reached through the item panels' slot, and the
// per-state lists (MVA / Pauta of the product editor, DIFAL / FCP of the NCM picker), driven by keys on a
// real store and checked by SQL.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "objects/qzErros.h"
#include "platform/widgets/BaseDialog.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmNCMEdit.h"
#include "purchases/qzaFrmNCMEx.h"
#include "purchases/qzaFrmNCMPesq.h"
#include "sales/qzaPanVendaProd3.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Seeds the fiscal tables and one product whose fiscal columns are blank. The tests open the
// dialog with obtem(), press F2 with salva() and compare the stored row with linhaProduto().
class DadosFiscaisProduto : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this test the
        // inserts would run against a store that may not have opened.
        if (HasFatalFailure() || IsSkipped()) return;
        // Registers the dialog in the item panels' slot, which obtem() calls.
        RegistraCompras();
        // 22030000 appears twice, without an exception and with exception 01. That pair is what
        // makes a save of this NCM ask which one is meant.
        for (auto [ncm, ex, descr] :
             {std::tuple{"22021000", "", "AGUA MINERAL"}, std::tuple{"22029900", "", "OUTRAS BEBIDAS"},
              std::tuple{"22030000", "", "CERVEJA DE MALTE"},
              std::tuple{"22030000", "01", "CERVEJA SEM ALCOOL"}, std::tuple{"30049099", "", "MEDICAMENTOS"}})
            executa(QStringLiteral(
                        "insert into NCM (NCM, Ex, Descricao, Difal, FCP) values (:n, :e, :d, :l, :l)"),
                    {{"n", Variant(QString::fromLatin1(ncm))},
                     {"e", Variant(QString::fromLatin1(ex))},
                     {"d", Variant(QString::fromLatin1(descr))},
                     {"l", Variant(QStringLiteral("SP=4.5\r\nRJ=2,5\r\nNota=manter"))}});
        // 22021000 has one CEST, 22029900 two, the others none.
        for (auto [ncm, cest, descr] : {std::tuple{22021000, 300100, "Agua mineral"},
                                        std::tuple{22029900, 300700, "Bebidas energeticas"},
                                        std::tuple{22029900, 301000, "Outras bebidas"}})
            executa(QStringLiteral("insert into br_cest (ncm, cest, descr) values (:n, :c, :d)"),
                    {{"n", Variant(std::int64_t(ncm))},
                     {"c", Variant(std::int64_t(cest))},
                     {"d", Variant(QString::fromLatin1(descr))}});
        // Rule 7 is the code the tests expect to be accepted; 8 and 99 are used as codes that do
        // not exist.
        executa(QStringLiteral("insert into BRTrib (ID, Nome) values (7, 'Tributado integral')"));
        for (const char *u : {"UN", "KG", "CX"})
            executa(QStringLiteral("insert into Unidade (Descricao) values (:u)"),
                    {{"u", Variant(QString::fromLatin1(u))}});
        prod = produto(QStringLiteral("REFRIGERANTE"));
        // Brings the product to the starting point the tests rely on, read by linhaProduto() as
        // "||0|0|".
        executa(
            QStringLiteral("update Produto set NCM = null, Unid = null, brtrib = 0, cest = 0 where ID = :i"),
            {{"i", Variant(prod)}});
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        (void)TFrmNCMPesqList::Global().Clear();
        LojaAberta::TearDown();
    }
    // The item panels' slot on the product, each dialog shown handled by acoes.
    bool obtem(bool venda, const std::function<void(BaseDialog &)> &acoes) {
        // The driver stays installed after the call, until another one replaces it or TearDown
        // clears it.
        BaseDialog::setDriver(acoes);
        // With venda true the dialog asks for NCM, CEST, unit and tax rule; with false it asks for
        // NCM and unit only.
        return GanchosPanVenda().TFrmNCMEdit_ObtemNCM(std::uint32_t(prod), venda);
    }
    // The product's fiscal columns in a fixed order, NCM, NCM_Ex, cest, brtrib and Unid, as in
    // "22021000||300100|7|KG". NULL and empty text look the same here, and trimming drops padding
    // around the values.
    QString linhaProduto() {
        db::Query q(*db, QStringLiteral("select NCM, NCM_Ex, cest, brtrib, Unid from Produto where ID = :i"));
        q.setParam(QStringLiteral("i"), prod);
        q.open();
        QStringList r;
        for (int i = 0; i < q.fieldCount(); ++i)
            r << q.field(i).asString().trimmed();
        return r.join(u'|');
    }
    // F2, and the message it gave.
    QString salva(TFrmNCMEdit &f) {
        // Earlier messages are dropped so that the result belongs to this save only. An empty
        // result means no message, not that the record was saved: giving up the exception list
        // also returns empty.
        programa.mensagens.clear();
        // The key goes to the widget that has the focus, as it would for a user, and to the form
        // itself when none has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_F2);
        return programa.mensagens.join(u'\n');
    }

    // ID of the product made in SetUp, on which the slot and the SQL checks work.
    std::int64_t prod = 0;
};

TEST_P(DadosFiscaisProduto, OneCestFillsItselfAndTheKeysLeadToTheSave) {
    // The checks live inside the driver, so without this flag a dialog that did not open would go
    // unnoticed.
    bool mostrou = false;
    ASSERT_TRUE(obtem(true, [&](BaseDialog &d) {
        auto &f = dynamic_cast<TFrmNCMEdit &>(d);
        mostrou = true;
        EXPECT_EQ(f.lbCabecalho->text(),
                  QStringLiteral("Campos obrigatórios para NF: NCM, CEST, Unidade e Tributação."));
        EXPECT_EQ(f.focusWidget(), static_cast<QWidget *>(f.edNCM));
        QTest::keyClicks(f.edNCM, QStringLiteral("22021000"));
        EXPECT_EQ(f.lbNCMDescr->text(), QStringLiteral("AGUA MINERAL"));
        // The NCM has a single CEST, so it is filled in and locked as soon as the eighth digit is
        // typed, before Enter.
        EXPECT_EQ(f.edCEST->text(), QStringLiteral("300100"));
        EXPECT_FALSE(f.edCEST->isEnabled());
        EXPECT_EQ(f.lbCESTDescr->text(), QStringLiteral("Agua mineral"));
        QTest::keyClick(f.edNCM, Qt::Key_Return);
        EXPECT_EQ(f.edNCM->text(), QStringLiteral("22021000")) << "Enter types nothing";
        // The locked CEST is passed over, and the focus goes from the NCM straight to the tax
        // rule.
        EXPECT_EQ(f.focusWidget(), static_cast<QWidget *>(f.edTrib));
        QTest::keyClicks(f.edTrib, QStringLiteral("7"));
        EXPECT_EQ(f.lbTribNome->text(), QStringLiteral("Tributado integral"));
        // The Down arrow moves on from this field just as Enter does from the others.
        QTest::keyClick(f.edTrib, Qt::Key_Down);
        EXPECT_EQ(f.focusWidget(), static_cast<QWidget *>(f.cbUnid));
        // Compared with the table and not with a fixed number, so units already in the store do no
        // harm.
        EXPECT_EQ(f.cbUnid->count(), conta(QStringLiteral("select count(*) from Unidade")));
        QTest::keyClicks(f.cbUnid, QStringLiteral("KG"));
        QTest::keyClick(f.cbUnid, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), static_cast<QWidget *>(f.btnSalvar));
        EXPECT_EQ(salva(f), QString());
    }));
    EXPECT_TRUE(mostrou);
    EXPECT_EQ(linhaProduto(), QStringLiteral("22021000||300100|7|KG"));
}

// A refused save leaves the dialog open, so one dialog goes through all the checks in turn: NCM,
// CEST, tax rule, unit. Each step mends the last fault and meets the next one.
TEST_P(DadosFiscaisProduto, ChecksInOrderWithTheFocusOnTheFieldAtFault) {
    ASSERT_TRUE(obtem(true, [&](BaseDialog &d) {
        auto &f = dynamic_cast<TFrmNCMEdit &>(d);
        EXPECT_EQ(salva(f), QStringLiteral("É necessário informar um NCM"));
        QTest::keyClicks(f.edNCM, QStringLiteral("99999999"));
        EXPECT_EQ(salva(f), QStringLiteral("O NCM informado não existe"));
        EXPECT_EQ(f.focusWidget(), static_cast<QWidget *>(f.edNCM));
        // keyClicks adds to what is in the field, so the wrong code has to be cleared first.
        f.edNCM->clear();
        QTest::keyClicks(f.edNCM, QStringLiteral("22029900"));
        EXPECT_TRUE(f.edCEST->isEnabled()) << "two CESTs: the user chooses";
        EXPECT_EQ(salva(f), QStringLiteral("É necessário informar uma CEST"));
        EXPECT_EQ(f.focusWidget(), static_cast<QWidget *>(f.edCEST));
        // Five digits match no CEST. The hint appears while typing, whereas the message comes only
        // with the save.
        QTest::keyClicks(f.edCEST, QStringLiteral("30070"));
        EXPECT_EQ(f.lbCESTDica->text(), QStringLiteral("(CEST informado não está correto)"));
        EXPECT_EQ(salva(f), QStringLiteral("A CEST informada não existe"));
        // Completes the text already there: "30070" becomes 300700, the first of the two CESTs of
        // this NCM.
        QTest::keyClicks(f.edCEST, QStringLiteral("0"));
        EXPECT_EQ(f.lbCESTDica->text(), QString());
        EXPECT_EQ(f.lbCESTDescr->text(), QStringLiteral("Bebidas energeticas"));
        EXPECT_EQ(salva(f), QStringLiteral("É necessário informar a tributação"));
        EXPECT_EQ(f.focusWidget(), static_cast<QWidget *>(f.edTrib));
        QTest::keyClicks(f.edTrib, QStringLiteral("8"));
        EXPECT_EQ(salva(f), QStringLiteral("O código de tributação informado não existe"));
        f.edTrib->clear();
        QTest::keyClicks(f.edTrib, QStringLiteral("7"));
        EXPECT_EQ(salva(f), QStringLiteral("É necessário informar a unidade de medida"));
        EXPECT_EQ(f.focusWidget(), static_cast<QWidget *>(f.cbUnid));
        EXPECT_EQ(linhaProduto(), QStringLiteral("||0|0|")) << "nothing written before every check passed";
        QTest::keyClicks(f.cbUnid, QStringLiteral("UN"));
        EXPECT_EQ(salva(f), QString());
    }));
    EXPECT_EQ(linhaProduto(), QStringLiteral("22029900||300700|7|UN"));
}

// The product carries rule 99, which does not exist. With venda false that field is hidden, so the
// save must pass without judging it.
TEST_P(DadosFiscaisProduto, WithoutTheRuleAHiddenBadCodeNeitherStopsNorIsWritten) {
    executa(QStringLiteral("update Produto set brtrib = 99, Unid = 'CX' where ID = :i"),
            {{"i", Variant(prod)}});
    ASSERT_TRUE(obtem(false, [&](BaseDialog &d) {
        auto &f = dynamic_cast<TFrmNCMEdit &>(d);
        EXPECT_EQ(f.lbCabecalho->text(), QStringLiteral("Campos obrigatórios para NF: NCM e Unidade."));
        EXPECT_FALSE(f.edTrib->isVisible());
        QTest::keyClicks(f.edNCM, QStringLiteral("30049099"));
        EXPECT_EQ(f.lbCESTDica->text(), QStringLiteral("(Não é necessário informar o CEST para esse NCM)"));
        // No CEST is seeded for this NCM, so there is nothing to choose and the column stays 0.
        EXPECT_FALSE(f.edCEST->isEnabled());
        QTest::keyClick(f.edNCM, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), static_cast<QWidget *>(f.cbUnid)) << "the hidden rule is skipped";
        EXPECT_EQ(salva(f), QString());
    }));
    // Only the NCM is new; 99 and CX are the values the product had before.
    EXPECT_EQ(linhaProduto(), QStringLiteral("30049099||0|99|CX"));
}

TEST_P(DadosFiscaisProduto, CancelledExceptionKeepsTheDialogOpenAndTheProductUnchanged) {
    // Counts how often the exception list was shown, which must be once per save.
    int escolhas = 0;
    bool depois = false;
    ASSERT_TRUE(obtem(true, [&](BaseDialog &d) {
        // The list opens while salva() is still handling F2 in the editor, so this driver is
        // entered again from within itself.
        if (auto *ex = dynamic_cast<TFrmNCMEx *>(&d)) {
            // The first time the user gives up, the second one picks the exception.
            if (++escolhas == 2) {
                // Row 1 is exception 01, after the entry without an exception, as the stored "01"
                // confirms.
                ex->lista->setCurrentRow(1);
                QTest::keyClick(ex->lista, Qt::Key_F2);
            }
            // Returning without a choice is how the first round gives up.
            return;
        }
        auto &f = dynamic_cast<TFrmNCMEdit &>(d);
        QTest::keyClicks(f.edNCM, QStringLiteral("22030000"));
        QTest::keyClicks(f.edTrib, QStringLiteral("7"));
        QTest::keyClicks(f.cbUnid, QStringLiteral("UN"));
        // No message appears, yet nothing is saved either; the two checks below tell this apart
        // from a real save.
        EXPECT_EQ(salva(f), QString());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(linhaProduto(), QStringLiteral("||0|0|"));
        EXPECT_EQ(salva(f), QString());
        // The second save closes the editor, and the flag is read here because the dialog does not
        // outlive the call.
        depois = !f.isVisible();
    }));
    EXPECT_EQ(escolhas, 2);
    EXPECT_TRUE(depois);
    EXPECT_EQ(linhaProduto(), QStringLiteral("22030000|01|0|7|UN"));
}

TEST_P(DadosFiscaisProduto, DefaultLinksAndAMissingProduct) {
    // Set before the dialog opens, since its links must already show these codes.
    executa(QStringLiteral("update NFCONFIG set NCM_Padrao = '30049099', Trib_Padrao = 7"));
    ASSERT_TRUE(obtem(true, [&](BaseDialog &d) {
        auto &f = dynamic_cast<TFrmNCMEdit &>(d);
        EXPECT_EQ(f.lnkNCMPadrao->text(), QStringLiteral("Utilizar NCM padrão (30049099)"));
        EXPECT_EQ(f.lnkTribPadrao->text(), QStringLiteral("Utilizar Tributação padrão (7)"));
        // The links stand in for typing: NCM and tax rule are filled by these clicks alone, and
        // the save then accepts them.
        f.lnkNCMPadrao->click();
        f.lnkTribPadrao->click();
        QTest::keyClicks(f.cbUnid, QStringLiteral("UN"));
        EXPECT_EQ(salva(f), QString());
    }));
    EXPECT_EQ(linhaProduto(), QStringLiteral("30049099||0|7|UN"));
    programa.mensagens.clear();
    // Any dialog shown from here on is a failure, because the missing product must be noticed
    // before one opens.
    BaseDialog::setDriver([](BaseDialog &) { ADD_FAILURE() << "no dialog for a missing product"; });
    try {
        GanchosPanVenda().TFrmNCMEdit_ObtemNCM(987654, true);
        // Reached only when the call returns without throwing.
        ADD_FAILURE() << "a missing product is an error";
    } catch (const EVeltrin &e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Produto não encontrado: 987654"));
    }
}

TEST_P(DadosFiscaisProduto, Screenshot) {
    const QString telas = qEnvironmentVariable("QZ_TELAS");
    // Pictures come from the SQLite run alone, so the second backend does not write the same file
    // again.
    if (telas.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    executa(QStringLiteral("update NFCONFIG set NCM_Padrao = '30049099', Trib_Padrao = 7"));
    obtem(true, [&](BaseDialog &d) {
        auto &f = dynamic_cast<TFrmNCMEdit &>(d);
        QTest::keyClicks(f.edNCM, QStringLiteral("22029900"));
        f.edCEST->setFocus();
        // Left one digit short on purpose, so that the picture shows the hint about a wrong CEST.
        QTest::keyClicks(f.edCEST, QStringLiteral("30070"));
        // Keeps the event loop running for a moment so that the dialog is painted before it is
        // grabbed.
        QTest::qWait(150);
        EXPECT_TRUE(f.grab().save(QDir(telas).filePath(QStringLiteral("campos-obrigatorios.png"))));
        // Leaves without saving, which is why the result of obtem() is not looked at.
        QTest::keyClick(&f, Qt::Key_Escape);
    });
}

// Each test above runs on both backends, so its SQL must be valid in SQLite and in Postgres.
INSTANTIATE_TEST_SUITE_P(Backends, DadosFiscaisProduto, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
