#pragma once
// "Opções de abertura de caixa": which balance a new cash session starts with (typed, zero, or the last
// session's).
#include "shell/qzaFrmBaseOpcaoImgTxt.h"

class QLabel;
class QRadioButton;

class TFrmConfigCaixaAbertura : public TFrmBaseOpcaoImgTxt {
    Q_OBJECT
public:
    explicit TFrmConfigCaixaAbertura(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;

    // 0 typed, 1 zero, 2 carried over.
    int Escolha() const;
    static int EscolhaDaConfig();

    QLabel *lbPergunta;
    QRadioButton *rbInformar;
    QRadioButton *rbZerado;
    QRadioButton *rbAnterior;
};
