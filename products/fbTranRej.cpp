/*
 * Lists the transactions whose fiscal document was rejected and lets the user edit, cancel or
 * issue them again. RefreshLista replaces the grid's snapshot with the result of Rejeitadas, which
 * asks MsgRej for each row's reason. The commands take their ID or UID from the current grid row,
 * so they work on the list as last read. Cancelling, and what follows a new issue, go through the
 * static function slots CancelaTran and HideShowRej, which another part of the program fills;
 * while they are empty, the form shows a message or refreshes itself.
 */
#include "products/fbTranRej.h"

#include <QLayout>
#include <QToolButton>

#include "engine/qzDMServ.h"
#include "objects/CatalogoDireitos.h"
#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {
constexpr int kStatusRejeitada = 50;
}

// The slot is a function-local static returned by reference: assigning to the result installs the
// handler for all instances of the form, and it is created on the first call, whatever the order
// of static initialisation.
std::function<bool(std::int32_t, bool)> &TfbTranRej::CancelaTran() {
    static std::function<bool(std::int32_t, bool)> slot;
    return slot;
}

std::function<void()> &TfbTranRej::HideShowRej() {
    static std::function<void()> slot;
    return slot;
}

TfbTranRej::TfbTranRej(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbTranRej"));
    gridTranRej = new qz::widgets::DataGrid(panPri);
    gridTranRej->setObjectName(QStringLiteral("gridTranRej"));
    gridTranRej->setColumns(
        {GridColumn::make(QStringLiteral("NomeTipo"), QStringLiteral("Tipo"), 110),
         GridColumn::make(QStringLiteral("ID"), QStringLiteral("Número"), 70),
         GridColumn::make(QStringLiteral("IncluidoEm"), QStringLiteral("Data / Hora"), 130),
         GridColumn::make(QStringLiteral("TotLiq"), QStringLiteral("Valor"), 90),
         GridColumn::make(QStringLiteral("MsgRej"), QStringLiteral("Motivo da Rejeição"), 320),
         GridColumn::make(QStringLiteral("DadosCli"), QStringLiteral("Origem/Destino"), 140),
         GridColumn::make(QStringLiteral("NomeFunc"), QStringLiteral("Lançado por"), 110),
         GridColumn::make(QStringLiteral("Ambiente"), QStringLiteral("Ambiente"), 90)});
    panPri->layout()->addWidget(gridTranRej);
    cmEditar->setText(QStringLiteral("Editar"));
    cmCancelar = BarMgrBar1->addLargeButton(QStringLiteral("cmCancelar"), QStringLiteral("Cancelar"));
    cmEmitir = BarMgrBar1->addLargeButton(QStringLiteral("cmEmitir"), QStringLiteral("Emitir Novamente"));
    // EmitirNovamente refuses by throwing, and Qt does not support exceptions leaving a slot, so
    // commands run inside protegido instead of being connected directly.
    connect(cmEditar, &QToolButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(gridTranRej, &qz::widgets::DataGrid::rowActivated, this,
            [this] { protegido([this] { cmEditarClick(); }); });
    connect(cmCancelar, &QToolButton::clicked, this, [this] { protegido([this] { cmCancelarClick(); }); });
    connect(cmEmitir, &QToolButton::clicked, this, [this] { protegido([this] { cmEmitirClick(); }); });
}

// The left joins keep a transaction in the list even when its type or user has no matching row;
// the name is then null.
GridSnapshot TfbTranRej::Rejeitadas(qz::db::Database &aDb) {
    qz::db::Query q(
        aDb, QStringLiteral("select t.ID, t.UID, tt.Nome, t.IncluidoEm, t.TotLiq, u.Nome, t.AmbNFe "
                            "from Tran t left join TipoTran tt on tt.Tipo = t.Tipo left join Usuario u "
                            "on u.Username = t.Func where t.VenDev = :nao and t.Cancelado = :nao and "
                            "t.StatusNFE = :rej order by t.ID"));
    q.setParam(QStringLiteral("nao"), false);
    q.setParam(QStringLiteral("rej"), kStatusRejeitada);
    q.open();
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    // These fields must stay in the order of the values pushed below. UID has no grid column, but
    // cmEmitirClick reads it by name from the current row, so it has to remain in the snapshot.
    std::vector<ColumnDef> campos{{QStringLiteral("ID"), FieldType::Int32},
                                  {QStringLiteral("UID"), FieldType::WideString, 38},
                                  {QStringLiteral("NomeTipo"), FieldType::WideString, 50},
                                  {QStringLiteral("IncluidoEm"), FieldType::DateTime},
                                  {QStringLiteral("TotLiq"), FieldType::Money},
                                  {QStringLiteral("MsgRej"), FieldType::WideString, 500},
                                  {QStringLiteral("DadosCli"), FieldType::WideString, 100},
                                  {QStringLiteral("NomeFunc"), FieldType::WideString, 40},
                                  {QStringLiteral("Ambiente"), FieldType::WideString, 20}};
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next()) {
        const qz::Guid uid = q.field(1).asGuid();
        const int amb = q.field(6).asInt();
        // The reason costs one extra query per listed row. The environment becomes text: 1 gives
        // "Produção", 2 gives "Homologação" and another number leaves the cell empty.
        linhas.push_back({q.field(0).value(), QVariant(uid.toString()), q.field(2).value(),
                          q.field(3).value(), q.field(4).value(), QVariant(MsgRej(aDb, uid)),
                          QVariant(QString()), q.field(5).value(),
                          QVariant(amb == 1   ? QStringLiteral("Produção")
                                   : amb == 2 ? QStringLiteral("Homologação")
                                              : QString())});
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}

// Only the first row of the ordering is used. TipoDoc is compared before NumSeq, so a row with
// TipoDoc 2 and NumSeq 1 wins over one with TipoDoc 1 and NumSeq 9.
QString TfbTranRej::MsgRej(qz::db::Database &aDb, const qz::Guid &aTran) {
    // A cursor of its own: the shared fiscal-document table keeps its index and range for the other screens.
    qz::db::Query q(
        aDb, QStringLiteral("select xMotivo from NFE where Tran = :t order by TipoDoc desc, NumSeq desc"));
    q.setParam(QStringLiteral("t"), aTran);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// Both refusals throw before the request is made, and the UID joins TranList only after
// ReemitirNFCe has returned, so a failed request leaves that list unchanged.
void TfbTranRej::EmitirNovamente(TDados &aDados, const qz::Guid &aTran) {
    TDM *dm = aDados.DM();
    if (!dm) throw EVeltrin(QStringLiteral("O banco de dados não está aberto"));
    if (dm->consultaQtdRej(aTran))
        throw EVeltrin(QStringLiteral(
            "Você atingiu 20 tentativas de emissão desta NF. \rDevido às regras da Sefaz, a emissão desta NF "
            "pode "
            "ser bloqueada por conta do consumo indevido dos servidores.\rEntre em contato com o suporte do "
            "Programa QEL e solicite ajuda!"));
    aDados.CM().ReemitirNFCe(aTran);
    aDados.TranList << aTran.toString();
}

void TfbTranRej::FiltraDados() {
    RefreshLista();
}

// False also means that no database is open, in which case the grid keeps its former rows.
// Otherwise the first row becomes current, giving the commands a row to work on.
bool TfbTranRej::RefreshLista() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return false;
    gridTranRej->setSnapshot(Rejeitadas(d->Db()));
    const bool tem = gridTranRej->model()->rowCount() > 0;
    if (tem) gridTranRej->setCurrentDataRow(0);
    return tem;
}

bool TfbTranRej::Vazia() const {
    return gridTranRej->model()->rowCount() == 0;
}

// The inherited rights are applied first and the cancel button is set afterwards; without a data
// object it is disabled.
void TfbTranRej::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    TDados *d = TDados::Dados();
    cmCancelar->setEnabled(d && d->TemDireitoAtual(drCancelarTran));
}

void TfbTranRej::cmEditarClick() {
    const QVariant id = gridTranRej->currentValue(QStringLiteral("ID"));
    if (!id.isValid() || id.isNull()) return;
    if (TDados *d = TDados::Dados()) d->EditarTran(id.toInt(), false);
}

void TfbTranRej::cmCancelarClick() {
    const QVariant id = gridTranRej->currentValue(QStringLiteral("ID"));
    if (!id.isValid() || id.isNull()) return;
    // CancelaTran() only returns the slot, so this tests whether a handler is installed; the
    // second pair of parentheses below runs it, with true to ask the user first.
    if (!CancelaTran()) {
        MsgInfo(QStringLiteral("O cancelamento de transações ainda não está disponível neste programa."));
        return;
    }
    if (CancelaTran()(id.toInt(), true)) RefreshLista();
}

void TfbTranRej::cmEmitirClick() {
    const QVariant uid = gridTranRej->currentValue(QStringLiteral("UID"));
    TDados *d = TDados::Dados();
    if (!d || !uid.isValid() || uid.isNull()) return;
    EmitirNovamente(*d, qz::Guid::parse(uid.toString()));
    // An installed handler takes over the refresh, so RefreshLista is not called as well. If the
    // new issue throws, neither of them runs.
    if (HideShowRej())
        HideShowRej()();
    else
        RefreshLista();
}
