/*
 * Lets the user pick a municipality of one state by code or name, keeping a search box and a grid
 * in step. procurar loads the state's rows, filters them by the search text and hands them to
 * mostra, which fills FLinhas and the grid in the same order; atual() depends on that match.
 * Typing filters the list and proposes a full name, while moving through the rows writes the row
 * back into the box. FUpdating is raised around the code's own changes so that they do not set off
 * further searches or updates.
 */
#include "customers/qzaFrmMunBr.h"

#include <algorithm>

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/db/Query.h"
#include "platform/db/TextFold.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"

namespace {

bool comecaCom(const QString &aTexto, const QString &aInicio) {
    return qz::db::TextFold::fold(aTexto).startsWith(qz::db::TextFold::fold(aInicio));
}

} // namespace

const QStringList &TFrmMunPesq::UFs() {
    static const QStringList lista =
        QStringLiteral("AC AL AP AM BA CE DF ES GO MA MT MS MG PA PB PR PE PI RJ RN "
                       "RS RO RR SC SP SE TO")
            .split(u' ');
    return lista;
}

TFrmMunPesq::TFrmMunPesq(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmMunPesq"));
    setWindowTitle(QStringLiteral("Selecione um Município"));
    auto *lay = new QVBoxLayout(this);
    lbDica = new QLabel(QStringLiteral("Localize por código ou nome da cidade"), this);
    lbDica->setObjectName(QStringLiteral("lbDica"));
    auto *linha = new QHBoxLayout;
    edBusca = new QLineEdit(this);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    edUF = new QComboBox(this);
    edUF->setObjectName(QStringLiteral("edUF"));
    edUF->addItems(UFs());
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    linha->addWidget(edBusca, 1);
    linha->addWidget(edUF);
    linha->addWidget(btnOk);
    Grid = new QTableWidget(0, 3, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("UF"), QStringLiteral("Cidade")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setShowGrid(false);
    lay->addWidget(lbDica);
    lay->addLayout(linha);
    lay->addWidget(Grid, 1);
    resize(480, 420);
    // A screen narrower than the dialog shrinks it: on one 400 pixels wide it becomes 390 wide.
    if (const QScreen *tela = QGuiApplication::primaryScreen();
        tela && tela->availableGeometry().width() < width())
        resize(tela->availableGeometry().width() - 10, height());
    setConfirmButton(btnOk);
    setSwallowEnter(true);
    edBusca->installEventFilter(this);
    Grid->installEventFilter(this);
    connect(edBusca, &QLineEdit::textEdited, this, &TFrmMunPesq::edBuscaEditado);
    // textChanged also fires for text set by code, so the hint follows completions and clearing as
    // well as typing.
    connect(edBusca, &QLineEdit::textChanged, this,
            [this](const QString &t) { lbDica->setVisible(t.trimmed().isEmpty()); });
    // Pesquisar changes the state itself and then searches once, so the guard keeps its change
    // from starting a search of its own.
    connect(edUF, &QComboBox::currentTextChanged, this, [this] {
        if (!FUpdating) procurar();
    });
    connect(edUF, qOverload<int>(&QComboBox::activated), this, [this] { edBusca->setFocus(); });
    connect(btnOk, &QPushButton::clicked, this, &TFrmMunPesq::btnOkClick);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    connect(Grid, &QTableWidget::currentCellChanged, this, &TFrmMunPesq::linhaAtualMudou);
}

// Prepares the dialog, runs it and returns the chosen code through aCodigo, which stays as it was
// on cancel. The store must be open, because the search reads its database.
bool TFrmMunPesq::Pesquisar(const QString &aUF, QString &aCodigo, bool aEditUF) {
    FUpdating = true;
    // The box can only select an entry it has, so a state outside the fixed list is added first.
    if (edUF->findText(aUF) < 0) edUF->addItem(aUF);
    edUF->setCurrentText(aUF);
    edUF->setVisible(aEditUF);
    FCodigo = aCodigo;
    edBusca->clear();
    FBuscaPor = bpCodigo;
    // The search text is empty at this point, so the whole state is listed and the given code can
    // be found in FLinhas. An unknown code leaves the first row current.
    procurar();
    if (!aCodigo.isEmpty()) {
        const auto i =
            std::find_if(FLinhas.begin(), FLinhas.end(), [&](const TMun &m) { return m.Codigo == aCodigo; });
        if (i != FLinhas.end()) {
            Grid->setCurrentCell(int(i - FLinhas.begin()), 0);
            // setText does not emit textEdited, so the name appears without narrowing the list and
            // the other cities stay within reach.
            edBusca->setText(i->Nome);
        }
    }
    FUpdating = false;
    edBusca->setFocus();
    if (!runModal()) return false;
    const TMun *m = atual();
    aCodigo = m ? m->Codigo : QString();
    return true;
}

QString TFrmMunPesq::TabNome() const {
    const TMun *m = atual();
    return m ? m->Nome : QString();
}

QString TFrmMunPesq::TabUF() const {
    const TMun *m = atual();
    return m ? m->UF : QString();
}

// The pointer goes into FLinhas and holds only until mostra next replaces the list. It is null
// when no row is current, as with an empty result.
const TFrmMunPesq::TMun *TFrmMunPesq::atual() const {
    const int r = Grid->currentRow();
    return r >= 0 && r < int(FLinhas.size()) ? &FLinhas[size_t(r)] : nullptr;
}

bool TFrmMunPesq::procurar() {
    const QString uf = edUF->currentText();
    // The state's rows are kept, so each keystroke filters in memory and the database is read
    // again only for another state or when no rows are held.
    if (uf != FUFCarregada || FEstado.empty()) {
        FEstado.clear();
        qz::db::Query q(TDados::Dados()->Db(),
                        QStringLiteral("SELECT Codigo, Nome, UF FROM MunBr WHERE UF = :uf ORDER BY Codigo"));
        q.setTimeout(10000);
        q.setParam(QStringLiteral("uf"), uf);
        q.open();
        for (q.first(); !q.eof(); q.next())
            FEstado.push_back({q.field(0).asString(), q.field(1).asString(), q.field(2).asString()});
        FUFCarregada = uf;
    }
    const QString texto = edBusca->text();
    const bool vazio = texto.trimmed().isEmpty();
    // The first character decides the kind of search: "35" looks for codes, "Sa" for names. The
    // emptiness test must come first because at(0) needs a character, and the limit of 128 leaves
    // out digits of other scripts.
    FBuscaPor = !vazio && texto.at(0).isDigit() && texto.at(0).unicode() < 128 ? bpCodigo : bpNome;
    std::vector<TMun> linhas;
    for (const TMun &m : FEstado)
        if (vazio || (FBuscaPor == bpCodigo ? m.Codigo.startsWith(texto) : comecaCom(m.Nome, texto)))
            linhas.push_back(m);
    // A code search keeps the code order of the query. The stable sort also keeps that order
    // between cities whose folded names are equal.
    if (FBuscaPor == bpNome || vazio)
        std::stable_sort(linhas.begin(), linhas.end(), [](const TMun &a, const TMun &b) {
            return qz::db::TextFold::fold(a.Nome) < qz::db::TextFold::fold(b.Nome);
        });
    mostra(linhas);
    return atual() != nullptr;
}

void TFrmMunPesq::mostra(const std::vector<TMun> &aLinhas) {
    // The former value is restored instead of false, because Pesquisar gets here with the guard
    // already raised and still needs it afterwards.
    const bool era = FUpdating;
    FUpdating = true;
    FLinhas = aLinhas;
    Grid->setRowCount(int(FLinhas.size()));
    for (int r = 0; r < int(FLinhas.size()); ++r) {
        const TMun &m = FLinhas[size_t(r)];
        Grid->setItem(r, 0, new QTableWidgetItem(m.Codigo));
        Grid->setItem(r, 1, new QTableWidgetItem(m.UF));
        Grid->setItem(r, 2, new QTableWidgetItem(m.Nome));
    }
    if (!FLinhas.empty()) Grid->setCurrentCell(0, 0);
    FUpdating = era;
}

void TFrmMunPesq::edBuscaEditado(const QString &aTexto) {
    // FSave holds the text from before the last key press, so an edit that leaves the text the
    // same starts no search.
    if (FUpdating || aTexto == FSave) return;
    if (!procurar() || FBuscaPor != bpNome || aTexto.trimmed().isEmpty()) return;
    // The caret is read before setText moves it to the end. Typing "cam" when the first match is
    // "Campinas" gives caret 3 and selects the remaining 8 - 3 = 5 letters, "pinas", so the next
    // letter typed replaces the proposal.
    const int caret = edBusca->cursorPosition();
    const QString nome = atual()->Nome;
    FUpdating = true;
    edBusca->setText(nome);
    edBusca->setSelection(caret, int(nome.size()) - caret);
    FUpdating = false;
}

bool TFrmMunPesq::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edBusca && event->type() == QEvent::KeyPress)
        return teclaBusca(static_cast<QKeyEvent *>(event));
    if (watched == edBusca && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(edBusca, &QLineEdit::selectAll, Qt::QueuedConnection);
    if (watched == Grid) {
        if (event->type() == QEvent::FocusIn) {
            // FEntrou marks that the grid has the focus, which lets linhaAtualMudou copy row
            // changes into the search box.
            FEntrou = true;
            if (edBusca->text().isEmpty() && atual()) mostraLinhaNaBusca(0, false, true);
        } else if (event->type() == QEvent::FocusOut) {
            FEntrou = false;
        } else if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                accept();
                return true;
            }
        }
    }
    return BaseDialog::eventFilter(watched, event);
}

// Handles the special keys of the search box before the box sees them; true means the key is used
// up, false lets the box act on it as well.
bool TFrmMunPesq::teclaBusca(QKeyEvent *aTecla) {
    FSave = edBusca->text();
    const bool selecao = edBusca->hasSelectedText();
    switch (aTecla->key()) {
    case Qt::Key_Backspace:
        if (selecao) {
            if (edBusca->selectedText().size() == edBusca->text().size()) {
                // clear() emits no textEdited, so the search has to be started by hand to list the
                // whole state again.
                edBusca->clear();
                procurar();
                return true;
            }
            // The proposed rest goes with the last typed letter.
            const int ini = edBusca->selectionStart();
            // The selection grows one letter to the left and the box then deletes it: in
            // "Campinas" with "pinas" selected, ini is 3, so 6 letters from position 2 go and "Ca"
            // remains. Without this, only the proposal would vanish and the search would propose
            // it again.
            if (ini > 0) edBusca->setSelection(ini - 1, int(edBusca->text().size()) - ini + 1);
        }
        return false;
    case Qt::Key_Delete:
        if (!selecao) return false;
        edBusca->clear();
        procurar();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        btnOk->click();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int r = Grid->currentRow() + (aTecla->key() == Qt::Key_Up ? -1 : 1);
        // At either end of the list the key is used up without effect.
        if (r < 0 || r >= Grid->rowCount()) return true;
        // The selection and emptiness are noted before the box is rewritten, as mostraLinhaNaBusca
        // needs them to restore the user's place.
        const int ini = selecao ? edBusca->selectionStart() : -1;
        const bool vazia = edBusca->text().isEmpty();
        FUpdating = true;
        Grid->setCurrentCell(r, 0);
        FUpdating = false;
        mostraLinhaNaBusca(ini, selecao, vazia);
        return true;
    }
    default:
        return false;
    }
}

// Writes the current row into the search box, as name or code according to the last search. A box
// that was empty gets everything selected; one with a selection keeps its start and selects to the
// new end, so typing goes on from the same prefix; otherwise the caret stays, limited to the new
// length.
void TFrmMunPesq::mostraLinhaNaBusca(int aSelIni, bool aTinhaSelecao, bool aVazia) {
    const TMun *m = atual();
    if (!m) return;
    const QString texto = FBuscaPor == bpNome ? m->Nome : m->Codigo;
    const int caret = edBusca->cursorPosition();
    FUpdating = true;
    edBusca->setText(texto);
    if (aVazia)
        edBusca->setSelection(0, int(texto.size()));
    else if (aTinhaSelecao)
        edBusca->setSelection(aSelIni, int(texto.size()) - aSelIni);
    else
        edBusca->setCursorPosition(std::min(caret, int(texto.size())));
    FUpdating = false;
}

void TFrmMunPesq::linhaAtualMudou() {
    // Only moves made while the grid has the focus count; the whole text ends up selected, ready
    // to be typed over.
    if (!FUpdating && FEntrou) mostraLinhaNaBusca(0, false, true);
}

void TFrmMunPesq::btnOkClick() {
    // An empty result has no current row, so the dialog stays open and the user returns to the
    // search box.
    if (!atual()) {
        edBusca->setFocus();
        MsgInfo(QStringLiteral("É necessário localizar a cidade desejada"));
        return;
    }
    accept();
}
