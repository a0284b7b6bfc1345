#pragma once
// The Brazilian municipalities of a store (MunBr) from the list shipped with the program,
// data/municipios/MunBr.csv: UTF-8, the header "Codigo;Nome;UF", then one municipality a line with its
// 7-digit IBGE code. A file is taken whole or not at all: the first bad line refuses it with its number.
#include <vector>

#include <QByteArray>
#include <QString>

#include "engine/ProgressoEv.h"

class TDM;

namespace qz::server {

struct TMunicipio {
    QString Codigo;
    QString Nome;
    QString UF;
};

// The file's rows; throws EVeltrin ("MunBr.csv, linha N: ...") at the first bad line.
std::vector<TMunicipio> LeMunBr(const QByteArray &aConteudo);
// The file's path where the programs are installed.
QString ArquivoMunBr();
// Loads the file into MunBr, in place of what was there, when the store has not loaded that very file yet
// (its digest is the syslog marker); an absent or refused file is told in the progress and leaves MunBr as
// it is.
void CriaMunBr(TDM &dm, const QString &aArquivo, const TProgressoEv &aProgresso);

} // namespace qz::server
