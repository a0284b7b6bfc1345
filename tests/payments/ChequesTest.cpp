// Cheques and other documents as the user enters them from the payables list: monthly repetitions with their
// numbers, dates and descriptions, the supplier found among suppliers only, categories, the number search
// and the paid date that comes and goes.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "ListaCPAberta.h"
#include "objects/qzLocalIni.h"
#include "payments/DadosCheque.h"
#include "payments/frmCP2.h"
#include "payments/frmCheque.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/CampoValor.h"

using namespace qz;
using qz::widgets::BaseDialog;
using qz::widgets::MessageAnswer;
using qz::widgets::MessageRequest;

// Drives the payables list's menus against a test database: a menu action opens a modal form, the
// installed driver fills it with keystrokes and presses F2 to save, and the rows in CP are then
// read by SQL. The form callback runs while the action is still being triggered, so expectations
// on widgets belong inside it and expectations on stored rows after it. Searches also need
// numeroPesquisa set before the menu is used, because the driver types it into the search dialog.
class Cheques : public test::ListaCPAberta {
protected:
    // The driver must be in place before the trigger, since the dialogs run inside it. It captures
    // preenche and this by reference, so it is removed before returning, or a later dialog would
    // call into a dead frame. The item text must match exactly: with no match nothing is triggered
    // and preenche never runs.
    void menu(QMenu *m, const char *item, const std::function<void(TfrmCheque &)> &preenche) {
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *c = qobject_cast<TfrmCheque *>(&d)) return preenche(*c);
            if (auto *p = qobject_cast<TfrmPesquisaCheque_Outros *>(&d)) {
                QTest::keyClicks(p->edNum, numeroPesquisa);
                QTest::keyClick(p->edNum, Qt::Key_F2);
                return;
            }
            // Any other dialog is dismissed so that it cannot block the run.
            d.reject();
        });
        for (QAction *a : m->actions())
            if (a->text() == QString::fromUtf8(item)) a->trigger();
        BaseDialog::setDriver({});
    }
    // Selecting first makes the typed text replace what the field held. Key events are used
    // instead of setText so that the field's own handling of typing takes part.
    static void digita(QLineEdit *e, const QString &t) {
        e->selectAll();
        QTest::keyClicks(e, t);
    }
    // The column name is pasted into the statement because an identifier cannot be bound; the
    // document number is bound as a value.
    QString cp(const QString &num, const char *col) {
        return valor(QStringLiteral("SELECT %1 FROM CP WHERE NumDoc = :n").arg(QLatin1String(col)),
                     {{"n", Variant(num)}})
            .toString();
    }
    QDate data(const QString &num, const char *col) {
        return valor(QStringLiteral("SELECT %1 FROM CP WHERE NumDoc = :n").arg(QLatin1String(col)),
                     {{"n", Variant(num)}})
            .toDateTime()
            .date();
    }
    // cond is pasted in as SQL and may refer to :s, which is bound to true. That keeps boolean
    // tests the same on databases that write booleans differently.
    std::int64_t contaPor(const QString &num, const char *cond) {
        return conta(
            QStringLiteral("SELECT COUNT(*) FROM CP WHERE NumDoc = :n AND %1").arg(QLatin1String(cond)),
            {{"n", Variant(num)}, {"s", Variant(true)}});
    }

    QString numeroPesquisa;
};

TEST_P(Cheques, AChequeRepeatedTwiceGivesThreeRowsWithMonthEndsKeptAndOnlyTheFirstPaid) {
    // A customer of the same name stays a customer: the cheque's supplier is a supplier row of its own.
    executa(QStringLiteral("INSERT INTO Cliente (Nome, Fornecedor) VALUES (:n, :f)"),
            {{"n", Variant(QStringLiteral("Imobiliária Sol"))}, {"f", Variant(false)}});
    menu(frame->pmIncluir, "Cheque", [&](TfrmCheque &c) {
        EXPECT_EQ(c.windowTitle(), QStringLiteral("Cadastro de Cheque"));
        EXPECT_EQ(c.lbBomPara->text(), QStringLiteral("Bom Para"));
        // The number is picked so that counting up carries over: AB-0099 is followed by AB-0100
        // and AB-0101, with the prefix and the four digits kept.
        digita(c.edNum, QStringLiteral("AB-0099"));
        digita(c.edValor, QStringLiteral("100,00"));
        // A month end shows how later dates are derived. February gives 28/02, and March must give
        // 31/03, which stepping on from 28 February would turn into 28/03.
        digita(c.edBomPara, QStringLiteral("31/01/2027"));
        digita(c.edDescr, QStringLiteral("Aluguel"));
        c.cbFornecedor->setEditText(QStringLiteral("Imobiliária Sol"));
        c.cbCategoria->setEditText(QStringLiteral("Aluguéis"));
        digita(c.edDataComp, QStringLiteral("31/01/2027"));
        digita(c.edValorPago, QStringLiteral("100,00"));
        QTest::keyClick(c.cbRepetir, Qt::Key_Space);
        ASSERT_TRUE(c.spMeses->isEnabled());
        // Months below zero are refused and leave no repetition.
        c.spMeses->setValue(3);
        // Starting from 3 matters: the refusal has to clear rows that already exist, not merely
        // leave an empty grid empty.
        c.spMeses->setValue(-1);
        EXPECT_EQ(mensagens.value(0), QStringLiteral("A quantidade deve ser maior que zero."));
        EXPECT_EQ(c.spMeses->value(), 0);
        EXPECT_EQ(c.gridRep->rowCount(), 0);
        // Going from 5 down to 2 checks that surplus rows are dropped and texts renumbered. Two
        // repetitions plus the original make three documents, so the second grid row reads 3/3.
        c.spMeses->setValue(5);
        c.spMeses->setValue(2);
        ASSERT_EQ(c.gridRep->rowCount(), 2);
        EXPECT_EQ(c.gridRep->item(1, 2)->text(), QStringLiteral("Aluguel 3/3"));
        QTest::keyClick(c.edNum, Qt::Key_F2);
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CP WHERE TipoDoc = 1")), 3);
    EXPECT_EQ(data(QStringLiteral("AB-0099"), "Vencimento"), QDate(2027, 1, 31));
    EXPECT_EQ(data(QStringLiteral("AB-0100"), "Vencimento"), QDate(2027, 2, 28));
    EXPECT_EQ(data(QStringLiteral("AB-0101"), "Vencimento"), QDate(2027, 3, 31));
    EXPECT_EQ(cp(QStringLiteral("AB-0099"), "Descr"), QStringLiteral("Aluguel"));
    EXPECT_EQ(cp(QStringLiteral("AB-0100"), "Descr"), QStringLiteral("Aluguel 2/3"));
    EXPECT_EQ(cp(QStringLiteral("AB-0101"), "Descr"), QStringLiteral("Aluguel 3/3"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(Valor) FROM CP")), Currency::fromInt(300));
    // Only the cheque the user paid is paid.
    EXPECT_EQ(contaPor(QStringLiteral("AB-0099"), "Baixado = :s AND Pagamento IS NOT NULL"), 1);
    // A comparison with NULL is not true in SQL, so the unpaid state has to allow both NULL and
    // false in Baixado.
    for (const char *n : {"AB-0100", "AB-0101"})
        EXPECT_EQ(contaPor(QLatin1String(n),
                           "Pagamento IS NULL AND ValorPago IS NULL AND (Baixado IS NULL OR Baixado <> :s)"),
                  1)
            << n;
    // One supplier for the three, and the customer is left as it was.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT Fornecedor) FROM CP")), 1);
    // The join yields one row for each document, so 3 means that all of them point to a row
    // flagged as supplier.
    EXPECT_EQ(
        conta(QStringLiteral(
                  "SELECT COUNT(*) FROM Cliente c JOIN CP p ON p.Fornecedor = c.ID WHERE c.Fornecedor = :s"),
              {{"s", Variant(true)}}),
        3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Cliente WHERE Nome = :n AND Fornecedor = :f"),
                    {{"n", Variant(QStringLiteral("Imobiliária Sol"))}, {"f", Variant(false)}}),
              1);
    // The category is kept twice on a document, as a link to CategoriaCP and as its text in Catg,
    // and both must agree.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CP p JOIN CategoriaCP k ON k.ID = p.Categoria WHERE "
                                   "k.Descricao = :d AND p.Catg = :d"),
                    {{"d", Variant(QStringLiteral("Aluguéis"))}}),
              3);
    // The category's name is its identity: the database refuses a second one.
    EXPECT_ANY_THROW(executa(QStringLiteral("INSERT INTO CategoriaCP (Descricao) VALUES (:d)"),
                             {{"d", Variant(QStringLiteral("Aluguéis"))}}));
}

TEST_P(Cheques, TheNumberSearchOpensTheDocumentAndAClearedPaidDateUnpaysIt) {
    menu(frame->pmIncluir, "Outro Documento", [&](TfrmCheque &c) {
        EXPECT_EQ(c.windowTitle(), QStringLiteral("Outro Documento"));
        digita(c.edNum, QStringLiteral("NF 12"));
        digita(c.edValor, QStringLiteral("57,90"));
        digita(c.edDataComp, QStringLiteral("02/01/2027"));
        digita(c.edValorPago, QStringLiteral("57,90"));
        QTest::keyClick(c.edNum, Qt::Key_F2);
    });
    // No supplier was typed, so the link must stay NULL.
    EXPECT_EQ(contaPor(QStringLiteral("NF 12"), "TipoDoc = 2 AND Baixado = :s AND Fornecedor IS NULL"), 1);

    // "Cheques" does not find an other document.
    numeroPesquisa = QStringLiteral("NF 12");
    // Should the form open by mistake, it is closed at once, and the missing message then fails
    // the test.
    menu(frame->pmPesquisar, "Cheques", [](TfrmCheque &c) { c.reject(); });
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Documento não encontrado"));

    // Records that the callback ran; its expectations would otherwise be skipped unnoticed if the
    // form never opened.
    bool aberto = false;
    menu(frame->pmPesquisar, "Outros", [&](TfrmCheque &c) {
        aberto = true;
        EXPECT_EQ(c.edNum->text(), QStringLiteral("NF 12"));
        EXPECT_FALSE(c.cbRepetir->isEnabled());
        // Only the date is cleared. The paid value still shows 57,90, yet saving must empty
        // ValorPago as well and reset Baixado.
        c.edDataComp->clear();
        QTest::keyClick(c.edNum, Qt::Key_F2);
    });
    EXPECT_TRUE(aberto);
    // Here Baixado must be false and not NULL, since NULL <> true would not count the row.
    EXPECT_EQ(contaPor(QStringLiteral("NF 12"), "Pagamento IS NULL AND ValorPago IS NULL AND Baixado <> :s"),
              1);
}

QZ_DB_BACKENDS(Cheques);
