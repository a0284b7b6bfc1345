#pragma once
// "Corrige Data e Hora": corrects the opening time of a cash session.
#include "platform/widgets/BaseDialog.h"

namespace qz {
class DateTime;
}

class QDateTimeEdit;
class QPushButton;

class TFrmCorrigeData : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmCorrigeData(QWidget *parent = nullptr);

    // "&Salvar" writes the edited value back and gives true; "&Cancelar" leaves it and gives false.
    static bool Editar(qz::DateTime &value, QWidget *parent = nullptr);

    QDateTimeEdit *edData;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;
};
