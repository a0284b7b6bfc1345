#pragma once
// The sales list, the main window's first tab: the sales of the open cash session or of all sessions (a
// summary and a per-item view), the open orders, the payment links, the rejected and contingency fiscal
// documents and the failed refunds. Sales start here (F3 counter sale, F4 order); payment (F2), cancel,
// edit, receipt and re-issue act on the focused row of the page shown.
#include <cstdint>
#include <memory>

#include <QSet>

#include "platform/widgets/GridSnapshot.h"
#include "shell/ufmFormBase.h"

class QAction;
class QCheckBox;
class QFrame;
class TFramePagamento;
class QMenu;
class QPainter;
class QRect;
class TBarraVisualizacao;
struct TEntradaBotoes;
namespace qz::widgets {
struct CellDrawInfo;
class GridHotTracker;
} // namespace qz::widgets
class QStackedWidget;
namespace qz::db {
class Table;
}
namespace qz::widgets {
class PageControl;
}

class TfbVendas2 : public TFrmBase {
    Q_OBJECT
public:
    // Page indexes, fixed: every action reads them.
    enum TPagina { pgVendas = 0, pgPend = 1, pgVqAberto = 2, pgRej = 3, pgCont = 4, pgVqErro = 5 };

    explicit TfbVendas2(QWidget *AOwner = nullptr);
    ~TfbVendas2() override;

    static QString Descricao() { return QStringLiteral("Vendas"); }
    static int Modulo() { return -1; }

    void processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;
    qz::widgets::DataGrid *GetGrid() override;
    void FiltraDados() override;
    void Refresh() override;
    void AtualizaDireitos() override;

    // May a sale be started or an order paid here.
    bool _PodeVender();
    void RefreshPend();
    void cmVendaCaixaClick();
    void cmNovoClick();
    void cmEditarClick();
    void cmCancelarClick();
    void OnClicouPagamento();
    void cmReenviaRejClick();
    void cmErroOKClick();
    void cmImpReciboClick();
    void cmImpPedidoClick();
    void cmSalvarPDFClick();
    void cmSalvarPdf_PedClick();
    void cmRyoshushoClick();
    void cmEmailClick();
    void cmCfgClick();
    // Shows and enables the buttons, columns and pages for the page, the focused row and the rights.
    void AjustaBotoes();
    // What AjustaBotoes decides from.
    TEntradaBotoes EntradaBotoes() const;
    void SetMaxLines(int aValor);
    void SetResumido(bool aResumido);

    int PaginaAtiva() const;
    void SetPaginaAtiva(int aPagina);
    // The grid filter text joined to the view's record filter (parsed, its values bound).
    void SetFiltroGrid(const QString &aFiltro);
    // The active page's dataset, or nullptr before the first filtering.
    qz::db::Table *TabelaAtiva() const;

    qz::widgets::PageControl *Paginas;
    QWidget *tsVendas, *tsPend, *tsVqAberto, *tsRej, *tsCont, *tsVqErro;
    QStackedWidget *pgModo;
    qz::widgets::DataGrid *Grid, *gridDet, *gridPend, *gridVqAberto, *gridRej, *gridCont, *gridVqErro;
    QToolButton *cmVendaCaixa, *cmCancelar, *cmImpRecibo, *cmImpPedido, *cmRes, *cmDet, *cmSoCaixaAtual,
        *cmTodosCaixas, *cmPagamento, *cmReenviaRej, *cmErroOK, *cmExibir, *cmEmail, *cmRyoshusho,
        *cmSalvarPDF, *cmSalvarPdf_Ped;
    QMenu *pmExibir;
    // The display options of the sales page, each kept under its own key.
    QAction *cmMostrarDev, *cmCancelados, *cmMostrarFin, *cmMostrarComissao, *cmObs, *cmDescTot,
        *cmMeioPagTot;
    QCheckBox *cbFecharAuto;
    // The payment of the focused sale: the dock, its panel and the summary it holds.
    QFrame *dsPag = nullptr;
    QWidget *dpPag = nullptr;
    TFramePagamento *FramePagamento = nullptr;
    bool MostrarCancelados = false;
    bool MostrarDevolucoes = true;
    int MaxLines = 3;
    QSet<std::int32_t> Expandidos;
    // The sale whose long item list the mouse is over (0: none).
    std::int64_t HotID() const;

private:
    void CriaPaginas();
    // Shows or hides a page; hiding the active one makes the sales page active first.
    void MostraPagina(QWidget *aPagina, bool aVisivel);
    bool PintaCelulaResumo(const qz::widgets::CellDrawInfo &c);
    bool PintaCelulaDetalhe(const qz::widgets::CellDrawInfo &c);
    void CriaBotoes();
    void CriaPainelPagamento(QWidget *aDono);
    // The dock shows the split of the focused sale of the sales page; hidden for anything else.
    void AtualizaPagamento();
    void CriaOpcoesExibir(TBarraVisualizacao *aBarra);
    void AplicaOpcoesExibir();
    // The font colours of the sales views from table CoresGrid, and their editor.
    void CarregaCores();
    void EditaCores(bool aResumido);
    // The Tran row of the focused sale or order (the item's sale in the detailed view); nullptr when none.
    std::unique_ptr<qz::db::Table> TranFocada() const;
    void AbreTabelas();
    void MostraVendas();
    void CarregaGrid(int aPagina);
    void Recarrega(qz::widgets::DataGrid &aGrid, qz::widgets::GridSnapshot aLinhas);
    // The ID of the focused row of the page (the item's sale in the detailed view); 0 when none.
    std::int32_t IDFocado() const;
    bool FocadoVq() const;
    void Localiza(const QString &aUID);
    void SalvaFiltro();
    bool LeBool(const QString &aChave, bool aPadrao);
    void GravaBool(const QString &aChave, bool aValor);

    std::unique_ptr<qz::db::Table> Tab, tMovEst, tPend, tVqA, tRej, tCont, tVqErro, tAuxPend;
    QString FFiltroGrid;
    bool FResumido = true;
    bool FTabsMostradas = false;
    qz::widgets::GridHotTracker *FHot = nullptr;
};
