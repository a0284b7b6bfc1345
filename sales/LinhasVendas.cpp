#include "sales/LinhasVendas.h"

#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "platform/db/Table.h"

using qz::widgets::GridSnapshot;

namespace {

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
    default:
        return {};
    }
}

// The column becomes a short text, for values shown as words (a missing column is left alone).
void colunaTexto(std::vector<qz::db::ColumnDef> &aCampos, int aColuna) {
    if (aColuna < 0) return;
    aCampos[size_t(aColuna)].type = qz::db::FieldType::WideString;
    aCampos[size_t(aColuna)].size = 20;
}

} // namespace

GridSnapshot LinhasDetalhe(qz::db::Table &t) {
    GridSnapshot s = GridSnapshot::of(t);
    std::vector<qz::db::ColumnDef> campos = s.fields();
    const int tipo = s.fieldIndex(QStringLiteral("TipoTran"));
    if (tipo < 0) return s;
    colunaTexto(campos, tipo);
    std::vector<GridSnapshot::Row> linhas;
    linhas.reserve(size_t(s.rowCount()));
    for (int r = 0; r < s.rowCount(); ++r) {
        GridSnapshot::Row l = s.row(r);
        l[size_t(tipo)] = textoTipo(l[size_t(tipo)]);
        linhas.push_back(std::move(l));
    }
    return qz::widgets::GridSnapshot(std::move(campos), std::move(linhas));
}

GridSnapshot LinhasResumo(qz::db::Table &t, int aMaxLinhas, const QSet<std::int32_t> &aExpandidos,
                          const TOpcoesTotal &aTotal) {
    GridSnapshot s = GridSnapshot::of(t);
    std::vector<qz::db::ColumnDef> campos = s.fields();
    const int desc = s.fieldIndex(QStringLiteral("Descricao"));
    if (desc >= 0) {
        qz::db::ColumnDef completa = campos[size_t(desc)];
        completa.name = QStringLiteral("DescricaoCompleta");
        campos.push_back(completa);
    }
    const int total = s.fieldIndex(QStringLiteral("TotalFinal"));
    const int sub = s.fieldIndex(QStringLiteral("Total"));
    const int descTot = s.fieldIndex(QStringLiteral("Desconto"));
    const int ids = s.fieldIndex(QStringLiteral("ids_pagto"));
    const int id = s.fieldIndex(QStringLiteral("ID"));
    const int pago = s.fieldIndex(QStringLiteral("Pago"));
    const int pend = s.fieldIndex(QStringLiteral("PagPend"));
    const int tipo = s.fieldIndex(QStringLiteral("Tipo"));
    const int tipoNF = s.fieldIndex(QStringLiteral("TipoNFE"));
    if (desc < 0 || total < 0 || sub < 0 || descTot < 0 || ids < 0 || id < 0 || pago < 0 || pend < 0 ||
        tipo < 0 || tipoNF < 0)
        return s;
    colunaTexto(campos, tipo);
    qz::db::ColumnDef tipoNFTexto = campos[size_t(tipo)];
    tipoNFTexto.name = QStringLiteral("TipoNF");
    campos.push_back(tipoNFTexto);
    for (int c : {total, pago}) {
        campos[size_t(c)].type = qz::db::FieldType::WideString;
        campos[size_t(c)].size = 200;
    }
    const auto moeda = [](const QVariant &v) {
        return v.isNull() ? qz::Currency() : qz::Currency::fromRaw(v.toLongLong());
    };
    std::vector<GridSnapshot::Row> linhas;
    linhas.reserve(size_t(s.rowCount()));
    for (int r = 0; r < s.rowCount(); ++r) {
        GridSnapshot::Row l = s.row(r);
        const std::int32_t tran = l[size_t(id)].toInt();
        l.push_back(l[size_t(desc)]);
        l[size_t(desc)] =
            DescricaoVisivel(l[size_t(desc)].toString(), aMaxLinhas, aExpandidos.contains(tran));
        l[size_t(total)] = TextoTotal(moeda(l[size_t(total)]), moeda(l[size_t(sub)]),
                                      moeda(l[size_t(descTot)]), l[size_t(ids)].toString(), aTotal);
        l[size_t(tipo)] = textoTipo(l[size_t(tipo)]);
        l.push_back(textoTipoNF(l[size_t(tipoNF)]));
        const qz::Currency vPago = moeda(l[size_t(pago)]);
        l[size_t(pago)] = l[size_t(pend)].toBool() ? QStringLiteral("Em Aberto")
                          : vPago.isZero()         ? QString()
                                                   : MoedaStr(vPago);
        linhas.push_back(std::move(l));
    }
    return qz::widgets::GridSnapshot(std::move(campos), std::move(linhas));
}
