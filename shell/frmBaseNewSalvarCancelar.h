#pragma once
// The newer dialog with "Salvar (F2)" and a "Cancelar" link at the top and the content in panPri.
#include "shell/frmBaseNew.h"

class QLabel;
class QPushButton;

class TfrmBaseNewSalvarCancelar : public TfrmBaseNew {
    Q_OBJECT
public:
    explicit TfrmBaseNewSalvarCancelar(QWidget *AOwner = nullptr);

    QWidget *panTopo;
    QPushButton *btnSalvar;
    QLabel *btnCancelar;
    QWidget *panPri;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
