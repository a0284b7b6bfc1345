#pragma once
// The closing e-mail page: whether the cash report is mailed at closing, to whom, and the store's name in
// the subject.
#include "shell/qzaFrmBaseOpcaoImgTxtCheckBox.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TFrmConfigEmailCaixa : public TFrmBaseOpcaoImgTxtCheckBox {
    Q_OBJECT
public:
    explicit TFrmConfigEmailCaixa(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 3; }

    QLabel *lbEmailDestino;
    QPlainTextEdit *edEmailDestino;
    QLabel *lbEmailIdent;
    QLineEdit *edEmailIdent;

private:
    void CBClick();
};
