#pragma once
// A stand-in for the transactions frame that the supplier form finds by its name "TfbTran": it keeps the
// operation and the filter it was shown with.
#include "shell/ufmFormBase.h"

class TfbTranTeste : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbTranTeste(QWidget *AOwner) : TFrmBase(AOwner) {}
    static QString Descricao() { return QStringLiteral("Transações"); }
    void FiltraDados() override {
        ++Filtragens;
        OperacaoVista = Operacao();
        FiltroVisto = Filtro();
    }
    int Filtragens = 0;
    int OperacaoVista = -1;
    qz::Variant FiltroVisto;
};
