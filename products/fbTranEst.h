#pragma once
// "Transações de Estoque": every transaction that moves stock, newest first, one row per transaction
// ("Resumida", with its item lines cut to a number of lines and expanded on a click) or one per item line
// with the stock after it ("por Produto"); new entries and exits by type, edit, cancel, the receipt printed
// or saved as PDF, a consignment returned and the fiscal key copied.
#include <cstdint>
#include <functional>

#include <QSet>

#include "platform/widgets/GridSnapshot.h"
#include "shell/ufmFormBase.h"

class QMenu;
class QSpinBox;
class QStackedWidget;
class QToolButton;
namespace qz::widgets {
class GridHotTracker;
}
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

    // Transactions of the stock-moving types, not pending payment, newest first; the item lines cut to
    // aMaxLinhas unless the transaction is in aExpandidos, the total with its second line.
    static qz::widgets::GridSnapshot Resumo(qz::db::Database &aDb, int aMaxLinhas = 3,
                                            const QSet<std::int32_t> &aExpandidos = {}, bool aDescTot = true);
    // Item lines of those transactions, kit components left out, with the signed quantity and the stock
    // after each.
    static qz::widgets::GridSnapshot Detalhe(qz::db::Database &aDb);

    // Cancelling a transaction (ID, ask first); true when cancelled. Empty: the command says so.
    static std::function<bool(std::int32_t, bool)> &CancelaTran();
    // The NF-e returning a consignment (the transaction's ID). Empty: the command says so.
    static std::function<void(std::int32_t)> &GerarNFeRetRemessa();
    // The options dialog of this list (the owner window). Empty: the command says so.
    static std::function<void(QWidget *)> &EditaOpcoes();

    // How many item lines a collapsed row shows (1 to 999), kept in the form's settings.
    int MaxLines() const { return FMaxLines; }
    void SetMaxLines(int aValor);
    // A click on a row's item cell with more lines than shown: it shows them all, or collapses again.
    void AlternaExpandido(std::int32_t aTran);
    bool Expandido(std::int32_t aTran) const { return FExpandidos.contains(aTran); }

    void cmEditarClick();
    void cmCancelarClick();
    void cmCopiarChaveClick();
    void cmImprimirReciboClick();
    void cmSalvarPDFClick();
    void cmRetornarRemessaClick();
    void cmCfgClick();
    void NovaTransacao(int aTipo);
    // The buttons that depend on the current row.
    void AtualizaBotoes();

    QStackedWidget *pcModos;
    qz::widgets::DataGrid *gridRes;
    qz::widgets::DataGrid *gridDet;
    QToolButton *cmEntrada, *cmSaida, *cmCancelar, *cmRetornarRemessa, *cmImprimirRecibo, *cmResumida,
        *cmPorProduto, *cmSalvarPDF, *cmCopiarChave;
    QSpinBox *cmMaxItens;
    QMenu *pmEntrada, *pmSaida;

private:
    // The current row's transaction: its ID, UID text and type (0, empty, 0 when none).
    std::int32_t TranAtual() const;
    QString UIDAtual() const;
    int TipoAtual() const;
    void CarregaResumo();

    int FMaxLines = 3;
    QSet<std::int32_t> FExpandidos;
    qz::widgets::GridHotTracker *FHot = nullptr;
};
