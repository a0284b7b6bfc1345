#include "products/fbTranEst.h"

#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>

#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "platform/db/Query.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/NroDoc.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {
struct ItemMenu {
    const char *texto;
    int tipo;
};
const ItemMenu kEntradas[] = {{"1. Devolução do Cliente", ttDevolucao},
                              {"2. Compra", ttCompra},
                              {"3. Transferência entre Lojas", ttTransfEntrada},
                              {"5. Ajuste de Estoque", ttAjusteMais},
                              {"6. Outras Entradas", ttOutrasEntradas}};
const ItemMenu kSaidas[] = {{"1. Devolução ao Fornecedor", ttDevFornecedor},
                            {"2. Transferência entre Lojas", ttTransfSaida},
                            {"3. Remessa para Conserto", ttRemessaConserto},
                            {"4. Remessa para Demonstração", ttRemessaDemo},
                            {"5. Ajuste de Estoque", ttAjusteMenos},
                            {"6. NF-e de Cupons", ttNFeCupons},
                            {"7. Outras Saídas", ttOutrasSaidas},
                            {"8. Bonificação", ttBonificacao},
                            {"9. Uso e Consumo Interno", ttUsoConsumo}};

// The stock-moving types as an SQL list of bound names, and their binding.
QString tiposEstoque(qz::db::Query *q) {
    QStringList nomes;
    for (int t = 1; t < 40; ++t)
        if (TipoTranEstoque(std::uint8_t(t))) {
            nomes << QStringLiteral(":t%1").arg(t);
            if (q) q->setParam(QStringLiteral("t%1").arg(t), t);
        }
    return nomes.join(u',');
}
} // namespace

std::function<bool(std::int32_t, bool)> &TfbTranEst::CancelaTran() {
    static std::function<bool(std::int32_t, bool)> slot;
    return slot;
}

TfbTranEst::TfbTranEst(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbTranEst"));
    pcModos = new QStackedWidget(panPri);
    gridRes = new qz::widgets::DataGrid(pcModos);
    gridRes->setObjectName(QStringLiteral("gridRes"));
    gridRes->setColumns(
        {GridColumn::make(QStringLiteral("NomeTipo"), QStringLiteral("Tipo"), 150),
         GridColumn::make(QStringLiteral("ID"), QStringLiteral("Número"), 70),
         GridColumn::make(QStringLiteral("DataHora"), QStringLiteral("Data"), 150),
         GridColumn::make(QStringLiteral("NomeCliente"), QStringLiteral("Cliente / Fornecedor"), 200),
         GridColumn::make(QStringLiteral("NroDoc"), QStringLiteral("Nro. Doc."), 90),
         GridColumn::make(QStringLiteral("TotLiq"), QStringLiteral("Total"), 100),
         GridColumn::make(QStringLiteral("Func"), QStringLiteral("Lançado por"), 110),
         GridColumn::make(QStringLiteral("Obs"), QStringLiteral("Obs"), 160),
         GridColumn::make(QStringLiteral("Cancelado"), QStringLiteral("Cancelado"), 95)});
    gridDet = new qz::widgets::DataGrid(pcModos);
    gridDet->setObjectName(QStringLiteral("gridDet"));
    const QString qtd = QStringLiteral("#,##0.###");
    gridDet->setColumns(
        {GridColumn::make(QStringLiteral("NomeTipo"), QStringLiteral("Tipo"), 150),
         GridColumn::make(QStringLiteral("Tran"), QStringLiteral("Número"), 70),
         GridColumn::make(QStringLiteral("DataHora"), QStringLiteral("Data"), 150),
         GridColumn::make(QStringLiteral("NomeProd"), QStringLiteral("Produto"), 220),
         GridColumn::make(QStringLiteral("QuantFator"), QStringLiteral("Quant."), 80, qtd),
         GridColumn::make(QStringLiteral("Unitario"), QStringLiteral("Vl. Unitário"), 90),
         GridColumn::make(QStringLiteral("EstoquePost"), QStringLiteral("Saldo Estoque"), 100, qtd),
         GridColumn::make(QStringLiteral("Total"), QStringLiteral("Sub-Total"), 100),
         GridColumn::make(QStringLiteral("NroDoc"), QStringLiteral("Nro. Doc."), 90)});
    pcModos->addWidget(gridRes);
    pcModos->addWidget(gridDet);
    panPri->layout()->addWidget(pcModos);

    pmEntrada = new QMenu(this);
    for (const ItemMenu &m : kEntradas)
        connect(pmEntrada->addAction(QString::fromUtf8(m.texto)), &QAction::triggered, this,
                [this, t = m.tipo] { protegido([this, t] { NovaTransacao(t); }); });
    pmSaida = new QMenu(this);
    for (const ItemMenu &m : kSaidas)
        connect(pmSaida->addAction(QString::fromUtf8(m.texto)), &QAction::triggered, this,
                [this, t = m.tipo] { protegido([this, t] { NovaTransacao(t); }); });
    cmEntrada =
        BarMgrBar1->addDropDownButton(QStringLiteral("cmEntrada"), QStringLiteral("Entrada"), pmEntrada);
    cmSaida = BarMgrBar1->addDropDownButton(QStringLiteral("cmSaida"), QStringLiteral("Saída"), pmSaida);
    cmEditar->setText(QStringLiteral("Editar"));
    cmCancelar = BarMgrBar1->addLargeButton(QStringLiteral("cmCancelar"), QStringLiteral("&Cancelar"));
    cmResumida = BarMgrBar1->addLargeButton(QStringLiteral("cmResumida"), QStringLiteral("Resumida"));
    cmPorProduto = BarMgrBar1->addLargeButton(QStringLiteral("cmPorProduto"), QStringLiteral("por Produto"));
    cmCopiarChave = BarMgrBar1->addLargeButton(QStringLiteral("cmCopiarChave"),
                                               QStringLiteral("Copiar Chave Documento Fiscal"));
    for (QToolButton *b : {cmResumida, cmPorProduto})
        b->setCheckable(true);
    cmResumida->setChecked(true);

    connect(cmEditar, &QToolButton::clicked, this, [this] { protegido([this] { cmEditarClick(); }); });
    connect(cmCancelar, &QToolButton::clicked, this, [this] { protegido([this] { cmCancelarClick(); }); });
    connect(cmCopiarChave, &QToolButton::clicked, this, [this] { cmCopiarChaveClick(); });
    connect(cmResumida, &QToolButton::clicked, this, [this] { SetModoResumido(true); });
    connect(cmPorProduto, &QToolButton::clicked, this, [this] { SetModoResumido(false); });
    for (auto *g : {gridRes, gridDet})
        connect(g, &qz::widgets::DataGrid::rowActivated, this,
                [this] { protegido([this] { cmEditarClick(); }); });
}

bool TfbTranEst::ModoResumido() const {
    return pcModos->currentIndex() == 0;
}

void TfbTranEst::SetModoResumido(bool aResumido) {
    pcModos->setCurrentIndex(aResumido ? 0 : 1);
    cmResumida->setChecked(aResumido);
    cmPorProduto->setChecked(!aResumido);
    FiltraDados();
}

qz::widgets::DataGrid *TfbTranEst::GetGrid() {
    return ModoResumido() ? gridRes : gridDet;
}

GridSnapshot TfbTranEst::Resumo(qz::db::Database &aDb) {
    qz::db::Query q(aDb);
    const QString tipos = tiposEstoque(nullptr);
    q.setSql(QStringLiteral(
                 "select t.ID, t.UID, t.Tipo, tt.Nome, t.DataHora, c.Nome, t.ChaveNFE, t.TotLiq, t.Func, "
                 "t.Obs, t.Cancelado from Tran t left join TipoTran tt on tt.Tipo = t.Tipo left join "
                 "Cliente c on c.ID = t.Cliente where t.PagPend = :nao and t.Tipo in (%1) order by "
                 "t.DataHora desc, t.ID desc")
                 .arg(tipos));
    tiposEstoque(&q);
    q.setParam(QStringLiteral("nao"), false);
    q.open();
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    std::vector<ColumnDef> campos{{QStringLiteral("ID"), FieldType::Int32},
                                  {QStringLiteral("UID"), FieldType::WideString, 38},
                                  {QStringLiteral("Tipo"), FieldType::UInt8},
                                  {QStringLiteral("NomeTipo"), FieldType::WideString, 50},
                                  {QStringLiteral("DataHora"), FieldType::DateTime},
                                  {QStringLiteral("NomeCliente"), FieldType::WideString, 60},
                                  {QStringLiteral("ChaveDoc"), FieldType::WideString, 44},
                                  {QStringLiteral("NroDoc"), FieldType::Int64},
                                  {QStringLiteral("TotLiq"), FieldType::Money},
                                  {QStringLiteral("Func"), FieldType::WideString, 30},
                                  {QStringLiteral("Obs"), FieldType::WideString, 200},
                                  {QStringLiteral("Cancelado"), FieldType::Bool}};
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next()) {
        const QString chave = q.field(6).asString();
        const std::int64_t nro = NroDoc(chave);
        linhas.push_back({q.field(0).value(), QVariant(q.field(1).asGuid().toString()), q.field(2).value(),
                          q.field(3).value(), q.field(4).value(), q.field(5).value(), QVariant(chave),
                          nro ? QVariant(qlonglong(nro)) : QVariant(), q.field(7).value(), q.field(8).value(),
                          q.field(9).value(), q.field(10).value()});
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}

GridSnapshot TfbTranEst::Detalhe(qz::db::Database &aDb) {
    qz::db::Query q(aDb);
    const QString tipos = tiposEstoque(nullptr);
    q.setSql(QStringLiteral(
                 "select m.Tran, m.TipoTran, tt.Nome, m.DataHora, p.Descricao, m.Quant, m.Entrada, "
                 "m.Unitario, m.EstoqueAnt, m.Total, m.Cancelado, t.ChaveNFE from MovEst m join Tran t on "
                 "t.ID = m.Tran left join TipoTran tt on tt.Tipo = m.TipoTran left join Produto p on p.ID = "
                 "m.Produto where m.ComboFilho = :nao and t.PagPend = :nao and m.TipoTran in (%1) order "
                 "by m.DataHora desc, m.ID desc")
                 .arg(tipos));
    tiposEstoque(&q);
    q.setParam(QStringLiteral("nao"), false);
    q.open();
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    std::vector<ColumnDef> campos{{QStringLiteral("Tran"), FieldType::Int32},
                                  {QStringLiteral("NomeTipo"), FieldType::WideString, 50},
                                  {QStringLiteral("DataHora"), FieldType::DateTime},
                                  {QStringLiteral("NomeProd"), FieldType::WideString, 100},
                                  {QStringLiteral("QuantFator"), FieldType::Double},
                                  {QStringLiteral("Unitario"), FieldType::Money},
                                  {QStringLiteral("EstoquePost"), FieldType::Double},
                                  {QStringLiteral("Total"), FieldType::Money},
                                  {QStringLiteral("NroDoc"), FieldType::Int64},
                                  {QStringLiteral("ChaveDoc"), FieldType::WideString, 44}};
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next()) {
        const double quant = q.field(5).asDouble();
        const double fator = q.field(6).asBool() ? quant : -quant;
        const double antes = q.field(8).asDouble();
        const bool move = !q.field(10).asBool() && TipoTranEstoque(std::uint8_t(q.field(1).asInt()));
        const QString chave = q.field(11).asString();
        const std::int64_t nro = NroDoc(chave);
        linhas.push_back({q.field(0).value(), q.field(2).value(), q.field(3).value(), q.field(4).value(),
                          QVariant(fator), q.field(7).value(), QVariant(move ? antes + fator : antes),
                          q.field(9).value(), nro ? QVariant(qlonglong(nro)) : QVariant(), QVariant(chave)});
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}

void TfbTranEst::FiltraDados() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    qz::widgets::DataGrid *g = GetGrid();
    g->setSnapshot(ModoResumido() ? Resumo(d->Db()) : Detalhe(d->Db()));
    if (g->model()->rowCount() > 0) g->setCurrentDataRow(0);
}

void TfbTranEst::AtualizaDireitos() {
    TFrmBase::AtualizaDireitos();
    TDados *d = TDados::Dados();
    const bool ver = d && d->TemDireitoAtual(drVerTranEstoque);
    for (QToolButton *b : {cmEntrada, cmSaida, cmEditar})
        b->setEnabled(ver);
    cmCancelar->setEnabled(ver && d->TemDireitoAtual(drCancelarTran));
    FiltraDados();
}

void TfbTranEst::NovaTransacao(int aTipo) {
    TDados *d = TDados::Dados();
    if (!d) return;
    if (d->NovoMovEst(aTipo, 0, false, false, 0, false)) FiltraDados();
}

void TfbTranEst::cmEditarClick() {
    const QVariant id =
        GetGrid()->currentValue(ModoResumido() ? QStringLiteral("ID") : QStringLiteral("Tran"));
    if (!id.isValid() || id.isNull()) return;
    if (TDados *d = TDados::Dados()) d->EditarTran(id.toInt(), false);
}

void TfbTranEst::cmCancelarClick() {
    const QVariant id =
        GetGrid()->currentValue(ModoResumido() ? QStringLiteral("ID") : QStringLiteral("Tran"));
    if (!id.isValid() || id.isNull()) return;
    if (!CancelaTran()) {
        MsgInfo(QStringLiteral("O cancelamento de transações ainda não está disponível neste programa."));
        return;
    }
    if (CancelaTran()(id.toInt(), true)) FiltraDados();
}

void TfbTranEst::cmCopiarChaveClick() {
    const QString chave = GetGrid()->currentValue(QStringLiteral("ChaveDoc")).toString();
    if (!chave.isEmpty()) QApplication::clipboard()->setText(chave);
}
