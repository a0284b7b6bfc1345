#pragma once
// A stand-in for the closed sessions list, which the cash tab finds by name.
#include "shell/ufmFormBase.h"

class TfbCaixasATeste : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbCaixasATeste(QWidget *AOwner) : TFrmBase(AOwner) {}
    static QString Descricao() { return QStringLiteral("Caixas Anteriores"); }
};
