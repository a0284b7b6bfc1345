#pragma once
// The built-in card voucher layouts: one band over dbTEF (the one TEF_Tran row being printed) with one memo
// that shows one of the voucher texts the card terminal sent. The options of TEF_Config choose them: the
// paper size (TamImp 0 normal, 1 reduced) and, per copy, the layout code (0 the copy's own text, 1 the
// standard text, 2 the reduced customer text).
#include <QByteArray>

struct LayoutTEF {
    const char *nome;
    const char *campo; // the voucher text of TEF_Tran it shows
    double largura;    // paper width, mm
    double fonte;      // points
};

enum class CopiaTEF { Cliente, Loja };

// The layout of a copy, or nullptr when the size or the code prints no copy.
const LayoutTEF *EscolheLayoutTEF(CopiaTEF aCopia, int aCodigo, int aTamImp);
// The layout of the cancellation voucher, or nullptr for a size that prints none.
const LayoutTEF *LayoutCancTEF(int aTamImp);
// The template of the layout, as the report engine reads it.
QByteArray ModeloLayoutTEF(const LayoutTEF &aLayout);
