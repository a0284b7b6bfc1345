#pragma once
// Text routines shared by the objects, the configuration and the screens.
#include <cstdint>

#include <QString>

#include "platform/core/StringList.h"

QString SoDigitos(const QString &S);
// Some character is not 0 to 9 (false for the empty text).
bool ContemNaoDigito(const QString &S);
// Some character is A to Z or a to z.
bool ContemLetra(const QString &S);
// Pads to the length, on the left when Esquerda; a text of that length or longer is unchanged.
QString CompletaZeros(const QString &S, int Tamanho, bool Esquerda);
QString CompletaEspacos(const QString &S, int Tamanho, bool Esquerda);
QString PreencheZerosEsq(const QString &S, int Tamanho);
// Decimal digits padded on the left with "0" to the width (the sign goes before the zeros).
QString IntToStrZeros(std::int64_t Valor, int Largura);
// The null id of update statements.
QString StrIDNulo();
// In each line the first " X " becomes "x  "; what follows it is kept up to 500 characters.
QString TrocaXItens(const QString &S);
// The trimmed pieces between ";" as lines.
QString SeparaPorPontoVirgula(const QString &S);
// The trimmed, non-empty pieces between commas.
qz::StringList ListaVirgulas(const QString &S);
// Trimmed, without one leading and one trailing double quote.
QString TiraAspas(const QString &S);
QString TiraAcentos(const QString &S);
// Lower case without the accents of the lower-case letters.
QString MinusculaSemAcento(const QString &S);
bool IgualSemAcento(const QString &A, const QString &B);
// name=value texts; names are found without regard to case.
QString LeValorLista(const QString &Lista, const QString &Nome);
// An empty value removes the line.
void GravaValorLista(QString &Lista, const QString &Nome, const QString &Valor);
// "Nome <endereco>", the address alone without a name, empty without an address.
QString FormataEmailNome(const QString &Nome, const QString &Email);
QString GuidSemTracos(const QString &S);
// "{" + 8 + "-" + 4 + "-" + 4 + "-" + 4 + "-" + 12 + "}" from 32 hexadecimal characters.
QString FormataGuid(const QString &S);
