#pragma once
// "Configuração DIFAL": the DIFAL percentage of each state for one NCM code.
#include "purchases/PerStateNCMDialog.h"

class TfrmDifal : public PerStateNCMDialog {
    Q_OBJECT
public:
    explicit TfrmDifal(QWidget *aOwner = nullptr);
    // Always true; aDifal is replaced only when confirmed.
    static bool Editar(QString &aDifal, const QString &aNCM, QWidget *aOwner = nullptr);
};
