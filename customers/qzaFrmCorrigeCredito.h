#pragma once
// "Corrigir Crédito do Cliente": asks the customer's new credit balance; the store server posts the change.
#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace qz::widgets {
class DecimalSpinBox;
}

class TFrmCorrigeCredito : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmCorrigeCredito(QWidget *parent = nullptr);

    // True only when the user saved a value other than VAtual; VNovo and Obs are then set.
    static bool Editar(const QString &aNomeCli, qz::Currency VAtual, qz::Currency &VNovo, QString &Obs);

    QLabel *lbNome;
    QLineEdit *edAtual;
    qz::widgets::DecimalSpinBox *edNovo;
    QPlainTextEdit *edObs;
    QPushButton *btnSalvar, *btnCancelar;
};
