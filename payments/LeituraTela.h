#pragma once
// A bill read from the screen: the program's window steps aside, the screen is pictured in-process, and the
// Interleaved 2 of 5 symbols found in the picture give the bill's code (the last one the reader reports).
#include <QImage>
#include <QString>

class QWidget;

namespace qz::payments {

// The whole primary screen with aJanela minimised for the picture (aPausaMs before and after), then restored
// and brought to the front. A null image when the platform gives no picture.
QImage FotografaTela(QWidget *aJanela, int aPausaMs = 500);
// The text of the last ITF symbol found in the picture; empty when none.
QString UltimoCodigoITF(const QImage &aImagem);

} // namespace qz::payments
