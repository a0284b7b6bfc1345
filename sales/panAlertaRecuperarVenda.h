#pragma once
// The notice over the editor that a sale interrupted by a close was recovered; "Fechar este aviso" frees it.
#include "shell/panAlertaTopo.h"

class QPushButton;

class TpanAlertaRecuperarVenda : public TpanAlertaTopo {
    Q_OBJECT
public:
    explicit TpanAlertaRecuperarVenda(QWidget *parent = nullptr);

    QPushButton *btnFechar;
};
