#pragma once
// The option page "Configurar Balança": the direct link to a serial scale at the counter, its model and the
// serial line settings. The settings are this terminal's print options.
#include "shell/qzaFrmBaseOpcao.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TfrmConfig_Balanca : public TFrmBaseOpcao {
    Q_OBJECT
public:
    explicit TfrmConfig_Balanca(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 8; }

    QCheckBox *cbBalAtivo;
    QLabel *lbModelo;
    QComboBox *cbModelo;
    QLabel *lbPorta;
    QComboBox *cbPorta;
    QLabel *lbBaud;
    QComboBox *cbBaud;
    QLabel *lbDataBits;
    QComboBox *cbDataBits;
    QLabel *lbParity;
    QComboBox *cbParity;
    QLabel *lbStop;
    QComboBox *cbStop;
    QLabel *lbHandShake;
    QComboBox *cbHandShake;

private:
    void AtualizaHabilitacao();
};
