#pragma once
// No card number beyond its first 6 and last 4 digits is kept anywhere.
#include <QString>

namespace qz::payments {

// Every run of 13 digits or more (a card number may be glued to other digits) keeps its first 6 and last 4;
// the digits between become '*'.
QString mascaraCartao(const QString &aTexto);

} // namespace qz::payments
