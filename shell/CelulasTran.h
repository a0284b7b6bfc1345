#pragma once
// The texts of the transaction lists' drawn cells (sales, stock transactions): the item summary split into
// quantities and descriptions, the lines kept while a transaction is collapsed, the total with its discount
// line and room for the payment icons.
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"

// Per line of the item summary ("3 X Café"): the text before the first X (any case), trimmed; a line without
// X gives an empty quantity.
QStringList QuantidadesDaDescricao(const QString &aTexto);
// Per line: the text after that X, at most 500 characters, trimmed; the whole line when it has no X.
QStringList ItensDaDescricao(const QString &aTexto);
// The lines shown: the first aMaxLinhas unless the sale is expanded.
QString DescricaoVisivel(const QString &aTexto, int aMaxLinhas, bool aExpandido);
bool DescricaoTemMais(const QString &aTexto, int aMaxLinhas);

struct TOpcoesTotal {
    bool DescTot = true;    // the discount line under the total
    bool MeioPagTot = true; // payment-kind icons beside it
};
// The total cell's lines: the total, "(subtotal - discount)" ("(subtotal - discount + other expenses)", or
// "(subtotal + other expenses)" without a discount) and blank lines so that each icon has one.
QString TextoTotal(qz::Currency aTotal, qz::Currency aSubtotal, qz::Currency aDesconto,
                   const QString &aIdsPagto, const TOpcoesTotal &aOpcoes,
                   qz::Currency aOutDesp = qz::Currency());
// The icon of each entry of ids_pagto: 5 debt ("d"), 4 credit ("c"), else the payment kind's picture (-1 when
// the entry is no number).
std::vector<int> IconesPagamento(const QString &aIdsPagto, const std::function<int(int aEspecie)> &aImgIndex);
