#pragma once
// For a return to a supplier: a whole purchase NF-e ("Devolução Total", 2) or items chosen one by one
// ("Devolução Parcial", 1). Brazil only.
#include <cstdint>

#include <QString>

#include "purchases/ModeChooser.h"

class TFrmModoDevFor : public qz::purchases::ModeChooser {
    Q_OBJECT
public:
    static constexpr std::uint8_t ModoParcial = 1;
    static constexpr std::uint8_t ModoTotal = 2;

    TFrmModoDevFor(const QString &aNomeOper, bool aNFeAtivo, QWidget *parent = nullptr);

    // True when a return mode was chosen (aOpcao); false at once outside Brazil, and when the window was
    // closed with Esc or its close box. A whole-NF return needs NF-e emission (and aShowEmitirNFe).
    static bool ObtemOpcao(std::uint8_t &aOpcao, const QString &aNomeOper, bool aShowEmitirNFe);
};
