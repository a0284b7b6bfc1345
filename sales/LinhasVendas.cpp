/*
 * Builds grid snapshots from the sales tables, with codes replaced by words and extra display
 * columns added. Each shape has two halves, one changing the column definitions and one changing
 * every row, and they must agree on position and type. LinhasDetalhe and LinhasLinks convert a
 * single column in place through comPalavras. LinhasResumo also appends four columns. When an
 * expected column is absent, the rows are returned unshaped.
 */
#include "sales/LinhasVendas.h"

#include "objects/StatusVq.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "platform/db/Table.h"
#include "platform/widgets/TableRowSource.h"

using qz::widgets::GridSnapshot;
using qz::widgets::TableRowSource;

namespace {

// A type other than sale or return shows its number, so it stays visible in the grid.
QString textoTipo(const QVariant &v) {
    const int t = v.toInt();
    return t == ttVenda       ? QStringLiteral("Venda")
           : t == ttDevolucao ? QString::fromUtf8("Devolução")
                              : QString::number(t);
}

QString textoTipoNF(const QVariant &v) {
    switch (v.toInt()) {
    case 1:
        return QStringLiteral("NFCe");
    case 2:
        return QStringLiteral("SAT");
    case 3:
        return QStringLiteral("NFe");
    // Unlike textoTipo, an unlisted code gives an empty cell.
    default:
        return {};
    }
}

// The column becomes a short text, for values shown as words (a missing column is left alone).
void colunaTexto(std::vector<qz::db::ColumnDef> &aCampos, int aColuna) {
    if (aColuna < 0) return;
    // The definition must change with the value: the row half puts text where the table had a
    // number.
    aCampos[size_t(aColuna)].type = qz::db::FieldType::WideString;
    aCampos[size_t(aColuna)].size = 40;
}

} // namespace

namespace {

using Campos = std::vector<qz::db::ColumnDef>;

// Ignores case and gives -1 when the name is absent; callers must test for that before using it as
// an index.
int indice(const Campos &aCampos, const char *aNome) {
    for (size_t i = 0; i < aCampos.size(); ++i)
        if (aCampos[i].name.compare(QLatin1String(aNome), Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

} // namespace

namespace {

// The rows with one column shown as words (rows as they are when the view has no such column).
GridSnapshot comPalavras(qz::db::Table &t, const char *aCampo, QString (*aTexto)(const QVariant &)) {
    Campos proprios;
    for (int i = 0; i < t.fieldCount(); ++i)
        proprios.push_back(t.fieldDef(i));
    const int coluna = indice(proprios, aCampo);
    if (coluna < 0) return TableRowSource::snapshot(t);
    TableRowSource::Shape forma;
    forma.fields = [coluna](Campos c) {
        colunaTexto(c, coluna);
        return c;
    };
    // The value is replaced in place, so the column count and the other positions stay as they
    // were.
    forma.row = [coluna, aTexto](GridSnapshot::Row &l) { l[size_t(coluna)] = aTexto(l[size_t(coluna)]); };
    return TableRowSource::snapshot(t, std::move(forma));
}

QString textoStatusVq(const QVariant &v) {
    // Without this test a null would convert to 0 and show the description of status 0.
    return v.isNull() ? QString() : DescricaoStatusVq(v.toInt());
}

} // namespace

GridSnapshot LinhasDetalhe(qz::db::Table &t) {
    return comPalavras(t, "TipoTran", textoTipo);
}

GridSnapshot LinhasLinks(qz::db::Table &t) {
    return comPalavras(t, "StatusVq", textoStatusVq);
}

// aExpandidos holds the IDs of the sales whose description is shown expanded; the others are
// limited by aMaxLinhas.
GridSnapshot LinhasResumo(qz::db::Table &t, int aMaxLinhas, const QSet<std::int32_t> &aExpandidos,
                          const TOpcoesTotal &aTotal) {
    Campos proprios;
    for (int i = 0; i < t.fieldCount(); ++i)
        proprios.push_back(t.fieldDef(i));
    const int desc = indice(proprios, "Descricao");
    const int total = indice(proprios, "TotalFinal");
    const int sub = indice(proprios, "Total");
    const int descTot = indice(proprios, "Desconto");
    const int ids = indice(proprios, "ids_pagto");
    const int id = indice(proprios, "ID");
    const int pago = indice(proprios, "Pago");
    const int pend = indice(proprios, "PagPend");
    const int tipo = indice(proprios, "Tipo");
    const int tipoNF = indice(proprios, "TipoNFE");
    // All ten columns are required: if one is missing the grid gets the plain rows, without the
    // appended columns.
    if (desc < 0 || total < 0 || sub < 0 || descTot < 0 || ids < 0 || id < 0 || pago < 0 || pend < 0 ||
        tipo < 0 || tipoNF < 0) {
        return TableRowSource::snapshot(t);
    }
    TableRowSource::Shape forma;
    // Appends DescricaoCompleta, TipoNF, TotalFinalTexto and PagoTexto, in that order. The row
    // function below must push its values in the same order, or texts end up under the wrong
    // headings.
    forma.fields = [=](Campos campos) {
        // A copy, not a reference: push_back may move the vector's storage while the definition is
        // being added.
        qz::db::ColumnDef completa = campos[size_t(desc)];
        completa.name = QStringLiteral("DescricaoCompleta");
        campos.push_back(completa);
        colunaTexto(campos, tipo);
        // Copied after colunaTexto has run, so TipoNF inherits the text type and the size of 40.
        qz::db::ColumnDef tipoNFTexto = campos[size_t(tipo)];
        tipoNFTexto.name = QStringLiteral("TipoNF");
        campos.push_back(tipoNFTexto);
        // The total and the amount paid keep their money for sorting and export; the cell's lines apart.
        for (const char *nome : {"TotalFinalTexto", "PagoTexto"}) {
            qz::db::ColumnDef texto = campos[size_t(desc)];
            texto.name = QLatin1String(nome);
            texto.type = qz::db::FieldType::WideString;
            texto.size = 200;
            campos.push_back(texto);
        }
        return campos;
    };
    forma.row = [=](GridSnapshot::Row &l) {
        // Money arrives as its raw integer at 10000 to the unit, so 123400 becomes 12.34; null
        // counts as zero.
        const auto moeda = [](const QVariant &v) {
            return v.isNull() ? qz::Currency() : qz::Currency::fromRaw(v.toLongLong());
        };
        const std::int32_t tran = l[size_t(id)].toInt();
        // The full description must be saved before the next statement overwrites its cell with
        // the visible part.
        l.push_back(l[size_t(desc)]);
        l[size_t(desc)] =
            DescricaoVisivel(l[size_t(desc)].toString(), aMaxLinhas, aExpandidos.contains(tran));
        l[size_t(tipo)] = textoTipo(l[size_t(tipo)]);
        // The code column keeps its number; only the appended column carries the word.
        l.push_back(textoTipoNF(l[size_t(tipoNF)]));
        l.push_back(TextoTotal(moeda(l[size_t(total)]), moeda(l[size_t(sub)]), moeda(l[size_t(descTot)]),
                               l[size_t(ids)].toString(), aTotal));
        const qz::Currency vPago = moeda(l[size_t(pago)]);
        // The pending flag comes before the amount: a pending sale shows "Em Aberto" even with
        // something paid. Otherwise zero leaves the cell empty.
        l.push_back(l[size_t(pend)].toBool() ? QStringLiteral("Em Aberto")
                    : vPago.isZero()         ? QString()
                                             : MoedaStr(vPago));
    };
    return TableRowSource::snapshot(t, std::move(forma));
}
