/*
 * Lists the addresses of one owner, lets the user act on the current row, and hands back that
 * row's id. A list item holds display text plus the address id as a string under Qt::UserRole; the
 * fields themselves are read again from tbEnd when an action needs them. Load fills the list and
 * stores the owner in FCliente, which Novo uses later, so Load has to come before Novo. Pesquisar
 * is Load followed by the modal run. Whatever changes the number of rows must end in
 * ajustaExcluir, which keeps the delete button and the empty notice in step.
 */
#include "customers/qzaFrmPesqEndereco.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "customers/ApoioEnderecos.h"
#include "customers/qzaFrmEndereco.h"
#include "objects/qzEndereco.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/TableGuards.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

namespace {

// The line breaks around the summary never reach the list: adiciona trims the text, and Editar has
// to trim it too, or an edited row would look different from its neighbours.
QString textoMemo(const TqzEndereco &e) {
    return QStringLiteral("\r\n") + e.Resumo() + QStringLiteral("\r\n\r\n");
}

// The stored address, read afresh.
bool leEndereco(const qz::Guid &aID, TqzEndereco &e) {
    // AchaEnd comes first because LoadFromDataset takes its fields from the record tbEnd stands
    // on. When the id is not found, e stays as the caller passed it.
    TDados &d = DadosEnderecos();
    if (!d.AchaEnd(aID)) return false;
    e.LoadFromDataset(d.Tab().tbEnd);
    return true;
}

} // namespace

TFrmPesqEndereco::TFrmPesqEndereco(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmPesqEndereco"));
    setWindowTitle(QStringLiteral("Selecione o endereço de entrega"));
    auto *lay = new QVBoxLayout(this);
    pnPri = new QWidget(this);
    pnPri->setObjectName(QStringLiteral("pnPri"));
    auto *pl = new QVBoxLayout(pnPri);
    Grid = new QListWidget(pnPri);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setWordWrap(true);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbVazio = new QLabel(QStringLiteral("<Nenhum endereço cadastrado>"), pnPri);
    lbVazio->setObjectName(QStringLiteral("lbVazio"));
    lbVazio->setAlignment(Qt::AlignCenter);
    auto *cmds = new QHBoxLayout;
    btnExcluir = ComandoEndereco(pnPri, QStringLiteral("&Excluir"), "btnExcluir");
    btnEditar = ComandoEndereco(pnPri, QStringLiteral("&Editar (F9)"), "btnEditar");
    btnNovo = ComandoEndereco(pnPri, QStringLiteral("&Novo (F4)"), "btnNovo");
    btnMapa = ComandoEndereco(pnPri, QStringLiteral("Ver no Mapa (CTRL-M)"), "btnMapa");
    btnRota = ComandoEndereco(pnPri, QStringLiteral("Ver Rota (CTRL-R)"), "btnRota");
    btnCopiar = ComandoEndereco(pnPri, QStringLiteral("Copiar (CTRL-E)"), "btnCopiar");
    for (QPushButton *b : {btnExcluir, btnEditar, btnNovo, btnMapa, btnRota, btnCopiar})
        cmds->addWidget(b);
    cmds->addStretch();
    pl->addWidget(lbVazio);
    pl->addWidget(Grid, 1);
    pl->addLayout(cmds);
    lay->addWidget(pnPri);
    resize(520, 420);
    setSwallowEnter(true);
    Grid->installEventFilter(this);
    connect(btnExcluir, &QPushButton::clicked, this, &TFrmPesqEndereco::Excluir);
    connect(btnEditar, &QPushButton::clicked, this, &TFrmPesqEndereco::Editar);
    connect(btnNovo, &QPushButton::clicked, this, &TFrmPesqEndereco::Novo);
    connect(btnCopiar, &QPushButton::clicked, this, &TFrmPesqEndereco::Copiar);
    connect(btnMapa, &QPushButton::clicked, this, [this] { Mapa(false); });
    connect(btnRota, &QPushButton::clicked, this, [this] { Mapa(true); });
    // A double click does not close the dialog by itself: it goes to OnAvancar, and only when a
    // host has set it and a row is current.
    connect(Grid, &QListWidget::itemDoubleClicked, this, [this] {
        if (OnAvancar && Grid->currentItem()) OnAvancar(*this);
    });
    // A shortcut presses its button instead of calling the method, so a key does nothing while its
    // button is disabled.
    const auto atalho = [this](const char *aTecla, QPushButton *aBotao) {
        auto *s = new QShortcut(QKeySequence(QString::fromLatin1(aTecla)), this);
        connect(s, &QShortcut::activated, aBotao, &QPushButton::click);
    };
    atalho("Ctrl+E", btnCopiar);
    atalho("Ctrl+M", btnMapa);
    atalho("Ctrl+R", btnRota);
    atalho("F4", btnNovo);
    atalho("F9", btnEditar);
    ajustaExcluir();
}

void TFrmPesqEndereco::AddEnderecoFornecedor(std::uint32_t aCliente) {
    // Owner 0 stands for a sale without customer and has no main address to look up.
    if (aCliente > 0) DadosEnderecos().EndPrincipal(std::int32_t(aCliente));
}

void TFrmPesqEndereco::Load(std::uint32_t aCliente, const qz::Guid &aEnd) {
    // Done before the list is read, so that a main address row it creates is among the rows found
    // below.
    AddEnderecoFornecedor(aCliente);
    FCliente = aCliente;
    Grid->clear();
    // Addresses without an owner are the store's own and those of deleted owners: not a sale's to pick.
    if (aCliente > 0) {
        qz::db::Table &end = DadosEnderecos().Tab().tbEnd;
        // tbEnd is shared with the other users of DadosEnderecos(), so the guard is taken before
        // index and range change and lives to the end of this block.
        qz::db::ViewGuard guarda(end);
        end.setIndex(QStringLiteral("I_cliente_pos"));
        // Both ends of the range are the same owner, which limits the walk to that owner's rows.
        end.setRange({qz::Variant(std::int64_t(aCliente))}, {qz::Variant(std::int64_t(aCliente))});
        for (end.first(); !end.eof(); end.next()) {
            TqzEndereco e;
            e.LoadFromDataset(end);
            adiciona(e.enID, textoMemo(e));
        }
    }
    // The first row is the fallback. If aEnd is in the list it takes over below; an id of another
    // owner, or a deleted one, leaves row 0 current.
    if (Grid->count() > 0) Grid->setCurrentRow(0);
    if (!aEnd.isEmpty())
        for (int i = 0; i < Grid->count(); ++i)
            if (Grid->item(i)->data(Qt::UserRole).toString() == aEnd.toString()) Grid->setCurrentRow(i);
    ajustaExcluir();
}

bool TFrmPesqEndereco::Pesquisar(std::uint32_t aCliente, qz::Guid &aEnd) {
    Load(aCliente, aEnd);
    // aEnd is written only after a confirmation with a row current, so a cancel or an empty list
    // leaves the caller's id as it was.
    if (!runModal() || !Grid->currentItem()) return false;
    aEnd = Atual();
    return true;
}

void TFrmPesqEndereco::Valida() const {
    // Load makes a row current whenever it lists one, which is why a missing current row can be
    // reported as an owner without addresses.
    if (!Grid->currentItem())
        throw EVeltrin(QStringLiteral("Esse cliente não possui nenhum endereço cadastrado"));
}

void TFrmPesqEndereco::AjustaFoco() {
    Grid->setFocus();
}

qz::Guid TFrmPesqEndereco::Atual() const {
    const QListWidgetItem *i = Grid->currentItem();
    // No row and an unreadable id both give the empty id, so callers have one case to test.
    if (!i) return qz::Guid::empty();
    return qz::Guid::tryParse(i->data(Qt::UserRole).toString()).value_or(qz::Guid::empty());
}

int TFrmPesqEndereco::Count() const {
    return Grid->count();
}

void TFrmPesqEndereco::adiciona(const qz::Guid &aID, const QString &aResumo) {
    // Passing Grid as parent already appends the item at the end. Novo counts on this when it
    // selects row Count - 1.
    auto *item = new QListWidgetItem(aResumo.trimmed(), Grid);
    item->setData(Qt::UserRole, aID.toString());
}

void TFrmPesqEndereco::ajustaExcluir() {
    // An owner keeps at least one address: with a single row the button disappears, and Excluir
    // checks the same limit again because it can be called from outside.
    btnExcluir->setVisible(Grid->count() > 1);
    lbVazio->setVisible(Grid->count() == 0);
}

void TFrmPesqEndereco::Novo() {
    TqzEndereco e;
    if (!TFrmEndereco::Editar(e, false, false)) return;
    // Owner and position are set after the editor closes, so they hold whatever the editor left in
    // e.
    e.enCliente = FCliente;
    e.enPos = 0;
    TDados &d = DadosEnderecos();
    if (FCliente > 0) {
        // Position 0 is the main address: a new one goes after the owner's last.
        qz::db::Query q(d.Db(), QStringLiteral("SELECT MAX(pos) FROM endereco WHERE cliente_id = :c"));
        q.setParam(QStringLiteral("c"), std::int64_t(FCliente));
        q.open();
        // MAX gives null when the owner has no address yet, and the position stays 0, the main
        // one. With positions 0, 1 and 2 the new one gets 3. The cap at 255 matters for the 8-bit
        // cast: 256 would wrap to 0 and pass for the main address.
        if (!q.field(0).isNull())
            e.enPos = std::uint8_t(std::min<std::int64_t>(q.field(0).asInt64() + 1, 255));
    }
    qz::db::Table &end = d.Tab().tbEnd;
    end.insert();
    e.SaveToDataset(end);
    end.post();
    adiciona(e.enID, textoMemo(e));
    Grid->setCurrentRow(Grid->count() - 1);
    ajustaExcluir();
}

void TFrmPesqEndereco::Editar() {
    const qz::Guid id = Atual();
    if (id.isEmpty() || !DadosEnderecos().EditEnd(id, false)) return;
    TqzEndereco e;
    // The text is built from the stored record, not from the editor; the id under Qt::UserRole
    // does not change.
    if (leEndereco(id, e)) Grid->currentItem()->setText(textoMemo(e).trimmed());
}

void TFrmPesqEndereco::Excluir() {
    const qz::Guid id = Atual();
    if (id.isEmpty() || Grid->count() <= 1) return;
    TqzEndereco e;
    if (!leEndereco(id, e)) return;
    // A true result means the user declined, and the address stays.
    if (PerguntaNao(QStringLiteral("Confirma a exclusão de %1?").arg(e.ResumoLinhaUnica()))) return;
    DadosEnderecos().ApagaEnd(id, true);
    // takeItem removes the item from the list without freeing it, so it is deleted here.
    delete Grid->takeItem(Grid->currentRow());
    ajustaExcluir();
}

void TFrmPesqEndereco::Copiar() {
    TqzEndereco e;
    if (!Atual().isEmpty() && leEndereco(Atual(), e)) QApplication::clipboard()->setText(e.Resumo());
}

void TFrmPesqEndereco::Mapa(bool aRota) {
    if (!Atual().isEmpty()) DadosEnderecos().OpenEndGMaps(Atual(), aRota);
}

void TFrmPesqEndereco::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    Grid->setFocus();
}

bool TFrmPesqEndereco::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter confirms only with a row current, but it is consumed either way and does not
            // travel on to the dialog.
            if (Grid->currentItem()) accept();
            return true;
        }
    }
    return BaseDialog::eventFilter(watched, event);
}
