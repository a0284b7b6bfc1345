// Tables the main data module opens at start beside the engine's and the shell's own: fiscal reference
// tables, brands, addresses, product and payable categories, scale departments, grid colours, card
// operations, the correction letters, the campaign record and the mobile app's preferences, and the
// supplier and carrier orders of the customer table. Columns are those the screens that exist use; later
// screens add theirs here.
#include "engine/qzSchema.h"

namespace {

void addFiscalRef(qz::db::Schema &s) {
    s.table(QStringLiteral("CCe"))
        .guid("UID")
        .autoInc("NumSeq")
        .str("Chave", 44)
        .dateTime("DataHora")
        .guid("tran_uid")
        .u32("tran_id")
        .str("nfe_serie", 5)
        .u32("nfe_numero")
        .u8("tpAmbNFE")
        .wmemo("Texto")
        .u8("Status")
        .i32("StatusCCE")
        .memo("XMLdest")
        .memo("XMLret")
        .wmemo("xMotivo")
        .wmemo("LogEnvio")
        .wmemo("LogRec")
        .str("Usuario", 20)
        .str("Protocolo", 20)
        .index("IUID", "UID")
        .index("IDataHora", "DataHora")
        .index("IChaveNumSeq", "Chave;NumSeq");

    s.table(QStringLiteral("NCM")).str("NCM", 8).wstr("Descricao", 250).index("INCM", "NCM");

    s.table(QStringLiteral("CFOP"))
        .str("Codigo", 4)
        .wmemo("Descricao")
        .boolean("NFCe")
        .index("ICodigo", "Codigo");

    s.table(QStringLiteral("BRTrib")).autoInc("ID").wstr("Nome", 50).str("CFOP_nfce", 4).index("IID", "ID");

    // The operation lines of a tax rule: one per transaction type and location of the other party (0 same
    // state, 1 other state).
    s.table(QStringLiteral("BRTrib_Tipo"))
        .autoInc("ID")
        .guid("UID")
        .u16("id_brtrib")
        .u8("tipo")
        .u8("local")
        .u32("csosn")
        .u32("cfop")
        .wstr("natop", 60)
        .wmemo("obsfiscal")
        .dbl("icms")
        .index("I_brtrib_tipo", "id_brtrib;tipo;local");

    s.table(QStringLiteral("MunBr"))
        .str("UF", 2)
        .wstr("Nome", 40)
        .str("Codigo", 7)
        .index("ICodigo", "Codigo");

    // Copied from the maker's document server; srecver is the version of the remote row copied.
    s.table(QStringLiteral("br_cest"))
        .u32("cest")
        .u32("ncm")
        .wmemo("descr")
        .u32("srecver")
        .index("I_ncm_cest", "ncm;cest")
        .index("ISRecVer", "srecver");
}

void addCadastros(qz::db::Schema &s) {
    s.table(QStringLiteral("Marca")).guid("UID").wstr("Nome", 50).index("IUID", "UID");

    // A customer's addresses; the receipt prints the delivery one.
    s.table(QStringLiteral("endereco"))
        .guid("endereco_id")
        .u32("cliente_id")
        .u16("pos")
        .u32("numseq")
        .wstr("end_dest", 50)
        .wstr("endereco", 60)
        .wstr("endereco2", 60)
        .wstr("end_numero", 20)
        .wstr("cidade", 40)
        .str("cep", 10)
        .wstr("bairro", 30)
        .str("end_codmun", 7)
        .wstr("uf", 30)
        .wstr("end_obs", 80)
        .boolean("def_cad")
        .boolean("def_ent")
        .boolean("def_cob")
        .str("pais", 2)
        .index("I_cliente_pos", "cliente_id;pos");

    s.table(QStringLiteral("CategoriaCP"))
        .autoInc("ID")
        .wstr("Descricao", 50)
        .boolean("Inativo")
        .index("IID", "ID");

    s.table(QStringLiteral("CP")).wstr("NumDoc", 50).index("INumDoc", "NumDoc");
    // What a payable is and when it is due: the bill form and the purchase duplicates write these.
    s.table(QStringLiteral("CP"))
        .dateTime("Scan")
        .dateTime("Vencimento")
        .money("Valor")
        .wstr("Descr", 50)
        .u8("TipoDoc")
        .wstr("OBS", 100);

    // Suppliers, carriers and deliverers are customer rows: Fornecedor marks the suppliers, TranspEnt
    // those that deliver (TipoFor 1 carrier, 2 deliverer).
    // PJuridica: a company; Consumidor: a company that is a final consumer (null until asked).
    s.table(QStringLiteral("Cliente"))
        .boolean("PJuridica")
        .boolean("Consumidor")
        .boolean("TranspEnt")
        .u8("TipoFor")
        .wstr("Email", 100)
        .index("IFornecedorNome", "Fornecedor;Nome")
        .index("ITranspEntNome", "Fornecedor;TranspEnt;Nome");

    s.table(QStringLiteral("Produto")).wstr("Codigo", 30).identifying().index("ICodigo", "Codigo");
    // What the transaction editor reads of each item's product.
    s.table(QStringLiteral("Produto")).boolean("PermiteVendaFracionada").u32("tax_id").dbl("FidPontos");

    s.table(QStringLiteral("Categoria")).wstr("Descricao", 35).guid("uid");

    // Scale departments; Departamento is the number the products keep in DepartamentoID.
    s.table(QStringLiteral("Departamento"))
        .autoInc("ID")
        .guid("UID")
        .u32("Departamento")
        .wstr("Descricao", 35)
        .u32("RecVer")
        .wstr("cloudID", 20)
        .dateTime("dinc")
        .index("IID", "ID")
        .index("IDepartamento", "Departamento");

    s.table(QStringLiteral("CoresGrid")).index("IFormGridColuna", "Form;Grid;Coluna");
}

// One row per answered card operation.
void addTEF(qz::db::Schema &s) {
    s.table(QStringLiteral("TEF_Tran"))
        .autoInc("ID")
        .guid("UID")
        .guid("Tran")
        .u32("tipoNF")
        .u32("nIdentificacao")
        .u32("nDocFiscal")
        .money("valorVenda")
        .money("valorAdm")
        .u8("moeda")
        .u8("StatusOper")
        .u8("TipoOper")
        .str("IndiceBandeira", 5)
        .str("BandeiraCart", 20)
        .str("POS", 20)
        .str("NSU", 40)
        .str("NSU_Canc", 40)
        .str("CodAutorizacao", 10)
        .str("CartDoc", 20)
        .u8("TipoParc")
        .u8("QtdParc")
        .date("DtComp")
        .str("HrComp", 10)
        .date("DtComp_Canc")
        .str("HrComp_Canc", 10)
        .str("MsgmRetTEF", 50)
        .str("NomeCartAdm", 50)
        .str("NroLogTerminal", 50)
        .str("CodEstab", 50)
        .u8("TipoCart")
        .u8("TipoFinanc")
        .str("NroCartao", 30)
        .str("NomeProduto", 50)
        .boolean("Cancelado")
        .u8("TipoDoc")
        .wmemo("Retorno")
        .wmemo("CompCli")
        .wmemo("CompCliRed")
        .wmemo("CompLoja")
        .wmemo("CompPadrao")
        .wmemo("CompCanc")
        .str("nSerie", 9)
        .wstr("cloudID", 20)
        .dateTime("dinc")
        .guid("PagEspecie")
        .str("Adquirente", 20)
        // 0 waits for its confirmation (a sale's card operation until the sale is stored), 1 confirmed,
        // 2 undone; rows of an older store, empty here, were confirmed when read.
        .u8("StatusCNF")
        // 027-000, kept whole: Retorno masks long digit runs, and a later confirmation needs it.
        .str("CodControle", 40)
        .index("IID", "ID")
        .index("IUID", "UID")
        .index("ITran", "Tran")
        .index("IPagEspecie", "PagEspecie");

    // The store's one row of TEF settings; folder paths get 255 characters, a path of 25 would be cut.
    s.table(QStringLiteral("TEF_Config"))
        .autoInc("ID")
        .guid("UID")
        .str("ArqReq", 255)
        .str("ArqResp", 255)
        .u32("CodSeq")
        .boolean("TEF")
        .str("EmpTef", 20)
        .u8("Moeda")
        .str("Layout", 25)
        .u8("TamImp")
        .u8("LayoutImpCli")
        .u8("LayoutImpLoja")
        .str("Impressora", 30)
        .wstr("cloudID", 20)
        .dateTime("dinc")
        .index("IID", "ID");
}

void addLoja(qz::db::Schema &s) {
    s.table(QStringLiteral("infoCampanha"))
        .str("IP", 40)
        .memo("campanha")
        .memo("utmccn")
        .memo("utmctr")
        .memo("utmcct")
        .memo("utmcmd")
        .memo("utmcsr")
        .index("IIP", "IP");

    s.table(QStringLiteral("qelapp_pref"))
        .autoInc("ID")
        .guid("UID")
        .u32("RecVer")
        .wmemo("country")
        .wmemo("lang")
        .wmemo("currencySymbol")
        .u8("decimals")
        .wmemo("groupSep")
        .wmemo("decimalSep")
        .wmemo("idPref")
        .i32("shopCode")
        .wmemo("identifier")
        .wmemo("addressFormattedAddress")
        .wmemo("addressStreet")
        .wmemo("addressNumber")
        .wmemo("addressComplement")
        .wmemo("addressNeighborhood")
        .wmemo("addressCity")
        .wmemo("addressState")
        .wmemo("addressZipCode")
        .dbl("addressLatitude")
        .dbl("addressLongitude")
        .wmemo("addressCountry")
        .wmemo("name")
        .wmemo("color")
        .wmemo("locale")
        .i64("phone")
        .boolean("publicCatalog")
        .boolean("publicAllProducts")
        .wstr("cloudID", 20)
        .dateTime("dinc")
        .index("IID", "ID");

    // The online catalog's local cache of documents; the row without table and with ID "config" holds its
    // configuration.
    s.table(QStringLiteral("catalogo_json"))
        .str("Table", 40)
        .str("ID", 40)
        .wmemo("json")
        .dateTime("insert_on")
        .dateTime("update_on")
        .index("ITableID", "Table;ID");

    // The mobile app's change log (type 255: its reset record) and its posts waiting for the app's cloud.
    s.table(QStringLiteral("Card"))
        .str("card_id", 40)
        .str("card_id_ref", 40)
        .u8("method")
        .wmemo("card_array")
        .u8("status")
        .dateTime("created_on")
        .u8("type")
        .str("id_ref", 40)
        .wmemo("json")
        .wmemo("json_dif")
        .index("I_type_id_ref_status", "type;id_ref;status");
    s.table(QStringLiteral("post_qelapp"))
        .autoInc("ID")
        .dateTime("created_on")
        .wmemo("json")
        .index("IID", "ID");
}

} // namespace

void addSharedTables(qz::db::Schema &schema) {
    addFiscalRef(schema);
    addCadastros(schema);
    addTEF(schema);
    addLoja(schema);
}
