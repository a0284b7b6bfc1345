/*
 * Fills a grid with product lots, lets the user write one off and opens the entry of new ones.
 * Lotes turns the query into a snapshot, FiltraDados gives that snapshot to the grid, and both
 * click handlers return to FiltraDados after their work so that the grid shows what the database
 * now holds. ID, Baixado and ProdUID travel in the snapshot without a grid column of their own,
 * and the handlers read the focused lot through them.
 */
#include "products/frmProdutoValidade.h"

#include <cmath>

#include <QCheckBox>
#include <QLayout>
#include <QToolButton>

#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/qzaFrmProdPesq2.h"
#include "products/qzaFrmProdutosIncVal.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::DateTime;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

// Builds the widgets and connections only; no lot is read here. The first rows arrive when
// AtualizaDireitos or FiltraDados runs.
TfrmProdutoValidade::TfrmProdutoValidade(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("frmProdutoValidade"));
    gridValidade = new qz::widgets::DataGrid(panPri);
    gridValidade->setObjectName(QStringLiteral("gridValidade"));
    // The first name of each column is the key to a field of the snapshot built in Lotes, and
    // FiltraDados hides two columns by the same names, so a rename has to be made in all these
    // places.
    gridValidade->setColumns(
        {GridColumn::make(QStringLiteral("CodProd"), QStringLiteral("Código"), 100),
         GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Produto"), 260),
         GridColumn::make(QStringLiteral("Validade"), QStringLiteral("Validade"), 100),
         GridColumn::make(QStringLiteral("DiasVct"), QStringLiteral("Dias para vencimento"), 140),
         GridColumn::make(QStringLiteral("BaixadoPor"), QStringLiteral("Baixado Por"), 110),
         GridColumn::make(QStringLiteral("DtBaixa"), QStringLiteral("Data da Baixa"), 130),
         GridColumn::make(QStringLiteral("Fornecedor"), QStringLiteral("Fornecedor"), 180)});
    panPri->layout()->addWidget(gridValidade);
    cmIncluir = BarMgrBar1->addLargeButton(QStringLiteral("cmIncluir"), QStringLiteral("Incluir"));
    cmBaixar = BarMgrBar1->addLargeButton(QStringLiteral("cmBaixar"), QStringLiteral("Baixar Produto"));
    cbMostrarBaixados = new QCheckBox(QStringLiteral("Mostrar produtos baixados"), panPri);
    cbMostrarBaixados->setObjectName(QStringLiteral("cbMostrarBaixados"));
    panPri->layout()->addWidget(cbMostrarBaixados);
    connect(cmIncluir, &QToolButton::clicked, this, [this] { protegido([this] { cmIncluirClick(); }); });
    connect(cmBaixar, &QToolButton::clicked, this, [this] { protegido([this] { cmBaixarClick(); }); });
    connect(cbMostrarBaixados, &QCheckBox::toggled, this, [this] { FiltraDados(); });
    connect(gridValidade, &qz::widgets::DataGrid::currentRowChanged, this, [this] { AtualizaBaixar(); });
}

// Both times of day are dropped before counting. With today at 10 May 23:50, a lot valid until 15
// May gives 5, one until 10 May gives 0 and one until 8 May gives -2.
int TfrmProdutoValidade::DiasVct(DateTime aValidade, DateTime aHoje) {
    return int(aHoje.date().daysTo(aValidade.date()));
}

// The lots are sorted by product description and then by expiry, so the lot of a product that
// expires first stands first. The left joins keep a lot whose product or supplier is not found,
// with those fields null.
GridSnapshot TfrmProdutoValidade::Lotes(qz::db::Database &aDb, bool aBaixados, DateTime aHoje,
                                        const QString &aProdUID) {
    const QString produto = aProdUID.isEmpty() ? QString() : QStringLiteral(" and v.ProdUID = :u");
    // The two conditions on Baixado replace a second SQL text: with aBaixados false both
    // parameters are false and only open lots match; with true, one matches open lots and the
    // other written-off ones.
    qz::db::Query q(
        aDb, QStringLiteral("select v.ID, p.Codigo, p.Descricao, v.Validade, v.BaixadoPor, v.DtBaixa, "
                            "c.Nome, v.Baixado, v.ProdUID from ProdutoValidade v left join Produto p on "
                            "p.UID = v.ProdUID left join Cliente c on c.ID = p.Fornecedor where "
                            "(v.Baixado = :nao or v.Baixado = :b)") +
                 produto + QStringLiteral(" order by p.Descricao, v.Validade"));
    q.setParam(QStringLiteral("nao"), false);
    q.setParam(QStringLiteral("b"), aBaixados);
    // Bound only when the text contains :u, under the same test that added the clause above.
    if (!aProdUID.isEmpty()) q.setParam(QStringLiteral("u"), qz::Guid::parse(aProdUID));
    q.open();
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    // The order here must be that of the values pushed below, not that of the select: DiasVct is
    // computed and inserted fifth, so from there on each query field sits one place further in the
    // snapshot, BaixadoPor for example going from 4 to 5.
    std::vector<ColumnDef> campos{{QStringLiteral("ID"), FieldType::Int32},
                                  {QStringLiteral("CodProd"), FieldType::WideString, 30},
                                  {QStringLiteral("Descricao"), FieldType::WideString, 80},
                                  {QStringLiteral("Validade"), FieldType::Date},
                                  {QStringLiteral("DiasVct"), FieldType::Int32},
                                  {QStringLiteral("BaixadoPor"), FieldType::WideString, 40},
                                  {QStringLiteral("DtBaixa"), FieldType::DateTime},
                                  {QStringLiteral("Fornecedor"), FieldType::WideString, 50},
                                  {QStringLiteral("Baixado"), FieldType::Bool},
                                  {QStringLiteral("ProdUID"), FieldType::Guid}};
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next())
        linhas.push_back({q.field(0).value(), q.field(1).value(), q.field(2).value(), q.field(3).value(),
                          QVariant(DiasVct(q.field(3).asDateTime(), aHoje)), q.field(4).value(),
                          q.field(5).value(), q.field(6).value(), q.field(7).value(), q.field(8).value()});
    return GridSnapshot(std::move(campos), std::move(linhas));
}

bool TfrmProdutoValidade::Baixa(qz::db::Database &aDb, std::int64_t aLote, const QString &aUsuario) {
    // The condition on Baixado makes check and change one statement. If two users write off the
    // same lot, the second update finds no row, so the first user's name and date stay and the
    // second call returns false.
    qz::db::Query q(aDb,
                    QStringLiteral("update ProdutoValidade set Baixado = :s, DtBaixa = :d, BaixadoPor = :u "
                                   "where ID = :id and Baixado = :n"));
    q.setParam(QStringLiteral("s"), true);
    q.setParam(QStringLiteral("n"), false);
    q.setParam(QStringLiteral("d"), DateTime::now());
    // Cut to 40 characters, the width Lotes declares for BaixadoPor.
    q.setParam(QStringLiteral("u"), aUsuario.left(40));
    q.setParam(QStringLiteral("id"), aLote);
    return q.exec() == 1;
}

// Without an open store it leaves the grid as it is. Otherwise it reads everything again, so the
// focus goes back to the first lot.
void TfrmProdutoValidade::FiltraDados() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    const bool baixados = cbMostrarBaixados->isChecked();
    // Who wrote a lot off and when is of use only while written-off lots are listed, so both
    // columns follow the check box.
    gridValidade->setColumnVisible(QStringLiteral("BaixadoPor"), baixados);
    gridValidade->setColumnVisible(QStringLiteral("DtBaixa"), baixados);
    gridValidade->setSnapshot(Lotes(d->Db(), baixados, DateTime::today()));
    if (gridValidade->model()->rowCount() > 0) gridValidade->setCurrentDataRow(0);
    // Called directly as well as from the row signal, so that the button is also right when the
    // result is empty and no row gets selected.
    AtualizaBaixar();
}

void TfrmProdutoValidade::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    FiltraDados();
}

// An invalid value, as when no lot is focused, disables the button just as a lot already written
// off does.
void TfrmProdutoValidade::AtualizaBaixar() {
    const QVariant baixado = gridValidade->currentValue(QStringLiteral("Baixado"));
    cmBaixar->setEnabled(baixado.isValid() && !baixado.toBool());
}

void TfrmProdutoValidade::cmBaixarClick() {
    TDados *d = TDados::Dados();
    const QVariant id = gridValidade->currentValue(QStringLiteral("ID"));
    if (!d || !cmBaixar->isEnabled() || !id.isValid()) return;
    // The result is not needed here: the reload that follows shows the lot's stored state whether
    // this call or an earlier one wrote it off. With the check box clear, the lot leaves the list.
    Baixa(d->Db(), id.toLongLong(), d->UsuarioAtual());
    FiltraDados();
}

void TfrmProdutoValidade::cmIncluirClick() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    QString uid = gridValidade->currentValue(QStringLiteral("ProdUID")).toString();
    QString descricao = gridValidade->currentValue(QStringLiteral("Descricao")).toString();
    if (uid.isEmpty()) {
        std::uint32_t id = 0;
        // The search writes the chosen product's ID through the captured reference; a cancelled
        // search or an ID still 0 ends the command.
        if (!TFrmProdPesq2List::Usa([&id](TFrmProdPesq2 &p) { return p.Pesquisar(id); }) || id == 0) return;
        // The search yields the numeric ID, while the lot entry takes the UID and description, so
        // both are looked up here. A product no longer found ends the command.
        qz::db::Query q(d->Db(), QStringLiteral("select UID, Descricao from Produto where ID = :id"));
        q.setParam(QStringLiteral("id"), std::int64_t(id));
        q.open();
        if (q.eof()) return;
        uid = q.field(0).asString();
        descricao = q.field(1).asString();
    }
    if (TfrmProdutosIncVal::editar(uid, descricao, this)) FiltraDados();
}
