#pragma once
// The item fiscal data dialog of other exits (with the ICMS-ST group and the IPI in the ICMS base).
#include "purchases/ItemFiscalDataDialog.h"

class TfrmDadosItemOutrasSaidas : public ItemFiscalDataDialog {
    Q_OBJECT
public:
    explicit TfrmDadosItemOutrasSaidas(QWidget *AOwner = nullptr) : ItemFiscalDataDialog(true, AOwner) {}
};
