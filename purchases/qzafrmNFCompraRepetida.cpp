/*
 * Tells the user that a purchase invoice was already entered, and reports whether to process its
 * XML again. The static update builds the dialog, fills lbTexto through Texto, which takes the
 * invoice number from the key with NumeroNF, and runs it modally.
 */
#include "purchases/qzafrmNFCompraRepetida.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/qzaFrmBaseOpcao.h"

TfrmNFCompraRepetida::TfrmNFCompraRepetida(QWidget *parent) : BaseDialog(parent) {
    setWindowTitle(QStringLiteral("Nota de Compra já lançada"));
    auto *l = new QVBoxLayout(this);
    lbTitulo = new QLabel(QStringLiteral("Nota de compra já foi lançada."), this);
    QFont f = lbTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    lbTitulo->setFont(f);
    lbTexto = new QLabel(this);
    lbTexto->setWordWrap(true);
    cbReprocessar = new QCheckBox(QStringLiteral("Desejo reprocessar o XML dessa NF."), this);
    cbReprocessar->setObjectName(QStringLiteral("cbReprocessar"));
    btnEntendi = new QPushButton(QStringLiteral("Entendi"), this);
    btnEntendi->setObjectName(QStringLiteral("btnEntendi"));
    btnEntendi->setDefault(true);
    l->addWidget(lbTitulo);
    l->addWidget(lbTexto);
    l->addWidget(cbReprocessar);
    l->addWidget(btnEntendi, 0, Qt::AlignRight);
    setConfirmButton(btnEntendi);
    connect(btnEntendi, &QPushButton::clicked, this, &QDialog::accept);
    setFocusProxy(btnEntendi);
}

std::int64_t TfrmNFCompraRepetida::NumeroNF(const QString &aChave) {
    bool ok = false;
    // mid counts from 0, so 25 is the 26th character. "000001234" gives 1234; a key too short to
    // reach that far gives an empty string, hence 0.
    const std::int64_t n = aChave.mid(25, 9).toLongLong(&ok);
    return ok ? n : 0;
}

QString TfrmNFCompraRepetida::Texto(std::int32_t aTran, const QString &aChave, std::int32_t aCaixa,
                                    qz::DateTime aDataHora) {
    return QStringLiteral("A NF de compra %1 já foi lançada no dia %2, através da transação %3 do caixa %4.")
        .arg(NumeroNF(aChave))
        .arg(aDataHora.date().toString(QStringLiteral("dd/MM/yyyy")))
        .arg(aTran)
        .arg(aCaixa);
}

bool TfrmNFCompraRepetida::update(std::int32_t aTran, const QString &aChave, std::int32_t aCaixa,
                                  qz::DateTime aDataHora, QWidget *parent) {
    TfrmNFCompraRepetida f(parent);
    f.lbTexto->setText(Texto(aTran, aChave, aCaixa, aDataHora));
    const bool admin = TFrmBaseOpcao::UsuarioAdmin();
    // Other users see the notice without the box.
    f.cbReprocessar->setVisible(admin);
    f.btnEntendi->setFocus();
    // Closing without confirming gives false whatever the box says, and admin is tested again so
    // the answer doesn't rest on the box being hidden.
    return f.runModal() && admin && f.cbReprocessar->isChecked();
}
