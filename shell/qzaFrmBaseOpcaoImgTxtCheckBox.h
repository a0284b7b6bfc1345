#pragma once
// An option page with a picture, a description and one multi-line check box, numbered as the page's item.
#include "shell/qzaFrmBaseOpcaoImgTxt.h"

class QCheckBox;

class TFrmBaseOpcaoImgTxtCheckBox : public TFrmBaseOpcaoImgTxt {
    Q_OBJECT
public:
    explicit TFrmBaseOpcaoImgTxtCheckBox(QWidget *AOwner = nullptr);

    void Renumera() override;

    QCheckBox *CB;
};
