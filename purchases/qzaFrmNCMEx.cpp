/*
 * Finds out which tax exception of an NCM applies to a product. ObtemEx reads the NCM's rows from
 * the store database and opens the list if there is more than one; otherwise it answers without a
 * window. The code behind the chosen line goes back in aEx.
 */
#include "purchases/qzaFrmNCMEx.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "platform/db/Table.h"
#include "shell/Dados.h"

TFrmNCMEx::TFrmNCMEx(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmNCMEx"));
    setWindowTitle(QStringLiteral("Selecione a exceção tributária:"));
    auto *l = new QVBoxLayout(this);
    auto *cab = new QLabel(this);
    cab->setObjectName(QStringLiteral("lbNCM"));
    l->addWidget(cab);
    l->addWidget(
        new QLabel(QStringLiteral("Selecione a exceção tributária a ser aplicada nesse produto:"), this));
    lista = new QListWidget(this);
    lista->setObjectName(QStringLiteral("lista"));
    l->addWidget(lista, 1);
    auto *atencao = new QLabel(
        QStringLiteral("Atenção:\nVerifique com seu contador qual código de exceção utilizar."), this);
    l->addWidget(atencao);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    l->addWidget(btnOk, 0, Qt::AlignRight);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Activating a line, for instance with a double click, confirms it like the Ok button.
    connect(lista, &QListWidget::itemActivated, this, &QDialog::accept);
    resize(380, 300);
}

bool TFrmNCMEx::ObtemEx(const QString &aNCM, QString &aEx, QWidget *AOwner) {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    qz::db::Table t(d->Db(), QStringLiteral("NCM"), QStringLiteral("INCM"));
    t.open();
    // The same value at both ends limits the table to the rows of this NCM, one for each
    // exception.
    t.setRange({qz::Variant(aNCM)}, {qz::Variant(aNCM)});
    QStringList exs;
    for (t.first(); !t.eof(); t.next())
        exs << t.field(QStringLiteral("Ex")).asString().trimmed();
    // With no row or a single one there is nothing to choose, so the call succeeds with an empty
    // exception.
    if (exs.size() <= 1) {
        aEx.clear();
        return true;
    }
    TFrmNCMEx dlg(AOwner);
    dlg.findChild<QLabel *>(QStringLiteral("lbNCM"))->setText(QStringLiteral("NCM: ") + aNCM);
    for (const QString &ex : exs) {
        auto *item = new QListWidgetItem(
            ex.isEmpty() ? QStringLiteral("Tributação normal") : QStringLiteral("Exceção ") + ex, dlg.lista);
        // The line keeps the bare code beside its label, so the result does not have to be cut out
        // of the text; an empty code is the normal taxation.
        item->setData(Qt::UserRole, ex);
    }
    // The current exception is preselected: with "", "01" and "02" listed, "01" selects row 1,
    // while an unlisted "05" falls back to row 0.
    const qsizetype atual = exs.indexOf(aEx.trimmed());
    dlg.lista->setCurrentRow(int(atual < 0 ? 0 : atual));
    dlg.lista->setFocus();
    // On cancel aEx keeps the caller's value, and false tells the caller to stop.
    if (!dlg.runModal()) return false;
    if (const QListWidgetItem *i = dlg.lista->currentItem()) aEx = i->data(Qt::UserRole).toString();
    return true;
}
