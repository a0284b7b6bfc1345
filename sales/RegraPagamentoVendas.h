#pragma once
// Whether the sales list may open the payment editor on a focused row. One rule for every page: a row with an
// issued fiscal document keeps its payment, and re-paying a finished sale needs right 62 (an open order is
// concluded under right 61, which the list checks before). The rejected page is the exception: its payment is
// corrected before the document is issued again.
#include <QString>

struct TPagamentoFocado {
    int Pagina = 0; // the page indexes of the sales list
    int TipoNFE = 0;
    QString ChaveNFE;
    bool PagPend = false;
};

// Empty when the editor may open; otherwise the refusal shown to the user.
QString RecusaEditarPagamento(const TPagamentoFocado &aLinha, bool aDireitoAlterarPagamento);
