#pragma once
// The drawn cells of the transaction lists: the item lines with their quantity strip and expand mark, and
// the total with its smaller second lines.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

struct TCelulaTran {
    QPainter *Painter = nullptr;
    QRect Rect, Conteudo; // the whole cell and inside its padding
    QFont Fonte;
    QPalette Paleta;
    bool Selecionada = false;
    bool Cancelada = false;
    QColor Cor; // the text's colour from the lists' colour table; invalid: the palette's
};

// The lists' alternate colour: cancelled text and the total's second lines.
inline const QColor CorAlternativa{204, 67, 51};

// The expand mark of an item cell.
enum class TMarcaItens { Nenhuma, Recolhida, Expandida };

// aQuente: the mouse is over a cell with more lines (white text on the hot colour).
void PintaCelulaItens(const TCelulaTran &aCelula, const QString &aDescricao, bool aQuantidades,
                      TMarcaItens aMarca, bool aQuente = false);
void PintaCelulaTotal(const TCelulaTran &aCelula, const QString &aTexto);
