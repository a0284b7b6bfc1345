/*
 * Runs the accounts payable screen: a tabbed grid over the CP table, with entry, search, editing,
 * deletion, payment and code copying. Refresh rebuilds the grid from Contas for the current tab,
 * updates which tabs are enabled and returns to the document that was selected; the row actions
 * work on the ID that IDAtual reports. A bill's code goes from EntradaBoleto to
 * IncluiOuPesquisaBoleto, is stored by AdicionaBoleto and is then opened by EditaBoleto, so its
 * row exists before the form appears. If a new bill's form ends without storing and TipoDoc is
 * still null, that row is deleted again.
 */
#include "payments/frmCP2.h"

#include <utility>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>

#include "base/qzDebugLog.h"
#include "objects/CatalogoDireitos.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "payments/CalculadosCP.h"
#include "payments/CategoriasCP.h"
#include "payments/DadosAbertos.h"
#include "payments/DadosCheque.h"
#include "payments/LeituraTela.h"
#include "payments/frmAvisoBoleto.h"
#include "payments/frmBoleto.h"
#include "payments/frmCheque.h"
#include "payments/frmPagamentoCP.h"
#include "payments/qzBoleto.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/DialogosDados.h"
#include "shell/Protegido.h"

using qz::DateTime;
using qz::Variant;
using qz::db::ColumnDef;
using qz::db::FieldType;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;
using qz::widgets::SummaryKind;

namespace {

using Parametros = std::vector<std::pair<QString, Variant>>;

const QString MsgSemPermissao = QStringLiteral("Usuário sem permissão para realizar esta ação.");

// Throws instead of returning a flag, so the calling action ends before it opens a dialog or
// changes a row.
void exigeDireito(int aDireito) {
    if (!DadosAbertos().TemDireitoAtual(aDireito)) throw EVeltrin(MsgSemPermissao);
}

QString textoTipo(int aTipo) {
    switch (aTipo) {
    case 1:
        return QStringLiteral("Cheque");
    case 2:
        return QStringLiteral("Outro Documento");
    // Covers 0 and also a null TipoDoc, which Contas passes in as 0.
    default:
        return QStringLiteral("Boleto");
    }
}

// The view's condition on CP with its bound dates (day numbers around today), and its order.
QString condicaoAba(int aAba, double aHoje, Parametros &aParams) {
    // Adds the value under the name used in the condition's text; a name that appears in one place
    // and not in the other breaks the query.
    const auto data = [&aParams](const char *nome, double dia) {
        aParams.emplace_back(QLatin1String(nome), Variant(DateTime(dia)));
    };
    switch (aAba) {
    case TfrmCP2::abRecentes:
        // aHoje is midnight, so with today as day 45000 the range runs from 44999 to 45001: all of
        // yesterday and today. Rows without UAcesso fail the comparison and stay out.
        data("a", aHoje - 1);
        data("b", aHoje + 1);
        return QStringLiteral("WHERE UAcesso >= :a AND UAcesso <= :b ORDER BY UAcesso, ID");
    case TfrmCP2::abNaoPagas:
        return QStringLiteral("WHERE Pagamento IS NULL ORDER BY Vencimento, ID");
    case TfrmCP2::abVencidas:
        // No due date counts as day 0: overdue.
        data("b", aHoje - 1);
        return QStringLiteral("WHERE Pagamento IS NULL AND (Vencimento IS NULL OR Vencimento <= :b) "
                              "ORDER BY Vencimento, ID");
    case TfrmCP2::abAVencer:
        // Starts at today's midnight, where the overdue condition ends one day earlier: with today
        // as 45000, a bill due on 45000 is listed here and one due on 44999 is overdue.
        data("a", aHoje);
        data("b", aHoje + 10000);
        return QStringLiteral("WHERE Pagamento IS NULL AND Vencimento >= :a AND Vencimento <= :b "
                              "ORDER BY Vencimento, ID");
    case TfrmCP2::abPagas:
        // A null Pagamento fails both comparisons, so unpaid rows need no test of their own.
        data("a", DateTime::encode(1900, 1, 1).value());
        data("b", aHoje + 30000);
        return QStringLiteral("WHERE Pagamento >= :a AND Pagamento <= :b ORDER BY Pagamento, Vencimento, ID");
    default:
        return QStringLiteral("ORDER BY ID");
    }
}

// Returns the query already open, on its first row if there is one. The grid and the enabling of
// the tabs both come through here, so a tab is enabled by the same condition that fills it.
qz::db::Query consultaAba(qz::db::Database &aDb, const QString &aCampos, int aAba, DateTime aAgora) {
    Parametros p;
    // The time of day is dropped first, because the conditions count in whole days from midnight.
    // The call also fills p, which has to happen before the parameters are bound.
    const QString cond = condicaoAba(aAba, aAgora.datePart().value(), p);
    qz::db::Query q(aDb, QStringLiteral("SELECT %1 FROM CP %2").arg(aCampos, cond));
    for (const auto &[nome, valor] : p)
        q.setParam(nome, valor);
    q.open();
    return q;
}

// A zero date is treated like a null one, so the cell stays blank instead of showing the
// calendar's day zero.
QVariant dataVazia(const qz::db::Field &f) {
    return f.isNull() || f.asDateTime().isZero() ? QVariant() : f.value();
}

QVariant opcional(std::optional<int> v) {
    return v ? QVariant(*v) : QVariant();
}

} // namespace

// Returns a reference so that a caller can install its own clock. While it is empty, Refresh and
// AtualizaAbas use the system time; every date rule of the list follows from that one moment.
std::function<DateTime()> &TfrmCP2::Relogio() {
    static std::function<DateTime()> relogio;
    return relogio;
}

TfrmCP2::TfrmCP2(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("frmCP2"));
    LogDebug(QStringLiteral("TfrmCP2 1"));
    tcAbas = new QTabBar(panPri);
    tcAbas->setObjectName(QStringLiteral("tcAbas"));
    // The position of a tab is its meaning: currentIndex goes straight to condicaoAba as the ab...
    // constant, so the order here must match those constants.
    for (const char *aba :
         {"  Todas  ", "  Recentes  ", "  Não Pagas  ", "  Vencidas  ", "  A Vencer  ", "  Pagas  "})
        tcAbas->addTab(QString::fromUtf8(aba));
    panPri->layout()->addWidget(tcAbas);
    LogDebug(QStringLiteral("TfrmCP2 2"));

    Grid = new qz::widgets::DataGrid(panPri);
    Grid->setObjectName(QStringLiteral("Grid"));
    const auto col = [](const char *campo, const char *titulo, int larg,
                        SummaryKind rodape = SummaryKind::None, const QString &formato = {}) {
        return GridColumn::make(QLatin1String(campo), QString::fromUtf8(titulo), larg, formato, rodape);
    };
    const QString fData = QStringLiteral("dd/mm/yyyy");
    // The first argument of each column is a field name of the snapshot built by Contas; renaming
    // a field there means renaming it here.
    Grid->setColumns({
        col("Tipo", "Tipo", 110),
        col("Vencimento", "Vencimento", 90, SummaryKind::None, fData),
        col("Dias", "Dias", 50),
        col("AnoMes", "Mês", 70),
        col("Semana", "Semana", 110),
        col("ValorTeste", "Valor", 100, SummaryKind::Sum),
        col("Descr", "Referente a", 200),
        col("Cedente", "Fornecedor", 180),
        col("Pagamento", "Pago em", 90, SummaryKind::None, fData),
        col("Banco", "Banco", 60),
        col("ValorPago", "Valor Pago", 100, SummaryKind::Sum),
        col("Catg", "Categoria", 120),
        col("LinhaDigitavel", "Linha Digitável", 200),
        col("LinhaDig", "Número do Documento", 380),
        col("Scan", "Lançado em", 120),
        col("Status", "Status", 50),
    });
    // Hidden columns remain in the snapshot, so their values can still be read by name.
    for (const char *oculta : {"Banco", "LinhaDigitavel", "Status"})
        Grid->setColumnVisible(QLatin1String(oculta), false);
    Grid->setFooterVisible(true);
    Grid->setSearchColumn(QStringLiteral("Descr"));
    Grid->setPreview(QStringLiteral("OBS"));
    panPri->layout()->addWidget(Grid);
    LogDebug(QStringLiteral("TfrmCP2 3"));

    cmNovo->setText(QStringLiteral("Incluir"));
    cmEditar->setText(QStringLiteral("Editar"));
    cmApagar->setText(QStringLiteral("Apagar"));
    for (QToolButton *b : {cmNovo, cmEditar, cmApagar})
        b->setVisible(true);
    // A widget in a QToolBar is shown or hidden through its action, not directly. The period
    // button stays in the bar unseen because the buttons below are inserted relative to it.
    for (QAction *a : BarMgrBar1->actions())
        if (BarMgrBar1->widgetForAction(a) == cmPeriodo) a->setVisible(false);
    cmPesquisar =
        BarMgrBar1->insertLargeButton(cmPeriodo, QStringLiteral("cmPesquisar"), QStringLiteral("Pesquisar"));
    cmDarBaixa =
        BarMgrBar1->insertLargeButton(cmPeriodo, QStringLiteral("cmDarBaixa"), QStringLiteral("Dar Baixa"));
    cmCopiar = BarMgrBar1->insertLargeButton(cmPeriodo, QStringLiteral("cmCopiar"),
                                             QStringLiteral("Copiar Código do Boleto"));

    pmIncluir = new QMenu(this);
    pmIncluir->setObjectName(QStringLiteral("pmIncluir"));
    pmPesquisar = new QMenu(this);
    pmPesquisar->setObjectName(QStringLiteral("pmPesquisar"));
    // Takes its own copy of the action, since the menu entry outlives this constructor, and runs
    // it inside protegido like the buttons.
    const auto item = [this](QMenu *menu, const char *texto, std::function<void()> acao) {
        menu->addAction(QString::fromUtf8(texto), this, [acao] { protegido(acao); });
    };
    // The numbers are the TipoDoc values stored in CP: 0 bill, 1 cheque, 2 other document.
    item(pmIncluir, "Boleto", [this] { cmIncluirClick(0); });
    item(pmIncluir, "Cheque", [this] { cmIncluirClick(1); });
    item(pmIncluir, "Outro Documento", [this] { cmIncluirClick(2); });
    item(pmPesquisar, "Boletos", [this] { cmPesquisarClick(0); });
    item(pmPesquisar, "Cheques", [this] { cmPesquisarClick(1); });
    item(pmPesquisar, "Outros", [this] { cmPesquisarClick(2); });
    // In Brazil the buttons drop their menus; elsewhere they act at once on other documents.
    connect(cmNovo, &QToolButton::clicked, this, [this] {
        protegido([this] {
            if (ConfigGlobal().PaisBrasil())
                pmIncluir->exec(cmNovo->mapToGlobal(QPoint(0, cmNovo->height())));
            else
                cmIncluirClick(2);
        });
    });
    connect(cmPesquisar, &QToolButton::clicked, this, [this] {
        protegido([this] {
            if (ConfigGlobal().PaisBrasil())
                pmPesquisar->exec(cmPesquisar->mapToGlobal(QPoint(0, cmPesquisar->height())));
            else
                cmPesquisarClick(2);
        });
    });
    // Connects a button to a member function through protegido, so an EVeltrin thrown by the
    // action passes through there rather than straight into Qt's event loop.
    const auto liga = [this](QToolButton *b, void (TfrmCP2::*acao)()) {
        connect(b, &QToolButton::clicked, this,
                [this, acao] { protegido([this, acao] { (this->*acao)(); }); });
    };
    liga(cmEditar, &TfrmCP2::cmEditarClick);
    liga(cmApagar, &TfrmCP2::cmApagarClick);
    liga(cmDarBaixa, &TfrmCP2::cmDarBaixaClick);
    liga(cmCopiar, &TfrmCP2::cmCopiarClick);
    connect(Grid, &qz::widgets::DataGrid::rowActivated, this,
            [this] { protegido([this] { cmEditarClick(); }); });
    // Connected after the tabs exist: adding the first tab already changes the current index and
    // would start a load in the middle of construction.
    connect(tcAbas, &QTabBar::currentChanged, this, [this] { FiltraDados(); });

    // Being single-shot, a second copy within the 800 ms restarts the wait. The code is read from
    // FLinhaCopia when the timer fires, so the latest request is the one that reaches the
    // clipboard.
    TimerCopia.setSingleShot(true);
    TimerCopia.setInterval(800);
    connect(&TimerCopia, &QTimer::timeout, this,
            [this] { QApplication::clipboard()->setText(TzBoleto::FiltraDigitos(FLinhaCopia)); });
    LogDebug(QStringLiteral("TfrmCP2 5"));
}

// Reads the rows of one tab and adds the computed columns. Everything relative to today comes from
// aAgora, so the filter, the day counts, the weeks and the status of one snapshot agree even
// around midnight.
GridSnapshot TfrmCP2::Contas(qz::db::Database &aDb, int aAba, DateTime aAgora) {
    qz::db::Query q =
        consultaAba(aDb,
                    QStringLiteral("ID, TipoDoc, Vencimento, Valor, Descr, Cedente, Pagamento, Banco, "
                                   "ValorPago, Catg, NumDoc, Scan, OBS, Fornecedor"),
                    aAba, aAgora);
    // This order is a contract with the values pushed for each row below, which are matched by
    // position. A new field has to be inserted at the same place in both, and v(n) counts the
    // columns of the SELECT, not these.
    std::vector<ColumnDef> campos{
        {QStringLiteral("ID"), FieldType::UInt32},
        {QStringLiteral("TipoDoc"), FieldType::UInt8},
        {QStringLiteral("Tipo"), FieldType::WideString, 20},
        {QStringLiteral("Vencimento"), FieldType::DateTime},
        {QStringLiteral("Dias"), FieldType::Int32},
        {QStringLiteral("AnoMes"), FieldType::String, 7},
        {QStringLiteral("Semana"), FieldType::WideString, 20},
        {QStringLiteral("DifSemana"), FieldType::Int32},
        {QStringLiteral("ValorTeste"), FieldType::Money},
        {QStringLiteral("Descr"), FieldType::WideString, 50},
        {QStringLiteral("Cedente"), FieldType::WideString, 50},
        {QStringLiteral("Pagamento"), FieldType::DateTime},
        {QStringLiteral("Banco"), FieldType::String, 10},
        {QStringLiteral("ValorPago"), FieldType::Money},
        {QStringLiteral("Catg"), FieldType::WideString, 60},
        {QStringLiteral("LinhaDigitavel"), FieldType::WideString, 50},
        {QStringLiteral("LinhaDig"), FieldType::WideString, 60},
        {QStringLiteral("Scan"), FieldType::DateTime},
        {QStringLiteral("Status"), FieldType::UInt8},
        {QStringLiteral("OBS"), FieldType::WideMemo},
        {QStringLiteral("Fornecedor"), FieldType::UInt32},
    };
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next()) {
        const auto v = [&q](int i) { return q.field(i).value(); };
        // Kept optional because null and 0 differ: null is a bill whose form has not been saved.
        // textoTipo gets 0 for both, while LinhaDigCP receives the difference.
        const std::optional<int> tipo =
            q.field(1).isNull() ? std::nullopt : std::optional<int>(q.field(1).asInt());
        const DateTime venc = qz::payments::DataCampoCP(q.field(2));
        const DateTime pag = qz::payments::DataCampoCP(q.field(6));
        // One week difference feeds both the readable Semana text and the numeric DifSemana, so
        // the two cannot disagree.
        const std::optional<int> semana = qz::payments::DifSemanaCP(venc, aAgora);
        linhas.push_back({v(0),
                          v(1),
                          QVariant(textoTipo(tipo.value_or(0))),
                          dataVazia(q.field(2)),
                          opcional(qz::payments::DiasCP(pag, venc, aAgora)),
                          QVariant(qz::payments::AnoMesCP(venc)),
                          QVariant(qz::payments::TextoSemana(semana)),
                          opcional(semana),
                          v(3),
                          v(4),
                          v(5),
                          dataVazia(q.field(6)),
                          v(7),
                          v(8),
                          v(9),
                          v(10),
                          QVariant(qz::payments::LinhaDigCP(tipo, q.field(10).asString())),
                          v(11),
                          QVariant(qz::payments::StatusCP(pag, venc, aAgora)),
                          v(12),
                          v(13)});
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}

void TfrmCP2::FiltraDados() {
    Refresh();
}

void TfrmCP2::Refresh() {
    TDados *d = TDados::Dados();
    // Returns quietly while no database is open, since tab changes and other events can reach this
    // before then.
    if (!d || !d->DBAberto()) return;
    // Taken before the snapshot is replaced; afterwards the grid no longer knows which row the
    // user was on.
    const std::int64_t atual = IDAtual();
    const DateTime agora = Relogio() ? Relogio()() : DateTime::now();
    const int aba = tcAbas->currentIndex();
    Grid->setSnapshot(Contas(d->Db(), aba, agora));
    // Paid amounts sort the list until the user sorts otherwise.
    Grid->sortBy(QStringLiteral("ValorPago"));
    // The other three tabs select rows with a null Pagamento, so the payment columns would be
    // empty there.
    const bool pagas = aba == abTodas || aba == abRecentes || aba == abPagas;
    Grid->setColumnVisible(QStringLiteral("Pagamento"), pagas);
    Grid->setColumnVisible(QStringLiteral("ValorPago"), pagas);
    AtualizaAbas();
    if (Grid->model()->rowCount() > 0) {
        // The first row is the fallback: Localiza moves on to the former document when it is still
        // in the list, and otherwise the selection stays here.
        Grid->setCurrentDataRow(0);
        if (atual > 0) Localiza(atual);
    }
}

// Disables the tabs that would show nothing, at the cost of one query for each of the five
// filtered tabs.
void TfrmCP2::AtualizaAbas() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    const DateTime agora = Relogio() ? Relogio()() : DateTime::now();
    // When the current tab is the one disabled, QTabBar selects another and emits currentChanged,
    // which runs Refresh again for the new tab.
    for (int aba = abRecentes; aba <= abPagas; ++aba)
        tcAbas->setTabEnabled(aba, !consultaAba(d->Db(), QStringLiteral("ID"), aba, agora).isEmpty());
    // The unfiltered tab stays enabled even with an empty table, so there is a tab left to select.
    tcAbas->setTabEnabled(abTodas, true);
}

void TfrmCP2::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    TDados *d = TDados::Dados();
    // Without a data object every right counts as missing, which disables the buttons below.
    const auto pode = [d](int direito) { return d && d->TemDireitoAtual(direito); };
    cmNovo->setEnabled(pode(drIncluirCP));
    cmEditar->setEnabled(pode(drAlterarCP));
    // Searching needs the right to edit because a document that is found opens in its editor.
    cmPesquisar->setEnabled(pode(drAlterarCP));
    cmApagar->setEnabled(pode(drExcluirCP));
    cmDarBaixa->setEnabled(pode(drBaixarCP));
    cmCopiar->setEnabled(pode(drCopiarBoleto));
    cmImprimir->setEnabled(pode(drExportarCP));
    cmExportar->setEnabled(pode(drExportarCP));
    tcAbas->setVisible(pode(drVerCP));
    AtualizaAbas();
}

void TfrmCP2::processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) {
    // The modifiers must be exactly Ctrl; Ctrl+Shift+C, for instance, goes on to the base class.
    if (Key == Qt::Key_C && Shift == Qt::ControlModifier) {
        PeekKey(Key);
        protegido([this] { cmCopiarClick(); });
        return;
    }
    TFrmBase::processKeyDown(Sender, Key, Shift);
}

// Returns 0 when no row is selected; callers treat 0 or less as nothing to act on.
std::int64_t TfrmCP2::IDAtual() const {
    if (Grid->currentDataRow() < 0) return 0;
    return Grid->currentValue(QStringLiteral("ID")).toLongLong();
}

// Searches the loaded snapshot, not the table. A document outside the current tab is not found,
// and the selection then stays where it was.
void TfrmCP2::Localiza(std::int64_t aID) {
    const GridSnapshot &s = Grid->model()->snapshot();
    const int campo = s.fieldIndex(QStringLiteral("ID"));
    for (int r = 0; r < s.rowCount(); ++r)
        if (s.value(r, campo).toLongLong() == aID) {
            Grid->setCurrentDataRow(r);
            return;
        }
}

// Reads the bank list on first use and keeps it. The reference points at FBancos, so it shows new
// content after FBancosLidos is cleared and the list is read again.
const TListaBancos &TfrmCP2::ListaBancos() {
    if (!FBancosLidos) {
        qz::db::Query q(DadosAbertos().Db(), QStringLiteral("SELECT Bancos FROM Bancos ORDER BY ID"));
        q.open();
        // An empty table loads an empty text, and the list still counts as read.
        FBancos.Carrega(q.isEmpty() ? QString() : q.field(0).asString());
        FBancosLidos = true;
    }
    return FBancos;
}

// Throws when the selected document is settled and its cash transaction still stands, so that
// neither an edit nor a deletion leaves the cash book out of step. A document without a matching
// transaction passes because of the inner join, and a null Cancelado counts as not cancelled.
void TfrmCP2::VerificaMovCaixa(bool aExcluir) {
    qz::db::Query q(DadosAbertos().Db(),
                    QStringLiteral("SELECT t.ID FROM CP c JOIN Tran t ON t.UID = c.Tran WHERE c.ID = :id "
                                   "AND c.Baixado = :s AND (t.Cancelado IS NULL OR t.Cancelado = :n)"));
    q.setParam(QStringLiteral("id"), Variant(IDAtual()));
    q.setParam(QStringLiteral("s"), Variant(true));
    q.setParam(QStringLiteral("n"), Variant(false));
    q.open();
    if (q.isEmpty()) return;
    throw EVeltrin(aExcluir
                       ? QStringLiteral("Houve movimentação do caixa para este documento. Antes de excluir é "
                                        "necessário cancelar a transação que existe no seu caixa.")
                       : QStringLiteral("Houve movimentação do caixa para este documento. Antes de editar é "
                                        "necessário cancelar a transação que existe no seu caixa."));
}

void TfrmCP2::cmIncluirClick(int aTipoDoc) {
    exigeDireito(drIncluirCP);
    if (aTipoDoc == 0) return EntradaBoleto(false);
    DadosCheque dados;
    dados.dcBomPara = DateTime::today();
    // The cheque form serves both kinds; this flag tells type 2 from type 1.
    dados.dcOutras = aTipoDoc == 2;
    TDCList repeticoes;
    if (!TfrmCheque::Editar(dados, true, repeticoes)) return;
    qz::db::Database &db = DadosAbertos().Db();
    // The document and its repetitions are stored together or not at all.
    qz::db::TransactionGuard tr(db, {});
    dados.SaveToDataset(nullptr, db);
    // The repetitions come from the dialog as separate documents and are stored like the first
    // one, with no earlier state to compare.
    for (const auto &r : repeticoes)
        r->SaveToDataset(nullptr, db);
    tr.commit();
    Refresh();
    Localiza(dados.dcID);
}

void TfrmCP2::EditaCheque(std::int64_t aID) {
    qz::db::Database &db = DadosAbertos().Db();
    DadosCheque dados;
    if (!dados.LeDataset(db, aID)) throw EVeltrin(QStringLiteral("Documento não encontrado"));
    // Copied before the dialog changes dados; SaveToDataset receives the earlier state here, where
    // a new document passes null.
    const DadosCheque anterior = dados;
    TDCList nenhuma;
    if (!TfrmCheque::Editar(dados, false, nenhuma)) return;
    dados.SaveToDataset(&anterior, db);
    Refresh();
    Localiza(aID);
}

void TfrmCP2::cmPesquisarClick(int aTipoDoc) {
    exigeDireito(drAlterarCP);
    if (aTipoDoc == 0) return EntradaBoleto(true);
    QString numero;
    // An empty number ends the search just like a cancel, without a message.
    if (!TfrmPesquisaCheque_Outros::Editar(numero) || numero.isEmpty()) return;
    qz::db::Query q(DadosAbertos().Db(),
                    QStringLiteral("SELECT ID FROM CP WHERE NumDoc = :n AND TipoDoc = :t ORDER BY ID"));
    q.setParam(QStringLiteral("n"), numero);
    q.setParam(QStringLiteral("t"), aTipoDoc);
    q.open();
    if (q.isEmpty()) throw EVeltrin(QStringLiteral("Documento não encontrado"));
    // The same number may occur more than once for a type; the ascending order picks the lowest
    // ID.
    const std::int64_t id = q.field(0).asInt64();
    // The row is selected when the current tab shows it. The editor works by ID, so it opens even
    // when the tab does not.
    Localiza(id);
    EditaCheque(id);
}

void TfrmCP2::cmEditarClick() {
    // Also reached by activating a grid row, and then a missing right or an empty grid ends it
    // without a message.
    if (!DadosAbertos().TemDireitoAtual(drAlterarCP) || IDAtual() <= 0) return;
    VerificaMovCaixa(false);
    const int tipo = Grid->currentValue(QStringLiteral("TipoDoc")).toInt();
    const std::int64_t id = IDAtual();
    // A null TipoDoc reads as 0, so a bill left without a type still opens in the bill form.
    if (tipo == 0) {
        if (EditaBoleto(id, false)) Refresh();
        // Runs after a cancel too; EditaCheque in the other branch does its own refresh and
        // selection.
        Localiza(id);
        return;
    }
    EditaCheque(id);
}

void TfrmCP2::cmApagarClick() {
    if (IDAtual() <= 0) throw EVeltrin(QStringLiteral("Não há registro para excluir."));
    // Comes before the question, so the user is not asked to confirm a deletion that would then be
    // refused.
    VerificaMovCaixa(true);
    exigeDireito(drExcluirCP);
    if (!SimNao(QStringLiteral("Deseja realmente apagar o boleto selecionado?"))) return;
    qz::db::Query q(DadosAbertos().Db(), QStringLiteral("DELETE FROM CP WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), Variant(IDAtual()));
    q.exec();
    Refresh();
}

void TfrmCP2::cmDarBaixaClick() {
    exigeDireito(drBaixarCP);
    if (IDAtual() <= 0) return;
    VerificaMovCaixa(false);
    const auto v = [this](const char *c) { return Grid->currentValue(QLatin1String(c)); };
    const QVariant venc = v("Vencimento");
    // Number, amount and due date are read again from the table, so the payment form starts from
    // what is stored now and not from the grid's older snapshot.
    qz::db::Query q(DadosAbertos().Db(),
                    QStringLiteral("SELECT NumDoc, Valor, Vencimento FROM CP WHERE ID = :id"));
    q.setParam(QStringLiteral("id"), Variant(IDAtual()));
    q.open();
    if (q.isEmpty())
        throw EVeltrin(QStringLiteral("Referencia ao documento selecionado não foi encontrado."));
    TfrmPagamentoCP::editar(std::uint32_t(IDAtual()), std::uint8_t(v("TipoDoc").toInt()),
                            qz::payments::DataCampoCP(q.field(2)), q.field(1).asCurrency(),
                            v("Cedente").toString(), q.field(0).asString(),
                            std::uint32_t(v("Fornecedor").toLongLong()));
    Refresh();
}

void TfrmCP2::cmCopiarClick() {
    exigeDireito(drCopiarBoleto);
    if (IDAtual() <= 0) return;
    if (Grid->currentValue(QStringLiteral("TipoDoc")).toInt() != 0)
        throw EVeltrin(QStringLiteral("Esta opção só pode ser utilizada com boletos"));
    FLinhaCopia = Grid->currentValue(QStringLiteral("LinhaDig")).toString();
    // The notice that follows may be modal, but its event loop still delivers the timer, so the
    // code reaches the clipboard while the notice is open.
    TimerCopia.start();
    TfrmAvisoBoleto::confirma();
}

// Takes an image of the screen, reads a barcode from it and returns the code once TzBoleto accepts
// it. Every failure shows a message and returns an empty text, exceptions derived from
// std::exception included, so the caller can offer the entry dialog again.
QString TfrmCP2::EscaneiaBoleto() {
    try {
        const QImage foto = qz::payments::FotografaTela(this);
        if (foto.isNull()) {
            MsgInfo(QStringLiteral("A imagem do boleto não foi localizada."));
            return {};
        }
        const QString codigo = qz::payments::UltimoCodigoITF(foto);
        TzBoleto b;
        if (!b.FromStr(codigo)) {
            MsgInfo(QStringLiteral("Código inválido"));
            return {};
        }
        return codigo;
    } catch (const std::exception &e) {
        MsgInfo(QStringLiteral("Foi encontrado um erro ao processar esta imagem: ") +
                QString::fromUtf8(e.what()));
        return {};
    }
}

// Repeats the entry dialog until a code is readable or the user cancels. Once a code gets through,
// it is processed a single time: an error from there leaves the loop instead of asking again.
void TfrmCP2::EntradaBoleto(bool aPesquisa) {
    for (;;) {
        QString codigo;
        bool manual = false, scan = false;
        if (!TfrmBoletoManual::Editar(aPesquisa, codigo, manual, scan)) return;
        if (scan) {
            codigo = EscaneiaBoleto();
            if (codigo.isEmpty()) continue;
        } else {
            TzBoleto b;
            if (!b.FromStr(codigo)) {
                MsgInfo(QStringLiteral("Código inválido"));
                continue;
            }
            // Turns what was typed into the barcode form, because NumDoc is stored that way and
            // the search compares the texts directly.
            codigo = b.ToCodBar();
        }
        try {
            IncluiOuPesquisaBoleto(codigo, aPesquisa);
        } catch (...) {
            // A failure may come after the row was added, so the list is reloaded before the same
            // exception is passed on.
            Refresh();
            AtualizaAbas();
            throw;
        }
        Refresh();
        AtualizaAbas();
        return;
    }
}

// Adding requires that the code is not stored yet and searching requires that it is; the two
// checks refuse the other combinations. What remains takes one path, since AdicionaBoleto returns
// the existing ID when the bill is already there.
void TfrmCP2::IncluiOuPesquisaBoleto(const QString &aCodBar, bool aPesquisa) {
    qz::db::Database &db = DadosAbertos().Db();
    qz::db::Query q(db, QStringLiteral("SELECT ID FROM CP WHERE NumDoc = :n ORDER BY ID"));
    q.setParam(QStringLiteral("n"), aCodBar);
    q.open();
    const bool achou = !q.isEmpty();
    if (achou && !aPesquisa) throw EVeltrin(QStringLiteral("Esse boleto já foi cadastrado no sistema"));
    if (!achou && aPesquisa) throw EVeltrin(QStringLiteral("Boleto não encontrado"));
    TzBoleto b;
    if (!b.FromStr(aCodBar)) return;
    const std::int64_t id = AdicionaBoleto(b);
    if (id <= 0) return;
    // A new bill is not in the grid yet, so Localiza could not find it without this reload.
    Refresh();
    Localiza(id);
    // A bill found by its code opens as it is stored, with its supplier.
    EditaBoleto(id, !achou);
}

// Returns the bill's ID, whether it existed or was just stored, and 0 after a failure that the
// user has already been told about. Supplier, type and description are filled in from earlier
// bills or from the list of utility companies where possible.
std::int64_t TfrmCP2::AdicionaBoleto(const TzBoleto &aBoleto) {
    qz::db::Database &db = DadosAbertos().Db();
    const QString codBar = aBoleto.ToCodBar();
    {
        qz::db::Query q(db, QStringLiteral("SELECT ID FROM CP WHERE NumDoc = :n ORDER BY ID"));
        q.setParam(QStringLiteral("n"), codBar);
        q.open();
        if (!q.isEmpty()) return q.field(0).asInt64();
    }
    const TListaBancos &bancos = ListaBancos();
    const QString cedente = bancos.CodigoCedente(codBar);
    const auto conc = bancos.Concessionarias.find(cedente);
    // Points into the list held by FBancos, so the list must not be reloaded while this pointer is
    // in use.
    const TConcessionariaCP *empresa = conc != bancos.Concessionarias.end() ? &conc->second : nullptr;
    try {
        // A supplier created further down belongs to the same transaction as the bill, so an error
        // before the commit does not leave one stored without the other.
        qz::db::TransactionGuard tr(db, {});
        qz::db::Table t(db, QStringLiteral("CP"), QStringLiteral("IID"));
        t.open();
        t.append();
        const auto f = [&t](const char *nome) { return t.field(QLatin1String(nome)); };
        f("UID").setGuid(qz::Guid::create());
        f("NumDoc").setString(codBar);
        f("Banco").setString(aBoleto.BancoAsString());
        // A code without a due date leaves the field unset, which puts the bill among the overdue
        // ones until a date is entered.
        if (aBoleto.bDadosNormal.Vencimento.value() > 1)
            f("Vencimento").setDateTime(aBoleto.bDadosNormal.Vencimento);
        f("Valor").setCurrency(aBoleto.bValor);
        f("Scan").setDateTime(DateTime::now());
        f("Cedente").setString(cedente);
        f("Boleto").setBool(true);
        f("SrvPub").setBool(aBoleto.bServPub);
        if (!cedente.isEmpty()) {
            // A saved bill carries its supplier's name; the supplier of a utility company keeps its code.
            qz::db::Query ant(
                db, QStringLiteral("SELECT p.Fornecedor, p.TipoDoc FROM CP p LEFT JOIN Cliente f ON "
                                   "f.ID = p.Fornecedor WHERE p.Cedente = :c OR (f.Cedente = :c AND "
                                   "f.Fornecedor = :s) ORDER BY p.ID DESC"));
            ant.setParam(QStringLiteral("s"), true);
            ant.setParam(QStringLiteral("c"), cedente);
            ant.open();
            // The newest match decides, as the query sorts by descending ID. Its type is copied
            // along with its supplier; when there is no match TipoDoc stays null, and EditaBoleto
            // relies on that to recognise an entry that was given up.
            if (!ant.isEmpty()) {
                if (!ant.field(0).isNull()) f("Fornecedor").setInt64(ant.field(0).asInt64());
                if (!ant.field(1).isNull()) f("TipoDoc").setInt(ant.field(1).asInt());
            } else if (empresa) {
                // Tries the company's name, then its code, and creates a supplier when both return
                // 0, so an existing record is reused before a second one appears.
                std::int64_t fornecedor = qz::payments::AchaFornecedor(db, "Nome", empresa->Nome);
                if (!fornecedor) fornecedor = qz::payments::AchaFornecedor(db, "Codigo", cedente);
                if (!fornecedor) fornecedor = qz::payments::NovoFornecedor(db, empresa->Nome, cedente);
                f("Fornecedor").setInt64(fornecedor);
            }
        }
        if (empresa) {
            QString descr = empresa->Descr;
            // The coordinates name positions inside the barcode from which this company's contract
            // number can be cut.
            if (!empresa->CoordContrato.isEmpty())
                f("Contrato").setString(TzBoleto::ExtraiPosicoes(codBar, empresa->CoordContrato));
            if (!empresa->CoordMes.isEmpty() && !empresa->CoordAno.isEmpty()) {
                const QString mes = TzBoleto::ExtraiPosicoes(codBar, empresa->CoordMes);
                const QString ano = TzBoleto::ExtraiPosicoes(codBar, empresa->CoordAno);
                // Month and year are added when the company has a description and both parts were
                // found. A description "Conta" with "03" and "2024" becomes "Conta 03/2024"; the
                // padding restores the zero that toInt drops.
                if (!descr.isEmpty() && !mes.isEmpty() && !ano.isEmpty())
                    descr += QStringLiteral(" %1/%2")
                                 .arg(mes.toInt(), 2, 10, QLatin1Char('0'))
                                 .arg(ano.toInt(), 4, 10, QLatin1Char('0'));
            }
            f("Descr").setString(descr);
        }
        t.post();
        // This code does not set ID, so it is read after the post, while the table still stands on
        // the new row.
        const std::int64_t id = f("ID").asInt64();
        tr.commit();
        return id;
    } catch (const std::exception &e) {
        MsgInfo(QStringLiteral("Erro adicionando boleto: ") + QString::fromUtf8(e.what()));
        return 0;
    }
}

// Opens the bill's form and stores the result. It returns true when the row was rewritten, and
// false when the user cancelled or changed nothing, so the caller can skip the reload. aNovo marks
// a bill that was added just now for this form.
bool TfrmCP2::EditaBoleto(std::int64_t aID, bool aNovo) {
    qz::db::Database &db = DadosAbertos().Db();
    qz::db::Query q(db,
                    QStringLiteral("SELECT c.NumDoc, c.TipoDoc, c.Cedente, c.Descr, c.Valor, c.ValorPago, "
                                   "c.Vencimento, c.Catg, c.Pagamento, c.OBS, c.Fornecedor, f.Nome "
                                   "FROM CP c LEFT JOIN Cliente f ON f.ID = c.Fornecedor WHERE c.ID = :id"));
    q.setParam(QStringLiteral("id"), Variant(aID));
    q.open();
    if (q.isEmpty()) throw EVeltrin(QStringLiteral("Boleto não encontrado"));
    DadosBoleto d;
    d.dbID = aID;
    d.dbNumDoc = q.field(0).asString();
    // Remembered from before the form, because saving sets TipoDoc to 0.
    const bool semTipo = q.field(1).isNull();
    d.dbFornecedor = q.field(10).isNull() ? 0 : q.field(10).asInt64();
    // The supplier the store already knows for this beneficiary; a new bill's beneficiary code is no name.
    d.dbNomeFor = d.dbFornecedor > 0 ? q.field(11).asString() : (aNovo ? QString() : q.field(2).asString());
    d.dbDescr = q.field(3).asString();
    d.dbValor = q.field(4).asCurrency();
    d.dbValorPago = q.field(5).isNull() ? Currency() : q.field(5).asCurrency();
    d.dbVencimento = q.field(6).isNull() ? DateTime() : q.field(6).asDateTime();
    d.dbCategoria = q.field(7).asString();
    d.dbPagamento = q.field(8).isNull() ? DateTime() : q.field(8).asDateTime();
    d.dbObs = q.field(9).asString();
    const DadosBoleto anterior = d;
    // Forces the bank list to be read again, so the form and the code lookup below work with the
    // current table.
    FBancosLidos = false;
    if (TfrmBoleto::Editar(d, ListaBancos()) && !d.Igual(anterior)) {
        qz::db::TransactionGuard tr(db, {});
        // Works from the former name and record as well as the new name, so the helper can tell a
        // changed supplier from a different one. An empty name gives 0, which clears the link
        // below.
        const std::int64_t fornecedor = d.dbNomeFor.isEmpty()
                                            ? 0
                                            : DadosCheque::AchaIncluiAlteraFornecedor(
                                                  db, anterior.dbNomeFor, anterior.dbFornecedor, d.dbNomeFor);
        const std::int64_t categoria =
            d.dbCategoria.isEmpty() ? 0 : qz::payments::AchaIncluiCategoria(db, d.dbCategoria);
        // The row's own Cedente is about to be overwritten with the supplier's name, so codes
        // beginning with "p" are kept on the supplier's record. There the query in AdicionaBoleto
        // finds them when the next bill of the same beneficiary arrives.
        const QString codigo = ListaBancos().CodigoCedente(d.dbNumDoc);
        if (fornecedor > 0 && codigo.startsWith(u'p')) {
            qz::db::Query c(
                db, QStringLiteral("UPDATE Cliente SET Cedente = :c WHERE ID = :id AND Fornecedor = :s"));
            c.setParam(QStringLiteral("c"), codigo);
            c.setParam(QStringLiteral("id"), Variant(fornecedor));
            c.setParam(QStringLiteral("s"), Variant(true));
            c.exec();
        }
        qz::db::Table t(db, QStringLiteral("CP"), QStringLiteral("IID"));
        t.open();
        // The row may have been deleted while the form was open. The exception leaves before the
        // commit, so the supplier and category changes above are not committed either.
        if (!t.findKey({Variant(aID)})) throw EVeltrin(QStringLiteral("Boleto não encontrado"));
        t.edit();
        const auto f = [&t](const char *nome) { return t.field(QLatin1String(nome)); };
        f("Descr").setString(d.dbDescr);
        f("Valor").setCurrency(d.dbValor);
        // From here on the row counts as a saved bill, out of reach of the deletion at the end.
        f("TipoDoc").setInt(0);
        f("OBS").setString(d.dbObs);
        // Less than one cent is stored as null, so an unpaid bill does not carry an amount of
        // zero.
        if (d.dbValorPago >= Currency::fromString(QStringLiteral("0.01")))
            f("ValorPago").setCurrency(d.dbValorPago);
        else
            f("ValorPago").setNull();
        if (d.dbVencimento.value() > 0)
            f("Vencimento").setDateTime(d.dbVencimento);
        else
            f("Vencimento").setNull();
        // The payment date alone decides whether the bill is settled: clearing the date in the
        // form also sets Baixado back to false.
        const bool pago = d.dbPagamento.value() > 0;
        if (pago)
            f("Pagamento").setDateTime(d.dbPagamento);
        else
            f("Pagamento").setNull();
        f("Baixado").setBool(pago);
        if (fornecedor > 0)
            f("Fornecedor").setInt64(fornecedor);
        else
            f("Fornecedor").setNull();
        f("Cedente").setString(d.dbNomeFor);
        // The category's ID and its text are set or cleared together, because the grid shows the
        // text without a join.
        if (categoria > 0) {
            f("Categoria").setInt64(categoria);
            f("Catg").setString(d.dbCategoria);
        } else {
            f("Categoria").setNull();
            f("Catg").setNull();
        }
        // Puts the bill on the recent tab, which filters by this field.
        f("UAcesso").setDateTime(DateTime::now());
        t.post();
        tr.commit();
        return true;
    }
    // Removes the row AdicionaBoleto stored ahead of the form when nothing was saved. The
    // condition on TipoDoc is repeated in the statement, so a row that has received a type in the
    // meantime is kept.
    if (aNovo && semTipo) {
        qz::db::Query del(db, QStringLiteral("DELETE FROM CP WHERE ID = :id AND TipoDoc IS NULL"));
        del.setParam(QStringLiteral("id"), Variant(aID));
        del.exec();
    }
    return false;
}
