#pragma once
// The payment kinds of a transaction as a column of 16-pixel pictures down the left of its total cell: the
// debt picture as it is, the others greyed, one per entry of ids_pagto.
class QPainter;
class QRect;
class QString;

void PintaIconesPagamento(QPainter &p, const QRect &aCelula, const QString &aIdsPagto);
