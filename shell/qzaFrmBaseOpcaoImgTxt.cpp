/*
 * Lays out an option page as a picture on the left and a column on the right with the description
 * above panConteudo.
 */
#include "shell/qzaFrmBaseOpcaoImgTxt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFrmBaseOpcaoImgTxt::TFrmBaseOpcaoImgTxt(QWidget *AOwner) : TFrmBaseOpcao(AOwner) {
    auto *layout = new QHBoxLayout(panPri);
    img = new QLabel(panPri);
    img->setObjectName(QStringLiteral("img"));
    img->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    layout->addWidget(img, 0, Qt::AlignTop);
    auto *coluna = new QVBoxLayout;
    lbDescr = new QLabel(panPri);
    lbDescr->setObjectName(QStringLiteral("lbDescr"));
    lbDescr->setWordWrap(true);
    coluna->addWidget(lbDescr);
    panConteudo = new QWidget(panPri);
    // Gets no layout here: the descendant installs its own.
    panConteudo->setObjectName(QStringLiteral("panConteudo"));
    coluna->addWidget(panConteudo);
    // The stretch gives the column the spare width, across which the description wraps.
    layout->addLayout(coluna, 1);
}
