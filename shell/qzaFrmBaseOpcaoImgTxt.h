#pragma once
// An option page with a picture and a word-wrapped description at the top of its panel.
#include "shell/qzaFrmBaseOpcao.h"

class TFrmBaseOpcaoImgTxt : public TFrmBaseOpcao {
    Q_OBJECT
public:
    explicit TFrmBaseOpcaoImgTxt(QWidget *AOwner = nullptr);

    QLabel *img;
    QLabel *lbDescr;

protected:
    // Where the descendant adds its controls, below the description.
    QWidget *panConteudo;
};
