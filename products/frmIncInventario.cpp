/*
 * Asks for the date of a new inventory and hands it over only once it has been validated.
 * ObtemPeriodo runs the dialog modally, OkClick has TInventario check the date against the
 * database, and a refusal arrives as an exception that keeps the dialog open for another try.
 */
#include "products/frmIncInventario.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/DateTime.h"
#include "products/Inventario.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

TfrmIncInventario::TfrmIncInventario(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmIncInventario"));
    setWindowTitle(QStringLiteral("Incluir Inventário"));
    auto *layout = new QVBoxLayout(this);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Data Inventário:"), this));
    edData = new QDateEdit(QDate::currentDate(), this);
    edData->setObjectName(QStringLiteral("edData"));
    edData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edData->setCalendarPopup(true);
    // The editor itself accepts dates from 1900 on; the narrower limits are left to ValidaData,
    // which can explain a refusal.
    edData->setMinimumDate(QDate(1900, 1, 1));
    linha->addWidget(edData);
    layout->addLayout(linha);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &TfrmIncInventario::OkClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmIncInventario::OkClick() {
    try {
        TDados *d = TDados::Dados();
        if (d) TInventario::ValidaData(d->Db(), qz::DateTime::fromDate(edData->date()));
        // Reached only when ValidaData did not throw; otherwise the error is shown and the focus
        // returns to the date.
        accept();
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TfrmIncInventario"), e);
        edData->setFocus();
    }
}

// On cancel aData keeps the caller's value.
bool TfrmIncInventario::ObtemPeriodo(qz::DateTime &aData, QWidget *parent) {
    TfrmIncInventario f(parent);
    if (!f.runModal()) return false;
    aData = qz::DateTime::fromDate(f.edData->date());
    return true;
}
