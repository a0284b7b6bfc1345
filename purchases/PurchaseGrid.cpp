/*
 * Builds list grids, appends rows to them and reads back the ID of the current row. The ID travels
 * in the Qt::UserRole data of the item in column 0: AdicionaLinha writes it and IDAtual reads it,
 * so replacing that item loses the ID.
 */
#include "purchases/PurchaseGrid.h"

#include <QHeaderView>
#include <QTableWidget>

#include "platform/core/DateTime.h"
#include "platform/db/Field.h"

namespace qz::purchases {

QTableWidget *CriaGrade(QWidget *aParent, const QStringList &aColunas, int aEstica) {
    auto *g = new QTableWidget(0, int(aColunas.size()), aParent);
    g->setObjectName(QStringLiteral("grid"));
    g->setHorizontalHeaderLabels(aColunas);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    // The other columns fit their texts, so the stretched one keeps what is left.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the mode set for the whole header, which would overwrite this column's
    // stretch.
    g->horizontalHeader()->setSectionResizeMode(aEstica, QHeaderView::Stretch);
    return g;
}

void AdicionaLinha(QTableWidget &aGrade, const QStringList &aTextos, qlonglong aID) {
    const int r = aGrade.rowCount();
    aGrade.insertRow(r);
    for (int c = 0; c < aTextos.size(); ++c)
        aGrade.setItem(r, c, new QTableWidgetItem(aTextos[c]));
    // Needs at least one text, since the loop above creates the item in column 0.
    aGrade.item(r, 0)->setData(Qt::UserRole, aID);
}

qlonglong IDAtual(const QTableWidget &aGrade) {
    const int r = aGrade.currentRow();
    // currentRow() is -1 when there is no current cell. As 0 means no row, it cannot serve as a
    // real ID.
    if (r < 0 || !aGrade.item(r, 0)) return 0;
    return aGrade.item(r, 0)->data(Qt::UserRole).toLongLong();
}

QString TextoData(const db::Field &aData) {
    return aData.isNull() ? QString()
                          : aData.asDateTime().toQDateTime().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace qz::purchases
