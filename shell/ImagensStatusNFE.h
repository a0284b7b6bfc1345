#pragma once
// The fiscal status pictures of the transaction lists' "NF" columns: one small badge per status code (drawn
// here, so no picture file is needed), and the cell that shows it with or without the status description.
#include <QPixmap>

class QColor;
class QPainter;
class QRect;

// The badge of the status at the given size; a null picture for a code without one (0: no document).
QPixmap ImagemStatusNFE(int aStatus, int aTamanho = 16);

// The badge at the left of aRect (centred when there is no description), and the description beside it in
// aCorTexto when aDescricao is set; false when the status has no badge and nothing was drawn.
bool PintaStatusNFE(QPainter &p, const QRect &aRect, int aStatus, bool aDescricao, const QColor &aCorTexto);
