/*
 * Lets the user pick the customer of a payment while showing whether the debt and credit check
 * accepts that choice. Each SetID on the panel updates FVal and then raises OnChange, which
 * rewrites the message.
 */
#include "customers/qzaFrmEditContatoValidar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "customers/qzaFrmEditContato.h"
#include "objects/qzDebCredValidator.h"

TFrmEditContatoValidar::TFrmEditContatoValidar(QWidget *parent)
    : BaseDialog(parent), FVal(std::make_unique<TqzDebCredValidator>()) {
    setObjectName(QStringLiteral("FrmEditContatoValidar"));
    setWindowTitle(QStringLiteral("Cliente"));
    auto *l = new QVBoxLayout(this);
    FContato = new TFrmEditContatoPeq(this);
    l->addWidget(FContato);
    lbMsg = new QLabel(this);
    lbMsg->setObjectName(QStringLiteral("lbMsg"));
    lbMsg->setWordWrap(true);
    l->addWidget(lbMsg);
    auto [ok, cancelar] = addConfirmRow(l, QStringLiteral("Ok"), QStringLiteral("btnOk"));
    btnOk = ok;
    btnCancelar = cancelar;
    btnCancelar->setText(QStringLiteral("Cancelar"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    FContato->SetDCValidator(FVal.get());
    FContato->OnChange = [this] { Atualiza(); };
    resize(460, 160);
}

// The first failing test gives the message: customer, then debt limit, then credit. It must not
// call SetID, whose OnChange leads back here.
void TFrmEditContatoValidar::Atualiza() {
    FContato->Atualiza();
    if (FVal->Selecionar())
        lbMsg->setText(QStringLiteral("É necessário informar um cliente"));
    else if (!FVal->DebitoOk())
        lbMsg->setText(QStringLiteral("Limite de débito ultrapassado"));
    else if (FVal->CreditoOk())
        lbMsg->clear();
    else
        lbMsg->setText(
            QStringLiteral("Não há crédito disponível na conta do cliente para realizar essa operação"));
}

// Defined here because unique_ptr needs the complete TqzDebCredValidator to delete it.
TFrmEditContatoValidar::~TFrmEditContatoValidar() = default;

bool TFrmEditContatoValidar::Editar(TqzDebCredValidator &aValidator) {
    TFrmEditContatoValidar f;
    f.FVal->Assign(aValidator);
    // Needed even when no customer is set: it gives the message its first text. FVal must be
    // filled before it.
    f.FContato->SetID(aValidator.NewCli());
    if (!f.runModal()) return false;
    aValidator.Assign(*f.FVal);
    return true;
}
