/*
 * Shows a modal notice that a product cannot be given as a loyalty prize, together with its
 * description. Mostrar builds the dialog on the stack, fills it from the row aTab stands on and
 * runs it; Ok just closes it, while the other button closes it and opens the product in
 * TFrmProduto.
 */
#include "products/qzaFrmProdSemFid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/Table.h"
#include "products/qzaFrmProduto.h"

TFrmProdSemFid::TFrmProdSemFid(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("TFrmProdSemFid"));
    setWindowTitle(QStringLiteral("Atenção"));
    auto *layout = new QVBoxLayout(this);
    lbAviso = new QLabel(
        QStringLiteral("Esse produto não pode ser dado como prêmio do sistema de fidelização."), this);
    lbDescricao = new QLabel(this);
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    layout->addWidget(lbAviso);
    layout->addWidget(lbDescricao);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnConfigurar = new QPushButton(QStringLiteral("Configurar Produto"), this);
    btnConfigurar->setObjectName(QStringLiteral("btnConfigurar"));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    botoes->addWidget(btnConfigurar);
    botoes->addWidget(btnOk);
    layout->addLayout(botoes);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, [this] { accept(); });
}

void TFrmProdSemFid::Mostrar(qz::db::Table &aTab, QWidget *AOwner) {
    TFrmProdSemFid f(AOwner);
    f.lbDescricao->setText(aTab.field(QStringLiteral("Descricao")).asString());
    // Connected here and not in the constructor because the handler needs aTab. The captures by
    // reference hold, since f and aTab both outlive runModal.
    connect(f.btnConfigurar, &QPushButton::clicked, &f, [&f, &aTab] {
        f.accept();
        TFrmProduto::Editar(aTab, false, false, f.parentWidget());
    });
    QApplication::beep();
    f.runModal();
}
