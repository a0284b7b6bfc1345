#pragma once
// The rows of the sales page's two views as the grid shows them, read a page at a time from the scope's
// view as they come into sight: types as
// words, the item summary cut to its visible lines (the whole text kept in DescricaoCompleta), the total
// cell's lines, "Em Aberto" for an open order and the fiscal document kind as text (TipoNF).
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
