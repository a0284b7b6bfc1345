#pragma once
// Which rows the sales list reads: the index and key range of each scope of the sales page, the record
// filter texts of its two views, the pages' own ranges, and the open-orders tab caption.
#include <cstdint>
#include <vector>

#include <QString>

#include "platform/core/Variant.h"

struct TEscopoVendas {
    QString IndiceResumo;  // Tran, summary view
    QString IndiceDetalhe; // MovEst, detailed view
    std::vector<qz::Variant> Faixa;
};

// aTodos: every cash session, else the open one (aSessao; -1 when none is open, which matches nothing).
TEscopoVendas EscopoVendas(bool aTodos, bool aCancelados, bool aDevolucoes, std::int32_t aSessao);

// The summary view's record filter, joined to the grid's own filter text when there is one.
QString FiltroResumo(const QString &aFiltroGrid);
// The detailed view's, over the items (kit components hidden).
QString FiltroDetalhe(const QString &aFiltroGrid);

// "  Pedidos em Aberto  ", "  1 Pedido em Aberto  ", "  2 Pedidos em Aberto  ".
QString CaptionPedidos(std::int64_t aQtd);
// "Link de Pagamento (3)  ", or "Link de Pagamento  " when there is none.
QString CaptionLinks(std::int64_t aQtd);

// The open-orders page by delivery choice (0 all, 1 with delivery, 2 without).
struct TFaixaPagina {
    QString Indice;
    std::vector<qz::Variant> Faixa;
};
TFaixaPagina FaixaPedidos(std::uint8_t aOpEntrega);
