#pragma once
// The list of the notices shown to a customer whose time runs out, a tab of the main window over table
// Aviso: new, edit (also a double click) and delete; saving and deleting need right 23.
#include <memory>

#include "shell/ufmFormBase.h"

namespace qz::db {
class Table;
}

class TfbAvisos : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbAvisos(QWidget *AOwner = nullptr);
    ~TfbAvisos() override;

    static QString Descricao() { return QStringLiteral("Avisos de Término de Tempo"); }
    static int Modulo() { return -1; }
    // "Aviso de Texto", "Aviso Sonoro", "Aviso de Texto e Som"; other values as they are.
    static QString TextoTipo(int aTipo);

    void AtualizaDireitos() override;
    void FiltraDados() override;

    void cmNovoClick();
    void cmEditarClick();
    void cmApagarClick();

    // Open once the rights were refreshed with a store database.
    qz::db::Table *tAviso() const { return FTabela.get(); }

    qz::widgets::DataGrid *gridAvisos;

private:
    void CarregaGrid();
    // The table on the grid's current row; false when there is none.
    bool PosicionaAtual();

    std::unique_ptr<qz::db::Table> FTabela;
};
