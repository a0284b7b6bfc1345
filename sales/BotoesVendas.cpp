/*
 * Computes the whole button state in one pass from its input, touching no widget and keeping
 * nothing between calls. Rights and store settings decide the fixed buttons first, then the page
 * and the focused row choose between the fiscal print and the receipt, and last the order pages
 * override that choice. Buttons that no branch sets keep their default, hidden and disabled.
 */
#include "sales/BotoesVendas.h"

#include "objects/CatalogoDireitos.h"
#include "sales/qzafbVendas2.h"

namespace {

constexpr int kTipoNFCe = 1;
constexpr int kTipoSAT = 2;
constexpr int kTipoNFe = 3;

// Keeps the rule that a hidden button is never enabled, whatever the caller passes as aHabilitado.
TBotaoVendas botaoVendas(bool aVisivel, bool aHabilitado, const QString &aCaption = {}) {
    return TBotaoVendas{aVisivel, aVisivel && aHabilitado, aCaption};
}

} // namespace

QString CaptionDanfe(int aTipoNFE) {
    switch (aTipoNFE) {
    case kTipoNFCe:
        return QStringLiteral("Imprimir NFC-e");
    case kTipoSAT:
        return QStringLiteral("Imprimir CF-e");
    case kTipoNFe:
        return QStringLiteral("Imprimir NF-e");
    default:
        return {};
    }
}

TEstadoBotoes AjustaBotoes(const TEntradaBotoes &e) {
    // With no rights function given, every right counts as missing.
    const auto tem = [&e](int r) { return e.TemDireito && e.TemDireito(r); };
    const int p = e.Pagina;
    TEstadoBotoes s;
    s.VendaCaixa = botaoVendas(true, tem(drVendaCaixa));
    s.Novo = botaoVendas(true, tem(drRealizarPedido));
    s.Cancelar = botaoVendas(true, tem(drCancelarTran));
    s.Pagamento = botaoVendas(true, tem(drPagarPedido));
    s.Email = botaoVendas(!e.NFeAtivo, true);
    s.Ryoshusho = botaoVendas(e.Japao, true);

    s.SoCaixaAtual = botaoVendas(tem(drVendasCaixaAtual), true);
    s.TodosCaixas = botaoVendas(tem(drVendasCaixasAnteriores), true);
    s.PaginaVendas = s.SoCaixaAtual.Visivel || s.TodosCaixas.Visivel;
    s.Paginas = s.PaginaVendas || tem(drVerPedidos);
    s.PaginaLinks = e.NavegadorOk && e.Brasil;

    s.OpMostrarFin = botaoVendas(tem(drVerCustoLucro), !e.Resumido);
    s.OpMostrarComissao = botaoVendas(tem(drComissao), !e.Resumido);
    s.ColunasFin = tem(drVerCustoLucro) && e.MostrarFin;
    s.ColunasComissao = tem(drComissao) && e.MostrarComissao;

    // With no current row the store's active document picks the button; with NFAtivo, NFCeAtivo
    // and SAT on it reads "Imprimir CF-e", enabled on pgVendas and pgCont only. With a row, its
    // own status and kind decide, so an old document keeps its caption after the settings change.
    const bool vendasOuCont = p == TfbVendas2::pgVendas || p == TfbVendas2::pgCont;
    if (e.Vazio) {
        if (e.NFAtivo) {
            const int ativo = e.NFCeAtivo ? (e.SAT ? kTipoSAT : kTipoNFCe) : kTipoNFe;
            s.Danfe = botaoVendas(true, vendasOuCont, CaptionDanfe(ativo));
        } else {
            s.ImpRecibo = botaoVendas(true, p == TfbVendas2::pgVendas);
        }
    } else if (e.StatusNFE != 0) {
        const QString caption = CaptionDanfe(e.TipoNFE);
        // A kind without a caption hides the button instead of showing it blank.
        s.Danfe = botaoVendas(vendasOuCont && !caption.isEmpty(), true, caption);
    } else {
        s.ImpRecibo = botaoVendas(true, p == TfbVendas2::pgVendas || p == TfbVendas2::pgPend);
    }
    // The order print acts on the open orders and the payment links only: shown there and nowhere else.
    const bool pedidos = p == TfbVendas2::pgPend || p == TfbVendas2::pgVqAberto;
    s.ImpPedido = botaoVendas(pedidos, !e.Vazio);
    // Must stay after the branches above: on pgPend a row with StatusNFE 0 has just switched the
    // receipt on, and this takes it off again.
    if (pedidos) s.ImpRecibo.Visivel = s.ImpRecibo.Habilitado = false;
    return s;
}
