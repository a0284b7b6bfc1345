/*
 * Edits a purchase order number and an item number in a small modal dialog. ObtemDados fills the
 * fields from the caller's variables, runs the dialog and writes back only on confirmation.
 */
#include "purchases/qzafrmInfPedCompra.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmInfPedCompra::TfrmInfPedCompra(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("frmInfPedCompra"));
    setWindowTitle(QStringLiteral("Informarções Pedido de Compra"));
    setSwallowEnter(true);
    auto *l = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    edPedido = new QLineEdit(this);
    edPedido->setObjectName(QStringLiteral("edPedido"));
    edItem = new QLineEdit(this);
    edItem->setObjectName(QStringLiteral("edItem"));
    edItem->setValidator(new QIntValidator(0, 999999, edItem));
    f->addRow(QStringLiteral("Número do pedido:"), edPedido);
    f->addRow(QStringLiteral("Nro do item no pedido:"), edItem);
    l->addLayout(f);
    std::tie(btnOk, btnCancelar) = addConfirmRow(l, QStringLiteral("Ok - F2"), QStringLiteral("btnOk"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmInfPedCompra::keyPressEvent(QKeyEvent *event) {
    // Enter moves on to the next field instead of confirming; on either button it goes to the base
    // class like other keys.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != btnOk &&
        focusWidget() != btnCancelar) {
        focusNextChild();
        return;
    }
    BaseDialog::keyPressEvent(event);
}

bool TfrmInfPedCompra::ObtemDados(QString &xPedido, int &iItem) {
    edPedido->setText(xPedido);
    // Zero or less appears as an empty field, and on the way back toInt turns an empty field into
    // 0.
    edItem->setText(iItem > 0 ? QString::number(iItem) : QString());
    edPedido->setFocus();
    // On cancel both arguments keep their values.
    if (!runModal()) return false;
    xPedido = edPedido->text();
    iItem = edItem->text().trimmed().toInt();
    return true;
}
