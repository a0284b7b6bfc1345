#pragma once
// The NF-e code lists of an item's fiscal data: the Simples Nacional CSOSNs, the ICMS origins, and the CFOP
// sets the exits dialog treats apart (ICMS-ST and goods returns).
#include <cstdint>
#include <utility>
#include <vector>

#include <QString>

namespace qz::purchases {

struct CodigoFiscal {
    int codigo;
    const char *descricao;
};

const std::vector<CodigoFiscal> &CSOSNs();
const std::vector<CodigoFiscal> &OrigensICMS();
bool CfopST(int aCfop);
bool CfopDevolucao(int aCfop);

} // namespace qz::purchases
