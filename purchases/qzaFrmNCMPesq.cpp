/*
 * Finds fiscal code rows by typed text, lets the user choose one, and maintains the table behind
 * the list. A key press passes through eventFilter, which saves the text before it, then Digitou,
 * then Busca, which selects an index and range and hands Lista a way to walk the rows. Lista
 * copies them into a grid snapshot and selects one. FBuscaPor decides whether the box shows a code
 * or a description, and FUpdating marks text the form writes itself. Pesquisar fills the list,
 * shows the dialog and returns the row that btnOkClick accepted. New and edited rows are written
 * through separate table objects, then the search runs again.
 */
#include "purchases/qzaFrmNCMPesq.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/UFsBrasil.h"
#include "objects/qzBaseDocumentos.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "platform/db/Table.h"
#include "platform/db/WordIndex.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "purchases/IbptFileImport.h"
#include "purchases/TaxDataAccess.h"
#include "purchases/qzaFrmNCM.h"
#include "purchases/qzaFrmNCMEx.h"
#include "purchases/qzafrmDifal.h"
#include "purchases/qzafrmFCP.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"
#include "shell/TabelasDados.h"

using qz::widgets::GridColumn;

namespace {

// Appended to a key to form the upper end of a range: "8471" up to "8471zzz..." takes in the codes
// that begin with 8471, because z sorts after the digits. Busca closes the range over folded
// descriptions the same way.
const QString ZsNCM = QStringLiteral("zzzzzzzzzzzzzzzzzzzzz");

} // namespace

TFrmNCMPesq::TFrmNCMPesq(QWidget *parent)
    : TaxCodePicker(QStringLiteral("FrmNCMPesq"), QStringLiteral("NCM"), QStringLiteral("INCM"), parent) {
    setWindowTitle(QStringLiteral("NCM"));
    Colunas({GridColumn::make(QStringLiteral("NCM"), QStringLiteral("NCM"), 80),
             GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 330),
             GridColumn::make(QStringLiteral("Padrao"), QStringLiteral("NCM Padrão"), 80),
             GridColumn::make(QStringLiteral("VigenciaIni"), QStringLiteral("Data Inicial"), 80),
             GridColumn::make(QStringLiteral("VigenciaFim"), QStringLiteral("Data Final"), 80),
             GridColumn::make(QStringLiteral("Chave"), QStringLiteral("Chave"), 70),
             GridColumn::make(QStringLiteral("Versao"), QStringLiteral("Versão"), 70)},
            {QStringLiteral("NCM")});
    // Tab does not stop in the grid. A click still can, and eventFilter then returns the focus to
    // the search box.
    grid->tableView()->setFocusPolicy(Qt::ClickFocus);

    auto *topo = new QVBoxLayout;
    edBusca = new QLineEdit(this);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    // The hint is a child of the box and lies over its text area, so it receives clicks made
    // there; eventFilter turns such a click into focus for the box.
    lbDica = new QLabel(QStringLiteral("Localize por código ou descrição "), edBusca);
    lbDica->setObjectName(QStringLiteral("lbDica"));
    lbDica->setStyleSheet(QStringLiteral("color: gray"));
    lbDica->move(6, 3);
    topo->addWidget(edBusca);
    // The search box goes above whatever the layout already holds. The later inserts at 2 and 3
    // count positions after this shift, so the order of the three inserts matters.
    FLayout->insertLayout(0, topo);

    panPadrao = new QWidget(this);
    panPadrao->setObjectName(QStringLiteral("panPadrao"));
    auto *lp = new QHBoxLayout(panPadrao);
    lp->setContentsMargins(0, 0, 0, 0);
    lnkDefinir = qz::purchases::PickerLink(panPadrao, "lnkDefinir", QString());
    lnkIrPadrao = qz::purchases::PickerLink(panPadrao, "lnkIrPadrao", QStringLiteral("Ir para NCM Padrão"));
    lnkSemPadrao = qz::purchases::PickerLink(panPadrao, "lnkSemPadrao", QStringLiteral("Não há NCM Padrão"));
    lp->addWidget(lnkDefinir);
    lp->addWidget(lnkIrPadrao);
    lp->addWidget(lnkSemPadrao);
    lp->addStretch();
    FLayout->insertWidget(2, panPadrao);

    auto *acoes = new QHBoxLayout;
    btnImp = new QPushButton(QStringLiteral("Importar tabela do IBPT"), this);
    btnImp->setObjectName(QStringLiteral("btnImp"));
    btnImp->setToolTip(QStringLiteral("Selecione um arquivo CSV do IBPT"));
    btnNovo = new QPushButton(QStringLiteral("&Novo"), this);
    btnNovo->setObjectName(QStringLiteral("btnNovo"));
    btnEditar = new QPushButton(QStringLiteral("&Editar"), this);
    btnEditar->setObjectName(QStringLiteral("btnEditar"));
    btnDIFAL = new QPushButton(QStringLiteral("DIFAL"), this);
    btnDIFAL->setObjectName(QStringLiteral("btnDIFAL"));
    btnFCP = new QPushButton(QStringLiteral("FCP"), this);
    btnFCP->setObjectName(QStringLiteral("btnFCP"));
    // Both stay hidden until showEvent has checked the user's rights.
    btnDIFAL->hide();
    btnFCP->hide();
    pbImport = new QProgressBar(this);
    pbImport->setObjectName(QStringLiteral("pbImport"));
    pbImport->hide();
    // Without focus of their own, the buttons leave the box's selection as it was when clicked.
    // Several handlers need that selection to tell typed text from a proposed completion.
    // Auto-default is off so that Enter does not press one of them.
    for (QPushButton *b : {btnImp, btnNovo, btnEditar, btnDIFAL, btnFCP}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        acoes->addWidget(b);
    }
    acoes->addWidget(pbImport, 1);
    acoes->addStretch();
    FLayout->insertLayout(3, acoes);

    // OK goes through the exception choice.
    disconnect(btnOk, nullptr, this, nullptr);
    // Slots of this form already tied to row activation are dropped too; otherwise they would run
    // beside btnOkClick and could bypass the exception choice.
    disconnect(grid, &qz::widgets::DataGrid::rowActivated, this, nullptr);
    connect(btnOk, &QPushButton::clicked, this, [this] { protegido([this] { btnOkClick(); }); });
    connect(grid, &qz::widgets::DataGrid::rowActivated, this,
            [this] { protegido([this] { btnOkClick(); }); });
    // textEdited fires for the user's edits and not for setText, so text written by the form
    // starts no search. The hint below uses textChanged because it must follow both kinds of
    // change.
    connect(edBusca, &QLineEdit::textEdited, this, [this] { protegido([this] { Digitou(); }); });
    connect(edBusca, &QLineEdit::textChanged, this,
            [this](const QString &t) { lbDica->setVisible(t.trimmed().isEmpty()); });
    // The row also changes while the user types, as Lista selects one. Copying it into the box
    // only when the grid has the focus keeps that from overwriting the typed text.
    connect(grid, &qz::widgets::DataGrid::currentRowChanged, this, [this] {
        AtualizaPadrao();
        if (grid->tableView()->hasFocus()) MostraAtual(false, 0);
    });
    connect(lnkDefinir, &QPushButton::clicked, this, [this] { protegido([this] { DefinirPadrao(); }); });
    connect(lnkIrPadrao, &QPushButton::clicked, this, [this] { protegido([this] { IrParaPadrao(); }); });
    connect(lnkSemPadrao, &QPushButton::clicked, this, [this] { protegido([this] { SemPadrao(); }); });
    connect(btnImp, &QPushButton::clicked, this, [this] { protegido([this] { btnImpClick(); }); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { protegido([this] { btnNovoClick(); }); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { protegido([this] { btnEditarClick(); }); });
    connect(btnDIFAL, &QPushButton::clicked, this,
            [this] { protegido([this] { EditaPorEstado(QStringLiteral("Difal")); }); });
    connect(btnFCP, &QPushButton::clicked, this,
            [this] { protegido([this] { EditaPorEstado(QStringLiteral("FCP")); }); });
    FFocoInicial = edBusca;
    edBusca->installEventFilter(this);
    lbDica->installEventFilter(this);
    grid->tableView()->installEventFilter(this);
    resize(820, 480);
}

TFrmNCMPesq::~TFrmNCMPesq() = default;

// An empty result means there is no default, whether the settings table has no row or the field is
// blank. Callers test only for empty.
QString TFrmNCMPesq::NCMPadrao() {
    qz::db::Table &t = qz::purchases::FiscalConfig();
    return t.eof() ? QString() : t.field(QStringLiteral("NCM_Padrao")).asString().trimmed();
}

// Seeks the first code at or after the text and checks whether it begins with that text. If
// 84713012 is in the table, "8471" lands on a code with that start and gives 1; "cabo" gives 0
// when no code starts so. Blank text also gives 0. The separate table object keeps the seek clear
// of the picker's current range and position.
int TFrmNCMPesq::Modo(const QString &aTexto) {
    const QString t = aTexto.trimmed();
    if (t.isEmpty()) return 0;
    TDados *d = TDados::Dados();
    qz::db::Table aux(d->Db(), QStringLiteral("NCM"), QStringLiteral("INCM"));
    aux.open();
    aux.findNearest({qz::Variant(t)});
    if (aux.eof()) return 0;
    const QString codigo = aux.field(QStringLiteral("NCM")).asString();
    return IgualSemAcento(codigo.left(t.size()), t) ? 1 : 0;
}

// Rebuilds the grid from the rows aPercorre visits. The walker moves Tab() and calls back once per
// row, and the callback reads whatever row the table is on, so index and range must be set before
// the call. aCodigo names the row to select; empty means no preference.
void TFrmNCMPesq::Lista(const std::function<void(const std::function<void()> &)> &aPercorre,
                        const QString &aCodigo) {
    qz::db::Table &t = Tab();
    const QString padrao = NCMPadrao();
    std::vector<qz::db::ColumnDef> campos;
    for (int i = 0; i < t.fieldCount(); ++i)
        campos.push_back(t.fieldDef(i));
    // The "Padrao" column does not exist in the table. It is added after the real fields, so each
    // row must push its value last to stay aligned with the column definitions.
    qz::db::ColumnDef cp;
    cp.name = QStringLiteral("Padrao");
    cp.type = qz::db::FieldType::WideString;
    cp.size = 10;
    campos.push_back(cp);
    const int iNCM = t.fieldIndex(QStringLiteral("NCM"));
    std::vector<qz::widgets::GridSnapshot::Row> linhas;
    int atual = -1;
    aPercorre([&] {
        qz::widgets::GridSnapshot::Row r;
        for (int i = 0; i < t.fieldCount(); ++i)
            r.push_back(t.value(i));
        const QString codigo = r[size_t(iNCM)].toString();
        r.push_back(!padrao.isEmpty() && codigo.compare(padrao, Qt::CaseInsensitive) == 0
                        ? QStringLiteral("Padrão")
                        : QString());
        // A code can occur on several rows with different exceptions; the first one met is
        // selected.
        if (atual < 0 && !aCodigo.isEmpty() && codigo == aCodigo) atual = int(linhas.size());
        linhas.push_back(std::move(r));
    });
    // Read before the move below, after which linhas can no longer be relied on for its size.
    const bool vazio = linhas.empty();
    grid->setSnapshot(qz::widgets::GridSnapshot(std::move(campos), std::move(linhas)));
    // When the wanted code is not among the rows, the first row is selected. An empty list selects
    // nothing.
    if (!vazio) grid->setCurrentDataRow(atual < 0 ? 0 : atual);
    AtualizaPadrao();
}

// Chooses one of three listings. Blank text lists all rows by description; text that starts some
// code lists the codes with that start; other text lists the descriptions that match the folded
// key. FBuscaPor is set first, since TextoLinha and Digitou depend on it.
void TFrmNCMPesq::Busca(const QString &aTexto) {
    const QString t = aTexto.trimmed();
    FBuscaPor = Modo(t);
    // Must be read before Lista replaces the snapshot, or the current row would be lost and the
    // selection could not be kept.
    const QString atual = Atual(QStringLiteral("NCM")).toString();
    qz::db::Table &tab = Tab();
    const auto todas = [&tab](const std::function<void()> &f) {
        for (tab.first(); !tab.eof(); tab.next())
            f();
    };
    if (t.isEmpty()) {
        // A range left by an earlier code search would otherwise still limit the full listing.
        tab.cancelRange();
        tab.setIndexFieldNames(QStringLiteral("Descricao"));
        Lista(todas, atual);
    } else if (FBuscaPor == 1) {
        tab.setIndex(QStringLiteral("INCM"));
        tab.setRange({qz::Variant(t)}, {qz::Variant(t + ZsNCM)});
        Lista(todas, atual);
    } else {
        tab.setIndex(QStringLiteral("INCM"));
        tab.cancelRange();
        // The key is folded because the word index is searched with folded text; this is what
        // makes case and accents irrelevant to the match.
        const QString chave = qz::db::WordIndex::fold(t);
        Lista(
            [&tab, &chave](const std::function<void()> &f) {
                qz::db::WordIndex::walk(tab, QStringLiteral("IDescricao"), chave, chave + ZsNCM, [&f] {
                    f();
                    return true;
                });
            },
            atual);
    }
}

QString TFrmNCMPesq::TextoLinha() const {
    return Atual(FBuscaPor == 1 ? QStringLiteral("NCM") : QStringLiteral("Descricao")).toString();
}

// Writes the current row's code or description into the box, and can select it from aInicio to the
// end so that the next key replaces that part. With no current row the box is left alone.
void TFrmNCMPesq::MostraAtual(bool aSeleciona, int aInicio) {
    if (grid->currentDataRow() < 0) return;
    FUpdating = true;
    const QString texto = TextoLinha();
    edBusca->setText(texto);
    if (aSeleciona) edBusca->setSelection(aInicio, int(texto.size()) - aInicio);
    FUpdating = false;
}

void TFrmNCMPesq::Digitou() {
    // FSave holds the text from before the key press. An equal text means the key changed nothing,
    // so the list need not be read again.
    if (FUpdating || edBusca->text() == FSave) return;
    // With a completion proposed, the key is the text before it.
    const QString texto = edBusca->text();
    const QString chave = edBusca->hasSelectedText() ? texto.left(edBusca->selectionStart()) : texto;
    // Painting is held back while the rows are replaced, to avoid flicker.
    grid->setUpdatesEnabled(false);
    Busca(chave);
    grid->setUpdatesEnabled(true);
    // Proposes the rest of the description in description mode only. Typing "caf" with "Café
    // torrado" as the first row puts the full description in the box and selects from position 3,
    // so the next letter replaces the proposal. Codes are not completed, and blank text proposes
    // nothing.
    if (grid->currentDataRow() >= 0 && FBuscaPor == 0 && !chave.trimmed().isEmpty()) {
        const QString descr = Atual(QStringLiteral("Descricao")).toString();
        const int caret = int(chave.size());
        FUpdating = true;
        edBusca->setText(descr);
        edBusca->setSelection(caret, int(descr.size()) - caret);
        FUpdating = false;
    }
}

// Serves three objects: the hint, the grid's view and the search box. Returning true consumes an
// event; keys not handled here return false and reach the line edit, whose change then arrives at
// Digitou.
bool TFrmNCMPesq::eventFilter(QObject *aObj, QEvent *aEvento) {
    if (aObj == lbDica && aEvento->type() == QEvent::MouseButtonPress) {
        edBusca->setFocus();
        return true;
    }
    if (aObj == grid->tableView() && aEvento->type() == QEvent::FocusIn) {
        if (edBusca->text().isEmpty()) MostraAtual(false, 0);
        // The delay lets the click that focused the grid finish and select its row before focus
        // moves back. The visibility test covers a dialog closed in the meantime.
        QTimer::singleShot(100, this, [this] {
            if (isVisible()) edBusca->setFocus();
        });
    }
    if (aObj != edBusca) return TaxCodePicker::eventFilter(aObj, aEvento);
    if (aEvento->type() == QEvent::FocusIn) {
        // Run once the focus event is over, so the line edit's own focus handling does not undo
        // the selection.
        QTimer::singleShot(0, edBusca, [this] { edBusca->selectAll(); });
        return false;
    }
    if (aEvento->type() != QEvent::KeyPress) return false;
    auto *k = static_cast<QKeyEvent *>(aEvento);
    // Taken before the key takes effect; Digitou compares against it.
    FSave = edBusca->text();
    const bool vazio = FSave.isEmpty();
    const bool selecao = edBusca->hasSelectedText();
    const int inicio = selecao ? edBusca->selectionStart() : 0;
    switch (k->key()) {
    case Qt::Key_Backspace:
        // With the whole text selected, Backspace empties the box. clear() does not emit
        // textEdited, so the search has to be called here.
        if (selecao && edBusca->selectedText() == FSave) {
            edBusca->clear();
            protegido([this] { Busca(QString()); });
            return true;
        }
        // Widens the selection by one typed character before the line edit deletes it. With "Caf"
        // typed and the rest proposed, the selection moves from 3 to 2 and "Ca" remains. Deleting
        // just the proposal would leave "Caf", which would bring the same completion back.
        if (selecao && inicio > 0) edBusca->setSelection(inicio - 1, int(edBusca->selectedText().size()) + 1);
        return false;
    case Qt::Key_Delete:
        // Delete on a selection discards the typed part as well and lists everything again.
        if (selecao) {
            edBusca->clear();
            protegido([this] { Busca(QString()); });
            return true;
        }
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int antes = grid->currentDataRow();
        const int n = grid->model()->snapshot().rowCount();
        const int depois = qBound(0, antes + (k->key() == Qt::Key_Down ? 1 : -1), n - 1);
        // At the first or last row the bounded position equals the old one and nothing is
        // rewritten. Otherwise the selection keeps its old start, so the typed prefix length
        // survives moving through the list.
        if (n > 0 && depois != antes) {
            grid->setCurrentDataRow(depois);
            MostraAtual(vazio || selecao, vazio ? 0 : inicio);
        }
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Consumed here so that Enter does not also reach the dialog's default button.
        protegido([this] { btnOkClick(); });
        return true;
    default:
        return false;
    }
}

// The rights are read again at each showing, because they depend on the current user and the form
// can be shown more than once.
void TFrmNCMPesq::showEvent(QShowEvent *aEvento) {
    TaxCodePicker::showEvent(aEvento);
    AtualizaPadrao();
    btnImp->setEnabled(qz::purchases::CurrentUserIsAdmin());
    // The per-state rates are tax settings: offered to administrators only.
    btnDIFAL->setVisible(qz::purchases::CurrentUserIsAdmin());
    btnFCP->setVisible(qz::purchases::CurrentUserIsAdmin());
    if (const QScreen *s = screen(); s && width() > s->availableGeometry().width())
        resize(s->availableGeometry().width() - 10, height());
    edBusca->setFocus();
}

// Refreshes the links for the current row and the stored default. Lista calls it after filling the
// grid, since an empty list may bring no row change to trigger it.
void TFrmNCMPesq::AtualizaPadrao() {
    const QString padrao = NCMPadrao();
    const QString codigo = Atual(QStringLiteral("NCM")).toString();
    lnkDefinir->setText(QStringLiteral("Definir o NCM ") + codigo + QStringLiteral(" como padrão"));
    // The link is offered for a row that is not already the default. With no default stored, the
    // comparison differs for any code, so it shows.
    lnkDefinir->setVisible(!codigo.isEmpty() && codigo.compare(padrao, Qt::CaseInsensitive) != 0);
    lnkIrPadrao->setVisible(!padrao.isEmpty());
    lnkSemPadrao->setVisible(!padrao.isEmpty());
    panPadrao->setVisible(!padrao.isEmpty() || !codigo.isEmpty());
}

// Accepts the current row, asking for the exception when its code has more than one row.
// Cancelling that question leaves the picker open. With no current row it accepts with an empty
// code.
void TFrmNCMPesq::btnOkClick() {
    const QString codigo = Atual(QStringLiteral("NCM")).toString();
    // The exception passed to Pesquisar belongs to the code passed with it. Once another code is
    // chosen it no longer applies.
    if (codigo != FCodigo) FEx.clear();
    if (!codigo.isEmpty()) {
        qz::db::Table aux(Tab().database(), QStringLiteral("NCM"), QStringLiteral("INCM"));
        aux.open();
        aux.setRange({qz::Variant(codigo)}, {qz::Variant(codigo)});
        if (aux.recordCount() > 1 && !TFrmNCMEx::ObtemEx(codigo, FEx, this)) return;
    }
    accept();
}

// FCodigo and FEx carry the caller's values to btnOkClick. The list starts with all rows in code
// order, positioned on aCodigo, and the box shows that code only if it was found. The caller's
// variables are written after confirmation only.
bool TFrmNCMPesq::Pesquisar(QString &aCodigo, QString &aEx, QWidget *aDono) {
    FUpdating = true;
    FEx = aEx;
    FCodigo = aCodigo;
    edBusca->clear();
    FBuscaPor = 1;
    qz::db::Table &t = Tab();
    t.setIndex(QStringLiteral("INCM"));
    // The table object is kept between searches, so a range from an earlier one must be lifted.
    t.cancelRange();
    Lista(
        [&t](const std::function<void()> &f) {
            for (t.first(); !t.eof(); t.next())
                f();
        },
        aCodigo);
    if (!aCodigo.isEmpty() && Atual(QStringLiteral("NCM")).toString() == aCodigo) edBusca->setText(aCodigo);
    FUpdating = false;
    if (!Mostra(aDono)) return false;
    aCodigo = Atual(QStringLiteral("NCM")).toString();
    aEx = aCodigo.isEmpty() ? QString() : FEx;
    return true;
}

// Uses the normal picker and ignores the row chosen in it. FImportou is cleared first because
// btnImpClick only ever sets it.
bool TFrmNCMPesq::importar(QWidget *aDono) {
    FImportou = false;
    QString codigo, ex;
    Pesquisar(codigo, ex, aDono);
    return FImportou;
}

void TFrmNCMPesq::btnImpClick() {
    grid->setSnapshot({});
    // The destructor repeats the search on every way out, including an exception from the import,
    // so the grid emptied above does not stay blank. protegido wraps the search because an
    // exception must not leave a destructor.
    struct Recarrega {
        TFrmNCMPesq *f;
        ~Recarrega() {
            protegido([this] { f->Busca(f->edBusca->text()); });
        }
    } recarrega{this};
    if (ImportaArquivoIBPT(this, pbImport)) FImportou = true;
}

// The link is visible to other users too, so the right is checked here, before the confirmation.
void TFrmNCMPesq::DefinirPadrao() {
    const QString codigo = Atual(QStringLiteral("NCM")).toString();
    if (codigo.isEmpty()) return;
    if (!qz::purchases::CurrentUserIsAdmin())
        throw EVeltrin(QStringLiteral(
            "Somente usuário com direito de administrador do programa Qel é que pode definir o NCM padrão"));
    if (!SimNao(QStringLiteral("Definir o NCM ") + codigo + QStringLiteral(" como padrão?"))) return;
    qz::db::Table &t = qz::purchases::FiscalConfig();
    // The settings table may still have no row; the first default then creates it.
    if (t.eof())
        t.append();
    else
        t.edit();
    t.field(QStringLiteral("NCM_Padrao")).setString(codigo);
    t.post();
    Tab().refresh();
    // A proposed completion is cut off, so the search repeats what the user typed and not the full
    // description.
    Busca(edBusca->hasSelectedText() ? edBusca->text().left(edBusca->selectionStart()) : edBusca->text());
}

// Drops the current search, since the default may lie outside it, and lists all codes. FBuscaPor
// must be 1 before MostraAtual so that the box receives the code and not the description.
void TFrmNCMPesq::IrParaPadrao() {
    const QString padrao = NCMPadrao();
    if (padrao.isEmpty()) return;
    FUpdating = true;
    edBusca->clear();
    FUpdating = false;
    qz::db::Table &t = Tab();
    t.setIndex(QStringLiteral("INCM"));
    t.cancelRange();
    FBuscaPor = 1;
    Lista(
        [&t](const std::function<void()> &f) {
            for (t.first(); !t.eof(); t.next())
                f();
        },
        padrao);
    MostraAtual(false, 0);
}

void TFrmNCMPesq::SemPadrao() {
    if (!qz::purchases::CurrentUserIsAdmin())
        throw EVeltrin(QStringLiteral(
            "Somente usuário com direito de administrador do programa Qel é que pode definir o NCM padrão"));
    qz::db::Table &t = qz::purchases::FiscalConfig();
    if (t.eof()) return;
    t.edit();
    t.field(QStringLiteral("NCM_Padrao")).setString(QString());
    t.post();
    Busca(edBusca->hasSelectedText() ? edBusca->text().left(edBusca->selectionStart()) : edBusca->text());
}

// Asks for code and description, adds the row and then searches for its code, so the list shows
// it. The code is normalized for both storage and search; the raw input might not match the stored
// form.
void TFrmNCMPesq::btnNovoClick() {
    QString cod, descr;
    if (!TFrmNCM::Editar(cod, descr, this)) return;
    qz::db::Table t(Tab().database(), QStringLiteral("NCM"), QStringLiteral("INCM"));
    t.open();
    t.append();
    t.field(QStringLiteral("NCM")).setString(NormalizaNCM(cod));
    t.field(QStringLiteral("Descricao")).setString(descr);
    // A row added after the state lists were filled needs its own, like an imported one.
    t.field(QStringLiteral("Difal")).setString(TextoUFsZero());
    t.field(QStringLiteral("FCP")).setString(TextoUFsZero());
    t.post();
    FUpdating = true;
    edBusca->setText(NormalizaNCM(cod));
    FUpdating = false;
    Busca(NormalizaNCM(cod));
}

// The code alone does not identify a row, so the exception is compared as well. The old code is
// kept apart from cod because the range must look for the value still stored.
void TFrmNCMPesq::btnEditarClick() {
    const QString antigo = Atual(QStringLiteral("NCM")).toString();
    if (antigo.isEmpty()) return;
    const QString ex = Atual(QStringLiteral("Ex")).toString();
    QString cod = antigo, descr = Atual(QStringLiteral("Descricao")).toString();
    if (!TFrmNCM::Editar(cod, descr, this)) return;
    qz::db::Table t(Tab().database(), QStringLiteral("NCM"), QStringLiteral("INCM"));
    t.open();
    t.setRange({qz::Variant(antigo)}, {qz::Variant(antigo)});
    for (t.first(); !t.eof(); t.next())
        if (t.field(QStringLiteral("Ex")).asString() == ex) {
            t.edit();
            t.field(QStringLiteral("NCM")).setString(NormalizaNCM(cod));
            t.field(QStringLiteral("Descricao")).setString(descr);
            t.post();
            // A changed code moves the row within the index being walked, so the loop must not go
            // on from there.
            break;
        }
    Busca(edBusca->hasSelectedText() ? edBusca->text().left(edBusca->selectionStart()) : edBusca->text());
}

// Finds the row by code and exception, passes its stored list to the matching editor as text, and
// writes it back only if it changed. Any aCampo other than "FCP" opens the DIFAL editor, while the
// same name selects the field read and written.
void TFrmNCMPesq::EditaPorEstado(const QString &aCampo) {
    const QString ncm = Atual(QStringLiteral("NCM")).toString();
    if (ncm.isEmpty()) return;
    const QString ex = Atual(QStringLiteral("Ex")).toString();
    qz::db::Table t(Tab().database(), QStringLiteral("NCM"), QStringLiteral("INCM"));
    t.open();
    t.setRange({qz::Variant(ncm)}, {qz::Variant(ncm)});
    for (t.first(); !t.eof(); t.next())
        if (t.field(QStringLiteral("Ex")).asString() == ex) break;
    // The grid is a snapshot, so its row may be gone from the table by now; nothing is edited
    // then.
    if (t.eof()) return;
    QString lista = t.field(aCampo).asString();
    const QString antes = lista;
    if (aCampo == QLatin1String("FCP"))
        TfrmFCP::Editar(lista, ncm, this);
    else
        TfrmDifal::Editar(lista, ncm, this);
    if (lista == antes) return;
    t.edit();
    t.field(aCampo).setString(lista);
    t.post();
    Busca(edBusca->hasSelectedText() ? edBusca->text().left(edBusca->selectionStart()) : edBusca->text());
}
