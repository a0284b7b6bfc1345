#pragma once
// The 27 Brazilian state codes, in the order of the DIFAL and FCP texts of NCM.
#include <QString>
#include <QStringList>

const QStringList &UFsBrasil();
// One of the 27 codes, in upper case exactly as stored; anything else (a path, an empty text) is not.
bool UFValida(const QString &aUF);
// "AC=0" to "TO=0", one line per state: the DIFAL and FCP texts an NCM row starts with.
QString TextoUFsZero();
