/*
 * Lists one customer's loyalty movements in a grid and opens the transaction behind a row.
 * FiltraDados takes the customer's ID from the frame's filter, Movimentos runs the query and
 * returns the rows as a snapshot, and the grid paints that snapshot. The points travel as signed
 * text rather than as numbers, and the cell hook reads the sign back from the text to choose a
 * colour. The filter must be set before FiltraDados is called. Editing is handed to TDados, from
 * the toolbar button or from activating a row.
 */
#include "customers/fbExtratoFid.h"

#include <QLayout>
#include <QToolButton>

#include "objects/FormatSettings.h"
#include "objects/TipoTran.h"
#include "platform/db/Query.h"
#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DataGrid.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;

namespace {

// 8421504 is 0x808080: red, green and blue are 128 each.
const QColor kCinza(8421504);

// The movements that the correction request writes carry no operation; their transaction type says it.
int operacao(int aFidOpe, int aTipoTran) {
    // Only a zero operation is replaced: 0 with ttCorrecaoFid gives 3, while a row with operation
    // 2 keeps 2 whatever its transaction type. A zero with another type stays 0, which OperacaoStr
    // turns into an empty text.
    return aFidOpe == 0 && aTipoTran == ttCorrecaoFid ? 3 : aFidOpe;
}

} // namespace

TfbExtratoFid::TfbExtratoFid(QWidget *AOwner) : TFrmBase(AOwner) {
    setObjectName(QStringLiteral("fbExtratoFid"));
    grid = new qz::widgets::DataGrid(panPri);
    grid->setObjectName(QStringLiteral("gridExtratoFid"));
    grid->setColumns({GridColumn::make(QStringLiteral("DataHora"), QStringLiteral("Data"), 130),
                      GridColumn::make(QStringLiteral("Operacao"), QStringLiteral("Operação"), 130),
                      GridColumn::make(QStringLiteral("FidPontosFat"), QStringLiteral("Pontos"), 80),
                      GridColumn::make(QStringLiteral("Tran"), QStringLiteral("Transação"), 80),
                      GridColumn::make(QStringLiteral("Cancelado"), QStringLiteral("Cancelado"), 70),
                      GridColumn::make(QStringLiteral("NomeTipoTran"), QStringLiteral("Tipo Transação"), 130),
                      GridColumn::make(QStringLiteral("Caixa"), QStringLiteral("Caixa"), 60),
                      GridColumn::make(QStringLiteral("TipoItem"), QStringLiteral("Tipo de Item"), 80),
                      GridColumn::make(QStringLiteral("Pago"), QStringLiteral("Valor Pago"), 90),
                      GridColumn::make(QStringLiteral("NomeFunc"), QStringLiteral("Funcionário"), 120)});
    grid->setGroupBoxVisible(false);
    // Points added are green, removed red; a cancelled movement is gray, its points struck out.
    grid->setCellHook([this](const qz::widgets::GridModel &m, int r, int c, qz::widgets::CellStyle &st) {
        // The snapshot's fields are in another order than the grid's columns and include an ID
        // that has no column. Cells are therefore looked up by field name, and c serves only to
        // find the column's name.
        const GridSnapshot &s = m.snapshot();
        const bool cancelado = s.value(r, s.fieldIndex(QStringLiteral("Cancelado"))).toBool();
        if (grid->columns()[size_t(c)].name == QLatin1String("FidPontosFat")) {
            // A movement that changes nothing arrives as "+0" and is painted red like a removal,
            // while "+12,5" is green. The points keep this colour when the movement is cancelled;
            // gray goes to the other columns of the row.
            const QString t = s.value(r, s.fieldIndex(QStringLiteral("FidPontosFat"))).toString();
            st.foreground =
                !t.startsWith(u'-') && t != QLatin1String("+0") ? QColor(Qt::darkGreen) : QColor(Qt::red);
            st.bold = cancelado;
            st.strikeOut = cancelado;
        } else if (cancelado) {
            st.foreground = kCinza;
        }
    });
    panPri->layout()->addWidget(grid);
    cmEditarTran =
        BarMgrBar1->addLargeButton(QStringLiteral("cmEditarTran"), QStringLiteral("&Editar Transação"));
    connect(cmEditarTran, &QToolButton::clicked, this,
            [this] { protegido([this] { cmEditarTranClick(); }); });
    connect(grid, &qz::widgets::DataGrid::rowActivated, this,
            [this] { protegido([this] { cmEditarTranClick(); }); });
}

QString TfbExtratoFid::OperacaoStr(int aFidOpe) {
    switch (aFidOpe) {
    case 1:
        return QStringLiteral("Acúmulo de Pontos");
    case 2:
        return QStringLiteral("Resgate de Prêmio");
    case 3:
        return QStringLiteral("Correção nos Pontos");
    default:
        return QString();
    }
}

GridSnapshot TfbExtratoFid::Movimentos(qz::db::Database &aDb, std::int32_t aCliente) {
    // The left joins keep a movement in the list when its transaction or its user has no row. The
    // ID after DataHora gives movements of the same instant a fixed order. The loop below reads
    // the select list by position, from 0 (6 is FidPontos, 7 FidFator, 11 Func, 12 Nome), so a
    // column inserted here shifts those numbers.
    qz::db::Query q(aDb,
                    QStringLiteral("select i.ID, i.DataHora, i.Tran, i.TipoTran, i.TipoItem, i.FidOpe, "
                                   "i.FidPontos, i.FidFator, i.Cancelado, i.Caixa, i.Pago, t.Func, u.Nome "
                                   "from ITran i left join Tran t on t.ID = i.Tran left join Usuario u on "
                                   "u.Username = t.Func where i.FidMov = :sim and i.Cliente = :c "
                                   "order by i.DataHora, i.ID"));
    q.setParam(QStringLiteral("sim"), true);
    q.setParam(QStringLiteral("c"), std::int64_t(aCliente));
    q.open();
    using qz::db::ColumnDef;
    using qz::db::FieldType;
    // The rows carry values without names, so this order and the one in the push_back below must
    // agree position by position.
    std::vector<ColumnDef> campos{{QStringLiteral("ID"), FieldType::Int32},
                                  {QStringLiteral("DataHora"), FieldType::DateTime},
                                  {QStringLiteral("Tran"), FieldType::Int32},
                                  {QStringLiteral("NomeTipoTran"), FieldType::WideString, 50},
                                  {QStringLiteral("TipoItem"), FieldType::Int32},
                                  {QStringLiteral("Operacao"), FieldType::WideString, 30},
                                  {QStringLiteral("FidPontosFat"), FieldType::WideString, 30},
                                  {QStringLiteral("Cancelado"), FieldType::Bool},
                                  {QStringLiteral("Caixa"), FieldType::Int32},
                                  {QStringLiteral("Pago"), FieldType::Money},
                                  {QStringLiteral("NomeFunc"), FieldType::WideString, 40}};
    std::vector<GridSnapshot::Row> linhas;
    for (; !q.eof(); q.next()) {
        const double pontos = q.field(6).asDouble();
        const int fator = q.field(7).asInt();
        // FidPontos holds the amount and FidFator its direction: 10 points with factor -1 become
        // -10. A factor other than 1 or -1 counts as no change and gives 0.
        const double fat = fator == 1 ? pontos : fator == -1 ? -pontos : 0;
        // The 'g' format drops trailing zeros, so 12.50 gives "12.5", then "12,5" where the store
        // writes a comma, and finally "+12,5". The cell hook depends on the leading sign.
        QString texto = QString::number(fat, 'g', 15).replace(u'.', qz::programFormat().decimalSeparator);
        if (!texto.startsWith(u'-')) texto.prepend(u'+');
        const QString nome = q.field(12).asString();
        // Without a Usuario row, or with an empty Nome, the transaction's Func is shown in place
        // of the user's name.
        linhas.push_back({q.field(0).value(), q.field(1).value(), q.field(2).value(),
                          QVariant(TipoTranStr(std::uint8_t(q.field(3).asInt()))), q.field(4).value(),
                          QVariant(OperacaoStr(operacao(q.field(5).asInt(), q.field(3).asInt()))),
                          QVariant(texto), QVariant(q.field(8).asBool()), q.field(9).value(),
                          q.field(10).value(), QVariant(nome.isEmpty() ? q.field(11).asString() : nome)});
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}

// Without TDados or with its database closed the grid keeps the rows it had. Otherwise the
// movements are read again and the whole snapshot is replaced.
void TfbExtratoFid::FiltraDados() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    grid->setSnapshot(Movimentos(d->Db(), std::int32_t(Filtro().toInt64())));
}

void TfbExtratoFid::cmEditarTranClick() {
    const QVariant tran = grid->currentValue(QStringLiteral("Tran"));
    TDados *d = TDados::Dados();
    // An invalid or null Tran means that there is no transaction to open, so nothing happens.
    if (!d || !tran.isValid() || tran.isNull()) return;
    d->EditarTran(std::int32_t(tran.toLongLong()), false);
}
