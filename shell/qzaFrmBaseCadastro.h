#pragma once
// A record edit dialog: "Salvar - F2" validates and saves, then closes; a refusal (an exception from
// Validar or Salvar) shows its message and keeps the dialog open. Esc closes; Enter triggers no button.
#include "platform/widgets/BaseDialog.h"

class QToolButton;
class QWidget;

class TFrmBaseCadastro : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmBaseCadastro(QWidget *AOwner = nullptr);
    ~TFrmBaseCadastro() override;

    // Raises to refuse the save.
    virtual void Validar() {}
    virtual void Salvar() = 0;

    // The save command (button or F2).
    void cmGravarClick();

    QWidget *panBarra;
    QToolButton *cmGravar;
    QToolButton *cmCancelar;
    QWidget *panPri;

protected:
    // Before Validar: what the controls hold goes into the record being edited.
    virtual void PostaEdicoes() {}
};
