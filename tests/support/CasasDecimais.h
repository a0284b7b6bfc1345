#pragma once

#include "objects/FormatSettings.h"

namespace qz::test {

// The program's money format with n currency decimals while it lives, whatever the machine's locale; the
// format before it comes back when it goes.
class CasasDecimais {
public:
    explicit CasasDecimais(int n) : m_antes(programFormat()) {
        FormatSettings f = m_antes;
        f.currencyDecimals = n;
        setProgramFormat(f);
    }
    ~CasasDecimais() { setProgramFormat(m_antes); }
    CasasDecimais(const CasasDecimais &) = delete;
    CasasDecimais &operator=(const CasasDecimais &) = delete;

private:
    FormatSettings m_antes;
};

} // namespace qz::test
