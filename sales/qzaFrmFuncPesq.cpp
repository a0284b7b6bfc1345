/*
 * Lets the user pick an active employee by typing part of a name or user name. Pesquisar loads the
 * users into FTodas; AplicaRange picks and sorts pointers to them in FRange, and MostraLinhas
 * copies that to the grid, so grid row r is FRange[r]. Typing, arrow keys and grid clicks meet in
 * the search box, which shows the current row's text with the completed part selected. FUpdating
 * marks changes made by code, and done takes the choice as the dialog closes. The pool at the end
 * owns the dialogs and lends them out.
 */
#include "sales/qzaFrmFuncPesq.h"

#include <algorithm>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "objects/qzLang.h"
#include "platform/db/Table.h"
#include "shell/Dados.h"

namespace {

constexpr int TamRangeZ = 22;
// Milliseconds the grid keeps the focus before it returns to the search box.
constexpr int EsperaVoltaBusca = 100;

// The range, the sort and its ties all rest on this one comparison, so the bounds agree with the
// order shown.
int comparaSemCaixa(const QString &a, const QString &b) {
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

TFrmFuncPesq::TFrmFuncPesq(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmFuncPesq"));
    setWindowTitle(QStringLiteral("Selecione um funcionário"));
    resize(460, 360);
    setSwallowEnter(true);
    auto *lay = new QVBoxLayout(this);
    panMsgTopo = new QLabel(QStringLiteral("É necessário informar o vendedor:"), this);
    panMsgTopo->setObjectName(QStringLiteral("panMsgTopo"));
    panMsgTopo->setStyleSheet(QStringLiteral("background:#FFF6C8; padding:6px; font-weight:bold"));
    panMsgTopo->setVisible(false);
    lbNome = new QLabel(QStringLiteral("&Nome"), this);
    lbNome->setObjectName(QStringLiteral("lbNome"));
    lbUsername = new QLabel(QStringLiteral("&Username"), this);
    lbUsername->setObjectName(QStringLiteral("lbUsername"));
    // A QLabel has no click signal, so eventFilter watches both labels for the mouse and for their
    // shortcut.
    for (QLabel *l : {lbNome, lbUsername}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    edBusca = new QLineEdit(this);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    edBusca->installEventFilter(this);
    // With the box as their buddy the labels show their mnemonic; Alt+N and Alt+U choose the order.
    for (QLabel *l : {lbNome, lbUsername})
        l->setBuddy(edBusca);
    grid = new QTableWidget(0, 2, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Username"), TqzLang::Get().Texto(QStringLiteral("Nome"), QStringLiteral("Nome"))});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->installEventFilter(this);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto *ordem = new QHBoxLayout;
    ordem->addWidget(new QLabel(QStringLiteral("Localizar por:"), this));
    ordem->addWidget(lbNome);
    ordem->addWidget(lbUsername);
    ordem->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    lay->addWidget(panMsgTopo);
    lay->addLayout(ordem);
    lay->addWidget(edBusca);
    lay->addWidget(grid, 1);
    lay->addLayout(botoes);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires only for the user's edits, not for setText or clear; code that empties the
    // box therefore calls TextoDigitado itself.
    connect(edBusca, &QLineEdit::textEdited, this, [this](const QString &t) { TextoDigitado(t); });
    // Only a row change made while the grid has the focus rewrites the box; refilling the grid or
    // moving the row from the box must not.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (!FUpdating && grid->hasFocus()) MudouLinha(r);
    });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    EstiloOrdem();
}

TFrmFuncPesq::~TFrmFuncPesq() = default;

// Leaves the list empty when there is no open database. FRange points into FTodas, so each load
// has to be followed by AplicaRange before a row is used.
void TFrmFuncPesq::CarregaUsuarios() {
    FTodas.clear();
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    // Read in user name order, which is the order the stable sort in AplicaRange keeps for equal
    // names.
    qz::db::Table tab(d->Db(), QStringLiteral("Usuario"), QStringLiteral("IUsername"));
    tab.setFilter(QStringLiteral("(Inativo = False)"));
    tab.setFiltered(true);
    tab.open();
    for (tab.first(); !tab.eof(); tab.next())
        FTodas.push_back(
            {tab.field(QStringLiteral("Username")).asString(), tab.field(QStringLiteral("Nome")).asString()});
}

const QString &TFrmFuncPesq::Campo(const TLinha &aLinha) const {
    return FBuscaPor == 1 ? aLinha.Username : aLinha.Nome;
}

// Rebuilds FRange from the whole of FTodas each time, so a shorter prefix brings rows back. For
// "an" the upper bound is "an" followed by the run of z: "Ana" and "Antonio" lie between, "Bruno"
// does not. An empty prefix takes every row.
void TFrmFuncPesq::AplicaRange(const QString &aPrefixo) {
    std::vector<const TLinha *> linhas;
    const QString alto = aPrefixo + QString(TamRangeZ, u'z');
    for (const TLinha &l : FTodas) {
        const QString &c = Campo(l);
        if (aPrefixo.isEmpty() || (comparaSemCaixa(c, aPrefixo) >= 0 && comparaSemCaixa(c, alto) <= 0))
            linhas.push_back(&l);
    }
    // The index's order; names that differ only in case keep the user names' order.
    std::stable_sort(linhas.begin(), linhas.end(), [this](const TLinha *a, const TLinha *b) {
        return comparaSemCaixa(Campo(*a), Campo(*b)) < 0;
    });
    FRange = std::move(linhas);
    MostraLinhas();
}

void TFrmFuncPesq::MostraLinhas() {
    // Callers such as SetBuscaPor may already hold the flag, so the earlier value is put back
    // instead of false.
    const bool antes = FUpdating;
    FUpdating = true;
    grid->setRowCount(int(FRange.size()));
    for (int r = 0; r < int(FRange.size()); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(FRange[std::size_t(r)]->Username));
        grid->setItem(r, 1, new QTableWidgetItem(FRange[std::size_t(r)]->Nome));
    }
    // The first row becomes current, which makes it the match for the typed prefix; with no rows
    // Atual gives -1.
    if (!FRange.empty()) grid->setCurrentCell(0, 0);
    FUpdating = antes;
}

int TFrmFuncPesq::LinhasVisiveis() const {
    return int(FRange.size());
}

QString TFrmFuncPesq::UsernameLinha(int aLinha) const {
    return aLinha >= 0 && aLinha < int(FRange.size()) ? FRange[std::size_t(aLinha)]->Username : QString();
}

int TFrmFuncPesq::Atual() const {
    const int r = grid->currentRow();
    return r >= 0 && r < int(FRange.size()) ? r : -1;
}

// A match needs both a current row and some text, so this runs after the box and the grid have
// been settled.
void TFrmFuncPesq::AtualizaAchou() {
    FAchou = Atual() >= 0 && !edBusca->text().isEmpty();
    // Nothing found: no focus rectangle and no selected row.
    grid->setSelectionMode(FAchou ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    if (!FAchou) grid->clearSelection();
}

void TFrmFuncPesq::EstiloOrdem() {
    const QString ativo = QStringLiteral("color:black; text-decoration:underline");
    const QString inativo = QStringLiteral("color:rgb(128,128,128); text-decoration:none");
    lbNome->setStyleSheet(FBuscaPor == 0 ? ativo : inativo);
    lbUsername->setStyleSheet(FBuscaPor == 1 ? ativo : inativo);
}

// Looks only in the current range, so callers first apply an empty prefix. It moves the grid's
// current cell, and they hold FUpdating meanwhile.
bool TFrmFuncPesq::Localiza(const QString &aUsername) {
    for (int r = 0; r < int(FRange.size()); ++r)
        if (FRange[std::size_t(r)]->Username.compare(aUsername, Qt::CaseInsensitive) == 0) {
            grid->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

void TFrmFuncPesq::SetBuscaPor(std::uint8_t aBuscaPor) {
    if (aBuscaPor == FBuscaPor) return;
    const int r = Atual();
    // The user name is remembered, not the row number, because sorting by the other field moves
    // the rows.
    const QString lembrado = FAchou && r >= 0 ? FRange[std::size_t(r)]->Username : QString();
    FBuscaPor = aBuscaPor;
    EstiloOrdem();
    FUpdating = true;
    AplicaRange(QString());
    if (!lembrado.isEmpty() && Localiza(lembrado)) edBusca->setText(Campo(*FRange[std::size_t(Atual())]));
    FUpdating = false;
    edBusca->setFocus();
    // With the whole text selected, the next key typed starts a new search.
    edBusca->selectAll();
    AtualizaAchou();
}

// Typing "an" with "Ana Maria" first in the range puts all 9 characters in the box and selects
// backwards from 9 by 7, leaving the caret at 2. The next key replaces the selected tail, so the
// user just types on. An empty text lists everyone and leaves the box empty.
void TFrmFuncPesq::TextoDigitado(const QString &aTexto) {
    if (FUpdating) return;
    const QString prefixo = aTexto;
    AplicaRange(prefixo);
    if (!prefixo.isEmpty() && !FRange.empty()) {
        const QString completo = Campo(*FRange.front());
        FUpdating = true;
        edBusca->setText(completo);
        // The caret stays where the user typed, the completed tail selected.
        edBusca->setSelection(int(completo.size()), -int(completo.size() - prefixo.size()));
        FUpdating = false;
    }
    FSave = prefixo;
    AtualizaAchou();
}

// Puts the row's text in the box but keeps the selection's start. With 2 characters typed, moving
// from "Ana Maria" to "Antonio" selects positions 2 to 7; a text shorter than the start gets no
// selection.
void TFrmFuncPesq::MudouLinha(int aLinha) {
    if (aLinha < 0 || aLinha >= int(FRange.size())) return;
    // Read before setText, which drops the selection.
    const int inicio = edBusca->hasSelectedText() ? edBusca->selectionStart() : int(edBusca->text().size());
    const QString texto = Campo(*FRange[std::size_t(aLinha)]);
    FUpdating = true;
    edBusca->setText(texto);
    const int de = std::min(inicio, int(texto.size()));
    edBusca->setSelection(int(texto.size()), -(int(texto.size()) - de));
    FUpdating = false;
    AtualizaAchou();
}

bool TFrmFuncPesq::eventFilter(QObject *watched, QEvent *event) {
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Shortcut) &&
        (watched == lbNome || watched == lbUsername)) {
        SetBuscaPor(watched == lbNome ? 0 : 1);
        return true;
    }
    if (event->type() == QEvent::FocusIn && watched == grid && isVisible() && !FUpdating) {
        // Entering the grid with an empty box copies the current row; the typing goes back to the box.
        if (edBusca->text().isEmpty() && Atual() >= 0) MudouLinha(Atual());
        // The delay lets a mouse click change the row while the grid still has the focus, which
        // the currentCellChanged handler requires. The timer is tied to this dialog and dies with
        // it.
        QTimer::singleShot(EsperaVoltaBusca, this, [this] { edBusca->setFocus(); });
    }
    if (event->type() != QEvent::KeyPress) return BaseDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (watched == grid && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        accept();
        return true;
    }
    if (watched != edBusca) return BaseDialog::eventFilter(watched, event);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Up:
    // The arrows walk the grid while the focus stays in the box. They are consumed at the first
    // and last row too, where nothing moves.
    case Qt::Key_Down: {
        const int r = Atual() + (k->key() == Qt::Key_Up ? -1 : 1);
        if (r >= 0 && r < int(FRange.size())) {
            FUpdating = true;
            grid->setCurrentCell(r, 0);
            FUpdating = false;
            MudouLinha(r);
        }
        return true;
    }
    case Qt::Key_Backspace:
        // With "an" typed and the rest selected, a plain Backspace would delete only the tail, and
        // the same completion would come back. Widening the selection by one makes the box delete
        // the "n" as well, and the search goes on with "a".
        if (edBusca->hasSelectedText() && edBusca->selectionEnd() == int(edBusca->text().size())) {
            if (edBusca->selectionStart() == 0) {
                edBusca->clear();
                TextoDigitado(QString());
                return true;
            }
            // The last typed character goes with the completion.
            const int inicio = edBusca->selectionStart() - 1;
            edBusca->setSelection(inicio, int(edBusca->text().size()) - inicio);
        }
        return false;
    case Qt::Key_Delete:
        // With a selection, Delete empties the whole box, not just the selected part; without one
        // the box handles the key itself.
        if (edBusca->hasSelectedText()) {
            edBusca->clear();
            TextoDigitado(QString());
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The dialog is reused, so the message, text, users and range are all set afresh, while the search
// order stays as last chosen. A starting user not among the active ones leaves the box empty. On
// cancel both arguments keep their values.
bool TFrmFuncPesq::Pesquisar(QString &aUsername, QString &aNome, bool aMostraMsg) {
    FUpdating = true;
    panMsgTopo->setVisible(aMostraMsg);
    edBusca->clear();
    CarregaUsuarios();
    AplicaRange(QString());
    if (!aUsername.isEmpty() && Localiza(aUsername)) edBusca->setText(Campo(*FRange[std::size_t(Atual())]));
    FUpdating = false;
    AtualizaAchou();
    edBusca->setFocus();
    edBusca->selectAll();
    if (!runModal()) return false;
    aUsername = FEscUsername;
    aNome = FEscNome;
    return true;
}

// OK, cancel and double click all end here. The old choice is cleared first, so a pooled dialog
// cannot return the previous one. The chosen user is the current row; the text only has to be
// non-empty.
void TFrmFuncPesq::done(int r) {
    FEscUsername.clear();
    FEscNome.clear();
    const int linha = Atual();
    if (r == QDialog::Accepted && !edBusca->text().isEmpty() && linha >= 0) {
        FEscUsername = FRange[std::size_t(linha)]->Username;
        FEscNome = FRange[std::size_t(linha)]->Nome;
    }
    // Closing moves the focus about, and the flag keeps eventFilter from treating that as the user
    // entering the grid.
    FUpdating = true;
    BaseDialog::done(r);
    FUpdating = false;
}

TFuncPesqList::TFuncPesqList() = default;

TFuncPesqList::~TFuncPesqList() {
    // Widgets cannot outlive the application object; Limpa has freed them by then.
    for (auto &f : FLivres)
        (void)f.release();
    for (auto &f : FEmUso)
        (void)f.release();
}

// Creates a dialog only when none is free. The pool stays the owner: the caller gives the pointer
// back through ReleaseFrm and must not delete it. Moving the unique_ptr between lists does not
// move the dialog, so the pointer stays good.
TFrmFuncPesq *TFuncPesqList::GetFrm() {
    if (FLivres.empty()) FLivres.push_back(std::make_unique<TFrmFuncPesq>());
    FEmUso.push_back(std::move(FLivres.front()));
    FLivres.erase(FLivres.begin());
    return FEmUso.back().get();
}

// A pointer that is not on loan is ignored. The loop ends right after the erase, which invalidates
// its iterator.
void TFuncPesqList::ReleaseFrm(TFrmFuncPesq *aFrm) {
    for (auto it = FEmUso.begin(); it != FEmUso.end(); ++it)
        if (it->get() == aFrm) {
            FLivres.push_back(std::move(*it));
            FEmUso.erase(it);
            return;
        }
}

// Dialogs on loan are destroyed too, so pointers from GetFrm are dead after this.
void TFuncPesqList::Limpa() {
    FLivres.clear();
    FEmUso.clear();
}

TFuncPesqList &FuncPesqList() {
    static TFuncPesqList lista;
    // Being static, this registers the clean-up once, on the first use; Qt runs it as the
    // application object is destroyed.
    static const bool limpaNoFim = [] {
        qAddPostRoutine([] { FuncPesqList().Limpa(); });
        return true;
    }();
    (void)limpaNoFim;
    return lista;
}
