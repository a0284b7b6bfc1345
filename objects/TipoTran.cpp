#include "objects/TipoTran.h"

#include "shell/core/qzDebugLog.h"

namespace {

struct TInfoTipoTran {
    const char *Nome;
    bool Estoque;
    std::int8_t Fator;
    bool Caixa;
    bool PagEsp;
};

// Codes 0 to 39; the columns are independent facts (16, 17, 22 and 35 move stock with factor 0).
constexpr TInfoTipoTran Tipos[40] = {
    /*  0 */ {"", false, 0, false, false},
    /*  1 */ {"", false, 0, false, false},
    /*  2 */ {"Correção Crédito +", false, 0, true, false},
    /*  3 */ {"Correção Crédito -", false, 0, true, false},
    /*  4 */ {"Venda", true, -1, true, true},
    /*  5 */ {"Compra", true, 1, false, false},
    /*  6 */ {"Ajuste de Estoque +", true, 1, false, false},
    /*  7 */ {"Ajuste de Estoque -", true, -1, false, false},
    /*  8 */ {"Pagamento Débito", false, 0, true, true},
    /*  9 */ {"Suprimento Caixa", false, 0, true, true},
    /* 10 */ {"Sangria Caixa", false, 0, true, true},
    /* 11 */ {"", false, 0, false, false},
    /* 12 */ {"", false, 0, false, false},
    /* 13 */ {"Correção Data Caixa", false, 0, true, false},
    /* 14 */ {"Correção Fidelidade", false, 0, true, false},
    /* 15 */ {"", false, 0, false, false},
    /* 16 */ {"Ajuste de Custo", true, 0, false, false},
    /* 17 */ {"Zerar Estoque", true, 0, false, false},
    /* 18 */ {"Devolução do Cliente", true, 1, true, true},
    /* 19 */ {"Devolução ao Fornecedor", true, -1, true, false},
    /* 20 */ {"Transferência entre Lojas (Saída)", true, -1, true, false},
    /* 21 */ {"Transferência entre Lojas (Entrada)", true, 1, true, false},
    /* 22 */ {"NF-e de Cupons", true, 0, false, false},
    /* 23 */ {"Estorno de venda", true, 1, false, false},
    /* 24 */ {"Remessa para Conserto", true, -1, false, false},
    /* 25 */ {"Remessa para Demonstração", true, -1, false, false},
    /* 26 */ {"", false, 0, false, false},
    /* 27 */ {"Retorno de Remessa de Conserto", true, 1, false, false},
    /* 28 */ {"Retorno de Remessa para Demonstração", true, 1, false, false},
    /* 29 */ {"", false, 0, false, false},
    /* 30 */ {"Outras Saídas", true, -1, false, false},
    /* 31 */ {"Bonificação", true, -1, false, false},
    /* 32 */ {"Uso e Consumo", true, -1, false, false},
    /* 33 */ {"", false, 0, false, false},
    /* 34 */ {"Crédito Conta Corrente", false, 0, true, true},
    /* 35 */ {"NF-e Complementar", true, 0, true, false},
    /* 36 */ {"Pagamento de CP", false, 0, true, true},
    /* 37 */ {"Correção Conta Cliente", false, 0, false, false},
    /* 38 */ {"Abertura de Caixa", false, 0, false, true},
    /* 39 */ {"Fechamento de Caixa", false, 0, false, true},
};

} // namespace

QString TipoTranStr(std::uint8_t Tipo) {
    return Tipo < 40 ? QString::fromUtf8(Tipos[Tipo].Nome) : QString();
}

// Codes 40 to 49 do not move stock; from 50 on every code counts as moving stock.
bool TipoTranEstoque(std::uint8_t Tipo) {
    return Tipo < 40 ? Tipos[Tipo].Estoque : Tipo >= 50;
}

bool TipoTranCaixa(std::uint8_t Tipo) {
    return Tipo < 40 && Tipos[Tipo].Caixa;
}

bool TipoTranPagEsp(std::uint8_t Tipo) {
    return Tipo < 40 && Tipos[Tipo].PagEsp;
}

int FatorEstoqueTran(std::uint8_t Tipo) {
    const int fator = Tipo < 40 ? Tipos[Tipo].Fator : 0;
    if (fator != 0) LogDebug(QStringLiteral("Transacao Fator estoque: %1 Result: %2").arg(Tipo).arg(fator));
    return fator;
}
