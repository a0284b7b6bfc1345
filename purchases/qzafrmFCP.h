#pragma once
// "Configuração Fundo de Combate a Pobreza - FCP": the FCP percentage of each state for one NCM code.
#include "purchases/PerStateNCMDialog.h"

class TfrmFCP : public PerStateNCMDialog {
    Q_OBJECT
public:
    explicit TfrmFCP(QWidget *aOwner = nullptr);
    // Always true; aFCP is replaced only when confirmed.
    static bool Editar(QString &aFCP, const QString &aNCM, QWidget *aOwner = nullptr);
};
