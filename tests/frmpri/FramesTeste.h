#pragma once
// Stand-in list frames for the main window's shortcut bar: each counts its filters and the keys it got.
#include "shell/ufmFormBase.h"

class TfbVendasTeste : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbVendasTeste(QWidget *AOwner) : TFrmBase(AOwner) {}
    static QString Descricao() { return QStringLiteral("Vendas"); }
    void FiltraDados() override { ++Filtragens; }
    // Takes F5 (the key goes no further).
    void processKeyDown(QObject *, int &Key, Qt::KeyboardModifiers) override {
        ++Teclas;
        if (Key == Qt::Key_F5) Key = 0;
    }
    int Filtragens = 0;
    int Teclas = 0;
};

class TfbProdutosTeste : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbProdutosTeste(QWidget *AOwner) : TFrmBase(AOwner) {}
    static QString Descricao() { return QStringLiteral("Produtos"); }
};
