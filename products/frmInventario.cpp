/*
 * Shows the list of inventories and starts the work on them: creating, editing, deleting and
 * applying one to the stock. The rules and the storage belong to TInventario and the items to the
 * TfrmInventarioItens dialog; the form picks the current row's UID, calls them and reads the list
 * again. The list is also reread when the rights are updated and when a message reports a change
 * to the inventory table.
 */
#include "products/frmInventario.h"

#include <QLayout>
#include <QToolButton>

#include "objects/CatalogoDireitos.h"
#include "objects/qzCompCliente.h"
#include "platform/db/Query.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/WaitPanel.h"
#include "products/Inventario.h"
#include "products/frmIncInventario.h"
#include "products/frmInventarioAviso.h"
#include "products/frmInventarioItens.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {
constexpr int kTabelaInventario = 70;
}

TfrmInventario::TfrmInventario(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("frmInventario"));
    gridInv = new qz::widgets::DataGrid(panPri);
    gridInv->setObjectName(QStringLiteral("gridInv"));
    gridInv->setColumns({GridColumn::make(QStringLiteral("ID"), QStringLiteral("Número"), 80),
                         GridColumn::make(QStringLiteral("Data"), QStringLiteral("Data"), 110),
                         GridColumn::make(QStringLiteral("Valor"), QStringLiteral("Valor"), 120),
                         GridColumn::make(QStringLiteral("Gerado"), QStringLiteral("Concluído"), 90)});
    panPri->layout()->addWidget(gridInv);
    cmNovo->setText(QStringLiteral("&Novo"));
    cmEditar->setText(QStringLiteral("&Editar"));
    cmApagar->setText(QStringLiteral("&Apagar"));
    cmExportar->setText(QStringLiteral("E&xportar"));
    cmAtualizarEstoque = BarMgrBar1->addLargeButton(QStringLiteral("cmAtualizarEstoque"),
                                                    QStringLiteral("Atualizar Estoque dos Produtos"));
    connect(cmNovo, &QToolButton::clicked, this, [this] { protegido([this] { cmNovoClick(); }); });
    connect(cmEditar, &QToolButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    // Activating a row does not pass through the button, so its enabled state, which carries the
    // user's right, is tested here.
    connect(gridInv, &qz::widgets::DataGrid::rowActivated, this, [this] {
        if (cmEditar->isEnabled()) protegido([this] { cmEditarClick(); });
    });
    connect(cmApagar, &QToolButton::clicked, this, [this] { protegido([this] { cmApagarClick(); }); });
    connect(cmAtualizarEstoque, &QToolButton::clicked, this,
            [this] { protegido([this] { cmAtualizarEstoqueClick(); }); });
}

// Inventories of the same date are ordered by the higher ID first. UID is in the snapshot without
// a grid column because the edit, delete and apply commands identify the inventory by it.
GridSnapshot TfrmInventario::Inventarios(qz::db::Database &aDb) {
    qz::db::Query q(
        aDb,
        QStringLiteral("select ID, UID, Data, Valor, Gerado from Inventario order by Data desc, ID desc"));
    q.open();
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    std::vector<ColumnDef> campos{{QStringLiteral("ID"), FieldType::Int32},
                                  {QStringLiteral("UID"), FieldType::WideString, 38},
                                  {QStringLiteral("Data"), FieldType::Date},
                                  {QStringLiteral("Valor"), FieldType::Money},
                                  {QStringLiteral("Gerado"), FieldType::WideString, 3}};
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next())
        linhas.push_back({q.field(0).value(), QVariant(q.field(1).asGuid().toString()), q.field(2).value(),
                          q.field(3).value(),
                          QVariant(q.field(4).asBool() ? QStringLiteral("SIM") : QStringLiteral("NÃO"))});
    return GridSnapshot(std::move(campos), std::move(linhas));
}

// Without an open database the grid keeps what it shows. After a read the first row becomes
// current, so an earlier selection is not kept.
void TfrmInventario::FiltraDados() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    gridInv->setSnapshot(Inventarios(d->Db()));
    if (gridInv->model()->rowCount() > 0) gridInv->setCurrentDataRow(0);
}

void TfrmInventario::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    TDados *d = TDados::Dados();
    // One right governs all five buttons, and a missing data object counts as not having it. This
    // runs after the base class so that its result is the one that stays.
    const bool pode = d && d->TemDireitoAtual(drInventario);
    for (QToolButton *b : {cmNovo, cmEditar, cmApagar, cmExportar, cmAtualizarEstoque})
        b->setEnabled(pode);
    FiltraDados();
}

void TfrmInventario::TabelaAlterada(int aTabela) {
    if (aTabela == kTabelaInventario) FiltraDados();
}

void TfrmInventario::Mensagem(qz::ui::Message &M) {
    // The list is refreshed first, and the message still goes on to the base class whatever its
    // kind.
    if (M.msg == wmTabelaAtualizada) TabelaAlterada(int(M.wParam));
    TFrmBase::Mensagem(M);
}

void TfrmInventario::cmNovoClick() {
    TDados *d = TDados::Dados();
    if (!d) return;
    qz::DateTime dia;
    if (!TfrmIncInventario::ObtemPeriodo(dia, this)) return;
    // The inventory is created before its items are shown, because Gerar needs its identifier.
    // Nothing here removes it when the items dialog is cancelled, so the list is read again
    // whatever Gerar returns.
    const qz::Guid inv = TInventario::Cria(d->Db(), dia);
    TfrmInventarioItens::Gerar(inv, dia, this);
    FiltraDados();
}

void TfrmInventario::cmEditarClick() {
    const QVariant uid = gridInv->currentValue(QStringLiteral("UID"));
    if (!uid.isValid() || uid.isNull()) {
        MsgInfo(QStringLiteral("Não existe nenhum registro para ser editado."));
        return;
    }
    TDados *d = TDados::Dados();
    if (!d) return;
    // The date is read from the database rather than from the grid, which may be older. When the
    // inventory has been deleted in the meantime, the query is empty and the command ends without
    // opening the dialog.
    qz::db::Query q(d->Db(), QStringLiteral("select Data from Inventario where UID = :u"));
    q.setParam(QStringLiteral("u"), uid.toString());
    q.open();
    if (q.isEmpty()) return;
    TfrmInventarioItens::Editar(qz::Guid::parse(uid.toString()), q.field(0).asDateTime(), this);
    FiltraDados();
}

void TfrmInventario::cmApagarClick() {
    TDados *d = TDados::Dados();
    const QVariant uid = gridInv->currentValue(QStringLiteral("UID"));
    if (!d || !uid.isValid() || uid.isNull()) {
        MsgInfo(QStringLiteral("Não existe nenhum registro para ser apagado."));
        return;
    }
    // The question shows the ID, the number the user sees in the grid, while the deletion itself
    // goes by UID.
    if (!SimNao(QStringLiteral("Apagar o inventário número ") +
                gridInv->currentValue(QStringLiteral("ID")).toString() + QStringLiteral("? ")))
        return;
    TInventario::Apaga(d->Db(), qz::Guid::parse(uid.toString()));
    FiltraDados();
}

// Checks, asks, applies and then reports, in that order. An exception from VerificaAplicavel or
// Aplica ends the command at that point, so the closing message appears only after Aplica has
// returned.
void TfrmInventario::cmAtualizarEstoqueClick() {
    TDados *d = TDados::Dados();
    const QVariant uid = gridInv->currentValue(QStringLiteral("UID"));
    if (!d || !uid.isValid() || uid.isNull()) return;
    // Refused before the question, so that nobody confirms what cannot be done.
    TInventario::VerificaAplicavel(d->Db(), qz::Guid::parse(uid.toString()));
    if (!TfrmInventarioAviso::confirma(this)) return;
    {
        // The inner block destroys the wait panel before the list is read and the message shown.
        // Aplica reports its progress through the callback, which advances the panel.
        qz::widgets::WaitPanel painel(
            this, QStringLiteral("Processando estoque dos produtos\r\n\r\nAguarde ..."), 0);
        TInventario::Aplica(*d, qz::Guid::parse(uid.toString()), [&painel] { painel.step(); });
    }
    FiltraDados();
    MsgInfo(
        QStringLiteral("O estoque e o custo do(s) produto(s) relacionados no inventário está atualizado."));
}
