#pragma once
// "Transações de Estoque": every transaction that moves stock, newest first, one row per transaction
// ("Resumida") or one per item line with the stock after it ("por Produto"); new entries and exits by type,
// edit, cancel and the fiscal key copied.
#include <cstdint>
#include <functional>

#include "platform/widgets/GridSnapshot.h"
#include "shell/ufmFormBase.h"

class QMenu;
class QStackedWidget;
class QToolButton;
namespace qz::db {
class Database;
}

class TfbTranEst : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbTranEst(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Transações de Estoque"); }
    void FiltraDados() override;
    void AtualizaDireitos() override;
    qz::widgets::DataGrid *GetGrid() override;
    bool ModoResumido() const;
    void SetModoResumido(bool aResumido);

    // Transactions of the stock-moving types, not pending payment, newest first.
    static qz::widgets::GridSnapshot Resumo(qz::db::Database &aDb);
    // Item lines of those transactions, kit components left out, with the signed quantity and the stock
    // after each.
    static qz::widgets::GridSnapshot Detalhe(qz::db::Database &aDb);

    // Cancelling a transaction (ID, ask first); true when cancelled. Empty: the command says so.
    static std::function<bool(std::int32_t, bool)> &CancelaTran();

    void cmEditarClick();
    void cmCancelarClick();
    void cmCopiarChaveClick();
    void NovaTransacao(int aTipo);

    QStackedWidget *pcModos;
    qz::widgets::DataGrid *gridRes;
    qz::widgets::DataGrid *gridDet;
    QToolButton *cmEntrada, *cmSaida, *cmCancelar, *cmResumida, *cmPorProduto, *cmCopiarChave;
    QMenu *pmEntrada, *pmSaida;
};
