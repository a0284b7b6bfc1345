/*
 * Fills a TModoME2 from the transaction type alone, with no state kept between calls; aFidResgate
 * changes the result only for ttVenda.
 */
#include "sales/ModosME2.h"

#include "objects/TipoTran.h"

TModoME2 ModoME2(int aTipo, bool aFidResgate) {
    TModoME2 m;
    switch (aTipo) {
    case ttVenda:
        m.Caption = aFidResgate ? QStringLiteral("Resgate de produto do programa de pontos/fidelidade")
                                : QStringLiteral("Venda");
        break;
    case ttCompra:
        m.Caption = QStringLiteral("Compra");
        break;
    case ttAjusteMais:
        m.Caption = QStringLiteral("Correção de Estoque - ENTRADA");
        break;
    case ttAjusteMenos:
        m.Caption = QStringLiteral("Correção de Estoque - SAÍDA");
        break;
    default:
        break;
    }
    // Types not named here, purchases and stock corrections among them, get the supplier as
    // contact.
    switch (aTipo) {
    case ttVenda:
    case ttEstornoVenda:
    case ttRemessaDemo:
    case ttRetornoDemo:
    case ttBonificacao:
    case ttUsoConsumo:
        m.TipoContato = tcoCliente;
        break;
    case ttTransfSaida:
        m.TipoContato = tcoLoja;
        break;
    default:
        m.TipoContato = tcoFornecedor;
        break;
    }
    // Purchases and transfers in either direction are entered at cost, the rest at price.
    const bool custo = aTipo == ttCompra || aTipo == ttTransfSaida || aTipo == ttTransfEntrada;
    m.LabelPreco = custo ? QStringLiteral("Custo:") : QStringLiteral("Preço:");
    m.Cliente = aTipo == ttVenda;
    // Discount is on unless excluded: transfers, ttBonificacao, ttUsoConsumo and a sale that
    // redeems points do not offer it.
    m.Desconto = !(aTipo == ttTransfSaida || aTipo == ttTransfEntrada || aTipo == ttBonificacao ||
                   aTipo == ttUsoConsumo) &&
                 !(aTipo == ttVenda && aFidResgate);
    m.Entrega = aTipo == ttVenda || aTipo == ttDevFornecedor || aTipo == ttRemessaConserto ||
                aTipo == ttRemessaDemo || aTipo == ttOutrasSaidas || aTipo == ttBonificacao;
    m.OutDesp = aTipo == ttOutrasSaidas;
    m.NFePadrao = aTipo == ttDevFornecedor || aTipo == ttRemessaConserto || aTipo == ttRemessaDemo ||
                  aTipo == ttOutrasSaidas || aTipo == ttBonificacao || aTipo == ttUsoConsumo;
    m.PagEspTot = aTipo == ttCompra || aTipo == ttAjusteMais;
    switch (aTipo) {
    case ttCompra:
    case ttDevFornecedor:
    case ttTransfSaida:
    case ttTransfEntrada:
    case ttEstornoVenda:
    case ttRemessaConserto:
    case ttRemessaDemo:
    case ttOutrasSaidas:
    case ttBonificacao:
    case ttUsoConsumo:
        m.ContatoSempre = true;
        break;
    default:
        break;
    }
    // Must follow the switch above, which sets ContatoSempre. A sale is named separately because
    // it keeps its prices without showing the contact line from the start; ttAjusteMais meets
    // neither condition and gets false.
    m.GravaPreco = aTipo == ttVenda || m.ContatoSempre;
    return m;
}
