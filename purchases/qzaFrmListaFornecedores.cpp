/*
 * Keeps a vertical list of supplier rows in which one supplier code, FPadrao, marks the principal.
 * Rows report back through callbacks set when they are added, so changes of principal, duplicate
 * checks, focus moves and removals are all decided here, against the shared FItens and FPadrao. A
 * modal dialog reuses the list to edit a product's suppliers: it loads the links, lets the user
 * work on the rows and writes them back, principal first, only when confirmed.
 */
#include "purchases/qzaFrmListaFornecedores.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/qzErros.h"
#include "platform/widgets/BaseDialog.h"
#include "products/qzaFrmProduto.h"
#include "purchases/DadosAbertos.h"
#include "purchases/qzaFrmPanFor.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

TFrmListaFornecedores::TFrmListaFornecedores(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmListaFornecedores"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    panItens = new QVBoxLayout;
    panItens->setSpacing(0);
    l->addLayout(panItens);
    btnAdicionar = new QPushButton(QStringLiteral("Adicionar Fornecedor"), this);
    btnAdicionar->setObjectName(QStringLiteral("btnAdicionar"));
    btnAdicionar->setFlat(true);
    btnAdicionar->setFocusPolicy(Qt::NoFocus);
    l->addSpacing(3);
    l->addWidget(btnAdicionar, 0, Qt::AlignLeft);
    l->addStretch();
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { protegido([this] { Adicionar(); }); });
}

TFrmListaFornecedores::~TFrmListaFornecedores() {
    // Remove checks this flag and stops before it would build a replacement row or move the focus
    // in a list that is going away.
    FDestroying = true;
}

// The row is a child of this widget, while FItens holds plain pointers in display order; a row
// must leave FItens before or together with its deletion.
TFrmPanFor *TFrmListaFornecedores::Add() {
    auto *p = new TFrmPanFor(this);
    p->OnFornecedorPadrao = [this](std::int32_t &aFor, int &aQuant) {
        aFor = FPadrao;
        aQuant = Count();
    };
    p->OnSetPadrao = [this](TFrmPanFor &aPan) {
        SetPadrao(aPan.Fornecedor());
        FRefPadrao = aPan.Ref();
    };
    // With FPadrao at 0, a change reported as 0 to 15 makes 15 the principal; a later 0 to 20 in
    // another row leaves it alone, since 0 no longer equals FPadrao.
    p->OnChangeFornecedor = [this](std::int32_t aOld, std::int32_t aNew) {
        // The first supplier chosen on an empty list, or a new one in the principal's line, is the principal.
        if (aOld == FPadrao) SetPadrao(aNew);
    };
    // The asking row is skipped by pointer, so confirming its own supplier again doesn't count as
    // a repetition.
    p->FornecedorRepetido = [this](TFrmPanFor &aPan, std::int32_t aNew) {
        for (TFrmPanFor *o : FItens)
            if (o != &aPan && o->Fornecedor() == aNew) return true;
        return false;
    };
    // The position is looked up at each call because removals shift the rows. Past the last row
    // the focus goes to the list's own OnFocusNext, if one is set.
    p->OnFocusNext = [this, p] {
        const auto it = std::find(FItens.begin(), FItens.end(), p);
        if (it != FItens.end() && it + 1 != FItens.end())
            (*(it + 1))->edFor->setFocus();
        else if (OnFocusNext)
            OnFocusNext();
    };
    p->OnApagar = [this](TFrmPanFor &aPan) { Remove(&aPan); };
    FItens.push_back(p);
    panItens->addWidget(p);
    // Applies the state last given to Habilitar, so a row added to a disabled list starts disabled
    // too.
    p->Habilitar(FHabilitar);
    Update();
    return p;
}

// Deletes the rows at once, so it must not be called from a row's own callback. FPadrao keeps its
// value.
void TFrmListaFornecedores::Clear() {
    for (TFrmPanFor *p : FItens)
        delete p;
    FItens.clear();
}

void TFrmListaFornecedores::Remove(TFrmPanFor *aPan) {
    const auto it = std::find(FItens.begin(), FItens.end(), aPan);
    if (it == FItens.end()) return;
    const int indice = int(it - FItens.begin());
    // Has to be read before the principal is reassigned below.
    const bool eraPadrao = aPan->Fornecedor() == FPadrao;
    FItens.erase(it);
    aPan->hide();
    // The request comes from the row's own OnApagar, so the row must outlive this call; deleting
    // it here would destroy the callback while it runs.
    aPan->deleteLater();
    if (FDestroying) return;
    // Removing the last remaining row puts a blank one in its place, with no principal, so the
    // user still has a line to type in.
    if (FItens.empty()) {
        SetPadrao(0);
        Add()->edFor->setFocus();
        return;
    }
    if (eraPadrao) SetPadrao(FItens.front()->Fornecedor());
    // The focus goes to the row that took the removed one's place, or to the new last row:
    // removing index 2 of 3 gives min(2, 1) = 1.
    FItens.at(size_t(qMin(indice, Count() - 1)))->edFor->setFocus();
    Update();
}

std::int32_t TFrmListaFornecedores::GetFornecedor(int aIndex) const {
    return Item(aIndex)->Fornecedor();
}

// A single row is the principal whatever FPadrao says. Among several, the last one matching
// FPadrao is returned, or null if none does.
TFrmPanFor *TFrmListaFornecedores::FindPadrao() const {
    if (FItens.size() == 1) return FItens.front();
    TFrmPanFor *r = nullptr;
    for (TFrmPanFor *p : FItens)
        if (p->Fornecedor() == FPadrao) r = p;
    return r;
}

QString TFrmListaFornecedores::RefPadrao() const {
    const TFrmPanFor *p = FindPadrao();
    return p ? p->Ref() : QString();
}

void TFrmListaFornecedores::SetPadrao(std::int32_t aPadrao) {
    if (aPadrao == FPadrao) return;
    FPadrao = aPadrao;
    Update();
}

void TFrmListaFornecedores::FocarPrimeiro() {
    if (FItens.empty()) Add();
    FItens.front()->edFor->setFocus();
}

int TFrmListaFornecedores::FocusedIndex() const {
    for (size_t i = 0; i < FItens.size(); ++i)
        if (FItens[i]->IsFocused()) return int(i);
    return -1;
}

bool TFrmListaFornecedores::AchaFor(std::int32_t aFor) const {
    return std::any_of(FItens.begin(), FItens.end(),
                       [aFor](const TFrmPanFor *p) { return p->Fornecedor() == aFor; });
}

void TFrmListaFornecedores::Habilitar(bool aEnabled) {
    FHabilitar = aEnabled;
    btnAdicionar->setEnabled(aEnabled);
    for (TFrmPanFor *p : FItens)
        p->Habilitar(aEnabled);
}

void TFrmListaFornecedores::Update() {
    for (TFrmPanFor *p : FItens)
        p->Update();
}

bool TFrmListaFornecedores::ValidaItem(int aIndex) {
    TFrmPanFor *p = Item(aIndex);
    if (p->Valido()) return true;
    p->edFor->setFocus();
    return false;
}

void TFrmListaFornecedores::Adicionar() {
    TDados *d = DadosAbertos();
    // No open data counts the same as a missing right. Both refusals are thrown, and the button's
    // handler runs this inside protegido.
    if (!d || !d->TemDireitoAtual(drListaFornecedores))
        throw EVeltrin(QStringLiteral("Usuário sem permissão de acesso."));
    if (!FItens.empty() && !FItens.back()->Valido())
        throw EVeltrin(
            QStringLiteral("Antes de adicionar outro fornecedor, termine de preencher o que está acima"));
    TFrmPanFor *p = Add();
    p->edFor->setFocus();
    p->Pesquisar();
}

bool TFrmListaFornecedores::Pesquisar(TFrmProduto &aProduto) {
    qz::widgets::BaseDialog dlg(&aProduto);
    dlg.setObjectName(QStringLiteral("DlgFornecedoresProduto"));
    dlg.setWindowTitle(QStringLiteral("Fornecedores do Produto"));
    auto *l = new QVBoxLayout(&dlg);
    auto *lista = new TFrmListaFornecedores(&dlg);
    l->addWidget(lista, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    auto *ok = new QPushButton(QStringLiteral("Ok - F2"), &dlg);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), &dlg);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    l->addLayout(botoes);
    dlg.setConfirmButton(ok);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(cancelar, &QPushButton::clicked, &dlg, &QDialog::reject);
    dlg.resize(640, 320);

    const std::vector<TFrmProduto::TFornecedor> &atuais = aProduto.Fornecedores();
    // The product's first link is its principal, hence the SetPadrao after the rows are loaded.
    // With no links, FocarPrimeiro supplies a blank row.
    for (const TFrmProduto::TFornecedor &f : atuais)
        lista->Add()->Load(std::int32_t(f.Fornecedor), f.Ref);
    if (!atuais.empty()) lista->SetPadrao(std::int32_t(atuais.front().Fornecedor));
    lista->FocarPrimeiro();
    lista->Update();
    // Until here only the dialog's rows have changed, so cancelling leaves the product as it was.
    if (!dlg.runModal()) return false;
    // The editor saves its first link as the principal supplier.
    std::vector<TFrmProduto::TFornecedor> novos;
    const TFrmPanFor *padrao = lista->FindPadrao();
    if (padrao && padrao->Valido())
        novos.push_back({std::uint32_t(padrao->Fornecedor()), padrao->Ref().trimmed()});
    // The remaining rows follow in display order: suppliers 5, 8 and 3 with 8 as principal are
    // saved as 8, 5, 3. Rows that aren't Valido are left out, the principal included.
    for (int i = 0; i < lista->Count(); ++i) {
        const TFrmPanFor *p = lista->Item(i);
        if (p != padrao && p->Valido()) novos.push_back({std::uint32_t(p->Fornecedor()), p->Ref().trimmed()});
    }
    aProduto.Fornecedores() = std::move(novos);
    aProduto.MostraFornecedores();
    return true;
}
