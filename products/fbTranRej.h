#pragma once
// "NF Rejeitada": the transactions whose fiscal document the tax authority rejected (status 50, not
// cancelled, not a sale reversal), each with its last rejection reason; edit, cancel and issue again, at
// most 20 attempts per document.
#include <cstdint>
#include <functional>

#include "platform/core/Guid.h"
#include "platform/widgets/GridSnapshot.h"
#include "shell/ufmFormBase.h"

class QToolButton;
class TDados;
namespace qz::db {
class Database;
}

class TfbTranRej : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbTranRej(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("NF Rejeitada"); }
    void FiltraDados() override;
    // True when the list has rows.
    bool RefreshLista();
    // Whether the list, as last read, shows nothing.
    bool Vazia() const;
    void AtualizaDireitos() override;

    // The listed rows, MsgRej from a cursor of the list's own.
    static qz::widgets::GridSnapshot Rejeitadas(qz::db::Database &aDb);
    // The reason of the transaction's last fiscal-document row; empty when it has none.
    static QString MsgRej(qz::db::Database &aDb, const qz::Guid &aTran);
    // The re-issue request, refused from the 20th rejection on; the UID joins TDados.TranList.
    static void EmitirNovamente(TDados &aDados, const qz::Guid &aTran);

    // Cancelling a transaction (ID, ask first); true when it was cancelled. Empty: the command says so.
    static std::function<bool(std::int32_t, bool)> &CancelaTran();
    // After a re-issue: the container refreshes the list and hides its tab when empty. Empty: the list
    // refreshes itself.
    static std::function<void()> &HideShowRej();

    qz::widgets::DataGrid *gridTranRej;
    QToolButton *cmCancelar;
    QToolButton *cmEmitir;

private:
    void cmEditarClick();
    void cmCancelarClick();
    void cmEmitirClick();
};
