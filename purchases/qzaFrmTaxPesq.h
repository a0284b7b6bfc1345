#pragma once
// "Selecione a taxação desejada": the store's taxes with their kind and rate, the default one in bold;
// new, edit and delete, and "Definir como padrão".
#include <cstdint>

#include "purchases/TaxCodePicker.h"

class QLabel;
class QPushButton;

class TFrmTaxPesq : public TaxCodePicker {
    Q_OBJECT
public:
    explicit TFrmTaxPesq(QWidget *parent = nullptr);

    // On aCodigo when not 0; confirmed with a row: its tax_id.
    bool Pesquisar(std::uint32_t &aCodigo, QWidget *aDono = nullptr);
    void Lista(std::uint32_t aAtual);
    void AtualizaPadrao();
    void btnNovoClick();
    void btnEditarClick();
    void btnExcluirClick();
    void btnPadraoClick();

    QPushButton *btnNovo, *btnEditar, *btnExcluir, *btnPadrao;
    QLabel *lbVazio;
};

using TFrmTaxPesqList = TaxPickerPool<TFrmTaxPesq>;
