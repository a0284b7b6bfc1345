// Tables and columns the maintenance steps of the engine read and write beside the posting tables: product
// suppliers, validity dates, combos and inventory lines, quotes, the cloud sync queue, card acquirers,
// payables, the fiscal reference rows and the product columns of stock and cost. Screens that own these
// tables add their other columns to the same definitions.
#include <optional>

#include "engine/qzSchema.h"

#include "engine/qzDMServ.h"
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

void addProdutos(qz::db::Schema &s) {
    s.table(QStringLiteral("Produto"))
        .str("EanGtin", 14)
        .str("Ref", 60)
        .boolean("Inativo")
        .dbl("EstoqueTot")
        .dbl("EstoqueAdquirido")
        .dbl("TaxaRevenda");

    s.table(QStringLiteral("ProdFor")).boolean("Inativo");

    s.table(QStringLiteral("ProdutoValidade"))
        .autoInc("ID")
        .guid("UID")
        .u32("Produto")
        .guid("ProdUID")
        .date("Validade")
        .dbl("Quant")
        .index("IID", "ID")
        .index("IProdUID", "ProdUID");

    s.table(QStringLiteral("ItensCombo"))
        .autoInc("ID")
        .guid("UID")
        .guid("ProdutoPai")
        .guid("ProdutoFilho")
        .dbl("Qtd")
        .money("Unitario")
        .index("IID", "ID")
        .index("IProdutoPai", "ProdutoPai");

    s.table(QStringLiteral("InventarioItens"))
        .autoInc("ID")
        .guid("UID")
        .u32("Produto")
        .wstr("CodigoProd", 30)
        .dbl("Quant")
        .index("IID", "ID");

    // The cloud sync queue: one row per document waiting to go up or come down.
    s.table(QStringLiteral("SincrDocs"))
        .autoInc("ID")
        .guid("UID")
        .guid("UIDDoc")
        .u16("TabelaId")
        .str("Tabela", 30)
        .dateTime("DataLocal")
        .dateTime("DataServidor")
        .u16("Status")
        .dateTime("ProcessadoEm")
        .index("IID", "ID");
}

void addVendas(qz::db::Schema &s) {
    // Quotes: Status 0 pending, 1 approved, 2 sold, 3 refused, 4 expired.
    s.table(QStringLiteral("Orcamento"))
        .autoInc("ID")
        .guid("UID")
        .u8("Status")
        .dateTime("ValData")
        .index("IID", "ID")
        .index("IUID", "UID")
        .index("IStatusValData", "Status;ValData");

    // The orders the maintenance walks read through.
    s.table(QStringLiteral("Tran"))
        .index("ITipoID", "Tipo;ID")
        .index("ICanceladoTipoDataNF", "Cancelado;Tipo;DataNF")
        .index("IPagPendID", "PagPend;ID")
        // The sales list's scopes and pages.
        .index("IVenDevDataHora", "VenDev;DataHora")
        .index("ITipoDataHora", "Tipo;DataHora")
        .index("ICanceladoVenDevDataHora", "Cancelado;VenDev;DataHora")
        .index("ICanceladoTipoDataHora", "Cancelado;Tipo;DataHora")
        .index("ICaixaVenDevDataHora", "Caixa;VenDev;DataHora")
        .index("ICaixaTipoDataHora", "Caixa;Tipo;DataHora")
        .index("ICanceladoCaixaVenDevDataHora", "Cancelado;Caixa;VenDev;DataHora")
        .index("ICanceladoCaixaTipoDataHora", "Cancelado;Caixa;Tipo;DataHora")
        .index("IPagPendVqID", "PagPend;Vq;ID")
        .index("IPagPendEntVqID", "PagPend;Entregar;Vq;ID")
        .index("IVqPagPendID", "Vq;PagPend;ID")
        .index("IVenDevCanceladoStatusNFE", "VenDev;Cancelado;StatusNFE")
        .index("ICanceladoStatusNFE", "Cancelado;StatusNFE")
        .index("IStatusReembolsoCanceladoEm", "StatusReembolso;CanceladoEm");
    s.table(QStringLiteral("MovEst"))
        .index("IProdAjustaCustoTran", "Produto;AjustaCusto;Tran")
        .index("ITipoTranDataHora", "TipoTran;DataHora")
        .index("IVenDevDataHora", "VenDev;DataHora")
        .index("ICanceladoVenDevDataHora", "Cancelado;VenDev;DataHora")
        .index("ICanceladoTipoTranDataHora", "Cancelado;TipoTran;DataHora")
        .index("ICaixaVenDevDataHora", "Caixa;VenDev;DataHora")
        .index("ICaixaTipoTranDataHora", "Caixa;TipoTran;DataHora")
        .index("ICanceladoCaixaVenDevDataHora", "Cancelado;Caixa;VenDev;DataHora")
        .index("ICanceladoCaixaTipoTranDataHora", "Cancelado;Caixa;TipoTran;DataHora");

    s.table(QStringLiteral("Cliente")).wstr("Codigo", 20);
}

void addCaixa(qz::db::Schema &s) {
    s.table(QStringLiteral("CP")).u32("Caixa").wstr("Cedente", 50).u32("Categoria").wstr("Catg", 50);

    s.table(QStringLiteral("TefCredenciadora"))
        .autoInc("ID")
        .guid("UID")
        .str("Nome", 20)
        .str("CNPJ", 20)
        .index("IID", "ID")
        .index("IUID", "UID");

    // The money counter's denominations: the default sets by country and the store's own set, alike.
    for (const char *nome : {"Moedas", "MoedasCustom"})
        s.table(QString::fromLatin1(nome))
            .autoInc("ID")
            .guid("UID")
            .wstr("Pais", 5)
            .wstr("Descricao", 30)
            .wstr("TipoMoeda", 10)
            .money("Valor")
            .index("IID", "ID");
    s.table(QStringLiteral("Moedas")).index("IPais", "Pais");
}

void addFiscais(qz::db::Schema &s) {
    s.table(QStringLiteral("NFE"))
        .u8("TranTipo")
        .str("Protocolo", 20)
        .money("Valor")
        .money("TotalNF")
        .memo("XMLdest")
        .memo("XMLtrans")
        .memo("XMLtransCont")
        .memo("XMLret")
        .str("CNPJ", 14)
        .str("Digest", 40)
        .str("digVal", 40)
        .str("DigestXMLdest", 40)
        .str("digValXMLdest", 40)
        .str("IdMongoSincr", 30)
        .i64("TicksMongoSincr")
        .u16("StatusMongoSincr")
        .index("IUID", "UID");

    s.table(QStringLiteral("NCM")).wmemo("Difal").wmemo("FCP");
    // The IBPT tax table: rates in percent with four decimals and their validity.
    s.table(QStringLiteral("NCM"))
        .str("Ex", 10)
        .dbl("ImpostoFed_Nac")
        .dbl("ImpostoFed_Imp")
        .dbl("ImpostoEst")
        .dbl("ImpostoMun")
        .date("VigenciaIni")
        .date("VigenciaFim")
        .str("Chave", 20)
        .str("Versao", 20);

    // The fiscal data rows a store downloads; emptied when they are to be fetched again.
    s.table(QStringLiteral("DadosFiscais")).autoInc("ID").guid("UID").wmemo("Dados").index("IID", "ID");
    // The fiscal data of each item of a supplier's NF-e, kept for returns to that supplier.
    s.table(QStringLiteral("DadosFiscais"))
        .str("ChaveNFE", 44)
        .wstr("NomeFor", 50)
        .u16("nItem")
        .u32("Produto")
        .date("DataNF")
        .str("CNPJFor", 19)
        .dbl("Quant")
        .dbl("QuantOrig")
        .wmemo("DadosFiscais")
        .money("CustoU")
        .index("IChaveNFEnItem", "ChaveNFE;nItem")
        .index("IProdutoDataNF", "Produto;DataNF")
        .index("ICNPJForProdutoDataNF", "CNPJFor;Produto;DataNF");

    // A supplier's item code in its NF-e, linked to our product once the buyer matched them.
    s.table(QStringLiteral("LinkXML"))
        .guid("UID")
        .u32("Produto")
        .u32("Fornecedor")
        .str("Link", 60)
        .index("IForLink", "Fornecedor;Link");

    // Unit conversions learned from NF-e items: A is the supplier's unit, B ours; universal rules have no
    // product.
    s.table(QStringLiteral("ConvUnid"))
        .guid("UID")
        .str("A", 10)
        .str("B", 10)
        .dbl("Fator")
        .boolean("Universal")
        .u32("Produto")
        .boolean("Mult")
        .index("IABUniv", "A;B;Universal");
}

} // namespace

void addMaintenanceTables(qz::db::Schema &schema) {
    addProdutos(schema);
    addVendas(schema);
    addCaixa(schema);
    addFiscais(schema);
}

const qz::db::Schema &newDocSchema() {
    static const qz::db::Schema schema = [] {
        qz::db::Schema s;
        qz::db::TableDef &t = s.table(QStringLiteral("newDoc"));
        for (const qz::db::ColumnDef &c : storeSchema().find(QStringLiteral("Doc"))->columns())
            t.add(c.name, c.type, c.size);
        t.index(QStringLiteral("IID"), QStringLiteral("ID"));
        return s;
    }();
    return schema;
}

void fillProductStockOnHand(qz::db::Database &db) {
    const QString marcador = QStringLiteral("EstoqueTot");
    const auto feito = [&] {
        qz::db::Query q(db, QStringLiteral("SELECT COUNT(*) FROM syslog WHERE Info = :i"));
        q.setParam(QStringLiteral("i"), marcador);
        q.open();
        return q.field(0).asInt64() > 0;
    };
    // Looked at before the lock, so that a start of a store already filled locks nothing, and again after
    // it, for another program that filled them meanwhile.
    if (feito()) return;
    qz::db::TransactionGuard guarda(db, {QStringLiteral("Produto"), QStringLiteral("syslog")});
    if (feito()) return;

    qz::db::Query rows(db,
                       QStringLiteral("SELECT ID, NaoControlaEstoque, EstoqueAtual, EstoquePend, EstoqueTot "
                                      "FROM Produto"));
    rows.open();
    // RecVer rises as on any write of the row, so an editor open on it meanwhile sees the change.
    qz::db::Query up(db,
                     QStringLiteral("UPDATE Produto SET EstoqueTot = :t, RecVer = COALESCE(RecVer, 0) + 1 "
                                    "WHERE ID = :id"));
    for (rows.first(); !rows.eof(); rows.next()) {
        const qz::db::Field &guardado = rows.field(4);
        std::optional<double> novo;
        // Quantities are double columns, cut to their decimal digits as the balance step cuts them.
        if (!rows.field(1).asBool()) novo = TDM::Trunc3(rows.field(2).asDouble() + rows.field(3).asDouble());
        if (guardado.isNull() ? !novo : (novo && guardado.asDouble() == *novo)) continue;
        if (novo)
            up.setParam(QStringLiteral("t"), *novo);
        else
            up.setNull(QStringLiteral("t"));
        up.setParam(QStringLiteral("id"), rows.field(0).asInt64());
        up.exec();
    }
    qz::db::Query marca(db, QStringLiteral("INSERT INTO syslog (DataHora, Info, ver) VALUES (:dh, :i, :v)"));
    marca.setParam(QStringLiteral("dh"), qz::DateTime::now());
    marca.setParam(QStringLiteral("i"), marcador);
    marca.setParam(QStringLiteral("v"), int(VersaoCurtaPrograma()));
    marca.exec();
    guarda.commit();
}
