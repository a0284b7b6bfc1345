/*
 * Runs a modal product picker and keeps idle pickers in a pool. A use normally takes a picker from
 * the pool, positions it through Prepara, runs the dialog, and hands it back with its tables
 * closed. The typed text moves a table cursor through a chain of searches, and the rows found are
 * copied into the grid as a snapshot, so the choice is read from the grid and not from the cursor.
 * Writes to the search box made by the code itself are bracketed by FUpdating, which keeps them
 * from starting another search. AbreTabelas must have run before anything touches the table or the
 * search object.
 */
#include "products/qzaFrmProdPesq2.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/qzErros.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "products/BuscaProduto.h"
#include "products/qzaFrmProduto.h"
#include "shell/Dados.h"
#include "shell/IFrameHost.h"
#include "shell/Protegido.h"

using qz::Variant;
using qz::db::Table;
using qz::widgets::GridColumn;

namespace {

const QString kFimPesq = QStringLiteral("zzzzzzzzzzzzzzzzzzzzz");
// A product whose Inativo was never filled in counts as active, hence the Null branch; kSemCombo
// treats Combo the same way.
const QString kAtivos = QStringLiteral("(Inativo = False) or (Inativo is Null)");
const QString kSemCombo =
    QStringLiteral("((Inativo = False) or (Inativo is Null)) and ((Combo = False) or (Combo is Null))");

// Owns the idle pickers only: one in use has been released from here and belongs to whoever took
// it. The cleanup routine is registered once, on the first call.
std::vector<std::unique_ptr<TFrmProdPesq2>> &pool() {
    static std::vector<std::unique_ptr<TFrmProdPesq2>> p;
    // Pooled dialogs go while the application still exists, never among the static destructors after it.
    static const bool limpaNoFim = [] {
        qAddPostRoutine([] { pool().clear(); });
        return true;
    }();
    (void)limpaNoFim;
    return p;
}

// Gives a store with an open database or throws, so callers need no null check.
TDados &dadosPesq() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    return *d;
}

} // namespace

TFrmProdPesq2::TFrmProdPesq2(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmProdPesq2"));
    setWindowTitle(QStringLiteral("Selecione um produto"));
    resize(760, 460);
    auto *layout = new QVBoxLayout(this);
    auto *linha = new QHBoxLayout;
    edBusca = new QLineEdit(this);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    edBusca->setPlaceholderText(QStringLiteral("Localize o produto por código ou descrição "));
    // Up, Down and Backspace typed in the box are handled in eventFilter before the line edit sees
    // them.
    edBusca->installEventFilter(this);
    cmBuscaAvancada = new QToolButton(this);
    cmBuscaAvancada->setText(QStringLiteral("Busca Avançada"));
    cmBuscaAvancada->setCheckable(true);
    IFrameHost *h = FrameHost();
    // Without a frame host there is no stored setting to read, and the advanced search starts
    // switched on.
    cmBuscaAvancada->setChecked(h ? h->LeCfgFormBool(objectName(), QStringLiteral("superbusca"), true)
                                  : true);
    linha->addWidget(edBusca, 1);
    linha->addWidget(cmBuscaAvancada);
    layout->addLayout(linha);
    grid = new qz::widgets::DataGrid(this);
    grid->setObjectName(QStringLiteral("gridProdPesq2"));
    grid->setColumns({GridColumn::make(QStringLiteral("Codigo"), QStringLiteral("Código"), 110),
                      GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 420),
                      GridColumn::make(QStringLiteral("Preco"), QStringLiteral("Preço"), 100)});
    grid->setGroupBoxVisible(false);
    grid->setFooterVisible(false);
    layout->addWidget(grid, 1);
    auto *botoes = new QHBoxLayout;
    btnNovo = new QPushButton(QStringLiteral("Novo - F5"), this);
    btnEditar = new QPushButton(QStringLiteral("Editar"), this);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    botoes->addWidget(btnNovo);
    botoes->addWidget(btnEditar);
    botoes->addStretch();
    botoes->addWidget(btnOk);
    layout->addLayout(botoes);
    setConfirmButton(btnOk);
    // Enter confirms wherever the focus is; no other button takes it.
    for (QPushButton *b : {btnNovo, btnEditar})
        b->setAutoDefault(false);
    btnOk->setAutoDefault(false);
    btnOk->setDefault(true);

    connect(btnOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { protegido([this] { cmNovoClick(); }); });
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this, [this] { accept(); });
    connect(grid, &qz::widgets::DataGrid::rowActivated, this, [this] { accept(); });
    connect(grid, &qz::widgets::DataGrid::currentRowChanged, this, [this] { RefreshBotoes(); });
    // textEdited comes from the user's typing and not from setText, so code that changes the box
    // and wants a new list has to call procurar itself.
    connect(edBusca, &QLineEdit::textEdited, this, [this] {
        if (!FUpdating) protegido([this] { procurar(); });
    });
    // The button has already toggled when clicked arrives, so isChecked is the new state, both for
    // the setting and for the search that follows.
    connect(cmBuscaAvancada, &QToolButton::clicked, this, [this] {
        if (IFrameHost *fh = FrameHost())
            fh->GravaCfgFormBool(objectName(), QStringLiteral("superbusca"), cmBuscaAvancada->isChecked());
        protegido([this] { procurar(); });
        edBusca->setFocus();
    });
}

TFrmProdPesq2::~TFrmProdPesq2() = default;

void TFrmProdPesq2::AbreTabelas() {
    qz::db::Database &db = dadosPesq().Db();
    // The same database keeps its table and only refreshes it; another one, or none after
    // FechaTabelas, rebuilds both the table and the search object.
    if (Tab && FDb == &db) {
        Tab->refresh();
        return;
    }
    FBusca.reset();
    Tab = std::make_unique<Table>(db, QStringLiteral("Produto"), QStringLiteral("IDescricao"));
    Tab->open();
    FBusca = std::make_unique<TBuscaProduto>(db);
    FDb = &db;
}

// Sets the filter, clears the box and lists the products. A null aCodigoExato means an ordinary
// search; a non-null one pins the list to that code until the next Prepara.
void TFrmProdPesq2::Prepara(std::uint32_t aID, const QString &aFiltro, const QString &aCodigoExato) {
    AbreTabelas();
    FUpdating = true;
    FCodigoExato = aCodigoExato;
    Tab->setFilter(aFiltro);
    Tab->setFiltered(!aFiltro.isEmpty());
    edBusca->clear();
    FBuscaPor = mDescricao;
    FBusca->Todos(*Tab);
    if (!FCodigoExato.isNull()) {
        // The code as one key of the code index: no text of it reaches a filter.
        Tab->setIndex(QStringLiteral("ICodigo"));
        // Equal ends make a range of a single key, so products sharing the code are listed and
        // longer codes that merely begin with it are not.
        Tab->setRange({Variant(FCodigoExato)}, {Variant(FCodigoExato)});
    }
    CarregaGrid();
    // Preselects the caller's product if it is listed. Filling the box matters as much as moving
    // the row, because Escolhido answers 0 for an empty box: opened with a listed 42 and confirmed
    // at once, the picker returns 42; opened with 0, it returns 0 although the first row is
    // current.
    if (aID != 0) {
        const auto ids = Listados();
        for (size_t r = 0; r < ids.size(); ++r)
            if (ids[r] == aID) {
                grid->setCurrentDataRow(int(r));
                edBusca->setText(grid->currentValue(QStringLiteral("Descricao")).toString());
            }
    }
    FUpdating = false;
    RefreshBotoes();
}

// Tries the searches in a fixed order and stops at the first that succeeds: code, second code,
// EAN, then description. Blank text lists everything the filter lets through. FBuscaPor records
// the mode that the completion below and the arrow keys depend on.
void TFrmProdPesq2::procurar() {
    AbreTabelas();
    const QString S = edBusca->text();
    // With a pinned code the typed text does not narrow the list; it is only loaded again.
    if (!FCodigoExato.isNull()) {
        CarregaGrid();
        return;
    }
    if (S.trimmed().isEmpty()) {
        FBuscaPor = mDescricao;
        FBusca->Todos(*Tab);
    } else if (FBusca->Prefixo(*Tab, TBuscaProduto::Chave::Codigo, S, kFimPesq)) {
        FBuscaPor = mCodigo;
    } else if (FBusca->Prefixo(*Tab, TBuscaProduto::Chave::Codigo2, S, kFimPesq) ||
               FBusca->Prefixo(*Tab, TBuscaProduto::Chave::EanGtin, S, kFimPesq)) {
        // Found by a code; the box keeps what was typed.
        FBuscaPor = cmBuscaAvancada->isChecked() ? mPalavras : mDescricao;
    } else {
        FBuscaPor = cmBuscaAvancada->isChecked() ? mPalavras : mDescricao;
        FBusca->Descricao(*Tab, S, kFimPesq, FBuscaPor == mPalavras);
    }
    CarregaGrid();
    // Type-ahead: the first description completes the box, the completion selected to be typed over.
    if (FBuscaPor == mDescricao && grid->currentDataRow() >= 0 && edBusca->hasFocus()) {
        // Typing "arr" with "Arroz 5kg" as the first row gives "arroz 5kg": the typed letters keep
        // their case, and the selection starts at 3 and covers the 6 added characters, so the next
        // key replaces them.
        const QString d = grid->currentValue(QStringLiteral("Descricao")).toString();
        if (d.startsWith(S, Qt::CaseInsensitive) && d.size() > S.size()) {
            FUpdating = true;
            edBusca->setText(S + d.mid(S.size()));
            edBusca->setSelection(int(S.size()), int(d.size() - S.size()));
            FUpdating = false;
        }
    }
    RefreshBotoes();
}

void TFrmProdPesq2::CarregaGrid() {
    grid->setSnapshot(FBusca->Linhas(*Tab));
    // Makes the first row current, so that a confirmation or an edit has a product to work on.
    if (grid->model()->snapshot().rowCount() > 0) grid->setCurrentDataRow(0);
}

// Reads the ids from the grid's snapshot, leaving the table cursor where it is.
std::vector<std::uint32_t> TFrmProdPesq2::Listados() const {
    std::vector<std::uint32_t> out;
    const qz::widgets::GridSnapshot &s = grid->model()->snapshot();
    const int c = s.fieldIndex(QStringLiteral("ID"));
    for (int r = 0; r < s.rowCount(); ++r)
        out.push_back(std::uint32_t(s.value(r, c).toLongLong()));
    return out;
}

// Text that is empty or only spaces means no product, whatever row is current.
std::uint32_t TFrmProdPesq2::Escolhido() const {
    if (edBusca->text().trimmed().isEmpty() || grid->currentDataRow() < 0) return 0;
    return std::uint32_t(grid->currentValue(QStringLiteral("ID")).toLongLong());
}

void TFrmProdPesq2::RefreshBotoes() {
    btnEditar->setEnabled(grid->currentDataRow() >= 0 && !edBusca->text().isEmpty());
}

// aID is written only after a confirmation, so a cancelled dialog leaves the caller's value alone.
bool TFrmProdPesq2::Executa(std::uint32_t &aID) {
    if (!runModal()) return false;
    aID = Escolhido();
    return true;
}

bool TFrmProdPesq2::Pesquisar(std::uint32_t &aID) {
    Prepara(aID, kAtivos);
    return Executa(aID);
}

bool TFrmProdPesq2::PesquisarSemCombo(std::uint32_t &aID) {
    Prepara(aID, kSemCombo);
    return Executa(aID);
}

bool TFrmProdPesq2::PesquisarItemRepetido(std::uint32_t &aID, const QString &aCodigo) {
    // No filter is passed, which lets inactive products in. A null code is replaced by a non-null
    // one because Prepara would take null as an ordinary search.
    Prepara(aID, QString(), aCodigo.isNull() ? QStringLiteral("") : aCodigo);
    return Executa(aID);
}

// Moves the table to the product of the grid's current row. Range and filter are lifted first,
// since either could hide the record from locate. A failure puts the view back; after a success
// the caller must restore the view it saved beforehand.
bool TFrmProdPesq2::PosicionaAtual() {
    const QVariant id = grid->currentValue(QStringLiteral("ID"));
    if (!id.isValid() || id.isNull()) return false;
    Table::View v = Tab->view();
    Tab->cancelRange();
    Tab->setFiltered(false);
    if (Tab->locate(QStringLiteral("ID"), {Variant(id.toLongLong())})) return true;
    Tab->setView(v);
    return false;
}

void TFrmProdPesq2::cmEditarClick() {
    if (!btnEditar->isEnabled()) return;
    const Table::View v = Tab->view();
    if (!PosicionaAtual()) return;
    TFrmProduto::Editar(*Tab, false, false, this);
    // The list's range and filter return before the reload; otherwise the grid would be filled
    // from the unrestricted table that PosicionaAtual left behind.
    Tab->setView(v);
    CarregaGrid();
    edBusca->setFocus();
}

void TFrmProdPesq2::cmNovoClick() {
    if (!dadosPesq().TemDireitoAtual(drCadProdutos))
        throw EVeltrin(QStringLiteral("Seu usuário não tem acesso a essa operação"));
    // Saved before the range and filter are lifted, so that giving up the new product brings the
    // previous list back.
    const Table::View v = Tab->view();
    Tab->cancelRange();
    Tab->setFiltered(false);
    if (!TFrmProduto::Incluir(*Tab, false, QString(), 0, this)) {
        Tab->setView(v);
        return;
    }
    // The id, code and description are read while the table still stands on the new record, before
    // the index and range change below.
    const std::int64_t id = Tab->field(QStringLiteral("ID")).asInt64();
    FUpdating = true;
    const QString codigo = Tab->field(QStringLiteral("Codigo")).asString();
    // The box must hold some text or Escolhido would answer 0 on the confirmation; the description
    // stands in when the product has no code.
    edBusca->setText(codigo.isEmpty() ? Tab->field(QStringLiteral("Descricao")).asString() : codigo);
    FUpdating = false;
    Tab->setIndex(QStringLiteral("IID"));
    // Narrows the list to the new id alone, so the first row that CarregaGrid selects is the
    // product just registered.
    Tab->setRange({Variant(id)}, {Variant(id)});
    CarregaGrid();
    accept();
}

bool TFrmProdPesq2::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edBusca && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const int n = grid->model()->snapshot().rowCount();
        const int r = grid->currentDataRow();
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // With 5 rows and row 0 current, Up gives -1 and nothing moves. The key is consumed
            // even so, and does not reach the line edit.
            const int novo = r + (k->key() == Qt::Key_Up ? -1 : 1);
            if (novo >= 0 && novo < n) {
                grid->setCurrentDataRow(novo);
                // In word mode the box keeps the typed words; in the other modes it follows the
                // row, under FUpdating.
                if (FBuscaPor != mPalavras) {
                    FUpdating = true;
                    edBusca->setText(
                        FBuscaPor == mCodigo    ? grid->currentValue(QStringLiteral("Codigo")).toString()
                        : FBuscaPor == mCodigo2 ? QString()
                                                : grid->currentValue(QStringLiteral("Descricao")).toString());
                    FUpdating = false;
                }
            }
            return true;
        }
        case Qt::Key_Backspace:
            if (edBusca->hasSelectedText()) {
                // The completion goes with the last typed character.
                const int inicio = edBusca->selectionStart();
                if (inicio <= 0) {
                    edBusca->clear();
                } else {
                    // With "arroz 5kg" in the box and the selection starting at 3, this leaves
                    // "ar". Deleting just the selection would leave "arr", and the search would
                    // offer the same completion again.
                    edBusca->setText(edBusca->text().left(inicio - 1));
                }
                protegido([this] { procurar(); });
                return true;
            }
            break;
        default:
            break;
        }
    }
    return BaseDialog::eventFilter(watched, event);
}

// Clearing FDb along with the table makes the next AbreTabelas build both objects anew, on
// whatever database is open by then.
void TFrmProdPesq2::FechaTabelas() {
    FBusca.reset();
    Tab.reset();
    FDb = nullptr;
}

// The caller owns the returned picker until ReleaseFrm takes it back. A pooled one comes with its
// tables open, while a new one opens them in Prepara.
TFrmProdPesq2 *TFrmProdPesq2List::GetFrm() {
    auto &p = pool();
    static bool ligado = false;
    if (!ligado && qApp) {
        // Widgets go before the application does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { Limpa(); });
        ligado = true;
    }
    if (p.empty()) return new TFrmProdPesq2;
    TFrmProdPesq2 *f = p.front().release();
    p.erase(p.begin());
    f->AbreTabelas();
    return f;
}

// Takes ownership back into the pool; null is ignored.
void TFrmProdPesq2List::ReleaseFrm(TFrmProdPesq2 *aFrm) {
    if (!aFrm) return;
    // An idle picker holds no cursor: the store may close or change while it waits.
    aFrm->FechaTabelas();
    pool().emplace_back(aFrm);
}

// The picker goes back on both paths, and an exception from aUso still reaches the caller.
bool TFrmProdPesq2List::Usa(const std::function<bool(TFrmProdPesq2 &)> &aUso) {
    TFrmProdPesq2 *p = GetFrm();
    bool ok = false;
    try {
        ok = aUso(*p);
    } catch (...) {
        ReleaseFrm(p);
        throw;
    }
    ReleaseFrm(p);
    return ok;
}

// Pickers in use are not in the pool, so they survive this call.
void TFrmProdPesq2List::Limpa() {
    pool().clear();
}
