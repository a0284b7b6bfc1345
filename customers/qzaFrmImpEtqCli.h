#pragma once
// "Imprimir Etiqueta para Clientes": the position on the sheet of the first label and whether the labels are
// for the current customer or for every customer the list shows.
#include "platform/widgets/BaseDialog.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TFrmImpEtqCli : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    enum Resultado { rFechar = 0, rImprimir = 1, rEditarFormato = 2 };

    explicit TFrmImpEtqCli(QWidget *parent = nullptr);

    // AInicio and ATodos come back with the user's choices whatever the answer.
    static int Editar(const QString &aNome, int &AInicio, bool &ATodos);

    QLabel *lbNome;
    QSpinBox *edInicio;
    QRadioButton *rbCliente, *rbTodos;
    QPushButton *btnImprimir, *btnFormato, *btnFechar;

private:
    int FResultado = rFechar;
};
