/*
 * Lets the user pick a supplier from Cliente by typing a name, and hands back its ID, name and
 * points through reference arguments. Pesquisar borrows a form from the pool and Executa loads the
 * list and runs it modally; typing goes through Digitou to Filtra, which rebuilds the list. The
 * list's current row is the answer on confirmation, unless the search box is empty. FFiltro and
 * FEmit must be set before the first Filtra, since the listing, Novo and AtualizaEmitente read
 * them.
 */
#include "products/qzaFrmPesqFor.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzBaseTexto.h"
#include "platform/db/Table.h"
#include "platform/db/WordIndex.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"

namespace {

constexpr int kPapelID = Qt::UserRole;
constexpr int kPapelPontos = Qt::UserRole + 1;
// Appended to a typed prefix to form the upper end of an index range: "mar" reads from "mar" to
// "mar" followed by 22 z's.
const QString Zs22 = QStringLiteral("zzzzzzzzzzzzzzzzzzzzzz");

} // namespace

TFrmPesqFor::TFrmPesqFor(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmPesqFor"));
    setWindowTitle(QStringLiteral("Selecione um Fornecedor"));
    auto *layout = new QVBoxLayout(this);
    auto *busca = new QHBoxLayout;
    edBusca = new QLineEdit(this);
    edBusca->setObjectName(QStringLiteral("edBusca"));
    edBusca->setPlaceholderText(QStringLiteral("Nome"));
    busca->addWidget(edBusca, 1);
    btnNovo = new QPushButton(QStringLiteral("Novo Fornecedor (F5)"), this);
    btnNovo->setObjectName(QStringLiteral("btnNovo"));
    btnNovo->setFlat(true);
    // Clicking it leaves the keyboard in the search box, where the key filter is installed.
    btnNovo->setFocusPolicy(Qt::NoFocus);
    busca->addWidget(btnNovo);
    layout->addLayout(busca);
    lista = new QListWidget(this);
    lista->setObjectName(QStringLiteral("lista"));
    layout->addWidget(lista, 1);
    auto *vazia = new QVBoxLayout(lista->viewport());
    lblVazia = new QLabel(QStringLiteral("<Nenhum fornecedor cadastrado>"), lista->viewport());
    lblVazia->setObjectName(QStringLiteral("lblVazia"));
    // Plain text keeps the angle brackets from being taken for a markup tag.
    lblVazia->setTextFormat(Qt::PlainText);
    lblVazia->setEnabled(false);
    vazia->addWidget(lblVazia, 0, Qt::AlignHCenter | Qt::AlignTop);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("Ok - F2"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btnOk);
    resize(420, 460);

    edBusca->installEventFilter(this);
    // textEdited fires for user edits but not for setText or clear, so code that changes the box
    // must call Digitou itself when it wants a new search.
    connect(edBusca, &QLineEdit::textEdited, this, &TFrmPesqFor::Digitou);
    connect(edBusca, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(lista, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(btnNovo, &QPushButton::clicked, this, &TFrmPesqFor::Novo);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// One slot shared by all the forms; it is returned by reference so that the module owning the
// record form can assign its function here.
TFrmPesqFor::TNovoFornecedor &TFrmPesqFor::NovoFornecedor() {
    static TNovoFornecedor slot;
    return slot;
}

// Rebuilds the list from nothing. With no open database it leaves the list empty and the label
// showing.
void TFrmPesqFor::Filtra(const QString &aTexto) {
    lista->clear();
    lblVazia->setVisible(true);
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    qz::db::Table tab(d->Db(), QStringLiteral("Cliente"), QStringLiteral("IFornecedorNome"));
    tab.setReadFields(QStringLiteral("ID;Nome;FidPontos"));
    tab.open();
    // Equal bounds keep the index entries whose leading key is True.
    tab.setRange({qz::Variant(true)}, {qz::Variant(true)});
    // The filter is parsed into bound conditions; its text never reaches SQL.
    if (!FFiltro.isEmpty()) {
        tab.setFilter(FFiltro);
        tab.setFiltered(true);
    }
    // Appends the table's current record as an item owned by the list. Returning true asks walk
    // for the next record.
    auto lista1 = [&] {
        auto *item = new QListWidgetItem(tab.field(QStringLiteral("Nome")).asString(), lista);
        item->setData(kPapelID, QVariant(qlonglong(tab.field(QStringLiteral("ID")).asInt64())));
        item->setData(kPapelPontos, tab.field(QStringLiteral("FidPontos")).asDouble());
        return true;
    };
    // Emptiness is tested on the folded key, so a text that folds to nothing lists as if nothing
    // had been typed.
    const QString chave = qz::db::WordIndex::fold(aTexto);
    if (chave.isEmpty())
        for (tab.first(); !tab.eof(); tab.next())
            lista1();
    else
        qz::db::WordIndex::walk(tab, QStringLiteral("INome"), chave, chave + Zs22, lista1);
    if (lista->count() > 0) lista->setCurrentRow(0);
    lblVazia->setVisible(lista->count() == 0);
}

// Searches by the typed part and proposes the rest. Typing "mar" with "Marcos Ltda" first fills
// the box with that name and selects 8 characters from position 3, so the next letter replaces the
// proposal.
void TFrmPesqFor::Digitou(const QString &aTexto) {
    if (FUpdating) return;
    // With a completion proposed, the key is the text before it.
    const QString chave = edBusca->hasSelectedText() ? aTexto.left(edBusca->selectionStart()) : aTexto;
    Filtra(chave);
    // An emptied box must stay empty, because Executa reads that as no supplier; a text without a
    // match stays as typed.
    if (chave.isEmpty() || !lista->currentItem()) return;
    const int caret = int(chave.size());
    FUpdating = true;
    edBusca->setText(lista->currentItem()->text());
    edBusca->setSelection(caret, int(edBusca->text().size()) - caret);
    FUpdating = false;
}

void TFrmPesqFor::MostraAtual(bool aCaixaVazia, int aInicioSelecao) {
    const QListWidgetItem *atual = lista->currentItem();
    if (!atual) return;
    FUpdating = true;
    edBusca->setText(atual->text());
    // The start is capped at the name's length: start 5 with "Ana" becomes 3 and selects nothing.
    const int ini = aCaixaVazia ? 0 : qMin(aInicioSelecao, int(atual->text().size()));
    edBusca->setSelection(ini, int(atual->text().size()) - ini);
    FUpdating = false;
}

// Handles the search box's keys before the box does; returning true swallows the key.
bool TFrmPesqFor::eventFilter(QObject *aObj, QEvent *aEvento) {
    if (aObj != edBusca || aEvento->type() != QEvent::KeyPress) return BaseDialog::eventFilter(aObj, aEvento);
    auto *k = static_cast<QKeyEvent *>(aEvento);
    const bool selecao = edBusca->hasSelectedText();
    switch (k->key()) {
    case Qt::Key_Backspace:
        if (!selecao) break;
        // clear() emits no textEdited, so the full list is asked for by hand.
        if (edBusca->selectedText() == edBusca->text()) {
            edBusca->clear();
            Digitou({});
            return true;
        }
        // The last typed letter goes with the completion.
        if (const int ini = edBusca->selectionStart(); ini > 0)
            edBusca->setSelection(ini - 1, int(edBusca->text().size()) - ini + 1);
        break;
    case Qt::Key_Delete:
        if (!selecao) break;
        // With a selection, Delete empties the whole box, not just the selected part.
        edBusca->clear();
        Digitou({});
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int linha = lista->currentRow() + (k->key() == Qt::Key_Up ? -1 : 1);
        if (linha < 0 || linha >= lista->count()) return true;
        const bool vazia = edBusca->text().isEmpty();
        // The start is kept from row to row, so the typed prefix survives while the arrows change
        // the name after it.
        const int ini = selecao ? edBusca->selectionStart() : int(edBusca->text().size());
        lista->setCurrentRow(linha);
        MostraAtual(vazia, ini);
        return true;
    }
    case Qt::Key_F5:
        Novo();
        return true;
    default:
        break;
    }
    return BaseDialog::eventFilter(aObj, aEvento);
}

// Creates a supplier, then selects it and confirms the dialog. The list still obeys FFiltro, so a
// new supplier it excludes is not found and the dialog stays open.
void TFrmPesqFor::Novo() {
    const std::int32_t id = Dialogo(NovoFornecedor(), "TFrmCadFornecedor.Novo")(this, FEmit.get());
    if (id <= 0) return;
    Filtra({});
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->data(kPapelID).toLongLong() == id) {
            lista->setCurrentRow(i);
            // The name must be in the box before accept(), since an empty box returns no supplier.
            MostraAtual(true, 0);
            accept();
            return;
        }
}

// Offers to copy the issuer's data into the chosen record. Without an issuer, or when the tax
// numbers already agree, it does nothing.
void TFrmPesqFor::AtualizaEmitente(std::int64_t aID) {
    TDados *d = TDados::Dados();
    if (!FEmit || !d || !d->DBAberto()) return;
    qz::db::Table tab(d->Db(), QStringLiteral("Cliente"), QStringLiteral("IID"));
    tab.open();
    if (!tab.findKey({qz::Variant(aID)})) return;
    const QString cnpj = SoDigitos(FEmit->CNPJ);
    // Digits alone are compared, so "11.222.333/0001-81" equals "11222333000181".
    if (SoDigitos(tab.field(QStringLiteral("Cpf")).asString()) == cnpj) return;
    // Only the CNPJ differs unless the caller offered suppliers without a document: then the whole record
    // follows the issuer. Nothing is overwritten without the user seeing what changes.
    struct Campo {
        const char *coluna, *rotulo;
        QString valor;
    };
    std::vector<Campo> campos{{"Cpf", "CNPJ", cnpj}};
    if (!FFiltro.isEmpty()) {
        const TqzEndereco &e = FEmit->Endereco;
        campos = {{"Nome", "Nome", FEmit->xNome},
                  {"Telefone", "Telefone", FEmit->fone},
                  {"Endereco", "Endereço", e.enEndereco},
                  {"End_Numero", "Número", e.enNumero},
                  {"Bairro", "Bairro", e.enBairro},
                  {"Cidade", "Cidade", e.enCidade},
                  {"End_CodMun", "Cód. Município", e.enCodMun},
                  {"UF", "UF", e.enUF},
                  {"CEP", "CEP", e.enCEP},
                  {"Cpf", "CNPJ", FEmit->CNPJ},
                  {"Rg", "I.E.", FEmit->IE}};
    }
    QStringList difs;
    for (const Campo &c : campos) {
        const QString atual = tab.field(QString::fromLatin1(c.coluna)).asString();
        if (atual != c.valor)
            difs << QStringLiteral("%1: \"%2\" → \"%3\"").arg(QString::fromUtf8(c.rotulo), atual, c.valor);
    }
    // A refusal leaves before edit(), with the record untouched.
    if (difs.isEmpty() ||
        !SimNaoWnd(QStringLiteral("Os dados do fornecedor diferem dos da nota fiscal:\n\n") +
                       difs.join(u'\n') +
                       QStringLiteral("\n\nDeseja atualizar o cadastro do fornecedor com os dados da nota?"),
                   this))
        return;
    tab.edit();
    for (const Campo &c : campos)
        tab.field(QString::fromLatin1(c.coluna)).setString(c.valor);
    // The digits-only copy is written in the same post, so it cannot lag behind Cpf.
    tab.field(QStringLiteral("CPF_sodig")).setString(cnpj);
    tab.post();
}

bool TFrmPesqFor::Executa(int &aID, QString &aNome, double &aFidPontos, const TqzEmitenteNFe *aEmit,
                          const QString &FiltroParam) {
    FUpdating = true;
    // The form keeps its own copy of the issuer until ReleaseFrm drops it.
    FEmit = aEmit ? std::make_unique<TqzEmitenteNFe>(*aEmit) : nullptr;
    FFiltro = FiltroParam.trimmed();
    edBusca->clear();
    Filtra({});
    // If the filter excludes aID, the box stays empty and the first row stays current.
    if (aID > 0)
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->data(kPapelID).toLongLong() == aID) {
                lista->setCurrentRow(i);
                edBusca->setText(lista->item(i)->text());
            }
    FUpdating = false;
    edBusca->setFocus();
    // Typing replaces the name it opened on.
    edBusca->selectAll();
    // Cancelling returns before the arguments are written.
    if (!runModal()) return false;
    const QListWidgetItem *atual = lista->currentItem();
    if (edBusca->text().trimmed().isEmpty() || !atual) {
        aID = 0;
        aNome.clear();
        aFidPontos = 0;
        return true;
    }
    aID = int(atual->data(kPapelID).toLongLong());
    // The name comes from the list, read before AtualizaEmitente may rewrite the record.
    aNome = atual->text();
    aFidPontos = atual->data(kPapelPontos).toDouble();
    AtualizaEmitente(aID);
    return true;
}

bool TFrmPesqFor::Pesquisar(int &aID, QString &aNome, double &aFidPontos, const TqzEmitenteNFe *aEmit,
                            const QString &FiltroParam, QWidget *parent) {
    TFrmPesqForList &pool = FrmPesqForList();
    TFrmPesqFor *f = pool.GetFrm();
    // Gives the form back on return and on exception alike. It is declared before Solta and so
    // destroyed after it: the form is detached first, then pooled.
    struct Devolve {
        TFrmPesqForList &pool;
        TFrmPesqFor *f;
        ~Devolve() { pool.ReleaseFrm(f); }
    } devolve{pool, f};
    // A pooled form has no owner; it shows over the caller's window.
    if (parent) f->setParent(parent->window(), f->windowFlags());
    // While attached, the form would be deleted with the caller's window. Passing the window flags
    // keeps it a window, as setParent without them resets them.
    struct Solta {
        TFrmPesqFor *f;
        ~Solta() { f->setParent(nullptr, f->windowFlags()); }
    } solta{f};
    return f->Executa(aID, aNome, aFidPontos, aEmit, FiltroParam);
}

bool TFrmPesqFor::Pesquisar(int &aID, QString &aNome, QWidget *parent) {
    double pontos = 0;
    return Pesquisar(aID, aNome, pontos, nullptr, {}, parent);
}

TFrmPesqForList::TFrmPesqForList() {
    setCreateNewPoolObj([] { return std::make_unique<TFrmPesqFor>(); });
}

// The issuer is dropped before the form becomes available to another caller.
void TFrmPesqForList::ReleaseFrm(TFrmPesqFor *aFrm) {
    aFrm->Esquece();
    ReleaseObj(aFrm);
}

TFrmPesqForList &FrmPesqForList() {
    static TFrmPesqForList lista;
    // Widgets must go before the application object does.
    static const bool limpaNoFim = [] {
        // Registered once, on the first call; Qt runs post routines while the application object
        // is being destroyed.
        qAddPostRoutine([] { (void)FrmPesqForList().Clear(); });
        return true;
    }();
    (void)limpaNoFim;
    return lista;
}
