#pragma once
// "Relatório de Caixa": what the cash report holds, its printer, roll or sheet, the roll's font size and
// the serial roll printer's settings.
#include "shell/qzaFrmBaseOpcaoImgTxt.h"

class QLabel;
class QListWidget;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QPushButton;
class TFrmConfigRec_Serial;

class TFrmConfigImp_Caixa : public TFrmBaseOpcaoImgTxt {
    Q_OBJECT
public:
    explicit TFrmConfigImp_Caixa(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 4; }

    // The content flags as the list shows them, one "0" or "1" per item.
    QString Conteudo() const;

    QLabel *lbEmailConteudo;
    QListWidget *edEmailConteudo;
    QLabel *lbImpressoras;
    QComboBox *cbImpressoras;
    QLabel *lbFormato;
    QRadioButton *rbBobina;
    QRadioButton *rbFolha;
    QWidget *panFonte;
    QLabel *lbFonte;
    QSpinBox *edFonte;
    QPushButton *btnConfigurar;
    TFrmConfigRec_Serial *fSerial;

private:
    void formatoMudou();
    bool FPreenchendo = false;
};
