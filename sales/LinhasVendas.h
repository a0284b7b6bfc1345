#pragma once
// The rows of the sales page's two views as the grid shows them, read a page at a time from the scope's
// view as they come into sight: types as words, the item summary cut to its visible lines (the whole text
// kept in DescricaoCompleta), the fiscal document kind as text (TipoNF), and beside the total and the amount
// paid, which stay money, the lines their cells show (TotalFinalTexto; PagoTexto, "Em Aberto" for an open
// order). The payment-link page shows its status as words.
#include <cstdint>

#include <QSet>

#include "platform/widgets/GridSnapshot.h"
#include "sales/CelulasVendas.h"

namespace qz::db {
class Table;
}

qz::widgets::GridSnapshot LinhasResumo(qz::db::Table &t, int aMaxLinhas,
                                       const QSet<std::int32_t> &aExpandidos, const TOpcoesTotal &aTotal);
qz::widgets::GridSnapshot LinhasDetalhe(qz::db::Table &t);
qz::widgets::GridSnapshot LinhasLinks(qz::db::Table &t);
