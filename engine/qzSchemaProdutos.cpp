// The product register as the product editor keeps it: the product's own columns, the category and unit
// lists, brand versions, the supplier links' order and the kit items' totals.
#include "engine/qzSchema.h"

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
        .index("IMarcaDescr", "Marca;Descricao");

    s.table(QStringLiteral("Categoria")).index("uq_Categoria", "Descricao");
    s.table(QStringLiteral("Unidade")).wstr("Descricao", 5).index("uq_Unidade", "Descricao");
    s.table(QStringLiteral("Marca")).u32("RecVer").rowVersion("RecVer");
    s.table(QStringLiteral("ProdFor")).index("IProdPos", "Produto;Pos");
    s.table(QStringLiteral("ItensCombo"))
        .money("Total")
        .money("TotalRateio")
        .index("IProdutoPaiProdutoFilho", "ProdutoPai;ProdutoFilho");

    // Stock counts: a dated snapshot of every product's quantity and cost, checked, concluded (Gerado) and
    // applied once to the stock (AplicadoEm).
    s.table(QStringLiteral("Inventario"))
        .autoInc("ID")
        .guid("UID")
        .date("Data")
        .boolean("Gerado")
        .money("Valor")
        .dateTime("AplicadoEm")
        .index("IID", "ID")
        .index("IData", "Data")
        .index("IUID", "UID");
    s.table(QStringLiteral("InventarioItens"))
        .guid("Inventario")
        .wstr("Descricao", 100)
        .wstr("Unid", 5)
        .str("NCM", 15)
        .wstr("CodigoExtraProd", 30)
        .money("Custo")
        .money("Valor")
        .dateTime("Data")
        .u8("Status")
        .index("IInventarioStatusDescricao", "Inventario;Status;Descricao")
        .index("IInventarioProduto", "Inventario;Produto");

    // Expiry lots and their write-off.
    s.table(QStringLiteral("ProdutoValidade"))
        .wstr("Lote", 30)
        .date("DtFabricacao")
        .dateTime("DtBaixa")
        .wstr("BaixadoPor", 40)
        .boolean("Baixado")
        .index("IProdUIDBaixadoValidade", "ProdUID;Baixado;Validade");

    // The tax authority's reason for a fiscal document's last answer, shown in the rejected list.
    s.table(QStringLiteral("NFE")).wmemo("xMotivo");
}
