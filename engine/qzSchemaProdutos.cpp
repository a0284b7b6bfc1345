// The product register as the product editor keeps it: the product's own columns, the category and unit
// lists, brand versions, the supplier links' order and the kit items' totals.
#include "engine/qzSchema.h"

#include "platform/db/WordIndex.h"

void addProductTables(qz::db::Schema &s) {
    s.table(QStringLiteral("Produto"))
        .wstr("Codigo2", 30)
        .u32("CodigoNum")
        .u32("Codigo2Num")
        .wstr("Categoria", 35)
        .guid("Marca")
        .wstr("Localizacao", 50)
        .wmemo("Obs")
        .money("Preco")
        .money("Preco_Alt")
        .boolean("PrecoAuto")
        .dbl("Margem")
        .dbl("EstoqueMin")
        .dbl("EstoqueMax")
        .dbl("EstoqueRepor")
        .boolean("AbaixoMin")
        .dateTime("AbaixoMinDesde")
        .dbl("PesoBruto")
        .dbl("PesoLiq")
        .str("NCM", 8)
        .str("NCM_Ex", 2)
        .u32("cest")
        .u16("brtrib")
        .u8("modST")
        .wmemo("MVA")
        .wmemo("Pauta")
        .str("CodANP", 9)
        .str("DescANP", 95)
        .dbl("pGLP")
        .dbl("pGNn")
        .dbl("pGNi")
        .dbl("vPart")
        .str("cBenef", 15)
        .boolean("tax_def")
        .boolean("NoTax")
        .boolean("Fidelidade")
        .boolean("Promocional")
        .money("PrecoPromo")
        .dateTime("ProDtIni")
        .dateTime("ProDtFim")
        .boolean("Combo")
        .u8("DepartamentoID")
        .u8("BalTipoVenda")
        .boolean("Exportar")
        .boolean("BalPreco")
        .boolean("CadastroRapido")
        .dateTime("IncluidoEm")
        .defaultNow()
        .dateTime("AlteradoEm")
        .str("AlteradoPor", 30)
        .boolean("Ativo")
        .wmemo("ProdutoDescr")
        .boolean("ProdutoPublicado")
        .u32("RecVer")
        .rowVersion("RecVer")
        .index("IDescricao", "Descricao")
        .index("ICodigoNum", "CodigoNum")
        .index("IMarcaDescr", "Marca;Descricao")
        .index("ICodigo2", "Codigo2")
        .index("IEanGtin", "EanGtin");
    // The searches of the item entry compare codes and descriptions without case or accents, on either
    // database: "café" finds "CAFÉ".
    using qz::db::WordIndex;
    WordIndex::defineWhole(s, QStringLiteral("Produto"), QStringLiteral("ICodigo"), QStringLiteral("Codigo"));
    WordIndex::defineWhole(s, QStringLiteral("Produto"), QStringLiteral("ICodigo2"),
                           QStringLiteral("Codigo2"));
    WordIndex::defineWhole(s, QStringLiteral("Produto"), QStringLiteral("IEanGtin"),
                           QStringLiteral("EanGtin"));
    WordIndex::defineWhole(s, QStringLiteral("Produto"), QStringLiteral("IDescricao"),
                           QStringLiteral("Descricao"));
    // "Busca Avançada": a word of the description, from its start.
    WordIndex::define(s, QStringLiteral("Produto"), QStringLiteral("ISuperBusca"),
                      QStringLiteral("Descricao"));
    // A customer who asks for a purchase-order number on each item of a sale.
    s.table(QStringLiteral("Cliente")).boolean("SolicitaPedidoVenda");

    s.table(QStringLiteral("Categoria")).index("uq_Categoria", "Descricao");
    s.table(QStringLiteral("Unidade")).wstr("Descricao", 5).index("uq_Unidade", "Descricao");
    s.table(QStringLiteral("Marca")).u32("RecVer").rowVersion("RecVer");
    s.table(QStringLiteral("ProdFor")).index("IProdPos", "Produto;Pos");
    s.table(QStringLiteral("ItensCombo"))
        .money("Total")
        .money("TotalRateio")
        .index("IProdutoPaiProdutoFilho", "ProdutoPai;ProdutoFilho");
}
