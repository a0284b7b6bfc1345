/*
 * Keeps all addresses of one customer as tabs, the first being the main one. Load turns the
 * customer's rows into pages, and each page holds its own data in DadosAtu. Adding, closing and
 * reordering work on the pages, and Save then brings the table in line with them: rows without a
 * page are deleted, the rest updated or inserted. Pages and rows are matched by address id, not by
 * position.
 */
#include "customers/qzaFrmEnderecos.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "customers/ApoioEnderecos.h"
#include "customers/qzaFrmMemoEnd.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TableGuards.h"
#include "platform/db/Transaction.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

TFrmEnderecos::TFrmEnderecos(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmEnderecos"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    P = new QTabWidget(this);
    P->setObjectName(QStringLiteral("P"));
    P->setTabBarAutoHide(true);
    auto *cmds = new QHBoxLayout;
    btnNovo = ComandoEndereco(this, QStringLiteral("&Novo endereço - F4"), "btnNovo");
    btnEditar = ComandoEndereco(this, QStringLiteral("&Editar - F9"), "btnEditar");
    btnCopiar = ComandoEndereco(this, QStringLiteral("Copiar - Ctrl-E"), "btnCopiar");
    lbPri = ComandoEndereco(this, QStringLiteral("Tornar Endereço Principal"), "lbPri");
    lbPri->hide();
    cmds->addWidget(btnNovo);
    cmds->addWidget(btnEditar);
    cmds->addWidget(btnCopiar);
    cmds->addStretch();
    cmds->addWidget(lbPri);
    lay->addWidget(P, 1);
    lay->addLayout(cmds);
    connect(btnNovo, &QPushButton::clicked, this, [this] { Novo(); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { Editar(); });
    connect(btnCopiar, &QPushButton::clicked, this, [this] {
        if (TFrmMemoEnd *f = ActiveFrm()) QApplication::clipboard()->setText(f->DadosAtu.Resumo());
    });
    connect(lbPri, &QPushButton::clicked, this, &TFrmEnderecos::TornarPrincipal);
    connect(P, &QTabWidget::currentChanged, this, [this](int i) { lbPri->setVisible(i > 0); });
    connect(P, &QTabWidget::tabCloseRequested, this, &TFrmEnderecos::FechaAba);
    const auto atalho = [this](const char *aTecla, QPushButton *aBotao) {
        auto *s = new QShortcut(QKeySequence(QString::fromLatin1(aTecla)), this);
        // Limits the keys to when the focus is inside this panel, so they don't act on the rest of
        // the window.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, aBotao, &QPushButton::click);
    };
    atalho("F4", btnNovo);
    atalho("F9", btnEditar);
    atalho("Ctrl+E", btnCopiar);
}

TFrmMemoEnd *TFrmEnderecos::NovaAba() {
    auto *f = new TFrmMemoEnd(P);
    f->ValidarNFe = ValidarNFe;
    f->ParentFrm = ParentFrm;
    // OnAfterEditar is read when the page reports, not now, so a handler set after the page was
    // made is still called.
    f->OnAfterEditar = [this](TFrmMemoEnd &aFrm) {
        if (OnAfterEditar) OnAfterEditar(aFrm);
    };
    // Taken before addTab, so the first page gets position 0.
    f->PosEnd = P->count();
    P->addTab(f, QString());
    NumeraAbas();
    return f;
}

// Titles follow the current order, so this must run after each insertion or removal: index 0 is
// "Principal", index 1 is "Endereço 2".
void TFrmEnderecos::NumeraAbas() {
    for (int i = 0; i < P->count(); ++i)
        P->setTabText(i, i == 0 ? QStringLiteral("Principal")
                                : QStringLiteral("Endereço ") + QString::number(i + 1));
    AjustaAbas();
}

void TFrmEnderecos::AjustaAbas() {
    P->setTabsClosable(P->count() > 1);
    lbPri->setVisible(P->currentIndex() > 0);
}

int TFrmEnderecos::Count() const {
    return P->count();
}

TFrmMemoEnd *TFrmEnderecos::GetEndereco(int I) const {
    return qobject_cast<TFrmMemoEnd *>(P->widget(I));
}

TFrmMemoEnd *TFrmEnderecos::ActiveFrm() const {
    return qobject_cast<TFrmMemoEnd *>(P->currentWidget());
}

TFrmMemoEnd *TFrmEnderecos::EndByID(const qz::Guid &aGuid) const {
    for (int i = 0; i < P->count(); ++i)
        if (GetEndereco(i)->ID() == aGuid) return GetEndereco(i);
    return nullptr;
}

void TFrmEnderecos::Clear() {
    while (P->count() > 0) {
        QWidget *w = P->widget(0);
        P->removeTab(0);
        // removeTab only detaches the page; it has to be deleted separately.
        delete w;
    }
    AjustaAbas();
}

// A row whose id is already on a page refreshes that page; a null or unreadable id gets a new one.
void TFrmEnderecos::AddFromDataset(qz::db::Dataset &aDataset) {
    TFrmMemoEnd *f = nullptr;
    if (const qz::db::Field id = aDataset.field(QStringLiteral("endereco_id")); !id.isNull())
        if (const std::optional<qz::Guid> g = qz::Guid::tryParse(id.asString())) f = EndByID(*g);
    if (!f) f = NovaAba();
    f->LoadFromDataset(aDataset);
}

void TFrmEnderecos::Load(std::uint32_t aClienteID) {
    Clear();
    qz::db::Table &end = DadosEnderecos().Tab().tbEnd;
    {
        qz::db::ViewGuard guarda(end);
        end.setIndex(QStringLiteral("I_cliente_pos"));
        // Equal lower and upper bounds restrict the walk to this customer's rows.
        end.setRange({qz::Variant(std::int64_t(aClienteID))}, {qz::Variant(std::int64_t(aClienteID))});
        for (end.first(); !end.eof(); end.next())
            AddFromDataset(end);
    }
    // The panel keeps at least one page, blank if need be, for a customer without addresses.
    if (P->count() == 0) NovaAba()->Clear();
    P->setCurrentIndex(0);
}

void TFrmEnderecos::Save(std::uint32_t aClienteID) {
    TDados &d = DadosEnderecos();
    qz::db::Table &end = d.Tab().tbEnd;
    qz::db::TransactionGuard tr(d.Db(), {QStringLiteral("endereco"), QStringLiteral("Cliente")});
    tr.watch(end);
    qz::db::ViewGuard guarda(end);
    // Ids are collected first and deleted after the walk, as deleting inside the loop would
    // disturb the cursor it moves.
    std::vector<qz::Guid> fora;
    end.setIndex(QStringLiteral("I_cliente_pos"));
    end.setRange({qz::Variant(std::int64_t(aClienteID))}, {qz::Variant(std::int64_t(aClienteID))});
    for (end.first(); !end.eof(); end.next()) {
        const std::optional<qz::Guid> g =
            qz::Guid::tryParse(end.field(QStringLiteral("endereco_id")).asString());
        if (!g || !EndByID(*g)) fora.push_back(g.value_or(qz::Guid::empty()));
    }
    for (const qz::Guid &g : fora)
        if (d.AchaEnd(g)) d.ApagaEndAtual(false);
    end.cancelRange();
    // The search below is by address id, so the customer range has to go and the index has to
    // change first.
    end.setIndex(QStringLiteral("I_endereco_id"));
    for (int i = 0; i < P->count(); ++i) {
        TFrmMemoEnd *f = GetEndereco(i);
        if (end.findKey({qz::Variant(f->ID().toString())}))
            end.edit();
        else
            end.insert();
        // Stamped on every page at saving, so pages filled before the customer had an id get the
        // right one.
        f->DadosAtu.enCliente = aClienteID;
        f->DadosAtu.SaveToDataset(end);
        end.post();
    }
    // Reached only after all deletions and writes, which thus take effect together.
    tr.commit();
}

bool TFrmEnderecos::Editar() {
    TFrmMemoEnd *f = ActiveFrm();
    return f && f->Editar();
}

bool TFrmEnderecos::Novo() {
    // A blank current page is filled instead of adding another beside it.
    if (TFrmMemoEnd *f = ActiveFrm(); f && f->DadosAtu.Vazio()) return f->Editar();
    TFrmMemoEnd *f = NovaAba();
    f->Clear();
    if (f->Editar()) {
        P->setCurrentWidget(f);
        AjustaAbas();
        return true;
    }
    // Editing was cancelled, so the page added for it goes away and the titles are redone.
    P->removeTab(P->indexOf(f));
    delete f;
    NumeraAbas();
    return false;
}

void TFrmEnderecos::TornarPrincipal() {
    const int i = P->currentIndex();
    // Covers both no tab at all (-1) and the tab that is already the main one.
    if (i <= 0) return;
    TFrmMemoEnd *novo = GetEndereco(i);
    TFrmMemoEnd *antigo = GetEndereco(0);
    // The two pages trade positions: with tab 2 selected, it gets 0 and the former main address
    // gets 2.
    novo->DadosAtu.enPos = 0;
    novo->PosEnd = 0;
    antigo->DadosAtu.enPos = std::uint8_t(i);
    antigo->PosEnd = i;
    // The page survives removal, so the same object, with its data, is inserted again at the
    // front.
    P->removeTab(i);
    P->insertTab(0, novo, QString());
    P->setCurrentIndex(0);
    NumeraAbas();
}

void TFrmEnderecos::FechaAba(int aIndice) {
    // The last page can't be closed. For others only the page goes now; Save deletes the row when
    // it finds no page with that id.
    if (P->count() <= 1) return;
    QWidget *w = P->widget(aIndice);
    P->removeTab(aIndice);
    delete w;
    NumeraAbas();
}

void TFrmEnderecos::UpdateBairroCidade(const QStringList &slBairros, const QStringList &slCidades) {
    Bairros = slBairros;
    Cidades = slCidades;
}
