#pragma once
// The success screen after a sale or an order: shown or not, and what Enter does on it.
#include <cstdint>

#include "shell/qzaFrmBaseOpcaoImgTxtCheckBox.h"

class QRadioButton;

class TFrmConfigPosVenda : public TFrmBaseOpcaoImgTxtCheckBox {
    Q_OBJECT
public:
    explicit TFrmConfigPosVenda(QWidget *AOwner = nullptr);

    // The page alone, worded for an order or a sale (the same settings serve both).
    static bool Editar(bool aPedido);
    using TFrmBaseOpcao::Editar;

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 4; }

    QRadioButton *rbNovaVenda;
    QRadioButton *rbFechar;
    QRadioButton *rbNenhuma;

private:
    void AtualizaHabilitacao();
    std::uint8_t BtnDef() const;
};
