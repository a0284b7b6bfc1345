#pragma once
// A frame listing the transactions of a range of cash sessions, as the session report form hosts it
// without knowing its class (it is made through the frame registry by name).
#include <cstdint>

#include <QString>

class TIntervaloCaixas {
public:
    virtual ~TIntervaloCaixas() = default;
    // First and last session number, and an extra condition on the sessions (empty for none).
    virtual void init(std::uint32_t aCaixaI, std::uint32_t aCaixaF, const QString &aFiltroCaixas) = 0;
};
