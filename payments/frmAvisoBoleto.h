#pragma once
// The notice after a bill's code went to the clipboard: how to paste it at the bank's page, and a box that
// stops it for this PC (local setting pula_tela_info_scan).
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QPushButton;

class TfrmAvisoBoleto : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmAvisoBoleto(QWidget *parent = nullptr);

    // Shows the notice unless this PC asked not to.
    static void confirma();
    static bool Pular();

    QCheckBox *cbNaoMostrar;
    QPushButton *btnOK;

private:
    void btnOKClick();
};

// The digits of aTexto to the clipboard, then the notice.
void CopiaCodigoBoleto(const QString &aTexto);
