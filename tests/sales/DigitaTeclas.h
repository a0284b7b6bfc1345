#pragma once
// The keys a cashier types: a code and its quantity into an editor's own entry panel, an amount into a row of
// the payment grid.
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "sales/qzaFrmPagEspecie.h"
#include "sales/qzaPanVendaProd3.h"

namespace qz::test {

// The code, Enter, the quantity, Enter, as the panel asks for them by default, with the automatic product
// list off (the editor's "Desativar busca automática de produtos"), as a counter with a code at hand keeps
// it.
inline void digitaItem(TFrmPanVendaProdBase *aPainel, const char *aCodigo, const char *aQuant) {
    auto *pan = qobject_cast<TFrmPanVendaProd3 *>(aPainel);
    ASSERT_NE(pan, nullptr) << "the editor has no entry panel";
    pan->SetBuscaAuto(false);
    pan->edProd->setFocus();
    QTest::keyClicks(pan->edProd, QLatin1String(aCodigo));
    QTest::keyClick(pan->edProd, Qt::Key_Return);
    pan->edQtd->selectAll();
    QTest::keyClicks(pan->edQtd, QLatin1String(aQuant));
    QTest::keyClick(pan->edQtd, Qt::Key_Return);
}

// An amount typed into a row of the payment grid: the row, the keys, then Enter (which also saves once the
// amount is covered), Tab, F2, or no key at all (the editor left open).
inline void digitaPagamento(TFrmPagEspecie &dlg, int linha, const QString &texto,
                            Qt::Key fim = Qt::Key_Return) {
    dlg.tvEsp->setCurrentCell(linha, 1);
    QApplication::processEvents();
    QTest::keyClick(dlg.tvEsp, texto.at(0).toLatin1()); // a key opens the editor with it
    QLineEdit *ed = nullptr;                            // an editor closed before waits for its deletion
    for (QLineEdit *e : dlg.tvEsp->findChildren<QLineEdit *>())
        if (e->isVisible()) ed = e;
    ASSERT_NE(ed, nullptr) << "row " << linha;
    QTest::keyClicks(ed, texto.mid(1));
    if (fim == Qt::Key_unknown) return; // the editor stays open
    QTest::keyClick(ed, fim);
    if (fim == Qt::Key_F2) return; // the dialog saves and closes
    QApplication::processEvents(); // the view commits an edit on its next turn
}

// The grid row of a kind's name, -1 when the grid offers none.
inline int linhaDe(const TFrmPagEspecie &dlg, const QString &nome) {
    for (int i = 0; i < dlg.tvEsp->rowCount(); ++i)
        if (dlg.tvEsp->item(i, 0) && dlg.tvEsp->item(i, 0)->text() == nome) return i;
    return -1;
}

} // namespace qz::test
