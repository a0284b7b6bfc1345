#pragma once
// The delimiters of the nested text records (items, tax lines, payment lines) and the routines that take them
// apart.
#include <cstdint>

#include <QString>

// U+0001 + "qelflddelim" + the character whose code is the level.
QString DelimCampo(std::uint8_t Nivel);
// U+0002 + "qellistdelim" + the character whose code is the level.
QString DelimLista(std::uint8_t Nivel);
// Parte = the text before the first separator, and S loses everything up to and including it; without the
// separator Parte is the whole text and S becomes empty.
void PegaAte(QString &S, const QString &Separador, QString &Parte);
void PegaCampo(QString &S, std::uint8_t Nivel, QString &Parte);
// With DelimLista of the level: true with Parte and S as PegaAte leaves them; without it S becomes empty,
// Parte is left as it was and the result is false.
bool PegaItemLista(QString &S, QString &Parte, std::uint8_t Nivel);
