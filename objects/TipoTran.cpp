/*
 * Answers questions about a transaction code from a constant table indexed by the code itself.
 * InfoTipoTran picks the row, and the small functions for name, stock, cash register, payment
 * split and factor each read one column of it, so they agree with each other for any byte. The
 * right needed to post a transaction is not a column: DireitoSalvaTipoTran decides it in a switch
 * of its own. No state is kept between calls, so they may come in any order.
 */
#include "objects/TipoTran.h"

#include "base/qzDebugLog.h"
#include "objects/CatalogoDireitos.h"

namespace {

// S and N stay inside their own namespace: a parameter named S elsewhere in the library must not shadow them.
namespace tabela {

// Codes 0 to 39. The columns are independent facts: 16, 17, 22 and 35 move stock with factor 0, 19 shows in
// the cash register without a split, and the store row's MovEst is not the first column.
// Nome, Estoque, Fator, Caixa, PagEsp, TipoCad, Entrada, EmiteNFe, MovEst, AtualizaCusto,
// VisivelSemCaixa, Pagto, SelEndereco, EmiteNFeTela, SemItensCC, SemDebitoFrete
// clang-format off
constexpr bool S = true;
constexpr bool N = false;
// The position in the array is the code; the numbers in the row comments are not checked by the
// compiler. Unused codes keep an empty row so that later ones stay in place: dropping row 15 would
// make code 16 answer as "Zerar Estoque". The values are positional too, so two swapped flags
// would still compile.
constexpr TInfoTipoTran Tipos[40] = {
    /*  0 */ {"", N, 0, N, N, 0, N, N, N, N, N, N, N, N, N, N},
    /*  1 */ {"", N, 0, N, N, 0, N, N, N, N, N, N, N, N, N, N},
    /*  2 */ {"Correção Crédito +", N, 0, S, N, 1, N, N, N, N, N, N, N, N, S, N},
    /*  3 */ {"Correção Crédito -", N, 0, S, N, 1, N, N, N, N, N, N, N, N, S, N},
    /*  4 */ {"Venda", S, -1, S, S, 1, N, S, S, N, S, S, S, S, N, N},
    /*  5 */ {"Compra", S, 1, N, N, 2, S, N, S, S, S, N, N, N, N, N},
    /*  6 */ {"Ajuste de Estoque +", S, 1, N, N, 0, S, N, S, N, S, N, N, N, N, N},
    /*  7 */ {"Ajuste de Estoque -", S, -1, N, N, 0, N, N, S, N, S, N, N, N, N, N},
    /*  8 */ {"Pagamento Débito", N, 0, S, S, 1, N, N, N, N, N, N, N, N, S, N},
    /*  9 */ {"Suprimento Caixa", N, 0, S, S, 0, S, N, N, N, N, N, N, N, N, N},
    /* 10 */ {"Sangria Caixa", N, 0, S, S, 0, N, N, N, N, N, N, N, N, N, N},
    /* 11 */ {"", N, 0, N, N, 0, N, N, N, N, N, N, N, N, N, N},
    /* 12 */ {"", N, 0, N, N, 0, N, N, N, N, N, N, N, N, N, N},
    /* 13 */ {"Correção Data Caixa", N, 0, S, N, 0, N, N, N, N, N, N, N, N, N, N},
    /* 14 */ {"Correção Fidelidade", N, 0, S, N, 1, N, N, N, N, N, N, N, N, N, N},
    /* 15 */ {"", N, 0, N, N, 0, N, N, N, N, N, N, N, N, N, N},
    /* 16 */ {"Ajuste de Custo", S, 0, N, N, 0, N, N, N, S, N, N, N, N, N, N},
    /* 17 */ {"Zerar Estoque", S, 0, N, N, 0, N, N, S, N, N, N, N, N, N, N},
    /* 18 */ {"Devolução do Cliente", S, 1, S, S, 1, S, S, S, N, S, S, N, N, N, N},
    /* 19 */ {"Devolução ao Fornecedor", S, -1, S, N, 2, N, S, S, N, S, N, N, S, N, S},
    /* 20 */ {"Transferência entre Lojas (Saída)", S, -1, S, N, 1, N, S, S, N, S, N, N, S, N, N},
    /* 21 */ {"Transferência entre Lojas (Entrada)", S, 1, S, N, 2, S, N, S, S, S, N, N, N, N, N},
    /* 22 */ {"NF-e de Cupons", S, 0, N, N, 1, N, S, N, N, S, N, N, S, N, N},
    /* 23 */ {"Estorno de venda", S, 1, N, N, 1, S, S, S, S, N, N, N, S, N, N},
    /* 24 */ {"Remessa para Conserto", S, -1, N, N, 2, N, S, S, N, S, N, N, S, N, S},
    /* 25 */ {"Remessa para Demonstração", S, -1, N, N, 1, N, S, S, N, S, N, N, S, N, S},
    /* 26 */ {"", N, 0, N, N, 0, N, N, N, N, N, N, N, N, N, N},
    /* 27 */ {"Retorno de Remessa de Conserto", S, 1, N, N, 2, S, S, S, N, N, N, N, S, N, N},
    /* 28 */ {"Retorno de Remessa para Demonstração", S, 1, N, N, 1, S, S, S, N, N, N, N, S, N, N},
    /* 29 */ {"", N, 0, N, N, 0, N, N, N, N, N, N, N, N, N, N},
    /* 30 */ {"Outras Saídas", S, -1, N, N, 2, N, S, S, N, S, N, N, S, N, S},
    /* 31 */ {"Bonificação", S, -1, N, N, 1, N, S, S, N, S, N, N, S, N, S},
    /* 32 */ {"Uso e Consumo", S, -1, N, N, 1, N, S, S, N, S, N, N, S, N, S},
    /* 33 */ {"", N, 0, N, N, 0, N, N, N, N, N, N, N, N, N, N},
    /* 34 */ {"Crédito Conta Corrente", N, 0, S, S, 1, N, N, N, N, N, N, N, N, S, N},
    /* 35 */ {"NF-e Complementar", S, 0, S, N, 0, N, S, S, N, N, N, N, N, N, N},
    /* 36 */ {"Pagamento de CP", N, 0, S, S, 0, N, N, N, N, N, N, N, N, N, N},
    /* 37 */ {"Correção Conta Cliente", N, 0, N, N, 0, N, N, N, N, N, N, N, N, S, N},
    /* 38 */ {"Abertura de Caixa", N, 0, N, S, 0, N, N, N, N, N, N, N, N, N, N},
    /* 39 */ {"Fechamento de Caixa", N, 0, N, S, 0, N, N, N, N, N, N, N, N, N, N},
};
// clang-format on

constexpr TInfoTipoTran SemTipo = {"", N, 0, N, N, 0, N, N, N, N, N, N, N, N, N, N};
// Differs from SemTipo in Estoque alone. The factor stays 0, so such a code counts as a stock type
// while FatorEstoqueTran gives no direction for it.
constexpr TInfoTipoTran SemTipoComEstoque = {"", S, 0, N, N, 0, N, N, N, N, N, N, N, N, N, N};

} // namespace tabela

using tabela::SemTipo;
using tabela::SemTipoComEstoque;
using tabela::Tipos;

} // namespace

// Has an answer for each of the 256 values: 39 gives the last row, 45 gives SemTipo and 50 gives
// SemTipoComEstoque. The reference points to static data, so it stays valid for the whole run.
const TInfoTipoTran &InfoTipoTran(std::uint8_t Tipo) {
    // The bound must equal the size of Tipos. The code is unsigned, so no check below 0 is needed.
    if (Tipo < 40) return Tipos[Tipo];
    // Codes 40 to 49 do not move stock; from 50 on every code counts as moving stock.
    return Tipo >= 50 ? SemTipoComEstoque : SemTipo;
}

// The names hold accented letters as UTF-8 bytes, so they must be decoded as such; read as
// Latin-1, "Devolução" would come out garbled.
QString TipoTranStr(std::uint8_t Tipo) {
    return QString::fromUtf8(InfoTipoTran(Tipo).Nome);
}

// True does not mean that a balance changes: code 17 gives true here and 0 from FatorEstoqueTran.
bool TipoTranEstoque(std::uint8_t Tipo) {
    return InfoTipoTran(Tipo).Estoque;
}

bool TipoTranCaixa(std::uint8_t Tipo) {
    return InfoTipoTran(Tipo).Caixa;
}

// Independent of TipoTranCaixa: opening and closing the cash register (38 and 39) record a split
// without showing there.
bool TipoTranPagEsp(std::uint8_t Tipo) {
    return InfoTipoTran(Tipo).PagEsp;
}

// A sale (4) gives -1 and a purchase (5) gives 1, so 3 units count as -3 and 3. A result of 0
// covers both types without stock and stock types without a direction.
int FatorEstoqueTran(std::uint8_t Tipo) {
    const int fator = InfoTipoTran(Tipo).Fator;
    // DebugLigado is asked first so that the text is not built when debugging is off; a factor of
    // 0 is not logged.
    if (fator != 0 && DebugLigado())
        LogDebug(QStringLiteral("Transacao Fator estoque: %1 Result: %2").arg(Tipo).arg(fator));
    return fator;
}

// PagPend matters for a sale alone; the other types need the same right whether or not payment is
// pending.
int DireitoSalvaTipoTran(std::uint8_t Tipo, bool PagPend) {
    switch (Tipo) {
    case ttVenda:
        return PagPend ? drRealizarPedido : drVendaCaixa;
    case ttCompra:
        return drCompras;
    case ttAjusteMais:
        return drEntradaEstoque;
    case ttAjusteMenos:
        return drSaidaEstoque;
    // The product editor's cost box, whose change posts the cost adjustment, and the complementary NF-e of a
    // purchase's cost.
    case ttAjusteCusto:
    case ttNFeComplementar:
        return drAlterarCustoMargem;
    case ttDevolucao:
        return drDevolucaoCliente;
    case ttDevFornecedor:
        return drDevFornecedor;
    // Both directions of a transfer share one right, as do the two kinds of return from a
    // remittance below.
    case ttTransfSaida:
    case ttTransfEntrada:
        return drTransferencia;
    case ttNFeCupons:
        return drNFeCupons;
    case ttEstornoVenda:
        return drEstornoVenda;
    case ttRemessaConserto:
        return drRemessaConserto;
    case ttRemessaDemo:
        return drRemessaDemo;
    case ttRetornoConserto:
    case ttRetornoDemo:
        return drRetornoRemessa;
    case ttOutrasSaidas:
        return drOutrasSaidas;
    case ttBonificacao:
        return drBonificacao;
    case ttUsoConsumo:
        return drUsoConsumo;
    // Also reached by codes that have a full row in the table, such as 17 and 34. A new row
    // therefore does not make a type postable here: it needs its own case, and until then the
    // caller gets 0, which stands for no right at all.
    default:
        return 0;
    }
}
