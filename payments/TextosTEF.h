#pragma once
// The texts the TEF browser shows for the codes of TEF_Tran and of the sale's fiscal document, and the
// amount reading of the payment grid.
#include <QString>

QString TextoStatusOperTEF(int aStatus);    // 0 "Aprovada", 1 "Erro Operação", 2 "Cancelado"
QString TextoTipoCartTEF(int aTipo);        // 0 "Não definido", 1 "Crédito", 2 "Débito"
QString TextoTipoNFeTEF(int aTipo);         // 1 "NFC-e", 2 "SAT", 3 "NF-e"
QString TextoTipoOperTEF(int aOperacao);    // the 18 operations of the TEF client
QString TextoCanceladoTEF(bool aCancelado); // true "Cancelado com sucesso"
// The digits, commas and points of aTexto, without any character equal to the thousands separator of the
// program's format ("R$ 1.234,56" → "1234,56" with "." as that separator).
QString SoDigitosValor(const QString &aTexto);
