#pragma once
// "Código de barras de balança": how a barcode printed by a scale is recognised (its length and leading
// digits) and where the product code and the weight or value sit in it; also whether the scale export file
// is offered. Every position must lie inside the barcode, so that the till never reads a short or
// overflowing piece of it.
#include "shell/qzaFrmBaseOpcao.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrmConfig_CodBar_Precisao;

class TFrmConfigCodBarBal : public TFrmBaseOpcao {
    Q_OBJECT
public:
    explicit TFrmConfigCodBarBal(QWidget *AOwner = nullptr);
    ~TFrmConfigCodBarBal() override;

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 6; }

    // end − start + 1 when both are set and end ≥ start, else 0.
    static int TamanhoEntre(int inicio, int fim);

    QCheckBox *CB;
    QLabel *lbTam;
    QLineEdit *edTam;
    QLabel *lbIdent;
    QLineEdit *edIdent;
    QLabel *lbCod;
    QLineEdit *edInicioCod;
    QLineEdit *edFimCod;
    QLabel *lbPP;
    QLineEdit *edInicioPP;
    QLineEdit *edFimPP;
    QLineEdit *edPPDig;
    QComboBox *edValor; // 0 "Peso", 1 "Valor"
    QLabel *lbFracao;
    QWidget *panPrecisao;
    QPushButton *btnPrecisao;
    QCheckBox *cbTXITENS;
    TFrmConfig_CodBar_Precisao *FPrecisao;

private:
    void AtualizaEstado();
    QList<QWidget *> FControles; // every control below the switch
};
