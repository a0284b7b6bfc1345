#pragma once
// The item fiscal data dialog of a purchase for which the store issues its own NF-e.
#include "purchases/ItemFiscalDataDialog.h"

class TfrmDadosItemOutrasEntradas : public ItemFiscalDataDialog {
    Q_OBJECT
public:
    explicit TfrmDadosItemOutrasEntradas(QWidget *AOwner = nullptr) : ItemFiscalDataDialog(false, AOwner) {}
};
