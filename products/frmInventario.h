#pragma once
// "Inventário": the store's inventories, newest first; a new one for a date, its items edited and
// concluded, deleted, and applied once to the products' stock and cost.
#include "platform/widgets/GridSnapshot.h"
#include "shell/ufmFormBase.h"

class QToolButton;
namespace qz::db {
class Database;
}

class TfrmInventario : public TFrmBase {
    Q_OBJECT
public:
    explicit TfrmInventario(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Inventário"); }
    void FiltraDados() override;
    void AtualizaDireitos() override;
    // The store server told that a table changed: the list follows table 70.
    void TabelaAlterada(int aTabela);
    void Mensagem(qz::ui::Message &M) override;

    static qz::widgets::GridSnapshot Inventarios(qz::db::Database &aDb);

    void cmNovoClick();
    void cmEditarClick();
    void cmApagarClick();
    void cmAtualizarEstoqueClick();

    qz::widgets::DataGrid *gridInv;
    QToolButton *cmAtualizarEstoque;
};
