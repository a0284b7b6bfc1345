#pragma once
// The serial text printer's settings that go with a receipt option page: port, the device that port stands
// for on this computer (the local setting COM1 … COM8), paper width, blank lines at the end and the paper
// cut. The page that owns it reads its controls into the receipt options and back.
#include "platform/widgets/BaseDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TFrmConfigRec_Serial : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmConfigRec_Serial(QWidget *AOwner = nullptr);

    // Item 0 cuts the paper.
    bool CortaFolha() const;
    void SetCortaFolha(bool aValor);

    // The device list filled anew and the chosen port's device shown.
    void LeDispositivo();
    // The device typed or chosen differs from the one the port has.
    bool AlterouDispositivo() const;
    // Stores the device of the chosen port; a text that is not a path under /dev throws (nothing stored).
    void SalvaDispositivo();

    QLabel *lbRecPorta;
    QComboBox *cbRecPorta;
    QLabel *lbDispositivo;
    QComboBox *cbDispositivo;
    QLabel *lbRecLargura;
    QSpinBox *edRecLargura;
    QLabel *lbRecSalto;
    QSpinBox *edRecSalto;
    QLabel *lbCortaFolha;
    QComboBox *cbCortaFolha;
    QPushButton *btnOk;
};
