#pragma once
// A real store whose tests read this terminal's print options as its Terminal row holds them.
#include <QStringList>

#include "LojaAberta.h"
#include "base/TermID.h"

namespace qz::test {

class OpcoesTerminalLoja : public LojaAberta {
protected:
    QString opcoesGravadas() {
        const Variant v = valor(QStringLiteral("select Opcoes from Terminal where TermID = :t"),
                                {{"t", Variant(TermIDAtual())}});
        return v.isNull() ? QString() : v.toString();
    }
    QStringList linhasGravadas() {
        return opcoesGravadas().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

} // namespace qz::test
