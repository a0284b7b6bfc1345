#pragma once
// "Transações de Estoque": every transaction that moves stock, newest first, one row per transaction
// ("Resumida", with its item lines cut to a number of lines and expanded on a click) or one per item line
// with the stock after it ("por Produto"); new entries and exits by type, edit, cancel, the receipt printed
// or saved as PDF, a consignment returned and the fiscal key copied.
#include <cstdint>
#include <functional>

#include <QSet>

#include "platform/widgets/GridSnapshot.h"
#include "shell/CelulasTran.h"
#include "shell/ufmFormBase.h"

class QAction;
class QMenu;
class TBarraVisualizacao;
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

    // Transactions of the stock-moving types, not pending payment, newest first, the cancelled ones only
    // with aCancelados; the item lines cut to aMaxLinhas unless the transaction is in aExpandidos, the total
    // with the lines that aTotal asks for.
    static qz::widgets::GridSnapshot Resumo(qz::db::Database &aDb, int aMaxLinhas = 3,
                                            const QSet<std::int32_t> &aExpandidos = {},
                                            const TOpcoesTotal &aTotal = {}, bool aCancelados = false);
    // Item lines of those transactions, kit components left out (the cancelled ones only with
    // aCancelados), with the signed quantity and the stock after each.
    static qz::widgets::GridSnapshot Detalhe(qz::db::Database &aDb, bool aCancelados = false);

    // Cancelling a transaction (ID, ask first); true when cancelled. Empty: the command says so.
    static std::function<bool(std::int32_t, bool)> &CancelaTran();
    // The NF-e returning a consignment (the transaction's ID). Empty: the command says so.
    static std::function<void(std::int32_t)> &GerarNFeRetRemessa();
    // The options dialog of this list (the owner window). Empty: the command says so.
    static std::function<void(QWidget *)> &EditaOpcoes();
    // The labels of a purchase (the list asking, the transaction's ID). Empty: the command says so.
    static std::function<void(QWidget *, std::int32_t)> &GerarEtq();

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
    void cmGerarEtqClick();
    void cmCfgClick();
    void NovaTransacao(int aTipo);
    // The buttons that depend on the current row.
    void AtualizaBotoes();

    // Shows the columns that the display switches ask for.
    void AjustaTela();

    QStackedWidget *pcModos;
    qz::widgets::DataGrid *gridRes;
    qz::widgets::DataGrid *gridDet;
    QToolButton *cmEntrada, *cmSaida, *cmCancelar, *cmRetornarRemessa, *cmImprimirRecibo, *cmGerarEtq,
        *cmResumida, *cmPorProduto, *cmSalvarPDF, *cmCopiarChave, *cmExibir;
    QSpinBox *cmMaxItens;
    QMenu *pmEntrada, *pmSaida, *pmExibir;
    // The view strip above the grids and the display switches of its "Exibir", each kept under its key;
    // cmMaxItensAcao holds the line count.
    TBarraVisualizacao *barraVis;
    QAction *cmResumido, *cmDetalhado, *cmCancelados, *cmObs, *cmDescTot, *cmMeioPagTot, *cmMaxItensAcao;

private:
    // The page, the mode buttons and the switches that act on the summary only, without reading the rows.
    void AplicaModo(bool aResumido);
    TOpcoesTotal OpcoesTotal() const;
    // The current row's transaction: its ID, UID text and type (0, empty, 0 when none).
    std::int32_t TranAtual() const;
    QString UIDAtual() const;
    int TipoAtual() const;
    void CarregaResumo();

    int FMaxLines = 3;
    QSet<std::int32_t> FExpandidos;
    qz::widgets::GridHotTracker *FHot = nullptr;
};
