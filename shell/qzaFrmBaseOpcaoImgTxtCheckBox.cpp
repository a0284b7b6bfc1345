/*
 * Fills the content panel of the picture page with a single check box.
 */
#include "shell/qzaFrmBaseOpcaoImgTxtCheckBox.h"

#include <QCheckBox>
#include <QVBoxLayout>

TFrmBaseOpcaoImgTxtCheckBox::TFrmBaseOpcaoImgTxtCheckBox(QWidget *AOwner) : TFrmBaseOpcaoImgTxt(AOwner) {
    auto *layout = new QVBoxLayout(panConteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    CB = new QCheckBox(panConteudo);
    CB->setObjectName(QStringLiteral("CB"));
    layout->addWidget(CB);
}

void TFrmBaseOpcaoImgTxtCheckBox::Renumera() {
    // Item 0 takes the page's own start number, so a start of 3 gives "3. ".
    NumeraCheckBox(CB, 0);
}
