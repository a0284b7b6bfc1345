/*
 * Shows the tax rules of BRTrib in a picker grid and lets the user choose, create, edit or delete
 * one, or mark one as the store default. Lista rebuilds the grid from the table and reselects a
 * rule by id, and the actions that change data end by calling it. The default is not part of a
 * rule: it is the Trib_Padrao field of the fiscal configuration, where 0 means none.
 * AtualizaPadrao reads it again on each row change to decide which of the two default buttons to
 * show.
 */
#include "purchases/qzaFrmBRTribPesq.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "objects/qzUsuario.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "purchases/TaxDataAccess.h"
#include "purchases/qzaFrmBRTrib_nfe.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"
#include "shell/TabelasDados.h"

using qz::widgets::GridColumn;

namespace {

const QString kSoAdminBRTrib = QStringLiteral(
    "Somente usuário com direito de administrador do programa Qel é que pode definir a tributação padrão");

} // namespace

TFrmBRTribPesq::TFrmBRTribPesq(QWidget *parent)
    : TaxCodePicker(QStringLiteral("FrmBRTribPesq"), QStringLiteral("BRTrib"), QStringLiteral("IID"),
                    parent) {
    setWindowTitle(QStringLiteral("Selecione a tributação desejada"));
    GridColumn codigo = GridColumn::make(QStringLiteral("ID"), QStringLiteral("Código"), 60);
    codigo.alignment = int(Qt::AlignCenter);
    Colunas({codigo, GridColumn::make(QStringLiteral("Nome"), QStringLiteral("Nome"), 280),
             GridColumn::make(QStringLiteral("MonoTela"), QStringLiteral("Monofásico"), 80),
             GridColumn::make(QStringLiteral("PadraoTela"), QString(), 70)},
            {QStringLiteral("ID")});
    // The label is a child of the grid's viewport, so it floats over the empty rows without taking
    // layout space; Lista shows it when there are no rules.
    lbVazio = new QLabel(QStringLiteral("<Nenhuma tributação cadastrada>"), grid->tableView()->viewport());
    lbVazio->setObjectName(QStringLiteral("lbVazio"));
    lbVazio->move(8, 30);
    auto *links = new QHBoxLayout;
    btnNovo = qz::purchases::PickerLink(this, "btnNovo", QStringLiteral("&Novo"));
    btnEditar = qz::purchases::PickerLink(this, "btnEditar", QStringLiteral("&Editar"));
    btnExcluir = qz::purchases::PickerLink(this, "btnExcluir", QStringLiteral("&Excluir"));
    btnPadrao = qz::purchases::PickerLink(this, "btnPadrao", QStringLiteral("Definir como padrão"));
    btnSemPadrao =
        qz::purchases::PickerLink(this, "btnSemPadrao", QStringLiteral("Não há tributação padrão"));
    for (QPushButton *b : {btnNovo, btnEditar, btnExcluir})
        links->addWidget(b);
    links->addStretch();
    links->addWidget(btnPadrao);
    links->addWidget(btnSemPadrao);
    FLayout->insertLayout(0, links);
    // The handlers refuse an action by throwing EVeltrin. They run inside protegido because Qt
    // does not support exceptions that escape from a slot.
    connect(btnNovo, &QPushButton::clicked, this, [this] { protegido([this] { btnNovoClick(); }); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { protegido([this] { btnEditarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { protegido([this] { btnExcluirClick(); }); });
    connect(btnPadrao, &QPushButton::clicked, this, [this] { protegido([this] { DefinirPadrao(); }); });
    connect(btnSemPadrao, &QPushButton::clicked, this, [this] { protegido([this] { SemPadrao(); }); });
    connect(grid, &qz::widgets::DataGrid::currentRowChanged, this, [this] { AtualizaPadrao(); });
}

// Returns 0 both when the configuration has no record and when its stored value is 0, so callers
// treat the two cases as "no default".
std::uint16_t TFrmBRTribPesq::TribPadrao() {
    qz::db::Table &t = qz::purchases::FiscalConfig();
    return t.eof() ? 0 : std::uint16_t(t.field(QStringLiteral("Trib_Padrao")).asInt64());
}

// Refills the grid and selects the row whose id is aAtual. An id that is not in the table, as
// after a deletion, selects the first row instead.
void TFrmBRTribPesq::Lista(std::uint16_t aAtual) {
    qz::db::Table &t = Tab();
    t.refresh();
    const std::uint16_t padrao = TribPadrao();
    // The order of these names must match the order of the values pushed into each row below, and
    // the names must match the columns declared in the constructor.
    std::vector<qz::db::ColumnDef> campos(4);
    const char *nomes[] = {"ID", "Nome", "MonoTela", "PadraoTela"};
    for (size_t i = 0; i < 4; ++i) {
        campos[i].name = QString::fromLatin1(nomes[i]);
        campos[i].type = i == 0 ? qz::db::FieldType::UInt32 : qz::db::FieldType::WideString;
    }
    std::vector<qz::widgets::GridSnapshot::Row> linhas;
    int atual = -1;
    for (t.first(); !t.eof(); t.next()) {
        const auto id = std::uint16_t(t.field(QStringLiteral("ID")).asInt64());
        // The size before the push is the index the row is about to get: with two rows already
        // stored, a match here gives index 2.
        if (id == aAtual) atual = int(linhas.size());
        linhas.push_back(
            {QVariant(uint(id)), t.field(QStringLiteral("Nome")).asString(),
             t.field(QStringLiteral("Monofasico")).asBool() ? QStringLiteral("Sim") : QStringLiteral("Não"),
             id == padrao ? QStringLiteral("Padrão") : QString()});
    }
    // Taken before the move below, since linhas must not be relied on after its contents are
    // handed to the snapshot.
    const bool vazio = linhas.empty();
    grid->setSnapshot(qz::widgets::GridSnapshot(std::move(campos), std::move(linhas)));
    if (!vazio) grid->setCurrentDataRow(atual < 0 ? 0 : atual);
    lbVazio->setVisible(vazio);
    // Called directly so that the buttons are right even if filling the grid raises no row change,
    // for instance when the list is empty.
    AtualizaPadrao();
}

void TFrmBRTribPesq::AtualizaPadrao() {
    const std::uint16_t padrao = TribPadrao();
    const QVariant id = Atual(QStringLiteral("ID"));
    // With rule 3 as default, selecting row 3 hides btnPadrao and selecting row 5 shows it, while
    // btnSemPadrao stays visible for both.
    btnPadrao->setVisible(id.isValid() && !id.isNull() && id.toUInt() != padrao);
    btnSemPadrao->setVisible(padrao > 0);
}

// aCodigo goes in as the rule to preselect and comes out as the chosen one. It is left untouched
// on cancel, and also when the dialog is accepted with no row selected, although the result is
// then true.
bool TFrmBRTribPesq::Pesquisar(std::uint16_t &aCodigo, QWidget *aDono) {
    Lista(aCodigo);
    if (!Mostra(aDono)) return false;
    const QVariant id = Atual(QStringLiteral("ID"));
    if (id.isValid() && !id.isNull()) aCodigo = std::uint16_t(id.toUInt());
    return true;
}

void TFrmBRTribPesq::btnNovoClick() {
    std::uint16_t id = 0;
    if (TFrmBRTrib_nfe::Editar(true, id, this)) Lista(id);
}

void TFrmBRTribPesq::btnEditarClick() {
    const QVariant v = Atual(QStringLiteral("ID"));
    if (!v.isValid() || v.isNull()) return;
    std::uint16_t id = std::uint16_t(v.toUInt());
    if (TFrmBRTrib_nfe::Editar(false, id, this)) Lista(id);
}

void TFrmBRTribPesq::btnExcluirClick() {
    const QVariant v = Atual(QStringLiteral("ID"));
    if (!v.isValid() || v.isNull()) return;
    // There is no rule left to reselect, so 0 is passed and the selection falls to the first row.
    if (Apagar(std::uint16_t(v.toUInt()), this)) Lista(0);
}

bool TFrmBRTribPesq::Apagar(std::uint16_t aID, QWidget *aDono) {
    if (!SimNaoWnd(QStringLiteral("Deseja realmente apagar a tributação %1?").arg(aID), aDono, true))
        return false;
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    qz::db::Database &db = d->Db();
    qz::db::Table t(db, QStringLiteral("BRTrib"), QStringLiteral("IID"));
    qz::db::Table tipos(db, QStringLiteral("BRTrib_Tipo"), QStringLiteral("I_brtrib_tipo"));
    // The guard is taken before the usage count, so the check and both deletions belong to the
    // same transaction. The throw for a rule in use leaves before commit().
    qz::db::TransactionGuard tr(db, {QStringLiteral("BRTrib"), QStringLiteral("BRTrib_Tipo")});
    qz::db::Query uso(db, QStringLiteral("select count(*) from Produto where brtrib = :id"));
    uso.setParam(QStringLiteral("id"), qz::Variant(std::int64_t(aID)));
    uso.open();
    if (!uso.eof() && uso.field(0).asInt64() > 0)
        throw EVeltrin(QStringLiteral("Essa tributação é usada por produtos e não pode ser apagada."));
    t.open();
    tipos.open();
    const qz::db::Table::Key chave{qz::Variant(std::int64_t(aID))};
    if (t.findKey(chave)) t.deleteRecord();
    // The index key is rule, type and location. Giving just the rule id as both ends of the range
    // selects the lines of this rule whatever their type and location.
    tipos.setRange(chave, chave);
    // There is no next() here: deleteRecord leaves the cursor on the following record, and an
    // extra step would skip lines.
    for (tipos.first(); !tipos.eof();)
        tipos.deleteRecord();
    tr.commit();
    return true;
}

void TFrmBRTribPesq::DefinirPadrao() {
    const QVariant v = Atual(QStringLiteral("ID"));
    if (!v.isValid() || v.isNull()) return;
    if (!qz::purchases::CurrentUserIsAdmin()) throw EVeltrin(kSoAdminBRTrib);
    if (!SimNao(QStringLiteral("Definir a tributação %1 como padrão?").arg(v.toUInt()))) return;
    qz::db::Table &t = qz::purchases::FiscalConfig();
    // The configuration may still have no record, in which case choosing a default creates it.
    if (t.eof())
        t.append();
    else
        t.edit();
    t.field(QStringLiteral("Trib_Padrao")).setInt64(v.toUInt());
    t.post();
    Lista(std::uint16_t(v.toUInt()));
}

void TFrmBRTribPesq::SemPadrao() {
    if (!qz::purchases::CurrentUserIsAdmin()) throw EVeltrin(kSoAdminBRTrib);
    qz::db::Table &t = qz::purchases::FiscalConfig();
    // Without a configuration record TribPadrao already gives 0, so there is nothing to clear.
    if (t.eof()) return;
    t.edit();
    t.field(QStringLiteral("Trib_Padrao")).setInt64(0);
    t.post();
    Lista(std::uint16_t(Atual(QStringLiteral("ID")).toUInt()));
}
