/*
 * Turns an open dataset of transactions into the rows, columns and colours of a grid. The columns
 * and the colouring hook are set on the grid first; each set of rows is then a snapshot of the
 * dataset, widened with looked-up names and signed totals, and put into the grid with the focus
 * carried over. Column names tie the column table to the lists for visibility, sums and red cells,
 * so a renamed column has to change in all of them. No changing state is kept here between calls;
 * it lives in the grid.
 */
#include "customers/GridTran.h"

#include <QHash>

#include "engine/qzDerivados.h"
#include "objects/TipoTran.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataGrid.h"

using qz::db::ColumnDef;
using qz::db::FieldType;
using qz::widgets::DataGrid;
using qz::widgets::GridColumn;
using qz::widgets::GridSnapshot;
using qz::widgets::SummaryKind;

namespace qz::customers {

namespace {

// Carriers looked up per statement.
constexpr int kGridTranLote = 200;
// 90.00 in the raw count of money.
constexpr qlonglong kGridTranLimiteVermelho = 900000;

// The name identifies the column in the grid and the field says where its value comes from. They
// are separate because two columns may read one field, as "Data" and "Hora" both read DataHora and
// "Credito2" reads Credito again.
struct GridTranColuna {
    const char *nome, *campo, *titulo;
    int largura;
    const char *formato;
    SummaryKind rodape;
};

// Fields such as NomeTipo or vTotalProd are not columns of Tran; linhas appends them to each row
// under exactly these names. Only the titles are converted from UTF-8, so names, fields and
// formats have to stay plain ASCII.
const GridTranColuna GridTranColunas[] = {
    {"ID", "ID", "No.Tran", 70, "", SummaryKind::None},
    {"Data", "DataHora", "Data", 80, "dd/mm/yyyy", SummaryKind::None},
    {"Hora", "DataHora", "Hora", 60, "hh:nn:ss", SummaryKind::None},
    {"NomeTipo", "NomeTipo", "Tipo", 110, "", SummaryKind::None},
    {"Descricao", "Descricao", "Descrição", 220, "", SummaryKind::None},
    {"NomeCliente", "NomeCliente", "Cliente", 160, "", SummaryKind::None},
    {"vTotalProd", "vTotalProd", "Vl.Produtos", 90, "", SummaryKind::Sum},
    {"Desconto", "Desconto", "Desconto", 80, "", SummaryKind::Sum},
    {"Frete", "Frete", "Tx.Entrega/Frete", 90, "", SummaryKind::None},
    {"vTotalProdFinal", "vTotalProdFinal", "Total Final", 90, "", SummaryKind::Sum},
    {"Pago", "Pago", "Valor Pago", 90, "", SummaryKind::Sum},
    {"NomePagEsp", "NomePagEsp", "Meio Pagto", 100, "", SummaryKind::None},
    {"Debito", "Debito", "Debitado", 80, "", SummaryKind::Sum},
    {"Credito", "Credito", "Crédito", 80, "", SummaryKind::Sum},
    {"CreditoUsado", "CreditoUsado", "Crédito Usado", 90, "", SummaryKind::Sum},
    {"Func", "Func", "Funcionário", 90, "", SummaryKind::None},
    {"NomeVendedor", "NomeVendedor", "Vendedor", 90, "", SummaryKind::None},
    {"NomeTransp", "NomeTransp", "Entregador/Transp.", 120, "", SummaryKind::None},
    {"Cancelado", "Cancelado", "Cancelado", 70, "Sim;Não", SummaryKind::None},
    {"CanceladoPor", "CanceladoPor", "Cancelado por", 90, "", SummaryKind::None},
    {"CanceladoEm", "CanceladoEm", "Cancelado Em", 120, "", SummaryKind::None},
    {"Obs", "Obs", "Obs", 150, "", SummaryKind::None},
    {"Caixa", "Caixa", "Caixa", 60, "", SummaryKind::None},
    {"CaixaPag", "CaixaPag", "CaixaPag", 60, "", SummaryKind::None},
    {"Credito2", "Credito", "Crédito", 80, "", SummaryKind::None},
    {"RecebidoPor", "RecebidoPor", "Recebido Por", 90, "", SummaryKind::None},
};

// Money cells shown blank at zero.
const char *const GridTranZeroEmBranco[] = {"Desconto", "Frete", "Pago", "Debito", "Credito", "CreditoUsado"};
// The columns a user without the values right never sees.
const char *const GridTranValores[] = {"vTotalProd", "Desconto", "vTotalProdFinal", "Debito", "Pago"};
// Their sums, which also need the session totals right.
const char *const GridTranSomas[] = {"vTotalProdFinal", "Pago", "Debito", "CreditoUsado", "Credito"};
// Red on a cancelled row.
const char *const GridTranCancelados[] = {"NomeTipo", "Descricao",       "vTotalProd",
                                          "Desconto", "vTotalProdFinal", "Pago"};

// A Null converts to 0 as well, so it stays Null; any other amount, negative ones included, comes
// back unchanged.
QVariant gridTranNuloEmZero(const QVariant &v) {
    return qAbs(v.toLongLong()) == 0 ? QVariant() : v;
}

// The statement must select the key first and the name second. If a key repeats, the last row read
// wins.
QHash<qlonglong, QString> gridTranNomes(qz::db::Database &aDb, const QString &aSql) {
    QHash<qlonglong, QString> nomes;
    qz::db::Query q(aDb, aSql);
    q.open();
    for (; !q.eof(); q.next())
        nomes.insert(q.field(0).asInt64(), q.field(1).asString());
    return nomes;
}

// Reads the names in batches so that one statement never carries more than 200 parameters: 450 ids
// make batches of 200, 200 and 50. An empty list runs no statement, and an id without a row in
// Cliente is simply absent from the result.
QHash<qlonglong, QString> gridTranTransportadores(qz::db::Database &aDb, const QList<qlonglong> &aIds) {
    QHash<qlonglong, QString> nomes;
    for (qsizetype i = 0; i < aIds.size(); i += kGridTranLote) {
        const QList<qlonglong> lote = aIds.mid(i, kGridTranLote);
        QStringList marcas;
        // Parameter numbering restarts at i0 in each batch, matching the indexes used to bind the
        // values below.
        for (qsizetype k = 0; k < lote.size(); ++k)
            marcas << QStringLiteral(":i%1").arg(k);
        qz::db::Query q(
            aDb, QStringLiteral("select ID, Nome from Cliente where ID in (%1)").arg(marcas.join(u',')));
        for (qsizetype k = 0; k < lote.size(); ++k)
            q.setParam(QStringLiteral("i%1").arg(k), std::int64_t(lote[k]));
        q.open();
        for (; !q.eof(); q.next())
            nomes.insert(q.field(0).asInt64(), q.field(1).asString());
    }
    return nomes;
}

} // namespace

// linhas finds its fields by name and then indexes the rows without checking the result, so Tipo,
// Total, TotalFinal, PagEsp, Vendedor, TranspEnt, Caixa, CaixaPag and Debito must remain in this
// list.
const QStringList &GridTran::campos() {
    static const QStringList c{
        QStringLiteral("ID"),          QStringLiteral("UID"),          QStringLiteral("DataHora"),
        QStringLiteral("Tipo"),        QStringLiteral("Descricao"),    QStringLiteral("NomeCliente"),
        QStringLiteral("Total"),       QStringLiteral("Desconto"),     QStringLiteral("Frete"),
        QStringLiteral("TotalFinal"),  QStringLiteral("Pago"),         QStringLiteral("PagEsp"),
        QStringLiteral("Debito"),      QStringLiteral("Credito"),      QStringLiteral("CreditoUsado"),
        QStringLiteral("Func"),        QStringLiteral("Vendedor"),     QStringLiteral("TranspEnt"),
        QStringLiteral("Cancelado"),   QStringLiteral("CanceladoPor"), QStringLiteral("CanceladoEm"),
        QStringLiteral("Obs"),         QStringLiteral("Caixa"),        QStringLiteral("CaixaPag"),
        QStringLiteral("RecebidoPor"), QStringLiteral("StatusNFE"),    QStringLiteral("TipoNFE"),
        QStringLiteral("FidResgate"),  QStringLiteral("Cliente"),      QStringLiteral("PagPend"),
        QStringLiteral("OutDesp"),     QStringLiteral("tax_incluir")};
    return c;
}

void GridTran::colunas(DataGrid &aGrid) {
    std::vector<GridColumn> cols;
    for (const GridTranColuna &c : GridTranColunas) {
        GridColumn col = GridColumn::make(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo),
                                          c.largura, QString::fromLatin1(c.formato), c.rodape);
        // Set explicitly because the field alone would not tell apart the columns that share one.
        col.name = QString::fromLatin1(c.nome);
        cols.push_back(std::move(col));
    }
    aGrid.setColumns(std::move(cols));
    // Obs is hidden as a column because its text is shown as the row's preview instead.
    for (const char *c : {"Obs", "Caixa", "CaixaPag"})
        aGrid.setColumnVisible(QString::fromLatin1(c), false);
    aGrid.setColumnFontColor(QStringLiteral("NomeCliente"), QColor(0, 128, 0));
    aGrid.setPreview(QStringLiteral("Obs"));
    for (const char *c : {"Debito", "Desconto", "vTotalProdFinal", "Pago"})
        aGrid.setGroupSummary(QString::fromLatin1(c), SummaryKind::Sum);
    aGrid.setGroupSummary(QStringLiteral("ID"), SummaryKind::Count);
    // Runs for each cell drawn and reads the grid's current snapshot, so it keeps working after
    // the rows are replaced. It holds nothing captured from this call.
    aGrid.setCellHook([](const qz::widgets::GridModel &m, int linha, int coluna, qz::widgets::CellStyle &e) {
        const GridSnapshot &s = m.snapshot();
        const QString nome = m.column(coluna).name;
        const int fCanc = s.fieldIndex(QStringLiteral("Cancelado"));
        for (const char *c : GridTranCancelados)
            if (nome == QLatin1String(c) && fCanc >= 0 && s.value(linha, fCanc).toBool())
                e.foreground = Qt::red;
        // Comes after the cancelled test on purpose of order: a large amount on a cancelled row
        // ends up white on red, where red text would vanish. The comparison is strict, so a raw
        // 900000 keeps its normal colours and 900001 is highlighted. Negative amounts never are.
        if (nome == QLatin1String("Desconto") || nome == QLatin1String("Debito")) {
            const int f = s.fieldIndex(nome);
            if (f >= 0 && s.value(linha, f).toLongLong() > kGridTranLimiteVermelho) {
                e.background = Qt::red;
                e.foreground = Qt::white;
            }
        }
    });
}

GridSnapshot GridTran::linhas(qz::db::Query &aTran, const Opcoes &aOpcoes) {
    GridSnapshot s = GridSnapshot::of(aTran);
    std::vector<qlonglong> debitos;
    // Walks the dataset a second time, since the open amount is derived from the live record and
    // not from the snapshot. Entry n must belong to snapshot row n, so both passes have to see the
    // same rows in the same order. The dataset is left at its end.
    for (aTran.first(); !aTran.eof(); aTran.next())
        debitos.push_back(ValorAbertoTran(aTran).raw());
    return linhas(s, debitos, aTran.database(), aOpcoes);
}

GridSnapshot GridTran::linhas(qz::db::Table &aTran, const Opcoes &aOpcoes) {
    GridSnapshot s = GridSnapshot::of(aTran);
    std::vector<qlonglong> debitos;
    for (aTran.first(); !aTran.eof(); aTran.next())
        debitos.push_back(ValorAbertoTran(aTran).raw());
    return linhas(s, debitos, aTran.database(), aOpcoes);
}

// Both public overloads end here. The name tables are loaded before the row loop, so the number of
// statements does not grow with each row, except for the carrier batches. The rows keep the order
// of the dataset.
GridSnapshot GridTran::linhas(const GridSnapshot &aTran, const std::vector<qlonglong> &aDebitos,
                              qz::db::Database &aDb, const Opcoes &aOpcoes) {
    const auto f = [&](const char *nome) { return aTran.fieldIndex(QString::fromLatin1(nome)); };
    const int fTipo = f("Tipo"), fTotal = f("Total"), fTotalFinal = f("TotalFinal"), fPagEsp = f("PagEsp"),
              fVendedor = f("Vendedor"), fTransp = f("TranspEnt"), fCaixa = f("Caixa"),
              fCaixaPag = f("CaixaPag");
    const QHash<qlonglong, QString> especies =
        gridTranNomes(aDb, QStringLiteral("select ID, Nome from Especie"));
    // Keyed by the lower-case user name, and looked up in lower case below, so that a seller
    // stored with different capitals still finds the name.
    QHash<QString, QString> usuarios;
    {
        qz::db::Query q(aDb, QStringLiteral("select Username, Nome from Usuario"));
        q.open();
        for (; !q.eof(); q.next())
            usuarios.insert(q.field(0).asString().toLower(), q.field(1).asString());
    }
    QList<qlonglong> transp;
    for (int r = 0; r < aTran.rowCount(); ++r) {
        // Zero or Null means no carrier; each remaining id is collected once, however many rows
        // use it.
        const qlonglong t = aTran.value(r, fTransp).toLongLong();
        if (t != 0 && !transp.contains(t)) transp << t;
    }
    const QHash<qlonglong, QString> transportadores = gridTranTransportadores(aDb, transp);

    // The new fields go after those of Tran, so indexes taken from aTran stay valid in the widened
    // rows. Their order here must match the order of the push_back calls at the end of the row
    // loop.
    std::vector<ColumnDef> defs = aTran.fields();
    for (const char *c : {"NomeTipo", "NomePagEsp", "NomeVendedor", "NomeTransp"})
        defs.push_back({QString::fromLatin1(c), FieldType::WideString, 60});
    defs.push_back({QStringLiteral("vTotalProd"), FieldType::Money});
    defs.push_back({QStringLiteral("vTotalProdFinal"), FieldType::Money});
    std::vector<int> zeros;
    // A field the dataset lacks gives -1 here and is skipped in the row loop.
    for (const char *c : GridTranZeroEmBranco)
        zeros.push_back(aTran.fieldIndex(QString::fromLatin1(c)));

    std::vector<GridSnapshot::Row> linhas;
    linhas.reserve(size_t(aTran.rowCount()));
    const int fDebito = f("Debito");
    for (int r = 0; r < aTran.rowCount(); ++r) {
        GridSnapshot::Row l = aTran.row(r);
        // Replaces the stored Debito with the derived raw amount. This has to precede the blanking
        // of zeros, so that a fully paid transaction shows an empty cell.
        if (size_t(r) < aDebitos.size()) l[size_t(fDebito)] = QVariant(aDebitos[size_t(r)]);
        const int tipo = l[size_t(fTipo)].toInt();
        QString nomeTipo = TipoTranStr(std::uint8_t(tipo));
        const qlonglong caixa = l[size_t(fCaixa)].toLongLong(), caixaPag = l[size_t(fCaixaPag)].toLongLong();
        // With a filter on session 12, a sale of session 12 paid in session 15 reads "Venda
        // (pendente)". With a filter on session 15, or none, the same sale reads "Pagto venda
        // outro caixa". A sale with no paying session, or paid in its own, keeps the plain type
        // name.
        if (tipo == ttVenda && aOpcoes.marcaOutroCaixa && caixaPag != 0 && caixaPag != caixa)
            nomeTipo = aOpcoes.caixaDoFiltro != 0 && caixa == aOpcoes.caixaDoFiltro
                           ? QStringLiteral("Venda (pendente)")
                           : QStringLiteral("Pagto venda outro caixa");
        // Only the two totals change sign: for a listed type a raw 125000 (12.50) is shown as
        // -12.50. Total and TotalFinal themselves stay as read, because the results go into
        // vTotalProd and vTotalProdFinal.
        const qlonglong sinal = aOpcoes.negativos.count(tipo) ? -1 : 1;
        const QVariant total = gridTranNuloEmZero(QVariant(sinal * l[size_t(fTotal)].toLongLong()));
        const QVariant totalFinal = gridTranNuloEmZero(QVariant(sinal * l[size_t(fTotalFinal)].toLongLong()));
        for (int z : zeros)
            if (z >= 0) l[size_t(z)] = gridTranNuloEmZero(l[size_t(z)]);
        l.push_back(nomeTipo);
        // In this and the next two lookups an unknown key gives an empty text, so a row is never
        // dropped for a missing name.
        l.push_back(especies.value(l[size_t(fPagEsp)].toLongLong()));
        l.push_back(usuarios.value(l[size_t(fVendedor)].toString().toLower()));
        l.push_back(transportadores.value(l[size_t(fTransp)].toLongLong()));
        l.push_back(total);
        l.push_back(totalFinal);
        linhas.push_back(std::move(l));
    }
    return GridSnapshot(std::move(defs), std::move(linhas));
}

// Credito and CreditoUsado stay visible without aValores, but lose their footer sums, which need
// both rights.
void GridTran::valores(DataGrid &aGrid, bool aValores, bool aSomas) {
    // A change of columns rebuilds the view, which forgets the focused row.
    const int linha = aGrid.currentDataRow();
    for (const char *c : GridTranValores)
        aGrid.setColumnVisible(QString::fromLatin1(c), aValores);
    for (const char *c : GridTranSomas)
        aGrid.setFooterSummary(QString::fromLatin1(c),
                               aValores && aSomas ? SummaryKind::Sum : SummaryKind::None);
    if (linha >= 0 && aGrid.currentDataRow() != linha) aGrid.setCurrentDataRow(linha);
}

void GridTran::mostra(DataGrid &aGrid, GridSnapshot aLinhas) {
    // Must be read before the snapshot is replaced, as the old focused row is gone afterwards.
    const QVariant id = focado(aGrid, QStringLiteral("ID"));
    aGrid.setSnapshot(std::move(aLinhas));
    // The rows are read back from the grid because aLinhas has been moved from.
    const GridSnapshot &s = aGrid.model()->snapshot();
    if (s.rowCount() == 0) return;
    // The first row is the fallback when nothing was focused or the transaction is no longer
    // listed; the search below moves the focus if it finds the ID.
    aGrid.setCurrentDataRow(0);
    const int fId = s.fieldIndex(QStringLiteral("ID"));
    for (int r = 0; id.isValid() && r < s.rowCount(); ++r)
        if (s.value(r, fId) == id) {
            aGrid.setCurrentDataRow(r);
            break;
        }
}

// The preview returns to the state it had before, so one that was already off stays off. An
// exception from aExporta still reaches the caller, after the preview is restored.
void GridTran::semPrevia(DataGrid &aGrid, const std::function<void()> &aExporta) {
    const bool previa = aGrid.previewVisible();
    aGrid.setPreviewVisible(false);
    try {
        aExporta();
    } catch (...) {
        aGrid.setPreviewVisible(previa);
        throw;
    }
    aGrid.setPreviewVisible(previa);
}

// mostra relies on the invalid value returned without a focused row to skip its search.
QVariant GridTran::focado(const DataGrid &aGrid, const QString &aCampo) {
    return aGrid.currentDataRow() < 0 ? QVariant() : aGrid.currentValue(aCampo);
}

} // namespace qz::customers
