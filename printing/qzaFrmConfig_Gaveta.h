#pragma once
// The option page "Abertura da gaveta de dinheiro": whether the drawer may be opened without a sale, the
// printer it hangs on and the command that opens it. The settings are this terminal's print options.
#include "shell/qzaFrmBaseOpcao.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class TFrmConfig_Gaveta : public TFrmBaseOpcao {
    Q_OBJECT
public:
    explicit TFrmConfig_Gaveta(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 3; }

    QCheckBox *cbMostrarGaveta;
    QLabel *lbImpressora;
    QComboBox *cbImpressoras;
    QLabel *lbComando;
    QLineEdit *edComando;
    QLabel *lbExplicacao;
    QLabel *lbObs;

private:
    void AtualizaHabilitacao();
};
