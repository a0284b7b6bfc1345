#pragma once
// "Selecione a tributação desejada": the NF-e tax rules with new, edit and delete, and the store's default
// rule (NFCONFIG.Trib_Padrao, administrators only). A rule that products use is never deleted; its lines
// go with it in one transaction.
#include <cstdint>

#include "purchases/TaxCodePicker.h"

class QLabel;
class QPushButton;

class TFrmBRTribPesq : public TaxCodePicker {
    Q_OBJECT
public:
    explicit TFrmBRTribPesq(QWidget *parent = nullptr);

    bool Pesquisar(std::uint16_t &aCodigo, QWidget *aDono = nullptr);
    void Lista(std::uint16_t aAtual);
    void AtualizaPadrao();
    void btnNovoClick();
    void btnEditarClick();
    void btnExcluirClick();
    void DefinirPadrao();
    void SemPadrao();

    // After the question; refused while a product uses the rule.
    static bool Apagar(std::uint16_t aID, QWidget *aDono);
    static std::uint16_t TribPadrao();

    QPushButton *btnNovo, *btnEditar, *btnExcluir, *btnPadrao, *btnSemPadrao;
    QLabel *lbVazio;
};

using TFrmBRTribPesqList = TaxPickerPool<TFrmBRTribPesq>;
