#pragma once
// The IBPT tax table file of one state, read and checked whole: a header line, then one line per NCM code
// with at least 12 fields separated by ";" (further fields are ignored). A file that is not such a table (an
// error page, a cut download, a line without its dates) is refused with the number of the line at fault, so
// that it never replaces a good table.
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

struct TLinhaIBPT {
    QString NCM; // left-filled with "0" to 8 digits when longer than 4 characters
    QString Ex;
    QString Descricao; // upper case
    qz::Currency ImpostoFed_Nac;
    qz::Currency ImpostoFed_Imp;
    qz::Currency ImpostoEst;
    qz::Currency ImpostoMun;
    qz::DateTime VigenciaIni;
    qz::DateTime VigenciaFim;
    QString Chave;  // upper case
    QString Versao; // upper case
};

class TTabelaIBPT {
public:
    // The data lines of the file's bytes (UTF-8 with or without its mark, else Windows-1252); blank lines
    // are skipped. Throws EConvertError: "Tabela IBPT inválida: <why> (linha N)".
    static std::vector<TLinhaIBPT> Le(const QByteArray &aBytes);
    // Whether the first line names the 13 columns in their order (ASCII case ignored; "ImportadoFederal" is
    // taken for "importadosfederal"), as a file a user picks must.
    static bool CabecalhoCompleto(const QByteArray &aBytes);
    // "codigo", "ex", ... "fonte".
    static const QStringList &Colunas();
};

// One value of "Tabelaibpt.ini" in the program folder (an ini file: "[section]" lines, then name=value
// lines, names without case); empty when the file or the value is missing.
QString validaCampo(const QString &aTipoCampo, const QString &aTag);
// "tabelaibpt_<UF>.csv" in the program folder, the state as stored.
QString ArquivoTabelaIBPT(const QString &aUF);
