// The product register as the product editor keeps it: the product's own columns, the category and unit
// lists, brand versions, the supplier links' order and the kit items' totals; the product list's code
// indexes, word index and deletion record.
#include "base/NumeroDoCodigo.h"
#include "engine/qzSchema.h"
#include "platform/db/Query.h"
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
        .index("IEanGtin", "EanGtin")
        .index("IAbaixoMin", "AbaixoMin;Descricao");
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

    // A product's history, by kind of transaction, to tell whether it may still be deleted.
    s.table(QStringLiteral("MovEst")).index("IProdutoCancTipoTranID", "Produto;Cancelado;TipoTran;ID");

    // Expiry lots: the product list adds them, the expiry list writes them off.
    s.table(QStringLiteral("ProdutoValidade"))
        .wstr("Lote", 30)
        .date("DtFabricacao")
        .boolean("Baixado")
        .dateTime("DtBaixa")
        .wstr("BaixadoPor", 40)
        .index("IProdUIDValidade", "ProdUID;Validade")
        .index("IProdUIDBaixadoValidade", "ProdUID;Baixado;Validade");

    // What was deleted, by whom and when.
    s.table(QStringLiteral("RegistrosRemovidos"))
        .autoInc("ID")
        .guid("UID")
        .guid("UID_Ref")
        .u32("ID_Ref")
        .wstr("TableOrigem", 30)
        .wstr("Descricao", 100)
        .str("RemovidoPor", 30)
        .dateTime("Data")
        .index("IID", "ID");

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
        // The moment the quantity was counted: applying compares it with the stock at that moment.
        .dateTime("ContadoEm")
        .index("IInventarioStatusDescricao", "Inventario;Status;Descricao")
        .index("IInventarioProduto", "Inventario;Produto");

    // The tax authority's reason for a fiscal document's last answer, shown in the rejected list.
    s.table(QStringLiteral("NFE")).wmemo("xMotivo");
}

void fillProductCodeNumbers(qz::db::Database &db) {
    // A row written before the numbers were kept has none; a number already there is left as it is.
    qz::db::Query rows(db, QStringLiteral("SELECT ID, Codigo, Codigo2 FROM Produto "
                                          "WHERE CodigoNum IS NULL OR Codigo2Num IS NULL"));
    rows.open();
    if (rows.isEmpty()) return;
    const bool own = !db.inTransaction();
    if (own) db.beginTransaction();
    try {
        // RecVer rises as on any write of the row, so an editor open on it meanwhile sees the change.
        qz::db::Query up(
            db,
            QStringLiteral(
                "UPDATE Produto SET CodigoNum = COALESCE(CodigoNum, :n), "
                "Codigo2Num = COALESCE(Codigo2Num, :n2), RecVer = COALESCE(RecVer, 0) + 1 WHERE ID = :id"));
        for (rows.first(); !rows.eof(); rows.next()) {
            up.setParam(QStringLiteral("n"), std::int64_t(numeroDoCodigo(rows.field(1).asString())));
            up.setParam(QStringLiteral("n2"), std::int64_t(numeroDoCodigo(rows.field(2).asString())));
            up.setParam(QStringLiteral("id"), rows.field(0).asInt64());
            up.exec();
        }
        if (own) db.commit();
    } catch (...) {
        if (own && db.inTransaction()) db.rollback();
        throw;
    }
}
