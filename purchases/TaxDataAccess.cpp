/*
 * Gives the tax screens access to the open store through the TDados module, along with a few
 * interface helpers. FiscalConfig and ReloadGrid pass through StoreDatabase first, so without an
 * open store they throw before using a table. FiscalConfig returns a shared cursor, and each call
 * moves it back to the first row for everyone who holds it.
 */
#include "purchases/TaxDataAccess.h"

#include <algorithm>

#include <QPushButton>

#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "objects/qzUsuario.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

namespace qz::purchases {

qz::db::Database &StoreDatabase() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    return d->Db();
}

qz::db::Table &FiscalConfig() {
    StoreDatabase();
    qz::db::Table &t = TDados::Dados()->Tab().tNFConfig;
    if (!t.isOpen()) t.open();
    t.refresh();
    t.first();
    return t;
}

bool CurrentUserIsAdmin() {
    // The order matters: the user is asked for only once the module exists and CM() is active;
    // otherwise the answer is false.
    TDados *d = TDados::Dados();
    return d && d->CM().Ativo() && d->CM().UsuarioAtual().Admin();
}

QPushButton *PickerLink(QWidget *aOwner, const char *aName, const QString &aText) {
    auto *b = new QPushButton(aText, aOwner);
    b->setObjectName(QString::fromLatin1(aName));
    b->setFlat(true);
    // Keeps Enter from pressing the link when it is not the default button; without a focus
    // policy, a click leaves the keyboard where it was.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void ReloadGrid(qz::widgets::DataGrid &aGrid, const QString &aTable, const QString &aIndex) {
    qz::db::Table t(StoreDatabase(), aTable, aIndex);
    t.open();
    // Read before the load replaces the rows. The position is kept, not the record: row 9 of 10
    // becomes row 7 if only 8 rows remain, and no current row becomes row 0.
    const int atual = aGrid.currentDataRow();
    aGrid.load(t);
    const int n = aGrid.model()->snapshot().rowCount();
    if (n > 0) aGrid.setCurrentDataRow(atual >= 0 ? std::min(atual, n - 1) : 0);
}

} // namespace qz::purchases
