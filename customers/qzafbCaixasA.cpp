/*
 * Lists the closed cash sessions in a grid and runs the commands on the selected one. Sessoes
 * reads the rows and builds the snapshot, FiltraDados decides whose sessions to ask for and loads
 * the grid, and the row commands take the session number from the current row through caixaAtual.
 * The grid shows a copy of the data, so the commands that change a session call FiltraDados
 * afterwards. The store configuration decides which balance columns appear, and the rights of the
 * current user decide which buttons are enabled.
 */
#include "customers/qzafbCaixasA.h"

#include <QLayout>
#include <QToolButton>

#include "customers/OpcoesCaixa.h"
#include "customers/qzaFrmCaixa.h"
#include "customers/qzaFrmCorrigeDataCaixa.h"
#include "engine/qzDMCaixa.h"
#include "objects/CatalogoDireitos.h"
#include "objects/ErroVeltrin.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "platform/db/FieldValue.h"
#include "platform/db/Query.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;
using qz::widgets::SummaryKind;

namespace {

// Spares the commands a null test: with no store database open they stop here with an exception.
// AtualizaDireitos asks TDados::Dados() itself instead and just returns on null, because missing
// data is no error there.
TDados &caixasADados() {
    TDados *d = TDados::Dados();
    if (!d) throw std::runtime_error("O banco de dados da loja não está aberto");
    return *d;
}

} // namespace

TfbCaixasA::TfbCaixasA(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbCaixasA"));
    grid = new qz::widgets::DataGrid(panPri);
    grid->setObjectName(QStringLiteral("gridCaixasA"));
    // These columns follow the names and the order of the snapshot built in Sessoes, so the two
    // lists must be changed together. SaldoFinal is computed there and is no field of the query.
    grid->setColumns(
        {GridColumn::make(QStringLiteral("ID"), QStringLiteral("Núm"), 60, QStringLiteral("0"),
                          SummaryKind::Count),
         GridColumn::make(QStringLiteral("IDLivre"), QStringLiteral("ID. Extra"), 80),
         GridColumn::make(QStringLiteral("Usuario"), QStringLiteral("Usuário"), 100),
         GridColumn::make(QStringLiteral("Abertura"), QStringLiteral("Abertura"), 130),
         GridColumn::make(QStringLiteral("Fechamento"), QStringLiteral("Fechamento"), 130),
         GridColumn::make(QStringLiteral("UsuarioFech"), QStringLiteral("Usuário Fechamento"), 100),
         GridColumn::make(QStringLiteral("SaldoAnt"), QStringLiteral("Saldo Inicial"), 90),
         GridColumn::make(QStringLiteral("TotalFinal"), QStringLiteral("Total"), 90),
         GridColumn::make(QStringLiteral("Supr"), QStringLiteral("$ Adicionado"), 90),
         GridColumn::make(QStringLiteral("Sangria"), QStringLiteral("$ Retirado"), 90),
         GridColumn::make(QStringLiteral("SaldoFinal"), QStringLiteral("Saldo Final"), 90),
         GridColumn::make(QStringLiteral("SaldoF"), QStringLiteral("Saldo Final Informado"), 90),
         GridColumn::make(QStringLiteral("Quebra"), QStringLiteral("Quebra de Caixa"), 90),
         GridColumn::make(QStringLiteral("Reproc"), QStringLiteral("Reprocessado em"), 120,
                          QStringLiteral("dd/mm/yyyy hh:nn"))});
    // The notes are the last snapshot column and have no grid column of their own: they appear as
    // preview text under the row, which cmMostrarObs switches on and off.
    grid->setPreview(QStringLiteral("Obs_and_historico"));
    grid->setPreviewVisible(true);
    grid->setGroupBoxVisible(false);
    grid->setCellHook([this](const qz::widgets::GridModel &, int, int c, qz::widgets::CellStyle &st) {
        const QString &nome = grid->columns()[size_t(c)].name;
        if (nome == QLatin1String("TotalFinal") || nome == QLatin1String("SaldoFinal")) st.bold = true;
    });
    panPri->layout()->addWidget(grid);
    // Creates a button and ties it to a member function. The click goes through protegido because
    // these actions throw for ordinary refusals, such as a missing right, and Qt does not support
    // exceptions that leave a slot.
    const auto botao = [this](const char *nome, const char *legenda, void (TfbCaixasA::*acao)()) {
        QToolButton *b = BarMgrBar1->addLargeButton(QLatin1String(nome), QString::fromUtf8(legenda));
        connect(b, &QToolButton::clicked, this,
                [this, acao] { protegido([this, acao] { (this->*acao)(); }); });
        return b;
    };
    cmVerDetalhes = botao("cmVerDetalhes", "&Ver Detalhes", &TfbCaixasA::cmVerDetalhesClick);
    cmTotalizar = botao("cmTotalizar", "Totalizar Período", &TfbCaixasA::cmTotalizarClick);
    cmReenviar = botao("cmReenviar", "Reenviar por e-mail", &TfbCaixasA::cmReenviarClick);
    cmCorrigir = botao("cmCorrigir", "Corrigir", &TfbCaixasA::cmCorrigirClick);
    cmRelatorio = botao("cmRelatorio", "Relatório", &TfbCaixasA::cmRelatorioClick);
    cmReabrir = botao("cmReabrir", "Reabrir Caixa", &TfbCaixasA::cmReabrirClick);
    cmReprocessar = botao("cmReprocessar", "Reprocessar Caixa", &TfbCaixasA::cmReprocessarClick);
    cmMostrarObs =
        BarMgrBar1->addLargeButton(QStringLiteral("cmMostrarObs"), QStringLiteral("Mostrar Observações"));
    cmMostrarObs->setCheckable(true);
    // Checked before the connection below is made, so toggled does not fire here. The state has to
    // agree with setPreviewVisible(true) above, or the first click would appear to do nothing.
    cmMostrarObs->setChecked(true);
    connect(cmMostrarObs, &QToolButton::toggled, grid, &qz::widgets::DataGrid::setPreviewVisible);
    connect(grid, &qz::widgets::DataGrid::rowActivated, this,
            [this] { protegido([this] { cmVerDetalhesClick(); }); });
}

// Runs one query and copies the result into a snapshot that no longer depends on the cursor. A
// session whose Aberto is null counts as closed, just like one where it is false. The user name is
// bound as a parameter, and its condition and its setParam depend on the same test, so that the
// SQL and the bound values agree.
GridSnapshot TfbCaixasA::Sessoes(qz::db::Database &aDb, const QString &aUsuario) {
    QString sql =
        QStringLiteral("SELECT ID, IDLivre, Usuario, Abertura, Fechamento, UsuarioFech, SaldoAnt, "
                       "TotalFinal, Supr, Sangria, SaldoF, Quebra, Reproc, Obs, HistoricoReabertura "
                       "FROM Caixa WHERE (Aberto IS NULL OR Aberto = :f)");
    if (!aUsuario.isEmpty()) sql += QStringLiteral(" AND Usuario = :u");
    qz::db::Query q(aDb, sql + QStringLiteral(" ORDER BY ID DESC"));
    q.setParam(QStringLiteral("f"), false);
    if (!aUsuario.isEmpty()) q.setParam(QStringLiteral("u"), aUsuario);
    q.open();
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    // The snapshot has one column the query lacks, SaldoFinal at index 10. Up to index 9 both use
    // the same positions; after that the query is one behind, so SaldoF is column 11 here but
    // field 10 of the query. A field added to the SELECT shifts the numbers used below.
    std::vector<ColumnDef> campos{{QStringLiteral("ID"), FieldType::Int32},
                                  {QStringLiteral("IDLivre"), FieldType::WideString, 10},
                                  {QStringLiteral("Usuario"), FieldType::WideString, 20},
                                  {QStringLiteral("Abertura"), FieldType::DateTime},
                                  {QStringLiteral("Fechamento"), FieldType::DateTime},
                                  {QStringLiteral("UsuarioFech"), FieldType::WideString, 20},
                                  {QStringLiteral("SaldoAnt"), FieldType::Money},
                                  {QStringLiteral("TotalFinal"), FieldType::Money},
                                  {QStringLiteral("Supr"), FieldType::Money},
                                  {QStringLiteral("Sangria"), FieldType::Money},
                                  {QStringLiteral("SaldoFinal"), FieldType::Money},
                                  {QStringLiteral("SaldoF"), FieldType::Money},
                                  {QStringLiteral("Quebra"), FieldType::Money},
                                  {QStringLiteral("Reproc"), FieldType::DateTime},
                                  {QStringLiteral("Obs_and_historico"), FieldType::WideString, 800}};
    const QString dono = QStringLiteral("Caixa");
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next()) {
        const auto dinheiro = [&](int i) { return q.field(i).asCurrency(); };
        // Deposits and withdrawals show blank when there were none.
        const auto vazioSeZero = [&](int i) {
            return dinheiro(i).isZero() ? QVariant() : q.field(i).value();
        };
        // The reopening history is appended to the notes without a separator. A history of blanks
        // alone is ignored. The joined text is cut to 800 characters below, the width declared for
        // the column.
        const QString historico = q.field(14).asString();
        const QString obs = historico.trimmed().isEmpty() ? q.field(13).asString().trimmed()
                                                          : (q.field(13).asString() + historico).trimmed();
        // The final balance is opening balance plus total plus deposits minus withdrawals. With
        // 100 at opening, a total of 500, 50 added and 200 taken out it is 450. It uses the plain
        // amounts, not the blanked ones, so a session without deposits still gets a full sum.
        linhas.push_back({q.field(0).value(), q.field(1).value(), q.field(2).value(), q.field(3).value(),
                          q.field(4).value(), q.field(5).value(), q.field(6).value(), q.field(7).value(),
                          vazioSeZero(8), vazioSeZero(9),
                          qz::db::value::fromCurrency({campos[10], dono},
                                                      dinheiro(6) + dinheiro(7) + dinheiro(8) - dinheiro(9)),
                          q.field(10).value(), q.field(11).value(), q.field(12).value(),
                          QVariant(obs.left(800))});
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}

// Without the right to see other users' sessions the query is limited to the current user. The
// column widths are fitted last, once the rows are loaded and the visible columns are settled.
void TfbCaixasA::FiltraDados() {
    TDados &d = caixasADados();
    const QString usuario = d.TemDireitoAtual(drVerCaixasOutrosUsuarios) ? QString() : d.UsuarioAtual();
    grid->setSnapshot(Sessoes(d.Db(), usuario));
    ajustaColunas();
    grid->bestFitAll();
}

// The opening balance matters when the store carries it over or asks for it. The informed balance
// and the cash difference appear together, since the difference is worked out from the informed
// balance.
void TfbCaixasA::ajustaColunas() {
    const TqzConfig &c = ConfigGlobal();
    grid->setColumnVisible(QStringLiteral("SaldoAnt"), c.ManterSaldoCaixa || c.PedirSaldoI);
    grid->setColumnVisible(QStringLiteral("SaldoF"), c.PedirSaldoF);
    grid->setColumnVisible(QStringLiteral("Quebra"), c.PedirSaldoF);
}

void TfbCaixasA::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    TDados *d = TDados::Dados();
    if (!d) return;
    ajustaColunas();
    cmTotalizar->setEnabled(d->TemDireitoAtual(drVerCaixasOutrosUsuarios));
    const bool admin = d->CM().UsuarioAtual().Admin();
    cmCorrigir->setEnabled(admin);
    cmReprocessar->setEnabled(admin);
}

// A grid without a current row gives a null value, which toInt turns into 0. The callers rely on
// this and treat 0 as nothing selected.
std::int32_t TfbCaixasA::caixaAtual() const {
    return grid->currentValue(QStringLiteral("ID")).toInt();
}

void TfbCaixasA::cmVerDetalhesClick() {
    if (const std::int32_t id = caixaAtual()) TFrmCaixa::Editar(id, false);
}

void TfbCaixasA::cmTotalizarClick() {
    TFrmCaixa::CaixaPeriodo();
}

// The print options come first, and cancelling them leaves the session data untouched.
// GeraRelCaixa receives no session number, so Processa has to run for the chosen session before
// it.
void TfbCaixasA::cmRelatorioClick() {
    const std::int32_t id = caixaAtual();
    if (!id || !EditaImpressaoCaixa(this)) return;
    TDados &d = caixasADados();
    d.DmCaixa().Processa(id, nullptr);
    d.GeraRelCaixa(false);
}

void TfbCaixasA::cmReenviarClick() {
    const std::int32_t id = caixaAtual();
    if (!id) return;
    if (!ConfigGlobal().EmailEnviarCaixa) {
        // The setting is read again after the dialog because the user may have closed it without
        // turning the e-mail on.
        EditaImpressaoEmailCaixa(this);
        if (!ConfigGlobal().EmailEnviarCaixa) return;
    }
    // The report e-mail of a closed session belongs to the report module.
    throw EDialogoIndisponivel(QStringLiteral("TdmCaixa.EmailCaixa"));
}

// Corrects the dates, notes, extra number and, where the store asks for them, the balances of a
// closed session. The values are read into locals, which the dialog changes in place. The dates go
// through CorrigeDataCaixa and the rest through the UPDATE below. The list is read again even when
// the dialog is cancelled.
void TfbCaixasA::cmCorrigirClick() {
    const std::int32_t id = caixaAtual();
    if (!id) return;
    TDados &d = caixasADados();
    qz::db::Query q(d.Db(),
                    QStringLiteral("SELECT Abertura, Fechamento, Obs, SaldoF, SaldoAnt, IDLivre, TotalFinal, "
                                   "Supr, Sangria FROM Caixa WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), std::int64_t(id));
    q.open();
    if (q.isEmpty()) return;
    qz::DateTime abertura = q.field(0).asDateTime();
    qz::DateTime fechamento = q.field(1).asDateTime();
    QString obs = q.field(2).asString();
    qz::Currency saldoF = q.field(3).asCurrency();
    qz::Currency saldoI = q.field(4).asCurrency();
    QString idLivre = q.field(5).asString();
    // What the session should have added to the drawer, leaving out the opening balance because
    // the dialog may change that. A total of 500 with 50 added and 200 taken out gives 350.
    const qz::Currency esperadoSemSaldo =
        q.field(6).asCurrency() + q.field(7).asCurrency() - q.field(8).asCurrency();
    q.close();
    if (TFrmCorrigeDataCaixa::Editar(id, abertura, idLivre, obs, saldoF, saldoI, fechamento, this)) {
        d.CM().CorrigeDataCaixa(id, abertura, fechamento);
        const TqzConfig &c = ConfigGlobal();
        // Balance columns enter the statement just when the store asks for those balances;
        // otherwise the stored values stay as they are. The setParam calls below repeat the same
        // conditions, and a parameter bound without its column, or the reverse, would not match
        // the SQL.
        QString sql = QStringLiteral("UPDATE Caixa SET Obs = :obs, IDLivre = :livre");
        if (c.PedirSaldoI) sql += QStringLiteral(", SaldoAnt = :saldoi");
        if (c.PedirSaldoF) sql += QStringLiteral(", SaldoF = :saldof, Quebra = :quebra");
        qz::db::Query u(d.Db(), sql + QStringLiteral(" WHERE ID = :id"));
        u.setParam(QStringLiteral("obs"), obs);
        u.setParam(QStringLiteral("livre"), idLivre.left(10));
        if (c.PedirSaldoI) u.setParam(QStringLiteral("saldoi"), saldoI);
        if (c.PedirSaldoF) {
            u.setParam(QStringLiteral("saldof"), saldoF);
            const qz::Currency saldoAnt = c.PedirSaldoI ? saldoI : q.field(4).asCurrency();
            // The difference is the informed balance minus the expected one. With an opening
            // balance corrected to 120, 350 from the session and 465 informed, it is 465 - 470 =
            // -5: negative means money is short.
            u.setParam(QStringLiteral("quebra"), saldoF - (saldoAnt + esperadoSemSaldo));
        }
        u.setParam(QStringLiteral("id"), std::int64_t(id));
        u.exec();
    }
    FiltraDados();
}

// AtualizaDireitos does not disable this button, so the right is checked at the click, before the
// question. After reopening, the open session is refreshed first and then this list, which selects
// closed sessions alone.
void TfbCaixasA::cmReabrirClick() {
    const std::int32_t id = caixaAtual();
    if (!id) return;
    TDados &d = caixasADados();
    if (!d.TemDireitoAtual(drReabrirCaixa))
        throw EVeltrin(
            QStringLiteral("O usuário logado no QEL não tem permissão para realizar essa operação"));
    if (!SimNao(QStringLiteral("Confirma reabertura do caixa %1?").arg(id))) return;
    d.ReAbreCaixa(id);
    MsgInfo(QStringLiteral("Caixa reaberto com Sucesso!"));
    d.RefreshCaixaAberto();
    FiltraDados();
}

// Closes an already closed session again through FechaCaixa so that its figures are worked out
// anew. The opening date is read for the question alone and stays blank if the row has gone. Any
// result other than 0 is a refusal.
void TfbCaixasA::cmReprocessarClick() {
    const std::int32_t id = caixaAtual();
    if (!id) return;
    TDados &d = caixasADados();
    qz::db::Query q(d.Db(), QStringLiteral("SELECT Abertura FROM Caixa WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), std::int64_t(id));
    q.open();
    const QString abertura =
        q.isEmpty() ? QString() : q.field(0).asDateTime().format(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    q.close();
    if (!SimNao(QStringLiteral("Deseja realmente reprocessar o caixa n.%1 de %2 ?").arg(id).arg(abertura)))
        return;
    TdmCaixa &cx = d.DmCaixa();
    const int r = cx.FechaCaixa(d.UsuarioAtual(), id, true, qz::Currency());
    FiltraDados();
    // A refusal must not look like success.
    if (r != 0) {
        // The text for the result code comes first. The details kept by the cash module, if there
        // are any, follow on a second line.
        const QString texto = EErroVeltrin(r).what();
        MsgInfo(cx.UltimoErro().isEmpty() ? texto : texto + QStringLiteral("\n") + cx.UltimoErro());
    }
}
