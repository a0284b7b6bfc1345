#pragma once
// "NCM: Nomenclatura Comum do Mercosul": the code and description of one row; true when confirmed with a
// change (both then go back).
#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLineEdit;
class QPushButton;

class TFrmNCM : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmNCM(QWidget *AOwner = nullptr);
    static bool Editar(QString &aCod, QString &aDescr, QWidget *AOwner = nullptr);
    bool Confirma();

    QLineEdit *edCodigo, *edDescricao;
    QPushButton *btnOk, *btnCancelar;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
