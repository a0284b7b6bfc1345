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

} // namespace qz::test
