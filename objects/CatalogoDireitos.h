#pragma once
// The numbered access rights 1 to 111: the editor group each one is shown in, its caption, whether a user
// without a line for it has it, and whether it is offered only in Brazil. Captions come from the language
// file (keys "Direito<n>" and "GrupoDireito<n>"), Portuguese built in.
#include <vector>

#include <QString>

constexpr int DireitoMin = 1;
constexpr int DireitoMax = 111;

// The numbers that screens and the store server check, by name, so that both check the same right.
enum TDireitoNum : int {
    drDarDescontos = 5,
    drCompras = 6,
    drEntradaEstoque = 7,
    drSaidaEstoque = 8,
    drCadClientes = 9,
    drApagarClientes = 10,
    drCorrigirCredito = 12,
    drCadProdutos = 13,
    drApagarProdutos = 14,
    drPrecoProdutos = 15,
    drSuprimento = 18,
    drSangria = 19,
    drAbrirFecharCaixa = 20,
    drVerTotalCaixa = 21,
    drOpcoes = 22,
    drAlterarTransacoes = 28,
    drVerCustoLucro = 30,
    drInativarClientes = 36,
    drCancelarTran = 37,
    drCorrigirPontos = 41,
    drAtenderClientes = 42,
    drEstatisticas = 43,
    drImprimirExportar = 51,
    drVerCustoMargem = 56,
    drAlterarCustoMargem = 57,
    drAutorizarSemEstoque = 58,
    drVendaCaixa = 59,
    drRealizarPedido = 60,
    drPagarPedido = 61,
    drAlterarPagamento = 62,
    drVendasCaixaAtual = 68,
    drVendasCaixasAnteriores = 69,
    drVerPedidos = 70,
    drDevolucao = 71,
    drReceberDebitos = 63,
    drListaFornecedores = 64,
    drOrcamentos = 66,
    drApagarOrcamentos = 67,
    drDevolucaoCliente = 71,
    drAbrirGaveta = 72,
    drComissao = 73,
    drAlterarVendedor = 74,
    drCartaCorrecao = 75,
    drDevFornecedor = 76,
    drTransferencia = 77,
    drSped = 78,
    drNFeCupons = 79,
    drEstornoVenda = 80,
    drRemessaConserto = 81,
    drRemessaDemo = 82,
    drOutrasSaidas = 83,
    drInutilizarNF = 84,
    drBonificacao = 85,
    drDFe = 86,
    drNaoAlterarPreco = 87,
    drVerTranEstoque = 88,
    drInventario = 89,
    drContasPagar = 90,
    drIncluirCP = 91,
    drAlterarCP = 92,
    drExcluirCP = 93,
    drRelatoriosCP = 94,
    drBaixarCP = 95,
    drCopiarBoleto = 96,
    drExportarCP = 97,
    drVerNotas = 99,
    drUsoConsumo = 100,
    drReabrirCaixa = 101,
    drClientes = 102,
    drProdutos = 103,
    drVerCP = 104,
    drCadastroRapido = 105,
    drDeixarDebito = 106,
    drRetornoRemessa = 110,
    drTEF = 107,
    drVerOperacoesTEF = 108,
    drConfigTEF = 109,
    drCatalogoOnline = 111,
    drLimiteDebito = 35,
    drVerTranFornecedores = 65,
    drVerValoresCaixa = 50,
    drVerTranCaixaAtual = 55,
    drVerCaixasAnteriores = 16,
    drVerCaixasOutrosUsuarios = 17,
};

struct TDireitoInfo {
    int Numero = 0;
    int Grupo = 0;            // 1001 to 1012; 0 for a right that no group shows
    const char *Caption = ""; // Portuguese; empty for a right never shown
    bool Padrao = false;      // granted when the user's text has no line for it
    bool Mostrado = false;    // counts as shown (22 and 110 count, but no group offers them)
    bool SoBrasil = false;    // hidden when the store's country is not Brazil
};

struct TGrupoDireitosInfo {
    int Grupo = 0;
    const char *Caption = "";
    bool SoBrasil = false;
};

// The 111 rights in number order.
const std::vector<TDireitoInfo> &CatalogoDireitos();
// The 12 groups in editor order.
const std::vector<TGrupoDireitosInfo> &GruposDireitos();
// nullptr outside 1 to 111.
const TDireitoInfo *InfoDireito(int Direito);
// The rights of a group in the editor's order.
std::vector<const TDireitoInfo *> DireitosDoGrupo(int Grupo);

// True only for the default set; any number outside it, or outside 1 to 111, is denied.
bool DireitoPadrao(int Direito);
// Shown in the editor for a store of that country.
bool DireitoVisivel(const TDireitoInfo &Info, bool PaisBrasil);
bool GrupoVisivel(const TGrupoDireitosInfo &Grupo, bool PaisBrasil);
// Through the language; empty for a right with no caption or a number outside the catalogue.
QString CaptionDireito(int Direito);
QString CaptionGrupoDireitos(int Grupo);
