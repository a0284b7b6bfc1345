#pragma once
// The store's loyalty points: how points are earned and whether a customer is given credit automatically
// once enough points are gathered. The groups take input only while the system is switched on.
#include "shell/qzaFrmBaseOpcao.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QSpinBox;

class TFrmConfigFid : public TFrmBaseOpcao {
    Q_OBJECT
public:
    explicit TFrmConfigFid(QWidget *AOwner = nullptr);

    void Ler() override;
    // Switched on: at least 100 points per step and an amount of at least 0.01, else refused.
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 7; }
    // The first box keeps the plain button colour when focused (the product editor opens the page alone).
    void DisableColorStyleFocused();

    QCheckBox *cbAtivo;
    QGroupBox *gbAcumulo;
    QLabel *lbAcumular;
    QSpinBox *edPontos;
    QLabel *lbACada;
    QDoubleSpinBox *edValor;
    QCheckBox *cbParcial;
    QGroupBox *gbPremiacao;
    QCheckBox *cbAutoPremiar;
    QLabel *lbPremiarPontos;
    QSpinBox *edPremiarPontos;
    QLabel *lbPremiarValor;
    QDoubleSpinBox *edPremiarValor;

private:
    void AtualizaEstado();
};
