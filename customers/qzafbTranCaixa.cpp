/*
 * Fills a read-only style list of transactions for a span of cash sessions. The constructor hides
 * the new, edit, delete and period buttons, builds the grid and hooks the row commands back to
 * this frame. init only stores the span and the extra condition, so it has to come before
 * FiltraDados, which opens the table, narrows it by filter and key range, and fills the grid.
 * PrimeiroFiltro separates a list never loaded from one that can be refreshed.
 */
#include "customers/qzafbTranCaixa.h"

#include <QAction>
#include <QLayout>
#include <QToolButton>

#include "customers/ComandosTran.h"
#include "customers/CondicaoTran.h"
#include "customers/GridTran.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "platform/db/Table.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "shell/BotaoBarra.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::customers::CondicaoTran;
using qz::customers::GridTran;

TfbTranCaixa::TfbTranCaixa(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbTranCaixa"));
    for (QToolButton *b : {cmNovo, cmEditar, cmApagar, cmPeriodo})
        MostraBotaoBarra(b, false);
    Grid = new qz::widgets::DataGrid(panPri);
    Grid->setObjectName(QStringLiteral("gridTranCaixa"));
    panPri->layout()->addWidget(Grid);
    GridTran::colunas(*Grid);
    Comandos = new qz::customers::ComandosTran(Grid);
    // A changed row only reloads a list already loaded, while a changed filter loads it in any
    // case.
    Comandos->AposAlterar = [this] { Refresh(); };
    Comandos->AposFiltrar = [this] { FiltraDados(); };
    Comandos->ConfereReciboVenda = true;
    // The session commands belong to the current session's list.
    Comandos->cmAlterarSaldoInicial->setVisible(false);
    Comandos->cmCorrigirData->setVisible(false);
    connect(Comandos->cmImprimirLista, &QAction::triggered, this,
            [this] { protegido([this] { cmImprimirClick(); }); });
    connect(Comandos->cmExportarLista, &QAction::triggered, this,
            [this] { protegido([this] { cmExportarClick(); }); });
}

void TfbTranCaixa::init(std::uint32_t aCaixaI, std::uint32_t aCaixaF, const QString &aFiltroCaixas) {
    caixaI = aCaixaI;
    caixaF = aCaixaF;
    FiltroCaixas = aFiltroCaixas;
}

QString TfbTranCaixa::TextoFiltro() const {
    QString texto = CondicaoTran::tipos(Comandos->slFiltroTipos).texto();
    // The joining AND is added only when type text precedes it, so either condition can stand
    // alone and the text is empty when both are.
    if (!FiltroCaixas.isEmpty())
        texto += texto.isEmpty() ? FiltroCaixas : QStringLiteral(" AND ") + FiltroCaixas;
    return texto;
}

void TfbTranCaixa::FiltraDados() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    // Cleared only after the database check, so a call made while it is closed still counts as not
    // loaded.
    PrimeiroFiltro = false;
    // A dataset filter: parsed by the data layer, its numbers bound.
    qz::db::Table t(d->Db(), QStringLiteral("Tran"), QStringLiteral("ICaixaID"));
    LastFiltro = TextoFiltro();
    t.setFilter(LastFiltro);
    t.setFiltered(!LastFiltro.isEmpty());
    t.open();
    // The range runs on ICaixaID, the index the table was opened with; a single session has both
    // ends equal.
    t.setRange({qz::Variant(std::int64_t(caixaI))}, {qz::Variant(std::int64_t(caixaF))});
    GridTran::Opcoes op;
    op.negativos = {ttSangria, ttPagamentoCP};
    GridTran::mostra(*Grid, GridTran::linhas(t, op));
    AjustaVisBotoes();
}

void TfbTranCaixa::Refresh() {
    if (!PrimeiroFiltro) FiltraDados();
}

void TfbTranCaixa::AjustaVisBotoes() {
    TDados *d = TDados::Dados();
    // With no TDados each right reads as false, so the values stay hidden.
    const auto direito = [d](int n) { return d && d->TemDireitoAtual(n); };
    const bool valores = direito(drVerValoresCaixa) && direito(drVerTotalCaixa);
    GridTran::valores(*Grid, valores, valores);
    Comandos->Ajusta();
}

void TfbTranCaixa::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    // Refresh does nothing before the first load, so the first pass has to ask for a filter
    // instead.
    if (PrimeiroFiltro)
        SmartFiltra();
    else
        SmartRefresh();
}

void TfbTranCaixa::cmExportarClick() {
    GridTran::semPrevia(*Grid, [this] { TFrmBase::cmExportarClick(); });
}
