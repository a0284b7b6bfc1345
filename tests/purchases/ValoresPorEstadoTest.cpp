// The per-state lists ("UF=value" lines) edited in the 27-state grid: DIFAL and FCP through the NCM picker's
// buttons, MVA / Pauta through the product editor, the typed values and the stored text checked by SQL.
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "engine/UFsBrasil.h"
#include "objects/qzBaseNumeros.h"
#include "platform/core/NumberLocale.h"
#include "platform/widgets/BaseDialog.h"
#include "products/qzaFrmProduto.h"
#include "purchases/PerStateGrid.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmMVAPauta.h"
#include "purchases/qzaFrmNCMPesq.h"
#include "purchases/qzafrmDifal.h"
#include "purchases/qzafrmFCP.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// The first key opens the cell's editor, the rest go to it, Enter commits (or, without it, the F2 that
// follows).
void valoresDigita(PerStateGrid &g, const QString &uf, int coluna, const QString &valor, bool enter = true) {
    g.setCurrentCell(g.rowOf(uf), coluna);
    g.setFocus();
    QTest::keyClick(&g, valor.at(0).toLatin1());
    // The assertion stops a key that opened no editor from ending in a null pointer; it returns
    // from this helper only, not from the calling test.
    auto *editor = qobject_cast<QAbstractSpinBox *>(g.indexWidget(g.currentIndex()));
    ASSERT_NE(editor, nullptr);
    // The opening key may already stand in the editor, so the whole value is typed over it: 12.25
    // must not become 112.25.
    editor->selectAll();
    // Callers write a point, but the spin box expects the separator of the current locale, so
    // 12.25 is typed as 12,25 where that is a comma.
    QTest::keyClicks(editor, QString(valor).replace(u'.', qz::numberLocale().decimalPoint()));
    if (!enter) return;
    QTest::keyClick(editor, Qt::Key_Return);
    // Return may leave the commit queued; running the events finishes it before the caller reads
    // the cell.
    QCoreApplication::processEvents();
}

QStringList valoresLinhas(const QString &texto) {
    // Both line endings are accepted. Empty parts are kept, so a line break at the end of the text
    // would count as one more line.
    return texto.split(QRegularExpression(QStringLiteral("\r\n|\n")));
}

QString valoresLinha(const char *uf, double v) {
    // The program's own number writer builds the expected line, so the tests do not fix how many
    // decimals are stored.
    return QString::fromLatin1(uf) + u'=' + FloatToStrPonto(v);
}

class ValoresPorEstado : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraCompras();
        // Written by another program: a point reads, a comma does not, a line that is no state stays.
        executa(QStringLiteral("insert into NCM (NCM, Ex, Descricao, Difal, FCP) values "
                               "('22021000', '', 'AGUA MINERAL', :l, :l)"),
                {{"l", Variant(QStringLiteral("SP=40.5\r\nRJ=40,5\r\nNota=manter"))}});
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        (void)TFrmNCMPesqList::Global().Clear();
        LojaAberta::TearDown();
    }
    // A column name cannot be a bound parameter, so it is joined into the SQL; the callers pass
    // only the fixed names Difal and FCP.
    QString ncm(const char *campo) {
        return valor(QStringLiteral("select ") + QString::fromLatin1(campo) +
                     QStringLiteral(" from NCM where NCM = '22021000'"))
            .toString();
    }
};

TEST_P(ValoresPorEstado, DifalAndFcpThroughTheNcmPickerButtons) {
    // Neither state may show -1, so a dialog that never opened cannot pass for the 0 expected of
    // RJ.
    double spLido = -1, rjLido = -1;
    QStringList titulos;
    // The picker's two clicks open the other dialogs while this callback is still running, so one
    // driver tells all three apart by type.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *p = dynamic_cast<TFrmNCMPesq *>(&d)) {
            QTest::keyClicks(p->edBusca, QStringLiteral("22021000"));
            EXPECT_TRUE(p->btnDIFAL->isVisible()) << "offered to administrators";
            p->btnDIFAL->click();
            p->btnFCP->click();
            QTest::keyClick(p, Qt::Key_Escape);
        } else if (auto *f = dynamic_cast<TfrmDifal *>(&d)) {
            titulos << f->windowTitle();
            EXPECT_EQ(f->grid->rowCount(), 27);
            EXPECT_EQ(f->grid->item(0, 0)->text(), QStringLiteral("AC"));
            EXPECT_EQ(f->grid->item(26, 0)->text(), QStringLiteral("TO"));
            // Both values are read before any typing, to show how the stored text was understood.
            spLido = f->grid->value(f->grid->rowOf(QStringLiteral("SP")), 1);
            rjLido = f->grid->value(f->grid->rowOf(QStringLiteral("RJ")), 1);
            valoresDigita(*f->grid, QStringLiteral("MG"), 1, QStringLiteral("12.25"));
            EXPECT_DOUBLE_EQ(f->grid->value(f->grid->rowOf(QStringLiteral("MG")), 1), 12.25);
            // The cell is left in edit, so the F2 sent to the grid has to commit 3.5 before the
            // dialog saves.
            valoresDigita(*f->grid, QStringLiteral("BA"), 1, QStringLiteral("3.5"), false);
            QTest::keyClick(f->grid, Qt::Key_F2);
        } else if (auto *c = dynamic_cast<TfrmFCP *>(&d)) {
            titulos << c->windowTitle();
            // The 2 reaches the grid and is then dropped by Escape, so the stored FCP text must
            // stay as it was, unreadable RJ line included.
            valoresDigita(*c->grid, QStringLiteral("MG"), 1, QStringLiteral("2"));
            QTest::keyClick(c->grid, Qt::Key_Escape);
        }
    });
    QString codigo, ex;
    TaxPickerLoan<TFrmNCMPesq> p;
    // Escape ends the picker without a code, yet the DIFAL list was already stored by its own
    // dialog.
    EXPECT_FALSE(p->Pesquisar(codigo, ex));
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Configuração DIFAL"),
                                    QStringLiteral("Configuração Fundo de Combate a Pobreza - FCP")}));
    EXPECT_DOUBLE_EQ(spLido, 40.5);
    EXPECT_DOUBLE_EQ(rjLido, 0);
    const QStringList difal = valoresLinhas(ncm("Difal"));
    // The 27 states and the Nota line make 28. The three lines that were there keep their places,
    // with RJ now 0 because its comma did not read, and the other states follow them.
    EXPECT_EQ(difal.size(), 28) << ncm("Difal").toStdString();
    EXPECT_EQ(difal.mid(0, 3),
              (QStringList{valoresLinha("SP", 40.5), valoresLinha("RJ", 0), QStringLiteral("Nota=manter")}));
    EXPECT_TRUE(difal.contains(valoresLinha("MG", 12.25))) << difal.join(u' ').toStdString();
    EXPECT_TRUE(difal.contains(valoresLinha("BA", 3.5))) << "typed and confirmed by F2 without Enter";
    // A state that was neither stored nor typed is written too, with zero.
    EXPECT_TRUE(difal.contains(valoresLinha("AC", 0)));
    EXPECT_EQ(ncm("FCP"), QStringLiteral("SP=40.5\r\nRJ=40,5\r\nNota=manter")) << "cancelled";
}

TEST_P(ValoresPorEstado, ADifalOfACodeWithoutRowsShowsNothing) {
    BaseDialog::setDriver([](BaseDialog &) { ADD_FAILURE() << "nothing to show"; });
    QString lista = QStringLiteral("SP=1");
    // Editar reports success without opening a dialog, and the caller's list comes back as it went
    // in.
    EXPECT_TRUE(TfrmDifal::Editar(lista, QStringLiteral("99999999")));
    EXPECT_EQ(lista, QStringLiteral("SP=1"));
}

TEST_P(ValoresPorEstado, MvaPautaOfTheProductEditorKeepsTheMvaInPautaMode) {
    const std::int64_t id = cadastra(QStringLiteral("R1"), QStringLiteral("REFRIGERANTE"), "4.99");
    // The null modST is what makes the dialog open with no mode chosen.
    executa(QStringLiteral("update Produto set MVA = :m, Pauta = :p, modST = null where ID = :i"),
            {{"m", Variant(QStringLiteral("SP=40.5\r\nRJ=40,5"))},
             {"p", Variant(QStringLiteral("SP=3.12346"))},
             {"i", Variant(id)}});
    // The form works on a table cursor, so the table is opened after the update and placed on the
    // product before Abre.
    db::Table tab(dados->Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
    tab.open();
    ASSERT_TRUE(tab.findKey({Variant(id)}));
    TFrmProduto form;
    form.Abre(tab, false);
    form.show();
    QStringList passos;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = dynamic_cast<TFrmMVAPauta *>(&d);
        if (!f) return;
        EXPECT_EQ(f->focusWidget(), static_cast<QWidget *>(f->cbModo)) << "no mode yet";
        EXPECT_DOUBLE_EQ(f->grid->value(f->grid->rowOf(QStringLiteral("SP")), f->colMVA), 40.5);
        EXPECT_DOUBLE_EQ(f->grid->value(f->grid->rowOf(QStringLiteral("RJ")), f->colMVA), 0);
        // The stored 3.12346 is shown with four decimals, rounded up to 3.1235.
        EXPECT_DOUBLE_EQ(f->grid->value(f->grid->rowOf(QStringLiteral("SP")), f->colPauta), 3.1235);
        // Cleared here so that passos receives only what the next F2 brings.
        programa.mensagens.clear();
        QTest::keyClick(f->cbModo, Qt::Key_F2);
        passos << programa.mensagens;
        // Two steps down from the empty choice reach the mode whose data is 5, which hides the MVA
        // column and shows the Pauta one.
        QTest::keyClick(f->cbModo, Qt::Key_Down);
        QTest::keyClick(f->cbModo, Qt::Key_Down);
        EXPECT_EQ(f->cbModo->currentData().toInt(), 5);
        EXPECT_TRUE(f->grid->isColumnHidden(f->colMVA));
        EXPECT_FALSE(f->grid->isColumnHidden(f->colPauta));
        valoresDigita(*f->grid, QStringLiteral("RJ"), f->colPauta, QStringLiteral("5.5"));
        QTest::keyClick(f->grid, Qt::Key_F2);
    });
    form.btMVAPauta->click();
    EXPECT_EQ(passos, QStringList{QStringLiteral("É necessário selecionar a base de cálculo do ICMS ST")});
    // The dialog is closed by now; the checks below read the row after the product form has saved
    // it.
    ASSERT_TRUE(form.Grava()) << programa.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select modST from Produto where ID = :i"), {{"i", Variant(id)}}).toInt(),
              5);
    const QStringList mva = valoresLinhas(
        valor(QStringLiteral("select MVA from Produto where ID = :i"), {{"i", Variant(id)}}).toString());
    // The hidden MVA column is written back as well: SP keeps 40.5, and RJ becomes 0 in place of
    // the text that did not read.
    EXPECT_EQ(mva.size(), 27);
    EXPECT_EQ(mva.mid(0, 2), (QStringList{valoresLinha("SP", 40.5), valoresLinha("RJ", 0)}));
    const QStringList pauta = valoresLinhas(
        valor(QStringLiteral("select Pauta from Produto where ID = :i"), {{"i", Variant(id)}}).toString());
    // The rounded value from the grid is the one stored, so the fifth decimal is gone.
    EXPECT_EQ(pauta.at(0), valoresLinha("SP", 3.1235));
    EXPECT_TRUE(pauta.contains(valoresLinha("RJ", 5.5)));
}

INSTANTIATE_TEST_SUITE_P(Backends, ValoresPorEstado, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
