#pragma once
// One coin or note of the money counter: its value and the text it is shown with.
#include <QString>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QLineEdit;
class QPushButton;

class TfrmEditMoedas : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmEditMoedas(QWidget *AOwner = nullptr);

    // True, with both written back, when saved.
    static bool editar(qz::Currency &aValor, QString &aDescricao);

    QLineEdit *edValor;
    QLineEdit *edDescricao;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;
};
