/*
 * Turns the choices of the sales pages into index names, key ranges, filter texts and captions,
 * without reading the database. An index name and its key values are built from the same choices
 * and must list the columns in the same order, or the values would be matched to the wrong
 * columns.
 */
#include "sales/EscopoVendas.h"

#include "objects/TipoTran.h"

using qz::Variant;

// With all three flags false and session 7 the names are ICanceladoCaixaTipoDataHora and
// ICanceladoCaixaTipoTranDataHora, and the range is false, 7, ttVenda. With all three true both
// names are IVenDevDataHora and the range is just true. DataHora gets no key value.
TEscopoVendas EscopoVendas(bool aTodos, bool aCancelados, bool aDevolucoes, std::int32_t aSessao) {
    // Returns are rows with VenDev set like sales; without them the type narrows to sales.
    const QString meio = aDevolucoes ? QStringLiteral("VenDev") : QStringLiteral("Tipo");
    const QString meioDet = aDevolucoes ? QStringLiteral("VenDev") : QStringLiteral("TipoTran");
    const Variant chave = aDevolucoes ? Variant(true) : Variant(std::int32_t(ttVenda));
    QString pre;
    std::vector<Variant> faixa;
    if (!aCancelados) {
        pre += QStringLiteral("Cancelado");
        faixa.push_back(Variant(false));
    }
    if (!aTodos) {
        pre += QStringLiteral("Caixa");
        faixa.push_back(Variant(aSessao));
    }
    faixa.push_back(chave);
    const QString fim = QStringLiteral("DataHora");
    return {QStringLiteral("I") + pre + meio + fim, QStringLiteral("I") + pre + meioDet + fim,
            std::move(faixa)};
}

namespace {

// The parentheses keep an OR in the grid's text from escaping the base condition: "A=1 OR B=2" is
// joined as one group. A blank filter leaves the base as it is.
QString junta(const QString &aBase, const QString &aFiltroGrid, const QString &aLigacao) {
    if (aFiltroGrid.trimmed().isEmpty()) return aBase;
    return QStringLiteral("(") + aBase + QStringLiteral(")") + aLigacao + QStringLiteral("(") + aFiltroGrid +
           QStringLiteral(")");
}

} // namespace

QString FiltroResumo(const QString &aFiltroGrid) {
    return junta(QStringLiteral("(PagPend=False)"), aFiltroGrid, QStringLiteral(" AND "));
}

QString FiltroDetalhe(const QString &aFiltroGrid) {
    return junta(QStringLiteral("(Pend=False) AND (ComboFilho = False) "), aFiltroGrid,
                 QStringLiteral(" AND"));
}

QString CaptionPedidos(std::int64_t aQtd) {
    if (aQtd <= 0) return QStringLiteral("  Pedidos em Aberto  ");
    return QStringLiteral("  ") + QString::number(aQtd) + QStringLiteral(" ") +
           (aQtd > 1 ? QStringLiteral("Pedidos em Aberto") : QStringLiteral("Pedido em Aberto")) +
           QStringLiteral("  ");
}

QString CaptionLinks(std::int64_t aQtd) {
    const QString base = QStringLiteral("Link de Pagamento");
    if (aQtd <= 0) return base + QStringLiteral("  ");
    return base + QStringLiteral(" (") + QString::number(aQtd) + QStringLiteral(")  ");
}

// For any choice but 1 and 2 the delivery key is left out of both the name and the range.
TFaixaPagina FaixaPedidos(std::uint8_t aOpEntrega) {
    switch (aOpEntrega) {
    case 1:
        return {QStringLiteral("IPagPendEntVqID"), {Variant(true), Variant(true), Variant(false)}};
    case 2:
        return {QStringLiteral("IPagPendEntVqID"), {Variant(true), Variant(false), Variant(false)}};
    default:
        return {QStringLiteral("IPagPendVqID"), {Variant(true), Variant(false)}};
    }
}
