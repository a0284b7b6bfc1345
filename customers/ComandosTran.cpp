/*
 * Builds the command bar of a transaction list and runs its commands on the focused row of the
 * active grid. Several grids can be registered with AdicionaGrid, while Ativa picks the one in
 * FGrid and the rules in FRegras that the commands read. Ajusta turns that grid's row type and the
 * user's rights into enabled buttons, and must run again whenever one of them changes. Commands
 * that change a row report back through AposAlterar, where the owner can refresh its list.
 */
#include "customers/ComandosTran.h"

#include <algorithm>
#include <initializer_list>

#include <QBoxLayout>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>

#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzMovEst.h"
#include "platform/db/Table.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "printing/qzaConfigRecibo.h"
#include "sales/ReciboVendas.h"
#include "sales/qzaFrmObs.h"
#include "sales/qzaFrmTipos.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/Protegido.h"

namespace qz::customers {

namespace {

// Types with a receipt: sales and their kin, deposits and withdrawals.
bool comandosTranTemRecibo(int aTipo) {
    // The ranges include both ends: type 4 and type 10 have a receipt, and so does 25, inside 24
    // to 32.
    return (aTipo >= 4 && aTipo <= 10) || (aTipo >= 18 && aTipo <= 21) || (aTipo >= 24 && aTipo <= 32) ||
           aTipo == ttCreditoCC;
}

} // namespace

// The widget the bar goes above must already have a parent, whose layout is read here.
ComandosTran::ComandosTran(qz::widgets::DataGrid *aGrid, QWidget *aAcima) : QObject(aGrid), FGrid(aGrid) {
    QWidget *acima = aAcima ? aAcima : aGrid;
    QWidget *pai = acima->parentWidget();
    Barra = new qz::widgets::CommandBar(QStringLiteral("BarraTran"), pai);
    // Inserting at the index of acima pushes it one place down, so the bar lands right before it.
    // In a layout that is not a box the bar is only a child of the parent and is not placed.
    if (auto *l = qobject_cast<QBoxLayout *>(pai->layout())) l->insertWidget(l->indexOf(acima), Barra);
    cmEditarPagamento =
        Barra->addLargeButton(QStringLiteral("cmEditarPagamento"), QStringLiteral("Editar Pagamento (F3)"));
    cmEditarTran = Barra->addLargeButton(QStringLiteral("cmEditarTran"), QStringLiteral("Editar Transação"));
    cmCancelarTran =
        Barra->addLargeButton(QStringLiteral("cmCancelarTran"), QStringLiteral("Cancelar Transação"));
    cmFiltrar = Barra->addLargeButton(QStringLiteral("cmFiltrar"), QStringLiteral("Filtrar"));
    cmImprimirRecibo =
        Barra->addLargeButton(QStringLiteral("cmImprimirRecibo"), QStringLiteral("Imprimir Recibo"));
    cmObs = Barra->addLargeButton(QStringLiteral("cmObsTran"), QStringLiteral("Obs."));
    pmFerramentas = new QMenu(Barra);
    // The menu's actions are only created and named here; they are public so that the owner can
    // connect them.
    cmAlterarSaldoInicial = pmFerramentas->addAction(QStringLiteral("Alterar Saldo Inicial do Caixa"));
    cmAlterarSaldoInicial->setObjectName(QStringLiteral("cmAlterarSaldoInicial"));
    cmCorrigirData = pmFerramentas->addAction(QStringLiteral("Corrigir Data ou Hora de abertura do caixa"));
    cmCorrigirData->setObjectName(QStringLiteral("cmCorrigirData"));
    cmImprimirLista = pmFerramentas->addAction(QStringLiteral("&Imprimir lista de transações"));
    cmImprimirLista->setObjectName(QStringLiteral("cmImprimirLista"));
    cmExportarLista = pmFerramentas->addAction(QStringLiteral("&Exportar lista de transações"));
    cmExportarLista->setObjectName(QStringLiteral("cmExportarLista"));
    cmFerramentas = Barra->addDropDownButton(QStringLiteral("cmFerramentas"), QStringLiteral("Ferramentas"),
                                             pmFerramentas);

    connect(cmEditarPagamento, &QToolButton::clicked, this,
            [this] { protegido([this] { EditarPagamento(); }); });
    connect(cmEditarTran, &QToolButton::clicked, this, [this] { protegido([this] { EditarTransacao(); }); });
    connect(cmCancelarTran, &QToolButton::clicked, this, [this] { protegido([this] { Cancelar(); }); });
    connect(cmFiltrar, &QToolButton::clicked, this, [this] { protegido([this] { Filtrar(); }); });
    connect(cmImprimirRecibo, &QToolButton::clicked, this,
            [this] { protegido([this] { ImprimirRecibo(); }); });
    connect(cmObs, &QToolButton::clicked, this, [this] { protegido([this] { Obs(); }); });
    AdicionaGrid(aGrid);
}

// The connections stay for the life of the grid, so each handler first asks whether its grid is
// the active one; rows of the others trigger nothing. Register a grid once only, as a second call
// would connect it twice, and the constructor has already done so for its own.
void ComandosTran::AdicionaGrid(qz::widgets::DataGrid *aGrid) {
    connect(aGrid, &qz::widgets::DataGrid::rowActivated, this, [this, aGrid] {
        if (aGrid == FGrid && cmEditarTran->isEnabled()) protegido([this] { EditarTransacao(); });
    });
    connect(aGrid, &qz::widgets::DataGrid::currentRowChanged, this, [this, aGrid] {
        if (aGrid == FGrid) Ajusta();
    });
    // The shortcut belongs to the grid and works only while focus is in it or its children, so
    // several grids in one window can each have F3 without ambiguity.
    auto *f3 =
        new QShortcut(QKeySequence(Qt::Key_F3), aGrid, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, this, [this, aGrid] {
        if (aGrid == FGrid && cmEditarPagamento->isEnabled()) protegido([this] { EditarPagamento(); });
    });
}

// Grid and rules are replaced together before Ajusta runs, because it reads both.
void ComandosTran::Ativa(qz::widgets::DataGrid *aGrid, Regras aRegras) {
    FGrid = aGrid;
    FRegras = aRegras;
    Ajusta();
}

// Gives -1 when no row is current or the grid has no value for the type; the commands take any
// negative type as nothing to act on.
int ComandosTran::TipoFocado() const {
    const QVariant t = FGrid->currentDataRow() < 0 ? QVariant() : FGrid->currentValue(QStringLiteral("Tipo"));
    return t.isValid() ? t.toInt() : -1;
}

// Without a TDados every right counts as missing. Under the list rules that turns all the buttons
// off; under the session rules the tools button stays on and the filter follows the rules alone.
void ComandosTran::Ajusta() {
    TDados *d = TDados::Dados();
    const auto direito = [d](int n) { return d && d->TemDireitoAtual(n); };
    const int tipo = TipoFocado();
    const bool linha = tipo >= 0;
    // True when the focused type is not among those given, so each list below names the types a
    // command refuses.
    const auto fora = [tipo](std::initializer_list<int> tipos) {
        return std::find(tipos.begin(), tipos.end(), tipo) == tipos.end();
    };
    if (FRegras == Regras::Lista) {
        const bool atende = direito(drAtenderClientes);
        cmEditarTran->setEnabled(atende && linha);
        cmCancelarTran->setEnabled(atende && linha && direito(drCancelarTran));
        const bool recibo = linha && comandosTranTemRecibo(tipo);
        cmImprimirRecibo->setEnabled(atende && recibo);
        cmObs->setEnabled(atende && recibo);
        for (QToolButton *b : {cmEditarPagamento, cmFiltrar, cmFerramentas})
            b->setEnabled(atende);
        return;
    }
    // The current session's rules: the statement also shows deposits and purchases' kin differently.
    const bool extrato = FRegras == Regras::Extrato;
    // With type 5 focused, the statement allows editing the payment and the transactions list does
    // not. Type 16 follows the same split here, but is refused for editing in both.
    const bool pagamento = extrato ? fora({9, 10, 18, 36, 38, 39}) : fora({5, 9, 10, 16, 18, 36, 38, 39});
    const bool edita = linha && direito(drAlterarTransacoes) && fora({16, 36, 38, 39});
    cmEditarPagamento->setEnabled(linha && direito(drAlterarPagamento) && pagamento);
    cmEditarTran->setEnabled(edita);
    cmObs->setEnabled(edita);
    // Cancelling refuses fewer types than editing: a row of type 16 or 36 can be cancelled though
    // its edit button is off.
    cmCancelarTran->setEnabled(linha && direito(drCancelarTran) && fora({38, 39}));
    cmImprimirRecibo->setEnabled(
        linha && (extrato ? fora({9, 10, 16, 36, 38, 39}) : fora({5, 9, 10, 16, 36, 38, 39})));
    cmFiltrar->setEnabled(!extrato);
    cmFerramentas->setEnabled(true);
}

void ComandosTran::EditarTransacao() {
    const int tipo = TipoFocado();
    TDados *d = TDados::Dados();
    if (tipo < 0 || !d) return;
    // Opening and closing rows are held back only under the session rules. With DebitoCCAtivo on,
    // these and the two account types return without a message, so a double click on them does
    // nothing.
    const bool sessao = FRegras != Regras::Lista && (tipo == ttAberturaCaixa || tipo == ttFechamentoCaixa);
    if (ConfigGlobal().DebitoCCAtivo() && (tipo == ttCreditoCC || tipo == ttPagDebito || sessao)) return;
    d->EditarTran(FGrid->currentValue(QStringLiteral("ID")).toInt(), false);
    // Called whenever EditarTran returns, whether or not something was changed; only an exception
    // skips it.
    if (AposAlterar) AposAlterar();
}

void ComandosTran::EditarPagamento() {
    TDados *d = TDados::Dados();
    if (TipoFocado() < 0 || !d) return;
    d->EditarPagamento(FGrid->currentValue(QStringLiteral("ID")).toInt());
    if (AposAlterar) AposAlterar();
}

void ComandosTran::Obs() {
    if (TipoFocado() >= 0) ObsDe(FGrid->currentValue(QStringLiteral("ID")).toLongLong());
}

// Takes the ID instead of the focused row, so that Cancelar can still reach its transaction after
// the owner has reloaded the list.
void ComandosTran::ObsDe(std::int64_t aID) {
    TDados *d = TDados::Dados();
    if (!d) return;
    const std::int64_t id = aID;
    qz::db::Table t(d->Db(), QStringLiteral("Tran"), QStringLiteral("IID"));
    t.open();
    if (!t.findKey({qz::Variant(id)})) return;
    QString obs = t.field(QStringLiteral("Obs")).asString();
    if (!TFrmObs::Editar(obs, true)) return;
    // The row goes into edit only after the dialog was accepted, so it is not held in edit while
    // the user types.
    t.edit();
    t.field(QStringLiteral("Obs")).setString(obs);
    t.post();
    if (AposAlterar) AposAlterar();
}

void ComandosTran::Cancelar() {
    const int tipo = TipoFocado();
    TDados *d = TDados::Dados();
    if (tipo < 0 || tipo == ttCorrecaoDataCaixa || !d) return;
    if (tipo == ttZerarEstoque)
        throw EVeltrin(QStringLiteral("Não é possível cancelar esse tipo de transação"));
    // Status and ID are read before cancelling, because AposAlterar may reload the grid and move
    // the focus to another row.
    const int status = FGrid->currentValue(QStringLiteral("StatusNFE")).toInt();
    const std::int64_t id = FGrid->currentValue(QStringLiteral("ID")).toLongLong();
    if (!d->CancelaTran(std::int32_t(id), true)) return;
    if (AposAlterar) AposAlterar();
    // Only a row whose StatusNFE was 0 before the cancellation asks for the observation. Saving it
    // runs AposAlterar a second time.
    if (ConfigGlobal().AutoObsAoCancelar && status == 0) ObsDe(id);
}

void ComandosTran::Filtrar() {
    if (!TFrmTipos::Selecionar(slFiltroTipos, FGrid)) return;
    if (AposFiltrar) AposFiltrar();
}

void ComandosTran::ImprimirRecibo() {
    const int tipo = TipoFocado();
    if (tipo < 0) return;
    // Under the session rules only debt payments, sales and returns are checked, and other types
    // go straight to printing. A check that answers false stops the receipt.
    if (FRegras != Regras::Lista) {
        // The current session checks the options of the receipt it is about to print.
        if (tipo == ttPagDebito && !ConfereRecibo(TipoDocRecibo::PgDebito, true)) return;
        if ((tipo == ttVenda || tipo == ttDevolucao) && !ConfereRecibo(TipoDocRecibo::Venda, true)) return;
    } else if (ConfereReciboVenda && !ConfereRecibo(TipoDocRecibo::Venda, true)) {
        return;
    }
    const QString uid = FGrid->currentValue(QStringLiteral("UID")).toString();
    Dialogo(DialogosDados().TdmComp_Imprime, "TdmComp.Imprime")(uid, false);
}

} // namespace qz::customers
