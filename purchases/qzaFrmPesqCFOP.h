#pragma once
// The CFOP picker: the codes of one transaction type and origin (tax rules), or those shown for entries or
// exits of one origin (item fiscal data). aFiltro 1 keeps only the codes allowed on NFC-e and CF-e SAT.
#include <cstdint>

#include "purchases/TaxCodePicker.h"

class TFrmPesqCFOP : public TaxCodePicker {
    Q_OBJECT
public:
    explicit TFrmPesqCFOP(QWidget *parent = nullptr);

    // iTipo 0: every type. Confirmed with a row current: aCodigo is its code.
    bool Pesquisar(int iTipo, int iOrigem, std::uint8_t aFiltro, std::uint16_t &aCodigo,
                   QWidget *aDono = nullptr);
    // Entrada 0 exits, 1 entries.
    bool PesquisarEsp(int Entrada, int iOrigem, std::uint8_t aFiltro, std::uint16_t &aCodigo,
                      QWidget *aDono = nullptr);

private:
    void Filtro(int iOrigem, std::uint8_t aFiltro, bool aPorOrigem);
    bool Confirma(std::uint16_t &aCodigo, QWidget *aDono);
};

using TFrmPesqCFOPList = TaxPickerPool<TFrmPesqCFOP>;
