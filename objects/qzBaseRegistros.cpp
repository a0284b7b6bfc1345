/*
 * Takes delimited text records apart from the front, each call removing from S what it has read.
 * The delimiters end in their nesting level, so a cut at one level passes over those of another
 * and inner records stay whole.
 */
#include "objects/qzBaseRegistros.h"

QString DelimCampo(std::uint8_t Nivel) {
    return QChar(0x0001) + QStringLiteral("qelflddelim") + QChar(char16_t(Nivel));
}

QString DelimLista(std::uint8_t Nivel) {
    return QChar(0x0002) + QStringLiteral("qellistdelim") + QChar(char16_t(Nivel));
}

// The last part needs no separator after it. S and Parte must be different strings, since both are
// written.
void PegaAte(QString &S, const QString &Separador, QString &Parte) {
    // An empty separator is never found.
    const qsizetype p = Separador.isEmpty() ? -1 : S.indexOf(Separador);
    if (p < 0) {
        Parte = S;
        S.clear();
        return;
    }
    Parte = S.left(p);
    S.remove(0, p + Separador.size());
}

void PegaCampo(QString &S, std::uint8_t Nivel, QString &Parte) {
    PegaAte(S, DelimCampo(Nivel), Parte);
}

bool PegaItemLista(QString &S, QString &Parte, std::uint8_t Nivel) {
    const QString delim = DelimLista(Nivel);
    const qsizetype p = S.indexOf(delim);
    if (p < 0) {
        // An item counts only when its delimiter follows; any remaining text is dropped and Parte
        // keeps its old value.
        S.clear();
        return false;
    }
    Parte = S.left(p);
    S.remove(0, p + delim.size());
    return true;
}
