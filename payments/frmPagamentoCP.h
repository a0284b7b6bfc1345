#pragma once
// "Pagamento" of a payable: the amount and date paid, optionally taken out of the open cash session (with a
// deposit offered when the drawer holds too little), and for a bill its typed line and barcode for a bank's
// phone app. The payment goes to the store server as one request (TClienteVeltrin::PagaCP).
#include <cstdint>

#include <QString>

#include "payments/qzBoleto.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TCampoValor;

class TfrmPagamentoCP : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmPagamentoCP(QWidget *parent = nullptr);

    // Shows the payment of payable aId modally and sends it when the user confirms; "Referencia ao documento
    // selecionado não foi encontrado." when the row is gone.
    static void editar(std::uint32_t aId, std::uint8_t aTipoDoc, qz::DateTime aVencimento,
                       qz::Currency aValor, const QString &aNomeCli, const QString &aDoc,
                       std::uint32_t aCodCli);

    void btnSalvarClick();
    void btnCopiarClick();

    QLineEdit *edFavorecido;
    QLineEdit *edNumDoc;
    QToolButton *btnCopiar;
    QLineEdit *edValorDoc;
    QLineEdit *edVencimento;
    TCampoValor *edValorPago;
    QDateEdit *edPagamento;
    QCheckBox *cbAbaterCaixa;
    QPlainTextEdit *edObs;
    QLabel *lbCodBarTexto;
    QLabel *imgCodBar;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

private:
    // Enough cash in the drawer, else the deposit offer; true when the payment may go.
    bool DinheiroSuficiente();
    void Envia();

    std::uint32_t FID = 0;
    QString FUIDConta;
    qz::Currency FValor;
    qz::Guid FPagamento;
};
