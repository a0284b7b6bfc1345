#pragma once
// The CEST picker over br_cest: the codes of one NCM to choose from, or every code with its NCM to read.
// While the form exists a timer shows whether the CEST table download runs and offers to start one.
#include <cstdint>

#include "purchases/TaxCodePicker.h"

class QLabel;
class QTimer;
class QToolButton;

class TFrmCESTPesq : public TaxCodePicker {
    Q_OBJECT
public:
    explicit TFrmCESTPesq(QWidget *parent = nullptr);

    // The codes of aNCM, on aCest when above 0; confirmed: aCest is the current row's (0 with none).
    bool Pesquisar(std::uint32_t &aCest, std::uint32_t aNCM, QWidget *aDono = nullptr);
    // Every code, for reading.
    void Run(QWidget *aDono = nullptr);
    // One tick of the download watch.
    void Verifica();

    QLabel *lbAtualizando;
    QToolButton *btnAtualizar;
    QTimer *FTimer;
};

using TFrmCESTPesqList = TaxPickerPool<TFrmCESTPesq>;
