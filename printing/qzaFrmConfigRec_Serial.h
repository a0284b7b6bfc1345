#pragma once
// The serial text printer's settings that go with a receipt option page: port, paper width, blank lines at
// the end and the paper cut. The page that owns it reads its controls into the receipt options and back.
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

    QLabel *lbRecPorta;
    QComboBox *cbRecPorta;
    QLabel *lbRecLargura;
    QSpinBox *edRecLargura;
    QLabel *lbRecSalto;
    QSpinBox *edRecSalto;
    QLabel *lbCortaFolha;
    QComboBox *cbCortaFolha;
    QPushButton *btnOk;
};
