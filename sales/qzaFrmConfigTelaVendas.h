#pragma once
// How items are entered on this PC: product or quantity first, the automatic step past the quantity, the
// automatic product search and product codes in the item list. Kept in the local settings file, under the
// keys the item-entry panel and the editor read.
#include "shell/qzaFrmBaseOpcaoImgTxt.h"

class QCheckBox;
class QRadioButton;

class TFrmConfigTelaVendas : public TFrmBaseOpcaoImgTxt {
    Q_OBJECT
public:
    explicit TFrmConfigTelaVendas(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 4; }

    QRadioButton *rbProduto;
    QRadioButton *rbQuantidade;
    QCheckBox *cbNaoPassarQtd;
    QCheckBox *cbDesligaBuscaAuto;
    QCheckBox *cbMostrarCodigo;

private:
    void AtualizaVisibilidade();
};
