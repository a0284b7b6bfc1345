/*
 * Holds the fixed tax code tables and two CFOP tests. The tables are built on first call and
 * returned by reference, so callers share one copy that lasts for the whole run. The two tests are
 * independent and their sets overlap: 5410 to 5413 and 6410 to 6413 pass both, so code that
 * branches on them must choose which to ask first.
 */
#include "purchases/CodigosFiscaisItem.h"

#include <algorithm>

namespace qz::purchases {

const std::vector<CodigoFiscal> &CSOSNs() {
    static const std::vector<CodigoFiscal> l{
        {101, "Tributada com permissão de crédito"},
        {102, "Tributada sem permissão de crédito"},
        {103, "Isenção do ICMS para faixa de receita bruta"},
        {201, "Tributada com permissão de crédito e com cobrança do ICMS por ST"},
        {202, "Tributada sem permissão de crédito e com cobrança do ICMS por ST"},
        {203, "Isenção do ICMS para faixa de receita bruta e com cobrança do ICMS por ST"},
        {300, "Imune"},
        {400, "Não tributada"},
        {500, "ICMS cobrado anteriormente por ST ou por antecipação"},
        {900, "Outros"},
    };
    return l;
}

const std::vector<CodigoFiscal> &OrigensICMS() {
    static const std::vector<CodigoFiscal> l{
        {0, "Nacional"},
        {1, "Estrangeira - Importação direta"},
        {2, "Estrangeira - Adquirida no mercado interno"},
        {3, "Nacional, conteúdo de importação superior a 40% e inferior ou igual a 70%"},
        {4, "Nacional, produção conforme processos produtivos básicos"},
        {5, "Nacional, conteúdo de importação inferior ou igual a 40%"},
        {6, "Estrangeira - Importação direta, sem similar nacional"},
        {7, "Estrangeira - Adquirida no mercado interno, sem similar nacional"},
    };
    return l;
}

// Splits the code into its first digit and the remaining three: 5405 gives group 5 and rest 405,
// which passes, while 5404 fails on the rest and 1403 on the group.
bool CfopST(int aCfop) {
    const int resto = aCfop % 1000;
    const int grupo = aCfop / 1000;
    return (grupo == 5 || grupo == 6) &&
           ((resto >= 400 && resto <= 403) || resto == 405 || (resto >= 410 && resto <= 413));
}

// Matches whole codes rather than ranges, so a new return code counts only once it is listed here.
bool CfopDevolucao(int aCfop) {
    static const int l[] = {5201, 5202, 5208, 5209, 5210, 5410, 5411, 5412, 5413, 5503, 5553,
                            5555, 5556, 5660, 5661, 5662, 5918, 5919, 5921, 6201, 6202, 6208,
                            6209, 6210, 6410, 6411, 6412, 6413, 6503, 6553, 6555, 6556, 6660,
                            6661, 6662, 6918, 6919, 6921, 7201, 7202, 7208, 7209, 7210, 7211,
                            7553, 7555, 7556, 7660, 7661, 7662, 7918, 7919, 7921};
    return std::find(std::begin(l), std::end(l), aCfop) != std::end(l);
}

} // namespace qz::purchases
