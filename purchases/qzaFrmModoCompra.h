#pragma once
// How a purchase or an incoming store transfer is entered: by hand, from the supplier's NF-e XML, from a
// transfer file, or as a purchase for which the store issues its own NF-e.
#include <cstdint>

#include <QString>

#include "purchases/ModeChooser.h"

class TFrmModoCompra : public qz::purchases::ModeChooser {
    Q_OBJECT
public:
    static constexpr std::uint8_t ModoManual = 0;
    static constexpr std::uint8_t ModoXML = 1;
    static constexpr std::uint8_t ModoArquivo = 2;
    static constexpr std::uint8_t ModoEmitirNFe = 3;

    // aNomeOper is the title; aNFeAtivo whether the store issues NF-e; aBrasil whether it is in Brazil.
    TFrmModoCompra(const QString &aNomeOper, bool aShowEmitirNFe, bool aNFeAtivo, bool aBrasil,
                   QWidget *parent = nullptr);

    // True when a mode was chosen (aOpcao). With aDFe (a downloaded NF-e) nothing is shown: the mode is the
    // XML one, after the check of the XML components.
    static bool ObtemOpcao(std::uint8_t &aOpcao, const QString &aNomeOper, bool aShowEmitirNFe, bool aDFe);

protected:
    bool AceitaModo(std::uint8_t aModo, bool &aFecharSemEscolha) override;
};
