#pragma once
// "Cadastro de Taxas": the store's own taxes (stores outside Brazil), with new, edit and delete.
#include "shell/ufmFormBase.h"

class TfbTax : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbTax(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Cadastro de Taxas"); }
    void FiltraDados() override;

    void cmNovoClick();
    void cmEditarClick();
    void cmApagarClick();

    qz::widgets::DataGrid *grid;
};
