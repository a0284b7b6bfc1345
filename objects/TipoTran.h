#pragma once
// The transaction type codes (field Tipo of Tran, TipoTran of ITran and MovEst) by name, and every fact a
// caller asks of a code, in one table with a column per fact.
#include <cstdint>

#include <QString>

enum TipoTranCodigo : std::uint8_t {
    ttCreditoMais = 2,
    ttCreditoMenos = 3,
    ttVenda = 4,
    ttCompra = 5,
    ttAjusteMais = 6,
    ttAjusteMenos = 7,
    ttPagDebito = 8,
    ttSuprimento = 9,
    ttSangria = 10,
    ttCorrecaoDataCaixa = 13,
    ttCorrecaoFid = 14,
    ttAjusteCusto = 16,
    ttZerarEstoque = 17,
    ttDevolucao = 18,
    ttDevFornecedor = 19,
    ttTransfSaida = 20,
    ttTransfEntrada = 21,
    ttNFeCupons = 22,
    ttEstornoVenda = 23,
    ttRemessaConserto = 24,
    ttRemessaDemo = 25,
    ttRetornoConserto = 27,
    ttRetornoDemo = 28,
    ttOutrasSaidas = 30,
    ttBonificacao = 31,
    ttUsoConsumo = 32,
    ttOutrasEntradas = 33, // a purchase of the kind that issues its own NF-e
    ttCreditoCC = 34,
    ttNFeComplementar = 35,
    ttPagamentoCP = 36,
    ttCorrecaoCC = 37,
    ttAberturaCaixa = 38,
    ttFechamentoCaixa = 39,
};

struct TInfoTipoTran {
    const char *Nome;
    bool Estoque;      // moves stock
    std::int8_t Fator; // the sign with which its items change the stock balance
    bool Caixa;        // shows in the cash register
    bool PagEsp;       // records a split over payment kinds
    // The store's own TipoTran row, from TipoCad to SelEndereco.
    std::uint8_t TipoCad; // 0 none, 1 customer, 2 supplier
    bool Entrada;
    bool EmiteNFe; // the stored type asks the store server for a fiscal document
    bool MovEst;
    bool AtualizaCusto;
    bool VisivelSemCaixa;
    bool Pagto;
    bool SelEndereco;
    // The saving screen follows the document of these; a return from a customer and a complementary NF-e get
    // theirs from the store server without the screen waiting for it, so they are left out here.
    bool EmiteNFeTela;
    bool SemItensCC;     // in current-account mode its lines do not touch the stock or cash items
    bool SemDebitoFrete; // its freight is never left as customer debt
};

// Codes without a row of their own (0, 1, 11, 40 and above …) have no name and every fact false; codes from
// 50 on count as moving stock.
const TInfoTipoTran &InfoTipoTran(std::uint8_t Tipo);

// The empty text for codes without a name.
QString TipoTranStr(std::uint8_t Tipo);
bool TipoTranEstoque(std::uint8_t Tipo);
bool TipoTranCaixa(std::uint8_t Tipo);
bool TipoTranPagEsp(std::uint8_t Tipo);
// -1, 0 or +1: the sign with which the type's items change the stock balance.
int FatorEstoqueTran(std::uint8_t Tipo);

// The right (a TDireitoNum) that a transaction of this type with items needs when a terminal sends it
// (SalvaMovEst): a sale needs "Realizar pedido" while its payment is pending, "Realizar venda caixa"
// otherwise. 0 for the types that have requests of their own or no meaning there; none is posted without a
// right.
int DireitoSalvaTipoTran(std::uint8_t Tipo, bool PagPend);
