/*
 * Shows the open cash session either as a statement (gridExtrato) or as a transaction list
 * (gridTran), with a message page in place of the statement when the session does not offer one.
 * ModoDaConfig reads the saved mode and the Config table and chooses the page; FiltraDados then
 * loads only the page on show and ends in AjustaVisBotoes, which applies rights and session state.
 * The mode therefore has to be settled before the data is filtered. Especies lists the payment
 * kinds that already have a statement column, and grows through AjustaColunas. Comandos serves
 * both grids and is pointed at the visible one.
 */
#include "customers/qzafbCaixaExtratoTran.h"

#include <algorithm>

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>

#include "customers/BarraSessao.h"
#include "customers/ComandosCaixa.h"
#include "customers/ComandosTran.h"
#include "customers/CondicaoTran.h"
#include "customers/ExtratoCaixa.h"
#include "customers/GridTran.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzLocalIni.h"
#include "platform/core/SettingsFile.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "shell/BotaoBarra.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::customers::ComandosCaixa;
using qz::customers::CondicaoTran;
using qz::customers::ExtratoCaixa;
using qz::customers::GridTran;
using qz::widgets::DataGrid;
using qz::widgets::GridColumn;

namespace {

// Holds "0" for the statement; ModoDaConfig takes any other value as the transaction list.
const QString CaixaExtratoChaveModo = QStringLiteral("OpAbaCaixa");
// A per-form setting: the form's name, "_" and the key.
const QString CaixaExtratoChaveGrupo = QStringLiteral("TfbCaixaExtratoTran_GroupByBoxTransacoes");
constexpr int kCaixaExtratoLargura = 150;
constexpr int kCaixaExtratoLarguraMin = 20;
// Amount columns that start hidden and are shown by FiltraExtrato once the session has movement in
// them.
const char *const CaixaExtratoSobDemanda[] = {"Debito", "Credito", "CreditoUsado"};

QWidget *caixaExtratoPagina(QStackedWidget *aPaginas, const char *aNome) {
    auto *p = new QWidget(aPaginas);
    p->setObjectName(QString::fromLatin1(aNome));
    // A layout constructed with a widget as parent installs itself there, which is why the next
    // line can reach it through p.
    new QVBoxLayout(p);
    p->layout()->setContentsMargins(0, 0, 0, 0);
    aPaginas->addWidget(p);
    return p;
}

} // namespace

TfbCaixaExtratoTran::TfbCaixaExtratoTran(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbCaixaExtratoTran"));
    auto *layout = qobject_cast<QBoxLayout *>(panPri->layout());
    Sessao = new qz::customers::BarraSessao(panPri, layout);
    // After a change made through the session bar the statement may have become available or not,
    // so the page is chosen again before the rows are loaded.
    Sessao->AposAlterar = [this] {
        ModoDaConfig();
        FiltraDados();
    };
    // Its rows have their own commands; a session has no period.
    for (QToolButton *b : {cmNovo, cmEditar, cmApagar, cmPeriodo})
        MostraBotaoBarra(b, false);
    auto *modos = new qz::widgets::CommandBar(QStringLiteral("BarraModo"), panPri);
    layout->addWidget(modos);
    cmExtrato = modos->addLargeButton(QStringLiteral("cmExtrato"), QStringLiteral("Extrato"));
    cmTransacoes = modos->addLargeButton(QStringLiteral("cmTransacoes"), QStringLiteral("Transações"));
    panListas = new QWidget(panPri);
    panListas->setObjectName(QStringLiteral("panListas"));
    new QVBoxLayout(panListas);
    panListas->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panListas, 1);
    pgModo = new QStackedWidget(panListas);
    pgModo->setObjectName(QStringLiteral("pgModo"));
    panListas->layout()->addWidget(pgModo);
    tsExtratoCaixa = caixaExtratoPagina(pgModo, "tsExtratoCaixa");
    tsTran = caixaExtratoPagina(pgModo, "tsTran");
    tsCaixaMensagem = caixaExtratoPagina(pgModo, "tsCaixaMensagem");
    lbMensagem = new QLabel(tsCaixaMensagem);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setAlignment(Qt::AlignCenter);
    lbMensagem->setWordWrap(true);
    tsCaixaMensagem->layout()->addWidget(lbMensagem);

    gridExtrato = new DataGrid(tsExtratoCaixa);
    gridExtrato->setObjectName(QStringLiteral("gridExtrato"));
    tsExtratoCaixa->layout()->addWidget(gridExtrato);
    gridExtrato->setColumns(
        {GridColumn::make(QStringLiteral("Hora"), QStringLiteral("Hora"), 60, QStringLiteral("hh:nn")),
         GridColumn::make(QStringLiteral("Descr"), QStringLiteral(" Descrição"), 220),
         GridColumn::make(QStringLiteral("Saldo"), QStringLiteral("Saldo do Caixa"), 120),
         GridColumn::make(QStringLiteral("Debito"), QStringLiteral("Debitado"), 100),
         GridColumn::make(QStringLiteral("Credito"), QStringLiteral("Crédito"), 100),
         GridColumn::make(QStringLiteral("CreditoUsado"), QStringLiteral("Crédito Usado"), 100),
         GridColumn::make(QStringLiteral("ID"), QStringLiteral("ID"), 60),
         GridColumn::make(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 60)});
    // The first three appear when they have movement. ID and Tipo stay hidden, but their values
    // remain in the snapshot, where the cell hook below reads Tipo.
    for (const char *c : {"Debito", "Credito", "CreditoUsado", "ID", "Tipo"})
        gridExtrato->setColumnVisible(QString::fromLatin1(c), false);
    gridExtrato->setGroupBoxVisible(false);
    gridExtrato->setRowHeight(32);
    gridExtrato->setCellHook(
        [](const qz::widgets::GridModel &m, int linha, int coluna, qz::widgets::CellStyle &e) {
            const auto &s = m.snapshot();
            // Read by field from the snapshot, so it works although the Tipo column is hidden.
            const int tipo = s.value(linha, s.fieldIndex(QStringLiteral("Tipo"))).toInt();
            const QString nome = m.column(coluna).name;
            const bool sessao = tipo == ttAberturaCaixa || tipo == ttFechamentoCaixa;
            // The balance is bold in every row and returns here, so it never turns red, even when
            // negative.
            if (nome == QLatin1String("Saldo") || (sessao && nome == QLatin1String("Descr"))) {
                e.bold = true;
                return;
            }
            // These types take money out, so their amounts are red even when stored as positive
            // numbers.
            const bool saida = tipo == ttSangria || tipo == ttPagamentoCP || tipo == ttDevolucao;
            const int f = s.fieldIndex(m.column(coluna).field);
            // A column whose field is not in the snapshot counts as not negative.
            const bool negativo = f >= 0 && s.value(linha, f).toLongLong() < 0;
            // Kind columns are recognised by the "especie_" prefix, so the names given by
            // ExtratoCaixa::Coluna must keep it. Example: 500 in a ttSangria row is red; in a row
            // of another type 500 is bold and -500 red; in an opening or closing row both are
            // bold.
            if (nome.startsWith(QLatin1String("especie_")) || nome == QLatin1String("Debito") ||
                nome == QLatin1String("Credito") || nome == QLatin1String("CreditoUsado")) {
                if (sessao || (!saida && !negativo))
                    e.bold = true;
                else
                    e.foreground = Qt::red;
            }
        });

    lbVazio = new QLabel(tsTran);
    lbVazio->setObjectName(QStringLiteral("lbVazio"));
    lbVazio->setAlignment(Qt::AlignCenter);
    tsTran->layout()->addWidget(lbVazio);
    gridTran = new DataGrid(tsTran);
    gridTran->setObjectName(QStringLiteral("gridTran"));
    tsTran->layout()->addWidget(gridTran);
    GridTran::colunas(*gridTran);
    gridTran->setRowHeight(36);
    Comandos = new qz::customers::ComandosTran(gridTran, panListas);
    // The statement grid shares the commands of the transaction grid; ModoDaConfig says which of
    // the two they act on.
    Comandos->AdicionaGrid(gridExtrato);
    cmFiltroColuna = Comandos->pmFerramentas->addAction(QStringLiteral("Exibir / ocultar filtro de coluna"));
    cmFiltroColuna->setObjectName(QStringLiteral("cmFiltroColuna"));
    // Anything but "0" shows the box, a missing setting included.
    gridTran->setGroupBoxVisible(IniLocal().value(CaixaExtratoChaveGrupo, QStringLiteral("1")) !=
                                 QLatin1String("0"));
    connect(cmFiltroColuna, &QAction::triggered, this, [this] {
        // Switched first, so that the state written to the settings below is the new one.
        gridTran->setGroupBoxVisible(!gridTran->groupBoxVisible());
        IniLocal().setValue(CaixaExtratoChaveGrupo,
                            gridTran->groupBoxVisible() ? QStringLiteral("1") : QStringLiteral("0"));
        SalvaIniLocal();
    });
    Comandos->AposAlterar = [this] { FiltraDados(); };
    Comandos->AposFiltrar = [this] { FiltraDados(); };

    connect(cmExtrato, &QToolButton::clicked, this, [this] { protegido([this] { EscolheModo(0); }); });
    connect(cmTransacoes, &QToolButton::clicked, this, [this] { protegido([this] { EscolheModo(1); }); });
    connect(Comandos->cmAlterarSaldoInicial, &QAction::triggered, this, [this] {
        protegido([this] {
            if (ComandosCaixa::AlterarSaldoInicial(*TDados::Dados())) {
                FlastFiltraExtrato = 0;
                FiltraDados();
            }
        });
    });
    connect(Comandos->cmCorrigirData, &QAction::triggered, this, [this] {
        protegido([this] {
            if (ComandosCaixa::CorrigirDataHora(*TDados::Dados(), this)) FiltraDados();
        });
    });
    connect(Comandos->cmImprimirLista, &QAction::triggered, this,
            [this] { protegido([this] { cmImprimirClick(); }); });
    connect(Comandos->cmExportarLista, &QAction::triggered, this, [this] {
        protegido([this] {
            ComandosCaixa::ExigeCaixaAberto(*TDados::Dados());
            cmExportarClick();
        });
    });
    // Sets the page and the commands only; the rows come with the first FiltraDados.
    ModoDaConfig();
}

void TfbCaixaExtratoTran::AfterConstruction() {
    TFrmBase::AfterConstruction();
    AjustaColunas();
}

void TfbCaixaExtratoTran::AjustaColunas() {
    TDados *d = TDados::Dados();
    // Without an open database no column is made. Especies then stays empty, and FiltraExtrato
    // tries again.
    if (!d || !d->DBAberto()) return;
    qz::db::Query q(d->Db(), QStringLiteral("select ID, Nome from Especie order by ID"));
    q.open();
    for (; !q.eof(); q.next()) {
        const int id = q.field(0).asInt();
        const QString titulo = QStringLiteral("  ") + q.field(1).asString();
        // A known kind only gets its caption renewed, which makes repeated calls harmless and lets
        // a renamed kind show its new name.
        if (std::find(Especies.begin(), Especies.end(), id) != Especies.end()) {
            gridExtrato->setColumnCaption(ExtratoCaixa::Coluna(id), titulo);
            continue;
        }
        // A kind made after the tab: its column comes at the next refresh of the rights.
        // No footer sum: the closing row holds the balances, and a sum would count them twice.
        GridColumn c = GridColumn::make(ExtratoCaixa::Coluna(id), titulo, kCaixaExtratoLargura);
        // Hidden until FiltraExtrato decides, so a kind without movement takes no room.
        c.visible = false;
        c.alignment = int(Qt::AlignRight | Qt::AlignVCenter);
        gridExtrato->addColumn(c);
        // Recorded only after the column exists, since FiltraDados and FiltraExtrato address a
        // column for each id in this list.
        Especies.push_back(id);
    }
}

void TfbCaixaExtratoTran::ModoDaConfig() {
    bool ok = false;
    int modo = IniLocal().value(CaixaExtratoChaveModo, QStringLiteral("1")).toInt(&ok);
    // An unreadable setting falls back to the transaction list, as a missing one does.
    if (!ok) modo = 1;
    TDados *d = TDados::Dados();
    if (d && d->DBAberto()) {
        qz::db::Query q(d->Db(), QStringLiteral("select ExtratoCaixaOk from Config"));
        q.open();
        q.setFieldType(QStringLiteral("ExtratoCaixaOk"), qz::db::FieldType::Bool);
        // A Config table without rows counts as offering the statement. With the database closed
        // this block is skipped and the flag keeps its earlier value.
        FMostraExtratoCaixa = q.eof() || q.field(0).asBool();
    }
    // The saved mode is not altered when the statement is unavailable: the message page merely
    // takes its place, and the statement returns once the flag allows it.
    if (modo == 0)
        pgModo->setCurrentWidget(FMostraExtratoCaixa ? tsExtratoCaixa : tsCaixaMensagem);
    else
        pgModo->setCurrentWidget(tsTran);
    lbMensagem->setText(
        QStringLiteral("Visualização de Extrato disponível apenas em caixas abertos a partir da "
                       "versão 464 e posteriores"));
    for (QToolButton *b : {cmExtrato, cmTransacoes}) {
        QFont f = b->font();
        f.setBold(true);
        // Underlines the button of the saved mode. With modo 0 the test is true for cmExtrato and
        // false for cmTransacoes; with modo 1 it is the reverse. The statement button stays
        // underlined on the message page too.
        f.setUnderline((b == cmExtrato) == (modo == 0));
        b->setFont(f);
    }
    // Filter and group box commands concern the transaction list alone. The message page falls
    // under the statement's rules here, and AjustaVisBotoes hides its command bar.
    const bool lista = pgModo->currentWidget() == tsTran;
    qz::widgets::CommandBar::showItem(Comandos->cmFiltrar, lista);
    cmFiltroColuna->setVisible(lista);
    Comandos->Ativa(lista ? gridTran : gridExtrato, lista ? qz::customers::ComandosTran::Regras::Transacoes
                                                          : qz::customers::ComandosTran::Regras::Extrato);
}

void TfbCaixaExtratoTran::EscolheModo(int aPagina) {
    // Stored before ModoDaConfig, which reads the mode back from the settings instead of taking it
    // as a parameter.
    IniLocal().setValue(CaixaExtratoChaveModo, QString::number(aPagina == 0 ? 0 : 1));
    SalvaIniLocal();
    ModoDaConfig();
    FiltraDados();
}

// Null on the message page, so callers have to test the result.
DataGrid *TfbCaixaExtratoTran::GetGrid() {
    if (pgModo->currentWidget() == tsExtratoCaixa) return gridExtrato;
    if (pgModo->currentWidget() == tsTran) return gridTran;
    return nullptr;
}

void TfbCaixaExtratoTran::FiltraDados() {
    // Only the page on show is loaded. The other may hold old rows, which is why EscolheModo
    // filters again after each switch.
    if (pgModo->currentWidget() == tsExtratoCaixa)
        FiltraExtrato();
    else if (pgModo->currentWidget() == tsTran)
        FiltraTran();
    else
        for (int e : Especies)
            gridExtrato->setColumnVisible(ExtratoCaixa::Coluna(e), false);
    // Comes last because the empty notice depends on the number of rows just loaded.
    AjustaVisBotoes();
}

void TfbCaixaExtratoTran::FiltraExtrato() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    // Makes up for a construction that happened before the database was open.
    if (Especies.empty()) AjustaColunas();
    const std::int64_t cx = d->Estado.CaixaAberto;
    // Zero or a negative number means no open session and is kept as 0.
    FlastFiltraExtrato = cx > 0 ? std::uint32_t(cx) : 0;
    const qz::widgets::GridSnapshot linhas = ExtratoCaixa::linhas(d->Db(), cx, Especies);
    std::vector<QString> colunas;
    for (const char *c : CaixaExtratoSobDemanda)
        colunas.push_back(QString::fromLatin1(c));
    for (int e : Especies)
        colunas.push_back(ExtratoCaixa::Coluna(e));
    // Picks from the candidate columns those in which some row has movement.
    const std::vector<QString> com = ExtratoCaixa::ComMovimento(linhas, colunas);
    const bool temLinhas = linhas.rowCount() > 0;
    // A new snapshot may rebuild the columns: they are shown after it.
    gridExtrato->setSnapshot(linhas);
    for (const QString &c : colunas) {
        bool mostra = std::find(com.begin(), com.end(), c) != com.end();
        // Kind 1 is shown as soon as the session has rows, even without movement in it.
        if (c == ExtratoCaixa::Coluna(1)) mostra = temLinhas;
        // While there are rows, a column is only ever turned on here. Example with kinds 1, 2 and
        // 3 and movement in 2 alone: 1 and 2 are shown and 3 stays as it was. Without rows every
        // candidate column is hidden.
        if (mostra) {
            gridExtrato->setColumnVisible(c, true);
            // A column hidden when the next one was added kept no width.
            if (gridExtrato->columnWidth(c) < kCaixaExtratoLarguraMin)
                gridExtrato->setColumnWidth(c, kCaixaExtratoLargura);
        } else if (!temLinhas)
            gridExtrato->setColumnVisible(c, false);
    }
    // Selects the first row only when none is current, so a refresh does not override a selection
    // the grid still has.
    if (temLinhas && gridExtrato->currentDataRow() < 0) gridExtrato->setCurrentDataRow(0);
}

QString TfbCaixaExtratoTran::TextoFiltroTran() const {
    // Joins the chosen types, the optional FiltroCaixas and a fixed exclusion of types 38 and 39.
    // With a type condition T and no FiltroCaixas the result is T AND ((tipo <> 38) and (tipo <>
    // 39)); with neither condition the exclusion stands alone. Those two types are therefore left
    // out whatever the user picks.
    QString texto = CondicaoTran::tipos(Comandos->slFiltroTipos).texto();
    if (!FiltroCaixas.isEmpty()) texto += QStringLiteral(" AND ") + FiltroCaixas;
    return texto.isEmpty() ? QStringLiteral("(tipo <> 38) and (tipo <> 39)")
                           : texto + QStringLiteral(" AND ((tipo <> 38) and (tipo <> 39))");
}

void TfbCaixaExtratoTran::FiltraTran() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    const std::int64_t cx = d->Estado.CaixaAberto;
    FlastCaixaTran = cx > 0 ? std::uint32_t(cx) : 0;
    LastFiltro = TextoFiltroTran();
    // A dataset filter: parsed by the data layer, its numbers bound.
    qz::db::Table t(d->Db(), QStringLiteral("Tran"), QStringLiteral("ICaixaID"));
    // The filter is in place before the table opens, while the range is set on the opened table.
    t.setFilter(LastFiltro);
    t.setFiltered(true);
    t.open();
    // The same value at both ends keeps to the rows of the open session; the filter then narrows
    // these further.
    t.setRange({qz::Variant(cx)}, {qz::Variant(cx)});
    GridTran::Opcoes op;
    // The same three types whose amounts the statement's cell hook paints red.
    op.negativos = {ttSangria, ttPagamentoCP, ttDevolucao};
    GridTran::mostra(*gridTran, GridTran::linhas(t, op));
}

void TfbCaixaExtratoTran::AjustaVisBotoes() {
    TDados *d = TDados::Dados();
    // Without a data object every right is denied, and the tab shows as if the session were
    // closed.
    const auto direito = [d](int n) { return d && d->TemDireitoAtual(n); };
    const bool aberto = d && d->Estado.CaixaAberto >= 1;
    Sessao->Ajusta();
    // Without this right the whole list panel disappears, mode pages and commands included. The
    // session bar stays, because it sits outside panListas.
    const bool listas = direito(drVerTranCaixaAtual);
    panListas->setVisible(listas);
    // Seeing the amounts and seeing their total are separate rights.
    GridTran::valores(*gridTran, direito(drVerValoresCaixa), direito(drVerTotalCaixa));
    Comandos->Ajusta();
    // The bar needs both the right to the lists and a page that has a grid.
    Comandos->Barra->setVisible(listas && pgModo->currentWidget() != tsCaixaMensagem);
    cmExtrato->setEnabled(aberto);
    cmTransacoes->setEnabled(aberto);
    // Placed after Comandos->Ajusta so that its result cannot turn payment editing back on while
    // the session is closed.
    if (!aberto) Comandos->cmEditarPagamento->setEnabled(false);
    lbVazio->setText(aberto ? QStringLiteral("Ainda não foi realizada nenhuma transação nesse caixa")
                            : QStringLiteral("O caixa está fechado"));
    // Judged by the transaction grid's snapshot, so it has to run after FiltraTran has replaced
    // the rows.
    lbVazio->setVisible(gridTran->model()->snapshot().rowCount() == 0);
}

void TfbCaixaExtratoTran::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    // Adds columns for payment kinds created since the last call, before the data is refreshed.
    AjustaColunas();
    TDados *d = TDados::Dados();
    Comandos->cmAlterarSaldoInicial->setEnabled(d && d->TemDireitoAtual(drAbrirFecharCaixa));
    SmartFiltra();
}

void TfbCaixaExtratoTran::cmExportarClick() {
    // Exports the grid on show and does nothing on the message page. The base class's export is
    // named explicitly, since an unqualified call would come back to this method.
    if (DataGrid *g = GetGrid()) GridTran::semPrevia(*g, [this] { TFrmBase::cmExportarClick(); });
}
