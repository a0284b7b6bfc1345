#pragma once
// "Conferir Meio de Pagamento": the stored payment lines of every session by session and time, with the kind
// of each line by name, so that a cashier checks what came in by each kind; "&Editar" opens the transaction
// of the focused line. Lines of cancelled transactions are left out.
#include "shell/ufmFormBase.h"

class TfbPagEsp : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbPagEsp(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Conferir Meio de Pagamento"); }
    void FiltraDados() override;
    void Refresh() override { FiltraDados(); }
    void AtualizaDireitos() override;
    qz::widgets::DataGrid *GetGrid() override { return Grid; }

    void cmEditarClick();

    qz::widgets::DataGrid *Grid;

private:
    bool FAberto = false;
};
