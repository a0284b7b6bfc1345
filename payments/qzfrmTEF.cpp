/*
 * Shows the rows of TEF_Tran in a grid and starts cancellations, administrative operations and
 * voucher printing from them. CarregaGrid copies the table into a snapshot of display values; the
 * actions use the grid only to learn which ID is current, and OperacaoAtual then reads the real
 * codes and amounts from the table. An action writes its request through NovoTdmTEF, waits in
 * TfrmAguardeTef, reloads the grid and prints. AtualizaDireitos chooses between the list and the
 * explanatory page. Refusals are thrown as EVeltrin and reach the user through protegido, which
 * wraps the button handlers.
 */
#include "payments/qzfrmTEF.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/qzErros.h"
#include "payments/TefPrograma.h"
#include "payments/TextosTEF.h"
#include "payments/qzaFrmAguardeTef.h"
#include "payments/qzaFrmConfigTef.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "printing/qzaDMComp.h"
#include "shell/Dados.h"
#include "shell/PintaCelulasTran.h"
#include "shell/Protegido.h"

using qz::db::ColumnDef;
using qz::db::FieldType;
using qz::widgets::DataGrid;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {

// A row of this type is itself a cancellation, so ImprimeComprovante gives it the cancellation
// voucher even though its own Cancelado flag is not set.
constexpr int TipoOperCancelamentoVenda = 51;

// For code that cannot go on without an open store: it throws, where AtualizaDireitos and
// CarregaGrid test the same condition and carry on quietly.
TDados &dados() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("A loja não está aberta."));
    return *d;
}

// Having no TDados at all counts as lacking the right. The handlers call this first, before
// anything is sent to the TEF client or opened.
void exigeDireito(int aDireito) {
    TDados *d = TDados::Dados();
    if (!d || !d->TemDireitoAtual(aDireito)) throw EVeltrin(QStringLiteral("Usuário sem permissão."));
}

// The receipt module of the program, made when there is none yet.
TdmComp &modComp() {
    CriaDmComp();
    if (!dmComp()) throw EVeltrin(QStringLiteral("A loja não está aberta."));
    return *dmComp();
}

// One entry drives three things: the grid column, the snapshot column of the same name, and the
// value that valorColuna fetches. The type must describe what is displayed, so a numeric code
// shown as text is declared WideString.
struct Coluna {
    const char *campo;
    const char *titulo;
    FieldType tipo;
    int largura;
};

// The grid's columns in the Part's order; the codes are shown as their texts.
const Coluna Colunas[] = {
    {"StatusOper", "Status", FieldType::WideString, 90},
    {"NSU", "NSU", FieldType::String, 90},
    {"CartDoc", "Doc TEF", FieldType::String, 80},
    {"CodAutorizacao", "Autorização", FieldType::String, 80},
    {"valorVenda", "Valor Venda", FieldType::Money, 90},
    {"valorAdm", "Valor Adm.", FieldType::Money, 90},
    {"POS", "Nro. POS", FieldType::String, 80},
    {"NroCartao", "Nro. Cartão", FieldType::String, 130},
    {"NomeCartAdm", "Nome da Rede", FieldType::String, 100},
    {"Adquirente", "Adquirente / Credenciadora", FieldType::String, 140},
    {"BandeiraCart", "Bandeira Cartão", FieldType::String, 100},
    {"TipoCart", "Tipo Cartão", FieldType::WideString, 90},
    {"DtComp", "Data", FieldType::Date, 80},
    {"HrComp", "Hora", FieldType::String, 60},
    {"tranID", "Transação", FieldType::UInt32, 80},
    {"tipoNFe", "Tipo Documento", FieldType::WideString, 90},
    {"NroLogTerminal", "Nro. Lógico Terminal", FieldType::String, 110},
    {"QtdParc", "Parcelas", FieldType::UInt8, 60},
    {"TipoOper", "Operação", FieldType::WideString, 200},
    {"Cancelado", "Status Cancelamento", FieldType::WideString, 140},
    {"NSU_Canc", "NSU Canc.", FieldType::String, 90},
    {"DtComp_Canc", "Data Canc.", FieldType::Date, 80},
};

// Gives the display value of one column for the row t stands on. The columns tranID and tipoNFe
// are not read from TEF_Tran: they come from the sale, found by the UID in the Tran field, so tran
// must be open on an index keyed by UID. An operation with no sale, or whose sale is not found,
// gets empty cells there, as does a null field.
QVariant valorColuna(qz::db::Table &t, const Coluna &c, qz::db::Table &tran) {
    const QString campo = QString::fromLatin1(c.campo);
    if (campo == QLatin1String("tranID") || campo == QLatin1String("tipoNFe")) {
        const qz::db::Field uid = t.field(QStringLiteral("Tran"));
        if (uid.isNull() || !tran.findKey({qz::Variant(uid.asString())})) return {};
        if (campo == QLatin1String("tranID")) return tran.field(QStringLiteral("ID")).value();
        return TextoTipoNFeTEF(tran.field(QStringLiteral("TipoNFE")).asInt());
    }
    const qz::db::Field f = t.field(campo);
    if (f.isNull()) return {};
    if (campo == QLatin1String("StatusOper")) return TextoStatusOperTEF(f.asInt());
    if (campo == QLatin1String("TipoCart")) return TextoTipoCartTEF(f.asInt());
    if (campo == QLatin1String("TipoOper")) return TextoTipoOperTEF(f.asInt());
    if (campo == QLatin1String("Cancelado")) return TextoCanceladoTEF(f.asBool());
    return f.value();
}

} // namespace

// Builds both pages once and leaves the choice between them to AtualizaDireitos. The base form's
// new, edit, delete and period commands are hidden, and its print command is relabelled for
// vouchers.
TfrmTEF::TfrmTEF(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("frmTEF"));
    setWindowTitle(Descricao());
    for (QWidget *w : {static_cast<QWidget *>(cmNovo), static_cast<QWidget *>(cmEditar),
                       static_cast<QWidget *>(cmApagar), static_cast<QWidget *>(cmPeriodo)})
        qz::widgets::CommandBar::showItem(w, false);
    cmCancelar = BarMgrBar1->insertLargeButton(cmAtualizar, QStringLiteral("cmCancelar"),
                                               QStringLiteral("Cancelar Transação TEF"));
    cmOperADM = BarMgrBar1->insertLargeButton(cmAtualizar, QStringLiteral("cmOperADM"),
                                              QStringLiteral("Operações Adminstrativas"));
    cmImprimir->setText(QStringLiteral("Imprimir Comprovante"));
    cmImprimir->setToolTip(QStringLiteral("Imprimir Comprovante"));
    qz::widgets::CommandBar::showItem(cmCfg, true);

    pcTEF = new QStackedWidget(panPri);
    pcTEF->setObjectName(QStringLiteral("pcTEF"));
    tsLista = new QWidget(pcTEF);
    tsLista->setObjectName(QStringLiteral("tsLista"));
    auto *vLista = new QVBoxLayout(tsLista);
    vLista->setContentsMargins(0, 0, 0, 0);
    gridTEF = new DataGrid(tsLista);
    gridTEF->setObjectName(QStringLiteral("gridTEF"));
    std::vector<GridColumn> colunas;
    for (const Coluna &c : Colunas)
        colunas.push_back(
            GridColumn::make(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura));
    gridTEF->setColumns(colunas);
    vLista->addWidget(gridTEF);
    lbSemDireito = new QLabel(QStringLiteral("Usuário sem permissão para ver as operações TEF."), tsLista);
    lbSemDireito->setObjectName(QStringLiteral("lbSemDireito"));
    lbSemDireito->setAlignment(Qt::AlignCenter);
    vLista->addWidget(lbSemDireito);
    pcTEF->addWidget(tsLista);

    tsInativo = new QWidget(pcTEF);
    tsInativo->setObjectName(QStringLiteral("tsInativo"));
    auto *vInativo = new QVBoxLayout(tsInativo);
    lbExplicacao = new QLabel(
        QStringLiteral(
            "<h3>Transferência Eletrônica de Fundos (TEF)</h3><p>Com o TEF a venda com cartão de crédito "
            "ou débito é passada ao cliente TEF instalado neste computador: o valor vai direto para a "
            "maquininha, sem digitação, e o comprovante sai junto com o recibo.</p><p>Depois de "
            "ativado, as operações com cartão ficam listadas aqui, onde podem ser canceladas e ter "
            "o comprovante impresso de novo.</p>"),
        tsInativo);
    lbExplicacao->setObjectName(QStringLiteral("lbExplicacao"));
    lbExplicacao->setWordWrap(true);
    vInativo->addWidget(lbExplicacao);
    auto *ativar = new QPushButton(QStringLiteral("Ativar o uso do TEF"), tsInativo);
    ativar->setObjectName(QStringLiteral("btnAtivarTef"));
    vInativo->addWidget(ativar, 0, Qt::AlignLeft);
    vInativo->addStretch();
    pcTEF->addWidget(tsInativo);
    // Does the same as the button on the explanatory page; AtualizaDireitos shows it only while
    // that page is current.
    cmAtivarTef = BarMgrBar1->insertLargeButton(cmAtualizar, QStringLiteral("cmAtivarTef"),
                                                QStringLiteral("Ativar o uso do TEF"));
    panPri->layout()->addWidget(pcTEF);

    // The cancelled rows: NSU and "Doc TEF" in the second style.
    const int status = gridTEF->columnIndex(QStringLiteral("StatusOper"));
    const int nsu = gridTEF->columnIndex(QStringLiteral("NSU"));
    const int doc = gridTEF->columnIndex(QStringLiteral("CartDoc"));
    // The snapshot holds the status as text, not as its code, so the hook has to compare with the
    // text of code 2. The column positions are captured by value and looked up after setColumns,
    // which defines them.
    const QString cancelado = TextoStatusOperTEF(2);
    gridTEF->setCellHook(
        [=](const qz::widgets::GridModel &m, int linha, int coluna, qz::widgets::CellStyle &s) {
            if (m.rawValue(linha, status).toString() != cancelado) return;
            // The colour goes to every cell of the row, the bold only to the two columns.
            s.foreground = CorAlternativa;
            s.bold = coluna == nsu || coluna == doc;
        });

    // Each click runs inside protegido, so the handlers may throw to refuse. cmImprimirClick is
    // not connected here and wraps its own body instead.
    const auto liga = [this](QAbstractButton *b, void (TfrmTEF::*acao)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, acao] { protegido([this, acao] { (this->*acao)(); }); });
    };
    liga(cmCancelar, &TfrmTEF::cmCancelarClick);
    liga(cmOperADM, &TfrmTEF::cmOperADMClick);
    liga(cmCfg, &TfrmTEF::cmCfgClick);
    liga(cmAtivarTef, &TfrmTEF::cmAtivarTefClick);
    liga(ativar, &TfrmTEF::cmAtivarTefClick);
}

TfrmTEF::~TfrmTEF() = default;

// Decides which page, grid and commands are visible, then reloads. With the store closed it
// returns before touching the page or the grid.
void TfrmTEF::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    bool ativo = false;
    {
        qz::db::Table cfg(d->Db(), QStringLiteral("TEF_Config"), QStringLiteral("IID"));
        cfg.open();
        cfg.first();
        // Only the first configuration row counts; an empty table means TEF is off.
        ativo = !cfg.eof() && cfg.field(QStringLiteral("TEF")).asBool();
    }
    qz::db::Query q(d->Db(), QStringLiteral("SELECT COUNT(*) FROM TEF_Tran"));
    q.open();
    const bool temLinhas = q.field(0).asInt64() > 0;
    // Recorded operations keep the list reachable after TEF is turned off; the explanatory page
    // needs both TEF off and an empty TEF_Tran.
    pcTEF->setCurrentWidget(ativo || temLinhas ? tsLista : tsInativo);
    const bool ver = d->TemDireitoAtual(drVerOperacoesTEF);
    gridTEF->setVisible(ver);
    lbSemDireito->setVisible(!ver);
    qz::widgets::CommandBar::showItem(cmAtivarTef, pcTEF->currentWidget() == tsInativo);
    CarregaGrid();
}

void TfrmTEF::FiltraDados() {
    CarregaGrid();
}

void TfrmTEF::Refresh() {
    TFrmBase::Refresh();
    CarregaGrid();
}

// Rebuilds the whole snapshot and tries to keep the user on the same operation. Without an open
// store or the right to see operations it sets an empty snapshot, so no data stays behind the
// hidden grid and OperacaoAtual has no row to return.
void TfrmTEF::CarregaGrid() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto() || !d->TemDireitoAtual(drVerOperacoesTEF)) {
        gridTEF->setSnapshot(GridSnapshot());
        return;
    }
    const QVariant atual = gridTEF->currentValue(QStringLiteral("ID"));
    // ID and UID precede the columns of Colunas and are not shown, as the grid has no column for
    // them. ID must stay first because VaiPara reads column 0, and each row below must be filled
    // in this same order.
    std::vector<ColumnDef> campos{{QStringLiteral("ID"), FieldType::UInt32},
                                  {QStringLiteral("UID"), FieldType::Guid}};
    for (const Coluna &c : Colunas) {
        ColumnDef def;
        def.name = QString::fromLatin1(c.campo);
        def.type = c.tipo;
        def.size = c.tipo == FieldType::String || c.tipo == FieldType::WideString ? 60 : 0;
        campos.push_back(def);
    }
    qz::db::Table t(d->Db(), QStringLiteral("TEF_Tran"), QStringLiteral("IID"));
    qz::db::Table tran(d->Db(), QStringLiteral("Tran"), QStringLiteral("IUID"));
    t.open();
    tran.open();
    std::vector<GridSnapshot::Row> linhas;
    // Newest first.
    for (t.last(); !t.bof(); t.prior()) {
        GridSnapshot::Row l{t.field(QStringLiteral("ID")).value(), t.field(QStringLiteral("UID")).value()};
        for (const Coluna &c : Colunas)
            l.push_back(valorColuna(t, c, tran));
        linhas.push_back(std::move(l));
    }
    gridTEF->setSnapshot(GridSnapshot(std::move(campos), std::move(linhas)));
    // The position is lost with the old snapshot, so it is found again by ID; if that operation is
    // gone, the newest row becomes current.
    if (atual.isValid() && !VaiPara(atual.toLongLong()) && gridTEF->model()->snapshot().rowCount() > 0)
        gridTEF->setCurrentDataRow(0);
}

bool TfrmTEF::VaiPara(std::int64_t aID) {
    const GridSnapshot &s = gridTEF->model()->snapshot();
    for (int r = 0; r < s.rowCount(); ++r)
        if (s.value(r, 0).toLongLong() == aID) {
            gridTEF->setCurrentDataRow(r);
            return true;
        }
    return false;
}

// Reads the row again by ID rather than from the grid, whose cells hold texts for the codes and
// may be older than the table. Nothing is returned when the grid has no current row or the row no
// longer exists.
std::optional<TfrmTEF::Operacao> TfrmTEF::OperacaoAtual() {
    const QVariant id = gridTEF->currentValue(QStringLiteral("ID"));
    if (!id.isValid() || id.isNull()) return std::nullopt;
    qz::db::Table t(dados().Db(), QStringLiteral("TEF_Tran"), QStringLiteral("IID"));
    t.open();
    if (!t.findKey({qz::Variant(std::int64_t(id.toLongLong()))})) return std::nullopt;
    Operacao o;
    o.ID = t.field(QStringLiteral("ID")).asInt64();
    o.UID = t.field(QStringLiteral("UID")).asString();
    o.StatusOper = t.field(QStringLiteral("StatusOper")).asInt();
    o.TipoOper = t.field(QStringLiteral("TipoOper")).asInt();
    o.Cancelado = t.field(QStringLiteral("Cancelado")).asBool();
    o.valorVenda = t.field(QStringLiteral("valorVenda")).asCurrency();
    o.valorAdm = t.field(QStringLiteral("valorAdm")).asCurrency();
    o.IndiceBandeira = t.field(QStringLiteral("IndiceBandeira")).asString();
    o.HrComp = t.field(QStringLiteral("HrComp")).asString();
    o.NSU = t.field(QStringLiteral("NSU")).asString();
    o.DtComp = t.field(QStringLiteral("DtComp")).asDateTime();
    return o;
}

// Only an operation with status 0, not yet cancelled and with some amount goes to the TEF client.
// The copy in o is taken before the request, so it still names the original operation after the
// grid is reloaded, and the cancellation voucher prints only when the waiting dialog reports
// success.
void TfrmTEF::cmCancelarClick() {
    exigeDireito(drTEF);
    aUID.clear();
    const std::optional<Operacao> o = OperacaoAtual();
    if (!o) return;
    if (o->Cancelado) throw EVeltrin(QStringLiteral("Esta transação TEF já esta cancelada."));
    if (o->StatusOper != 0 || (o->valorVenda.isZero() && o->valorAdm.isZero()))
        throw EVeltrin(QStringLiteral("Esta transação TEF não pode ser cancelada."));
    // The sale amount is sent when positive, otherwise the administrative one: with valorVenda
    // 0.00 and valorAdm 50.00 the request carries 50.00. A blank or non-numeric IndiceBandeira
    // becomes 0.
    NovoTdmTEF()->geraCanc(o->IndiceBandeira.trimmed().toInt(),
                           o->DtComp.format(QStringLiteral("dd/mm/yyyy")),
                           o->valorVenda > qz::Currency() ? o->valorVenda : o->valorAdm, o->HrComp, o->NSU);
    aUID = o->UID;
    const bool ok = TfrmAguardeTef::editar(QString(), QString(), o->ID);
    CarregaGrid();
    if (ok) modComp().ImprimeTEFCanc(aUID, 0);
    aUID.clear();
}

// The current operation's ID, or 0 when there is none, goes to the waiting dialog. CarregaGrid
// would return to that earlier operation, so the first row is selected explicitly before the
// result is read.
void TfrmTEF::cmOperADMClick() {
    exigeDireito(drTEF);
    NovoTdmTEF()->geraADM();
    const std::optional<Operacao> antes = OperacaoAtual();
    const bool ok = TfrmAguardeTef::editar(QString(), QString(), antes ? antes->ID : 0);
    CarregaGrid();
    // The operation just recorded is the newest.
    if (gridTEF->model()->snapshot().rowCount() > 0) gridTEF->setCurrentDataRow(0);
    const std::optional<Operacao> nova = OperacaoAtual();
    // Status 0 prints only if the dialog succeeded, whereas status 2 prints whatever the dialog
    // returned.
    if (nova && ((ok && nova->StatusOper == 0) || nova->StatusOper == 2)) ImprimeComprovante(*nova);
}

// An operation neither cancelled nor itself a cancellation gets the normal voucher. For the others
// a UID left in aUID takes precedence over the operation's own, and it is cleared afterwards so
// that it serves one printing only.
void TfrmTEF::ImprimeComprovante(const Operacao &aOper) {
    TdmComp &m = modComp();
    if (!aOper.Cancelado && aOper.TipoOper != TipoOperCancelamentoVenda)
        m.ImprimeTEF(aOper.UID, 1);
    else
        m.ImprimeTEFCanc(aUID.isEmpty() ? aOper.UID : aUID, 0);
    aUID.clear();
}

void TfrmTEF::cmImprimirClick() {
    protegido([this] {
        exigeDireito(drTEF);
        if (const std::optional<Operacao> o = OperacaoAtual()) ImprimeComprovante(*o);
    });
}

void TfrmTEF::cmCfgClick() {
    exigeDireito(drConfigTEF);
    TfrmConfigTef::Mostrar();
}

// The rights update reads TEF_Config again, so the list replaces the explanatory page at once if
// TEF was turned on in the dialog.
void TfrmTEF::cmAtivarTefClick() {
    exigeDireito(drTEF);
    TfrmConfigTef::Mostrar();
    AtualizaDireitos();
}
