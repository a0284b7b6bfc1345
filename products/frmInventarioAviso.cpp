/*
 * Warns that applying an inventory replaces the stock and unit cost of its products, and asks for
 * a yes or no. The two buttons end the dialog through accept and reject, and confirma turns that
 * into the bool that the caller must test before it changes anything.
 */
#include "products/frmInventarioAviso.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmInventarioAviso::TfrmInventarioAviso(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("frmInventarioAviso"));
    setWindowTitle(QStringLiteral("Atualizar estoque"));
    auto *layout = new QVBoxLayout(this);
    auto *aviso =
        new QLabel(QStringLiteral("O estoque atual e o custo unitário de cada produto será substituido pela "
                                  "quantidade e custo registrado no inventário."),
                   this);
    aviso->setWordWrap(true);
    layout->addWidget(aviso);
    auto *pergunta = new QLabel(QStringLiteral("Deseja atualizar estoque atual do(s) produto(s)?"), this);
    // The font is copied, changed and set again because QWidget::font returns a const reference.
    QFont f = pergunta->font();
    f.setBold(true);
    pergunta->setFont(f);
    layout->addWidget(pergunta);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnSim = new QPushButton(QStringLiteral("SIM - F2"), this);
    btnSim->setObjectName(QStringLiteral("btnSim"));
    btnNao = new QPushButton(QStringLiteral("NÃO - Esc"), this);
    btnNao->setObjectName(QStringLiteral("btnNao"));
    botoes->addWidget(btnSim);
    botoes->addWidget(btnNao);
    layout->addLayout(botoes);
    setConfirmButton(btnSim);
    setMinimumWidth(460);
    connect(btnSim, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNao, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog lives on the stack and blocks until it is answered, so it is gone before the caller
// starts the update.
bool TfrmInventarioAviso::confirma(QWidget *parent) {
    TfrmInventarioAviso f(parent);
    return f.runModal();
}
