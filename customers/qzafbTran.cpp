/*
 * Lists transactions chosen by FOperacao: 1 those of a customer, 2 those of a given session, 3
 * those matching TranspEnt, and otherwise those of the open session. Condicao joins that choice
 * with the type filter and the session condition; FiltraDados runs the query, fills the grid and
 * then adjusts what is visible for the mode and the user's rights. PrimeiroFiltro stays set until
 * the first load, and Refresh does nothing before it.
 */
#include "customers/qzafbTran.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QToolButton>

#include "customers/BarraSessao.h"
#include "customers/ComandosCaixa.h"
#include "customers/ComandosTran.h"
#include "customers/CondicaoTran.h"
#include "customers/GridTran.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "platform/db/Query.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "shell/BotaoBarra.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::customers::ComandosCaixa;
using qz::customers::CondicaoTran;
using qz::customers::GridTran;

namespace {

// Matches no session: the list of a closed cash register is empty.
constexpr std::int64_t TfbTranSemCaixa = 2147483647;

} // namespace

TfbTran::TfbTran(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbTran"));
    Sessao = new qz::customers::BarraSessao(panPri, qobject_cast<QBoxLayout *>(panPri->layout()));
    Sessao->AposAlterar = [this] { FiltraDados(); };
    for (QToolButton *b : {cmNovo, cmEditar, cmApagar, cmPeriodo})
        MostraBotaoBarra(b, false);
    lbTransacoes = new QLabel(QStringLiteral("Transações"), panPri);
    lbTransacoes->setObjectName(QStringLiteral("lbTransacoes"));
    panPri->layout()->addWidget(lbTransacoes);
    lbVazio = new QLabel(panPri);
    lbVazio->setObjectName(QStringLiteral("lbVazio"));
    lbVazio->setAlignment(Qt::AlignCenter);
    panPri->layout()->addWidget(lbVazio);
    Grid = new qz::widgets::DataGrid(panPri);
    Grid->setObjectName(QStringLiteral("gridTran"));
    panPri->layout()->addWidget(Grid);
    GridTran::colunas(*Grid);
    Comandos = new qz::customers::ComandosTran(Grid);
    // After a change only a list already loaded is read again, through Refresh; a new filter
    // choice goes straight to FiltraDados and loads in any case.
    Comandos->AposAlterar = [this] { Refresh(); };
    Comandos->AposFiltrar = [this] { FiltraDados(); };
    TextoVazio = QStringLiteral("Ainda não foi realizada nenhuma transação nesse caixa");

    connect(Comandos->cmAlterarSaldoInicial, &QAction::triggered, this,
            [] { protegido([] { ComandosCaixa::AlterarSaldoInicial(*TDados::Dados()); }); });
    connect(Comandos->cmCorrigirData, &QAction::triggered, this, [this] {
        protegido([this] {
            // Reloads only when the correction reports true, so an unsuccessful call leaves the
            // list as it is.
            if (ComandosCaixa::CorrigirDataHora(*TDados::Dados(), this)) Refresh();
        });
    });
    connect(Comandos->cmImprimirLista, &QAction::triggered, this,
            [this] { protegido([this] { cmImprimirClick(); }); });
    connect(Comandos->cmExportarLista, &QAction::triggered, this,
            [this] { protegido([this] { cmExportarClick(); }); });
}

TfbTran::~TfbTran() = default;

// Accepts the modes 0 to 3 that Condicao distinguishes, all under the same description. Any other
// number returns false and leaves ADescricao untouched.
bool TfbTran::GetOperacoes(int AIDOper, QString &ADescricao) {
    if (AIDOper < 0 || AIDOper > 3) return false;
    ADescricao = QStringLiteral("Mostrar");
    return true;
}

std::int64_t TfbTran::ValorFiltro() const {
    return FFiltro.isNull() ? 0 : FFiltro.toInt64();
}

// Only empties the type filter; the list changes at the next FiltraDados.
void TfbTran::NenhumTipo() {
    Comandos->slFiltroTipos.clear();
}

// Builds the where clause without running it. Mode 1 with filter 25 and no chosen types amounts to
// (Tipo NOT IN (38,39)) AND (cliente=25).
CondicaoTran TfbTran::Condicao() const {
    TDados *d = TDados::Dados();
    // Without a data module the session counts as -1, which is below 1 and so leads to the same
    // empty list as a closed cash register.
    const std::int64_t aberto = d ? d->Estado.CaixaAberto : -1;
    const std::int64_t filtro = ValorFiltro();
    CondicaoTran base;
    switch (FOperacao) {
    case 1:
        base << "(cliente=";
        base.numero(filtro) << ")";
        break;
    case 2:
        // A transaction is listed when either column holds the session's number, so one that has
        // it only in caixapag still appears.
        base << "((caixa=";
        base.numero(filtro) << ") or (caixapag=";
        base.numero(filtro) << "))";
        break;
    case 3:
        base << "(TranspEnt=";
        base.numero(filtro) << ")";
        break;
    default:
        if (aberto >= 1) {
            base << "((caixa=";
            base.numero(aberto) << ") or (caixapag=";
            base.numero(aberto) << "))";
        } else {
            base << "(caixa=";
            base.numero(TfbTranSemCaixa) << ")";
        }
    }
    // In modes 2 and 3 the session condition takes the place of the single filter value; in the
    // other modes both apply together.
    if ((FOperacao == 2 || FOperacao == 3) && !FiltroCaixas.isEmpty()) base = CondicaoTran();
    CondicaoTran c = CondicaoTran::tipos(Comandos->slFiltroTipos);
    // The " AND " is written only when the type filter has produced something, as the clause must
    // not begin with it. Types 38 and 39 are excluded whatever types are chosen.
    c << (c.isEmpty() ? " (Tipo NOT IN (38,39))" : " AND (Tipo NOT IN (38,39))");
    // Our own session condition (TqzCaixas::SQL): numbers and a column name only.
    if (!FiltroCaixas.isEmpty()) c << " AND " << FiltroCaixas;
    if (!base.isEmpty()) c << " AND " << base;
    return c;
}

// Spells out the same condition for LastFiltro. The query that FiltraDados runs is a separate one,
// with named columns and bound values.
QString TfbTran::TextoConsulta() const {
    const CondicaoTran c = Condicao();
    return c.isEmpty()
               ? QStringLiteral("select * from Tran order by ID")
               : QStringLiteral("select * from Tran where ") + c.texto() + QStringLiteral(" order by ID");
}

// Notes the current session and ends the first-load state before the query. With no open database
// it returns earlier, so the first load remains pending.
void TfbTran::FiltraDados() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    NAAoFiltrar = d->Estado.CaixaAberto;
    PrimeiroFiltro = false;
    const CondicaoTran c = Condicao();
    LastFiltro = TextoConsulta();
    qz::db::Query q(d->Db(), QStringLiteral("select %1 from Tran where %2 order by ID")
                                 .arg(GridTran::campos().join(QStringLiteral(", ")), c.sql()));
    c.bind(q);
    q.open();
    const qz::db::TableDef &def = d->Db().tableDef(QStringLiteral("Tran"));
    // Gives the result columns the types declared in the table definition, so the grid rows are
    // built from the declared types.
    for (const QString &campo : GridTran::campos())
        q.setFieldType(campo, def.column(campo)->type);
    GridTran::Opcoes op;
    op.negativos = {ttSangria, ttPagamentoCP};
    // Marking rows of another session needs one session to compare with: the open one in mode 0,
    // or the given one in mode 2. Mode 2 with filter 0 has none, so nothing is marked.
    op.marcaOutroCaixa = FOperacao == 0 || (FOperacao == 2 && ValorFiltro() != 0);
    op.caixaDoFiltro = FOperacao == 2 ? ValorFiltro() : 0;
    GridTran::mostra(*Grid, GridTran::linhas(q, op));
    AjustaVisBotoes();
}

void TfbTran::Refresh() {
    if (!PrimeiroFiltro) FiltraDados();
}

// The label appears only when the grid has no rows and the mode has a text for that case.
void TfbTran::MostraVazio() {
    lbVazio->setText(TextoVazio);
    lbVazio->setVisible(!TextoVazio.isEmpty() && Grid->model()->snapshot().rowCount() == 0);
}

void TfbTran::AjustaVisBotoes() {
    TDados *d = TDados::Dados();
    const auto direito = [d](int n) { return d && d->TemDireitoAtual(n); };
    Sessao->Ajusta(direito(drAtenderClientes));
    // A customer's list is shown even without the right to see the current session's transactions,
    // and the rights over session values and totals are not applied to it.
    Grid->setVisible(direito(drVerTranCaixaAtual) || FOperacao == 1);
    if (FOperacao != 1) GridTran::valores(*Grid, direito(drVerValoresCaixa), direito(drVerTotalCaixa));
    Comandos->Ajusta();
    // Runs after Comandos->Ajusta() so that what the mode hides has the last word over the general
    // state of the commands.
    AjustaOperacao();
}

void TfbTran::AjustaOperacao() {
    TDados *d = TDados::Dados();
    const bool aberto = d && d->Estado.CaixaAberto >= 1;
    QAction *saldo = Comandos->cmAlterarSaldoInicial, *corrige = Comandos->cmCorrigirData;
    switch (FOperacao) {
    case 1:
        Sessao->Barra->setVisible(false);
        lbTransacoes->setVisible(false);
        Grid->setColumnVisible(QStringLiteral("NomeCliente"), false);
        saldo->setVisible(false);
        corrige->setVisible(false);
        TextoVazio = QStringLiteral("Não existem transações para esse cliente");
        break;
    case 2:
    case 3:
        Sessao->Barra->setVisible(false);
        lbTransacoes->setVisible(true);
        corrige->setVisible(false);
        saldo->setVisible(FOperacao == 2);
        saldo->setEnabled(d && d->TemDireitoAtual(drAbrirFecharCaixa));
        // Mode 3 has no text for an empty list, and with an empty text MostraVazio keeps the label
        // hidden.
        TextoVazio =
            FOperacao == 2 ? QStringLiteral("Não foi realizada nenhuma operação nesse caixa") : QString();
        if (FOperacao == 3) {
            for (QToolButton *b : {Comandos->cmEditarPagamento, Comandos->cmCancelarTran, Comandos->cmFiltrar,
                                   Comandos->cmImprimirRecibo})
                qz::widgets::CommandBar::showItem(b, false);
            Grid->setColumnVisible(QStringLiteral("NomeTipo"), false);
            Comandos->cmObs->setText(QStringLiteral("Mostrar Observações"));
        }
        break;
    default:
        Sessao->Barra->setVisible(true);
        lbTransacoes->setVisible(true);
        TextoVazio = aberto ? QStringLiteral("Ainda não foi realizada nenhuma transação nesse caixa")
                            : QStringLiteral("O caixa está fechado");
    }
    // Comes last because it uses the TextoVazio chosen above.
    MostraVazio();
}

void TfbTran::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    TDados *d = TDados::Dados();
    Comandos->cmAlterarSaldoInicial->setEnabled(d && d->TemDireitoAtual(drAbrirFecharCaixa));
    // The first call filters; later ones only refresh the list already loaded.
    if (PrimeiroFiltro)
        SmartFiltra();
    else
        SmartRefresh();
}

void TfbTran::cmExportarClick() {
    // The base export runs inside the callback, so the grid stays under semPrevia for the whole
    // export.
    GridTran::semPrevia(*Grid, [this] { TFrmBase::cmExportarClick(); });
}
