#pragma once
// The read-only lists of the purchase windows: whole rows selected one at a time, the row's ID kept on its
// first cell, and the NF-e dates as the lists show them.
#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;
namespace qz::db {
class Field;
}

namespace qz::purchases {

// A list with these column captions; aEstica is the column that takes the room left.
QTableWidget *CriaGrade(QWidget *aParent, const QStringList &aColunas, int aEstica);
// Appends a row of texts, keeping aID on its first cell.
void AdicionaLinha(QTableWidget &aGrade, const QStringList &aTextos, qlonglong aID);
// The ID kept on the current row; 0 when none.
qlonglong IDAtual(const QTableWidget &aGrade);
// "dd/mm/yyyy", empty for no date.
QString TextoData(const db::Field &aData);

} // namespace qz::purchases
