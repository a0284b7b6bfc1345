#pragma once
// "Extrato por": the period of the customer statement: this month, another month, two dates or everything.
#include <QString>

#include "platform/core/DateTime.h"
#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmExtratoFiltro : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmExtratoFiltro(QWidget *parent = nullptr);

    // True on "Filtrar (F2)" with the period in aDI and aDF; aFiltrou false for "Todas as movimetações".
    static bool editar(bool &aFiltrou, qz::DateTime &aDI, qz::DateTime &aDF);

    QRadioButton *rbMesAtual;
    QRadioButton *rbOutroMes;
    QComboBox *cbMes;
    QLineEdit *edAno;
    QRadioButton *rbPorData;
    QDateEdit *edDe;
    QDateEdit *edA;
    QRadioButton *rbTodas;
    QPushButton *btnFiltrar;

private:
    void Habilita();
    void Filtrar();

    bool FFiltrou = false;
    qz::DateTime FDI;
    qz::DateTime FDF;
};
