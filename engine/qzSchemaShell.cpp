// Tables the shell and the engine open at start beside the engine's own: the configuration row, users, grid
// layouts, terminals, print templates and the maintenance markers. Texts without a stated length are memos,
// so nothing a screen writes is cut.
#include "engine/qzSchema.h"

#include "platform/db/WordIndex.h"

namespace {

void addConfig(qz::db::Schema &s) {
    // One row; a column per published configuration property, in declaration order.
    s.table(QStringLiteral("Config"))
        .u8("TamCodigoAuto")
        .boolean("fmt_moeda")
        .u8("fmt_decimais")
        .wmemo("fmt_simbmoeda")
        .wmemo("fmt_sep_decimal")
        .wmemo("fmt_sep_milhar")
        .u8("fmt_QtdDec")
        .wmemo("fmt_Hora")
        .wmemo("Endereco_Loja")
        .u16("ValOrc_Tempo")
        .u8("ValOrc_UTempo")
        .wmemo("ObsPadraoOrcamento")
        .boolean("ObsNF")
        .boolean("EmailOrc_Enviar")
        .wmemo("EmailOrc_FromName")
        .wmemo("EmailOrc_FromEmail")
        .wmemo("EmailOrc_Subject")
        .wmemo("EmailOrc_Body")
        .boolean("DocOrc_Imprimir")
        .wmemo("DocOrc_NomeLoja")
        .boolean("CodProdutoDuplicados")
        .boolean("AutoCad")
        .boolean("QuickCad")
        .dbl("Margem")
        .boolean("PrecoAuto")
        .boolean("ProdPropria")
        .dbl("ComissaoPerc")
        .boolean("ComissaoLucro")
        .boolean("CodBarBal")
        .u8("CodBarBalTam")
        .wmemo("CodBarBalIdent")
        .u8("CodBarBalInicioCod")
        .u8("CodBarBalTamCod")
        .boolean("CodBarBalValor")
        .u8("CodBarBalPPInicio")
        .u8("CodBarBalPPTam")
        .u8("CodBarBalPPDig")
        .u8("CodBarMaxQtdDig")
        .u8("CodBarArredondar")
        .boolean("CodBarBalPrecoDef")
        .u8("RecImprimir")
        .wmemo("RecTipoImpressora")
        .boolean("RecMatricial")
        .wmemo("RecPorta")
        .u8("RecSalto")
        .u8("RecLargura")
        .boolean("RecCortaFolha")
        .wmemo("RecRodape")
        .wmemo("RecNomeLoja")
        .boolean("RecImprimeMeioPagto")
        .wmemo("RecPrefixoMeioPagto")
        .wmemo("DocParam_Email")
        .wmemo("DocParam_Tel")
        .wmemo("DocParam_Tel2")
        .wmemo("DocParam_Cidade")
        .wmemo("DocParam_End")
        .wmemo("DocParam_CEP")
        .wmemo("DocParam_CNPJ")
        .wmemo("DocParam_IE")
        .wmemo("DocParam_Site")
        .wmemo("DocParam_Facebook")
        .wmemo("DocParam_Instagram")
        .wmemo("DocParam_Whats")
        .wmemo("DocParam_Whats2")
        .wmemo("DocParam_InfoExtra")
        .boolean("RecAddObsItem")
        .boolean("ManterSaldoCaixa")
        .boolean("EscondeTextoBotoes")
        .u8("CampoLocalizaCli")
        .dbl("LimitePadraoDebito")
        .wmemo("Conta")
        .u32("IDLoja")
        .boolean("EmailEnviarCaixa")
        .wmemo("EmailIdent")
        .wmemo("EmailDestino")
        .wmemo("EmailConteudo")
        .boolean("RelCaixaAuto")
        .boolean("ExpCSV")
        .boolean("NaoVenderAlemEstoque")
        .boolean("AutoSortGridCaixa")
        .boolean("AutoObsAoCancelar")
        .boolean("FidAtivo")
        .money("FidVendaValor")
        .i32("FidVendaPontos")
        .boolean("FidParcial")
        .boolean("FidAutoPremiar")
        .money("FidAutoPremiarValor")
        .i32("FidAutoPremiarPontos")
        .boolean("FidMostrarSaldoAdmin")
        .boolean("FidMsg")
        .wmemo("FidMsgTitulo")
        .wmemo("FidMsgTexto")
        .wmemo("PastaDownload")
        .boolean("ExigeDadosMinimos")
        .wmemo("CidadePadrao")
        .wmemo("UFPadrao")
        .wmemo("DadosMinimos")
        .boolean("PedirSaldoI")
        .boolean("AvisouNFe")
        .boolean("PedirSaldoF")
        .wmemo("CamposCliCC")
        .wmemo("ServerDir")
        .wmemo("Banners")
        .wmemo("Botoes")
        .wmemo("Recursos")
        .boolean("ConfirmarDebito")
        .boolean("ExigirVendedor")
        .boolean("TelaPosVenda_Mostrar")
        .u8("TelaPosVenda_BtnDef")
        .wmemo("Urls")
        .money("TrocoMax")
        .wmemo("Flags")
        .wmemo("Pais")
        .wmemo("NomeCodigo2")
        .u32("tax_id_def")
        .u32("TranspEntPadrao")
        .money("FretePadrao")
        .u8("modFretePadrao")
        .boolean("DesativarFrete")
        .boolean("DesativarTranspEnt")
        .u32("TranspEntPadraoDev")
        .money("FretePadraoDev")
        .u8("modFretePadraoDev")
        .boolean("DesativarFreteDev")
        .boolean("DesativarTranspEntDev")
        .wmemo("Parameters")
        .boolean("TxItens")
        .boolean("Tiluza")
        .boolean("OcultarAvisoTiluza")
        .wmemo("StoreData")
        .wmemo("HomePage_AddConta")
        .boolean("ExtratoCaixaOk")
        // Store data only print templates show: the logos and three free texts.
        .blob("DocParam_Logo")
        .blob("DocParam_Logo2")
        .wmemo("DocParam_Top1")
        .wmemo("DocParam_Top2")
        .wmemo("DocParam_Top3")
        // Font size of the roll statements printed as text.
        .u8("TamFonte");
}

void addUsers(qz::db::Schema &s) {
    // Senha keeps the salted hash only.
    s.table(QStringLiteral("Usuario"))
        .i32("NumClientes")
        .wstr("Username", 20)
        .identifying()
        .wstr("Nome", 40)
        .boolean("Admin")
        .wmemo("Senha")
        .wmemo("Direitos")
        .wstr("Email", 100)
        .dbl("LimiteDesc")
        .boolean("Inativo")
        .boolean("EnviaEmail")
        .index("IUsername", "Username")
        .index("INome", "Nome");
}

void addScreens(qz::db::Schema &s) {
    s.table(QStringLiteral("Layout"))
        .wmemo("Usuario")
        .wmemo("Grid")
        .wmemo("Nome")
        .boolean("Publico")
        .blob("Layout")
        .wmemo("Filtro")
        .wmemo("Usuarios")
        .index("IPubGridUsuario", "Publico;Grid;Usuario;Nome");

    s.table(QStringLiteral("Terminal"))
        .guid("TermID")
        .wstr("Nome", 50)
        .wmemo("Opcoes")
        // The terminal's number in the transactions it posts (Tran.Maq), given by the store server.
        .u16("Numero")
        .index("ITermID", "TermID");

    s.table(QStringLiteral("Doc"))
        .guid("UID")
        .u8("Tipo")
        .u16("Bobina")
        .boolean("TextOnly")
        .u16("Tamanho")
        .wmemo("Params")
        .blob("Doc")
        .blob("Img")
        .boolean("Custom")
        .u32("SRECVER")
        .u32("RECVER")
        .u32("ID")
        .u16("MinVer")
        .wmemo("Pais")
        .wmemo("Lingua")
        .u16("MaxVer")
        .wmemo("Nome")
        .wmemo("Obs")
        .index("IUID", "UID")
        .index("ITipoBobinaNome", "Tipo;Bobina;Nome")
        // The template sync's watermark is the last row of this index.
        .index("ISRecVer", "SRECVER");
    // The template manager's search box: a word of the name, from its start.
    qz::db::WordIndex::define(s, QStringLiteral("Doc"), QStringLiteral("ISuperBuscaDoc"),
                              QStringLiteral("Nome"));

    // The older label templates; the admin program moves them into Doc (ID becomes Doc.UID).
    s.table(QStringLiteral("Label")).guid("ID").wmemo("Nome").blob("Report").wmemo("Obs").index("IID", "ID");
    // Products found by their GUID (the shell's product look-up).
    s.table(QStringLiteral("Produto")).guid("UID").index("IUID", "UID");

    // Maintenance markers; DataHora is the local time of the insert.
    s.table(QStringLiteral("syslog"))
        .autoInc("ID")
        .dateTime("DataHora")
        .defaultNow()
        .memo("Info")
        .u16("ver")
        .index("IInfo", "Info");

    // Per-user grid colours chosen in the grid-colour dialog.
    s.table(QStringLiteral("CoresGrid"))
        .autoInc("ID")
        .guid("UID")
        .wstr("Form", 40)
        .wstr("Grid", 30)
        .wstr("Coluna", 30)
        .wstr("Cor", 30)
        .index("IFormGrid", "Form;Grid");

    // The notices shown to a customer whose time runs out; one per number of minutes.
    s.table(QStringLiteral("Aviso"))
        .u16("Minutos")
        .wstr("AvisoTexto", 50)
        .u16("SegAvisoTexto")
        .boolean("PiscarAvisoTexto")
        .blob("Som")
        .u16("Tipo")
        .uniqueIndex("IMinutos", "Minutos");

    // One row: the store's identity (StoreIdentity.h).
    s.table(QStringLiteral("store_identity")).guid("StoreID");
}

} // namespace

void addShellTables(qz::db::Schema &schema) {
    addConfig(schema);
    addUsers(schema);
    addScreens(schema);
}
