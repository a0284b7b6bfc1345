#pragma once
// "Opções de Fechamento de Caixa": the counted balance asked at closing, the report printed and the CSV
// export written after it.
#include "shell/qzaFrmBaseOpcaoImgTxt.h"

class QCheckBox;

class TFrmConfigCaixaFechamento : public TFrmBaseOpcaoImgTxt {
    Q_OBJECT
public:
    explicit TFrmConfigCaixaFechamento(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 3; }

    QCheckBox *cbSaldoFinal;
    QCheckBox *cbRelAutomatico;
    QCheckBox *cbExportaCSV;
};
