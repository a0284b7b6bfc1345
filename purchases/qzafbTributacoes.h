#pragma once
// "Tributações dos Produtos": the NF-e tax rules of a Brazilian store, with new, edit, delete and the IBPT
// table import.
#include "shell/ufmFormBase.h"

class QToolButton;

class TfbTributacoes : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbTributacoes(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Tributações dos Produtos"); }
    void FiltraDados() override;

    void cmNovoClick();
    void cmEditarClick();
    void cmApagarClick();
    void cmImportarIBPTClick();

    qz::widgets::DataGrid *grid;
    QToolButton *cmImportarIBPT;
};
