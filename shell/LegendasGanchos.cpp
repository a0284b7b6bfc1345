/*
 * Turns the internal name of a slot into wording for the user by searching a fixed table from top
 * to bottom. The message builder puts the legend found, or a general one, at the start of a fixed
 * sentence. The list of names comes from the same table, so a new row reaches both the lookup and
 * the list with no other change. The table is constant and the functions keep no state between
 * calls.
 */
#include "shell/LegendasGanchos.h"

#include <iterator>

namespace {

// The name is the lookup key and is compared as Latin-1, so it has to stay plain ASCII; the legend
// carries accents and is decoded as UTF-8. A legend begins with its article and a capital letter
// because it opens the sentence built around it. Several names may share one legend, as the two
// customer searches do, but a repeated name would only ever yield its first row.
struct TLegendaGancho {
    const char *gancho;
    const char *legenda; // UTF-8
};

// One line per slot name used in a call that a user's action reaches.
constexpr TLegendaGancho kLegendasGanchos[] = {
    {"CancelaNFE", "O cancelamento de documentos fiscais"},
    {"EditaDadosNF", "A edição dos dados da nota fiscal"},
    {"EditaOpcoesCaixa", "As opções de caixa"},
    {"ImportaDuplicatas", "A importação das duplicatas da nota de compra para o contas a pagar"},
    {"PrintTextFile", "A impressão do relatório de caixa em impressora de texto"},
    {"TDados.ClienteOkNFE", "A conferência do cadastro do cliente para a nota fiscal"},
    {"TFProdutoPesquisa", "A pesquisa de produtos"},
    {"TFrmAbrirCaixa.Abrir", "A abertura do caixa"},
    {"TFrmBRTribPesq", "A pesquisa da classificação tributária"},
    {"TFrmCESTPesq", "A pesquisa de CEST"},
    {"TFrmCadCli.Editar", "O cadastro de clientes"},
    {"TFrmCadFornecedor.Editar", "O cadastro de fornecedores"},
    {"TFrmCadFornecedor.Novo", "O cadastro de fornecedores"},
    {"TFrmCaixa.Editar", "O relatório do caixa"},
    {"TFrmCliPesq2.Pesquisar", "A pesquisa de clientes"},
    {"TFrmCliente.Editar", "O cadastro de clientes"},
    {"TFrmConsumidor.Consumidor", "A identificação do consumidor"},
    {"TFrmDadosNFCe.Editar", "Os dados do consumidor na NFC-e"},
    {"TFrmDebito.Editar", "O pagamento de débitos"},
    {"TFrmDev.Editar", "A edição de trocas e devoluções"},
    {"TFrmDev.FazDev", "A troca ou devolução"},
    {"TFrmEditContato.Pesquisa", "A pesquisa de clientes"},
    {"TFrmEditDesc.Editar", "A edição do desconto"},
    {"TFrmEditarCaixa.editar", "A alteração do saldo inicial do caixa"},
    {"TFrmEndereco.Editar", "O cadastro de endereços"},
    {"TFrmEntrega.Editar", "A edição da entrega"},
    {"TFrmFecharCaixa.Fechar", "O fechamento do caixa"},
    {"TFrmInutRejeitada.ExisteRejInut", "O aviso de inutilização rejeitada"},
    {"TFrmLancExtra.Editar", "O lançamento de entradas e saídas do caixa"},
    {"TFrmLeXML", "A importação do XML da nota fiscal"},
    {"TFrmListaFornecedores", "A lista de fornecedores do produto"},
    {"TFrmME2.Editar", "O editor de vendas"},
    {"TFrmME2.cmGravarClick", "A gravação da venda"},
    {"TFrmMVAPauta", "A pauta de MVA"},
    {"TFrmModoCompra.ObtemOpcao", "A escolha do modo de compra"},
    {"TFrmModoDevFor.ObtemOpcao", "A devolução ao fornecedor"},
    {"TFrmNCMPesq", "A pesquisa de NCM"},
    {"TFrmNFCeCancelarHomo.ExisteVendaHomo", "O aviso de vendas em homologação"},
    {"TFrmObsItem.Editar", "A observação do item"},
    {"TFrmPagEspecie.Editar", "A tela de pagamento"},
    {"TFrmPanVendaProd3.CalcPeso", "O cálculo do peso pelo valor da venda"},
    {"TFrmPanVendaProd3.FocaQuant", "O campo de quantidade do item"},
    {"TFrmPanVendaProd3.LePeso", "A leitura do peso na balança"},
    {"TFrmProduto.Editar", "O cadastro de produtos"},
    {"TFrmTaxPesq", "A pesquisa de tributações"},
    {"TFrmTipoNF.ObtemTipoNF", "A escolha do tipo de nota fiscal"},
    {"TFrmTransfArquivo", "A transferência de arquivos"},
    {"TdmCaixa.FCXRange", "O relatório de caixa"},
    {"TdmCaixa.FPeriodo", "O relatório de caixa"},
    {"TdmCaixa.mPeriodo", "O relatório de caixa"},
    {"TdmCaixa.repCaixa", "A visualização do relatório de caixa"},
    {"TdmComp.Imprime", "A impressão de recibos"},
    {"TdmComp.ImprimeSerial", "A impressão do relatório de caixa em impressora serial"},
    {"TfrmAvisoCancelamento.editar", "O aviso de cancelamento"},
    {"TfrmAvisoTiluza.confirma", "O aviso do link de pagamento"},
    {"TfrmDevForCompleta.emitirNF", "A NF-e de devolução ao fornecedor"},
    {"TfrmEmi_NFeRef2.Criar", "A NF-e com nota referenciada"},
    {"TfrmGetVq.editar", "O link de pagamento"},
    {"TqzConfigRecibo.GetImpSerial", "As opções de impressão do relatório de caixa"},
    {"TqzConfigRecibo.GetImpressora", "As opções de impressão do relatório de caixa"},
    {"TqzConfigRecibo.GetRelCXBobina", "As opções de impressão do relatório de caixa"},
    {"TqzConfigRecibo.ImpressoraOk", "As opções de impressão do relatório de caixa"},
    {"gerarNFeDevFornecedor", "A NF-e de devolução ao fornecedor"},
};

} // namespace

// The comparison is exact and case-sensitive, and the whole name counts: "TFrmDev.Editar" finds
// its row, while "TFrmDev" or "tfrmdev.editar" gets the general wording. The search does not rely
// on the order of the rows.
QString LegendaGancho(const QString &aGancho) {
    for (const TLegendaGancho &l : kLegendasGanchos)
        if (aGancho == QLatin1String(l.gancho)) return QString::fromUtf8(l.legenda);
    // An unknown name still gives usable text, so the caller needs no check of its own and the
    // internal name is not shown.
    return QStringLiteral("Esta função");
}

// For "TFrmAbrirCaixa.Abrir" the result is "A abertura do caixa ainda não está disponível neste
// programa."; for a name without a row it begins with "Esta função".
QString MensagemIndisponivel(const QString &aGancho) {
    return QStringLiteral("%1 ainda não está disponível neste programa.").arg(LegendaGancho(aGancho));
}

// Gives the names in table order. It lets a caller tell a name with its own legend from one that
// falls back to the general wording, which LegendaGancho does not report.
QStringList GanchosComLegenda() {
    QStringList l;
    l.reserve(qsizetype(std::size(kLegendasGanchos)));
    for (const TLegendaGancho &g : kLegendasGanchos)
        l << QLatin1String(g.gancho);
    return l;
}
