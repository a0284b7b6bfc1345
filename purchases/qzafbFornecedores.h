#pragma once
// "Fornecedores": the browser of suppliers, carriers or deliverers (Cliente rows by TipoFor), searched by
// the start of a name in any case and accent, with new, edit and delete, and the remarks as a preview line.
#include <cstdint>

#include "shell/ufmFormBase.h"

class QLineEdit;
class QToolButton;

class TfbFornecedores : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbFornecedores(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Fornecedores"); }
    void FiltraDados() override;
    void AtualizaDireitos() override;
    // 0 suppliers, 1 carriers, 2 deliverers.
    void SetTipo(int aTipo);
    int Tipo() const { return FTipo; }

    void cmNovoClick();
    void cmEditarClick();
    void cmApagarClick();

    qz::widgets::DataGrid *gridFor;
    QToolButton *cmFornecedores, *cmTransportadoras, *cmEntregadores, *cmObs;
    QLineEdit *edBusca;

private:
    void MostraObs(bool aMostra);

    int FTipo = 0;
    bool FFiltrou = false;
};
