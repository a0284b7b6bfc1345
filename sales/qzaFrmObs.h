#pragma once
// The generic observation dialog: the text as typed (not trimmed); "Salvar - F2" only when saving is allowed.
#include <QString>

#include "platform/widgets/BaseDialog.h"

class QPlainTextEdit;
class QPushButton;

class TFrmObs : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmObs(QWidget *parent = nullptr);

    static bool Editar(QString &Obs, bool aSalvar);

    QPlainTextEdit *meObs;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;
};
