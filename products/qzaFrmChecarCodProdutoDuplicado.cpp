/*
 * Warns that a product code is already in use and offers a way to the setting that permits
 * duplicates. Mostrar runs the dialog modally and returns nothing, so the caller does not learn
 * from it what the user chose or whether the setting changed.
 */
#include "products/qzaFrmChecarCodProdutoDuplicado.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "products/qzaFrmConfigCodProdutoDuplicado.h"
#include "shell/qzaFrmBaseOpcao.h"

TFrmChecarCodProdutoDuplicado::TFrmChecarCodProdutoDuplicado(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("TFrmChecarCodProdutoDuplicado"));
    setWindowTitle(QStringLiteral("Código de produto duplicado"));
    auto *layout = new QVBoxLayout(this);
    lbTexto = new QLabel(this);
    lbTexto->setObjectName(QStringLiteral("lbTexto"));
    lbTexto->setText(
        QStringLiteral("Já existe um produto cadastrado com este código!\nTudo bem! O que deseja fazer?\n\n"
                       "1) - É apenas um erro de cadastro, quero voltar à tela de edição.\n"
                       "    - Muito bem, neste caso apenas clique em \"OK\".\n\n"
                       "2) - Realmente quero cadastrar dois produtos ou mais, com o mesmo código.\n"
                       "    - Ok, neste caso clique no botão abaixo."));
    layout->addWidget(lbTexto);
    btnAtivar = new QPushButton(QStringLiteral("Ativar cadastramento de produtos com mesmo código"), this);
    btnAtivar->setObjectName(QStringLiteral("btnAtivar"));
    layout->addWidget(btnAtivar);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setEnabled(TFrmBaseOpcao::UsuarioAdmin());
    layout->addWidget(btnOk, 0, Qt::AlignRight);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, [this] { accept(); });
    // Opens the settings page as a child over this warning. The warning stays open when the page
    // closes, and the page's result is not used here. The page lives on the stack and is gone
    // before its parent.
    connect(btnAtivar, &QPushButton::clicked, this, [this] {
        TFrmConfigCodProdutoDuplicado pagina(this);
        pagina.Editar();
    });
}

void TFrmChecarCodProdutoDuplicado::Mostrar(QWidget *AOwner) {
    TFrmChecarCodProdutoDuplicado f(AOwner);
    f.runModal();
}
