/*
 * Builds a small dialog with a fixed explanatory text and one button that closes it as accepted.
 */
#include "payments/qzaFrmAvisoCredenciadora.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAvisoCredenciadora::TfrmAvisoCredenciadora(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("frmAvisoCredenciadora"));
    setWindowTitle(QStringLiteral("O que é Adquirente / Credenciadora?"));
    auto *layout = new QVBoxLayout(this);
    auto *texto = new QLabel(
        QStringLiteral(
            "A adquirente (ou credenciadora) é a empresa que processa os pagamentos com cartão da loja: "
            "ela recebe a transação da maquininha ou do TEF, pede a autorização à bandeira do cartão "
            "e repassa o valor à loja.\n\nCadastre aqui as adquirentes com que a loja trabalha, com o "
            "CNPJ de cada uma: ele identifica a operação de cartão nos documentos fiscais."),
        this);
    texto->setObjectName(QStringLiteral("lbAviso"));
    // Wrapping lets the long paragraphs fold, while the minimum width of 420 keeps them from
    // shrinking into a tall, narrow column.
    texto->setWordWrap(true);
    texto->setMinimumWidth(420);
    layout->addWidget(texto);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    layout->addWidget(btnOk, 0, Qt::AlignRight);
    // The button is registered with the base dialog as its confirm button; the connection below is
    // what closes the dialog on a click.
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}
