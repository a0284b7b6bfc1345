#pragma once
// The store's money format as a Brazilian store's configuration gives it, for the length of a test.
#include "objects/FormatSettings.h"

namespace qz::test {

class FormatoBrasil {
public:
    FormatoBrasil() : m_antes(programFormat()) {
        FormatSettings br = m_antes;
        br.currencySymbol = QStringLiteral("R$");
        br.currencyDecimals = 2;
        br.decimalSeparator = u',';
        br.thousandSeparator = u'.';
        br.currencyFormat = 2;
        br.negCurrencyFormat = 9;
        setProgramFormat(br);
    }
    ~FormatoBrasil() { setProgramFormat(m_antes); }
    FormatoBrasil(const FormatoBrasil &) = delete;
    FormatoBrasil &operator=(const FormatoBrasil &) = delete;

private:
    FormatSettings m_antes;
};

// The program's own format of this PC (its system locale, or the store's country where that is C), for the
// length of a test, whatever an earlier test set.
class FormatoDoSistema {
public:
    FormatoDoSistema() : m_antes(programFormat()) { setProgramFormat(FormatSettings::fromSystemLocale()); }
    ~FormatoDoSistema() { setProgramFormat(m_antes); }
    FormatoDoSistema(const FormatoDoSistema &) = delete;
    FormatoDoSistema &operator=(const FormatoDoSistema &) = delete;

private:
    FormatSettings m_antes;
};

} // namespace qz::test
