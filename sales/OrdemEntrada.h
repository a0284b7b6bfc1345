#pragma once
// The item-entry order of this PC and the entry keys beside it, in the local settings file. One key holds the
// order for the item-entry panel and the sale-screen options alike: "ComecarPorProd", "0" meaning quantity
// first (an absent or other value: product first).
#include <QString>

namespace OrdemEntrada {

inline const QString ChaveComecarPorProd = QStringLiteral("ComecarPorProd");
inline const QString ChaveNaoPassarQtd = QStringLiteral("NaoPassarQtd");
inline const QString ChaveDesligaBuscaAuto = QStringLiteral("DesligaBuscaAuto");
inline const QString ChaveMostrarCodigo = QStringLiteral("MostrarCodigo");

bool ComecarPorQtd();
// Writes the key (the caller saves the settings file).
void SetComecarPorQtd(bool aQtd);

} // namespace OrdemEntrada
