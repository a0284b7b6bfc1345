/*
 * Widens a snapshot of item rows with six columns taken from the sale each row belongs to. The
 * distinct sale numbers are collected first, read in batches into a hash, and the rows are then
 * rebuilt from that hash in their old order, so a sale with many items is looked up once. The
 * column definitions, the select list and the default values share one order and have to change
 * together.
 */
#include "sales/DadosVendaItens.h"

#include <array>

#include <QHash>
#include <QStringList>

#include "platform/db/Query.h"

using qz::widgets::GridSnapshot;

namespace {

// Sales looked up per statement; every number is a bound parameter.
constexpr int kLoteVendas = 200;

// The added columns, in the order the statement reads them after the sale's ID.
const std::array<qz::db::ColumnDef, 6> &colunasDaVenda() {
    static const std::array<qz::db::ColumnDef, 6> c{{
        {QStringLiteral("StatusNFE"), qz::db::FieldType::UInt8},
        {QStringLiteral("Entregar"), qz::db::FieldType::Bool},
        {QStringLiteral("NomeCliente"), qz::db::FieldType::WideString, 50},
        {QStringLiteral("Vendedor"), qz::db::FieldType::String, 20},
        {QStringLiteral("NomePagEsp"), qz::db::FieldType::WideString, 40},
        {QStringLiteral("Func"), qz::db::FieldType::String, 20},
    }};
    return c;
}

using DadosVenda = std::array<QVariant, 6>;

DadosVenda semVenda() {
    return {QVariant(0),         QVariant(false),     QVariant(QString()),
            QVariant(QString()), QVariant(QString()), QVariant(QString())};
}

} // namespace

GridSnapshot ComDadosDaVenda(GridSnapshot aLinhas, qz::db::Database &aDb) {
    const int tran = aLinhas.fieldIndex(QStringLiteral("Tran"));
    // Without Tran there is nothing to look up, and a StatusNFE column means the rows were widened
    // before; both come back unchanged.
    if (tran < 0 || aLinhas.fieldIndex(QStringLiteral("StatusNFE")) >= 0) return aLinhas;
    QList<std::int32_t> ids;
    QHash<std::int32_t, DadosVenda> vendas;
    for (int r = 0; r < aLinhas.rowCount(); ++r) {
        const std::int32_t id = aLinhas.value(r, tran).toInt();
        // The hash serves also as the list of sales already seen. Its default entry stays in place
        // for a sale the query does not return.
        if (!vendas.contains(id)) {
            vendas.insert(id, semVenda());
            ids << id;
        }
    }
    // With 450 distinct sales this runs three statements, of 200, 200 and 50 numbers; with no rows
    // it runs none.
    for (qsizetype i = 0; i < ids.size(); i += kLoteVendas) {
        const QList<std::int32_t> lote = ids.mid(i, kLoteVendas);
        QStringList nomes;
        for (qsizetype k = 0; k < lote.size(); ++k)
            nomes << QStringLiteral(":i%1").arg(k);
        qz::db::Query q(aDb,
                        QStringLiteral("select t.ID, t.StatusNFE, t.Entregar, t.NomeCliente, t.Vendedor, "
                                       "e.Nome, t.Func from Tran t left join Especie e on e.ID = t.PagEsp "
                                       "where t.ID in (%1)")
                            .arg(nomes.join(u',')));
        for (qsizetype k = 0; k < lote.size(); ++k)
            q.setParam(QStringLiteral("i%1").arg(k), int(lote[k]));
        q.open();
        // Field 0 is the sale's ID and picks the entry to overwrite; fields 1 to 6 follow
        // colunasDaVenda.
        for (; !q.eof(); q.next())
            vendas[q.field(0).asInt()] = {QVariant(q.field(1).asInt()),    QVariant(q.field(2).asBool()),
                                          QVariant(q.field(3).asString()), QVariant(q.field(4).asString()),
                                          QVariant(q.field(5).asString()), QVariant(q.field(6).asString())};
    }
    // The new columns go after the old ones, so existing field indexes, tran among them, stay
    // valid.
    std::vector<qz::db::ColumnDef> campos = aLinhas.fields();
    for (const qz::db::ColumnDef &c : colunasDaVenda())
        campos.push_back(c);
    std::vector<GridSnapshot::Row> linhas;
    linhas.reserve(size_t(aLinhas.rowCount()));
    for (int r = 0; r < aLinhas.rowCount(); ++r) {
        GridSnapshot::Row l = aLinhas.row(r);
        for (const QVariant &v : vendas.value(aLinhas.value(r, tran).toInt()))
            l.push_back(v);
        linhas.push_back(std::move(l));
    }
    return GridSnapshot(std::move(campos), std::move(linhas));
}
