// The receipt module's data sets: the transaction with its computed names, the printed items, the product
// and customer, the tax summary, the totals and payment lines and the delivery address.
#include <cmath>

#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzEndereco.h"
#include "objects/qzListaUsuarios.h"
#include "platform/db/CopyFields.h"
#include "platform/db/TableGuards.h"
#include "printing/TotPagRecibo.h"
#include "printing/qzaDMComp.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

using qz::Currency;
using qz::db::FieldType;
using qz::db::MemTable;
using qz::db::Table;

namespace {

// Values of TipoItem on the item rows, matched in calculaItem. Only product and freight items get
// a description, quantity and unit price there; credit and transaction items get a type name
// alone, and freight gets those details but no type name.
constexpr int TipoItemProduto = 1;
constexpr int TipoItemCredito = 2;
constexpr int TipoItemTransacao = 3;
constexpr int TipoItemFrete = 6;
// Currency counts in ten-thousandths, so raw 9 is 0.0009. calculaItem compares with "greater
// than": a sum of 0.0010 already counts as an earlier payment, while zero, 0.0009 or a negative
// sum does not.
constexpr Currency LimitePgAnt = Currency::fromRaw(9); // 0.0009

// The fields the templates may name on the product and customer rows. Those the store does not keep yet
// read as empty, so a template that shows them still prints.
const char *const CamposProduto[] = {"ID",
                                     "Preco",
                                     "PrecoAuto",
                                     "Margem",
                                     "Imagem",
                                     "Fornecedor",
                                     "EstoqueAtual",
                                     "CustoUnitario",
                                     "PodeAlterarPreco",
                                     "PermiteVendaFracionada",
                                     "NaoControlaEstoque",
                                     "EstoqueMin",
                                     "EstoqueMax",
                                     "AbaixoMin",
                                     "AbaixoMinDesde",
                                     "EstoqueRepor",
                                     "ComissaoPerc",
                                     "ComissaoLucro",
                                     "Ativo",
                                     "IncluidoEm",
                                     "EstoquePend",
                                     "EstoqueTot",
                                     "NCM",
                                     "UID",
                                     "Marca",
                                     "Codigo",
                                     "Descricao",
                                     "Unid",
                                     "Obs",
                                     "Categoria",
                                     "brtrib",
                                     "PesoBruto",
                                     "PesoLiq",
                                     "Fidelidade",
                                     "FidPontos",
                                     "NCM_Ex",
                                     "cest",
                                     "modST",
                                     "MVA",
                                     "Pauta",
                                     "Localizacao",
                                     "CodigoNum",
                                     "Codigo2",
                                     "EanGtin",
                                     "Codigo2Num",
                                     "Preco_Alt",
                                     "Ref",
                                     "BalPreco",
                                     "Promocional",
                                     "ProDtIni",
                                     "ProDtFim",
                                     "PrecoPromo",
                                     "ProdPropria",
                                     "Inativo",
                                     "tax_id",
                                     "CadastroRapido",
                                     "AlteradoEm",
                                     "AlteradoPor",
                                     "CodANP",
                                     "DescANP",
                                     "pGLP",
                                     "pGNn",
                                     "pGNi",
                                     "vPart",
                                     "cBenef",
                                     "Combo",
                                     "RecVer"};
// Adding a name here is enough for the customer data set to have that field. One the table already
// stores is skipped by camposAusentes and keeps its own type.
const char *const CamposCliente[] = {"ID",
                                     "Codigo",
                                     "CodigoKey",
                                     "Endereco",
                                     "Endereco2",
                                     "End_Numero",
                                     "End_CodMun",
                                     "End_Dest",
                                     "End_Obs",
                                     "endereco_id",
                                     "Pais",
                                     "Bairro",
                                     "Cidade",
                                     "UF",
                                     "CEP",
                                     "NFE_CredIcms",
                                     "Sexo",
                                     "Obs",
                                     "Cpf",
                                     "Rg",
                                     "Telefone",
                                     "Passaportes",
                                     "Pai",
                                     "Mae",
                                     "UltVisita",
                                     "Debito",
                                     "DataNasc",
                                     "Celular",
                                     "TemDebito",
                                     "LimiteDebito",
                                     "Foto",
                                     "IncluidoEm",
                                     "AlteradoEm",
                                     "IncluidoPor",
                                     "AlteradoPor",
                                     "FidPontos",
                                     "FidTotal",
                                     "FidResg",
                                     "Aniversario",
                                     "SemFidelidade",
                                     "TemCredito",
                                     "PJuridica",
                                     "Inativo",
                                     "Fornecedor",
                                     "ValorCred",
                                     "RecVer",
                                     "NaoContribICMS",
                                     "IsentoIE",
                                     "CPF_sodig",
                                     "InfoExtra",
                                     "TranspEntPadrao",
                                     "SolicitaPedidoVenda",
                                     "TranspEnt",
                                     "TipoFor",
                                     "PFisica",
                                     "ProdRural",
                                     "Consumidor",
                                     "Email",
                                     "Nome"};

// One column of a memory data set. tamanho is given for text columns and stays 0 for the kinds
// listed without a size.
struct CampoMemoria {
    const char *nome;
    FieldType tipo;
    int tamanho = 0;
};

// Adds the columns in the order listed, after those the set already has. The sets in this module
// get all their columns before open().
void defineCampos(MemTable &m, std::initializer_list<CampoMemoria> campos) {
    for (const CampoMemoria &c : campos)
        m.addField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
}

// Adds each listed name that is not a stored column of the table as a calculated text field of 100
// characters. N is deduced from the array, so the list can grow without a count to maintain. A
// missing amount or flag therefore becomes text too, and not a number or a boolean.
template <size_t N> void camposAusentes(Table &t, const char *const (&nomes)[N]) {
    for (const char *n : nomes) {
        const QString nome = QString::fromLatin1(n);
        if (t.def().columnIndex(nome) < 0) t.addCalcField(nome, FieldType::WideString, 100);
    }
}

// Reads a field that may not exist: the index is looked up first, and a missing field gives an
// empty text just as a blank one does. Use it where the column depends on the table at hand.
QString textoCampo(qz::db::Dataset &d, const char *campo) {
    const int i = d.fieldIndex(QString::fromLatin1(campo));
    return i < 0 ? QString() : d.field(i).asString();
}

} // namespace

// Sets up the calculated fields of the three table cursors, then the columns of four memory sets,
// and opens those sets. The item columns take their types from tITran's definition, so that
// definition must be known before this runs.
void TdmComp::criaTabelasMemoria() {
    tTran.addCalcField(QStringLiteral("NomeTipo"), FieldType::WideString, 50);
    tTran.addCalcField(QStringLiteral("NomeVendedor"), FieldType::WideString, 40);
    tTran.addCalcField(QStringLiteral("NomeFuncOrig"), FieldType::WideString, 40);
    tTran.addCalcField(QStringLiteral("NomeFunc"), FieldType::WideString, 40);
    tTran.addCalcField(QStringLiteral("NomeTransp"), FieldType::WideString, 50);
    // The handler keeps a pointer to the module. That holds because the tables are members of the
    // same object, which is neither copied nor moved.
    tTran.onCalcFields = [this](Table &T) { tTranCalcFields(T); };

    tPro.addCalcField(QStringLiteral("NomeMarca"), FieldType::WideString, 40);
    tPro.addCalcField(QStringLiteral("NomeFornecedor"), FieldType::WideString, 50);
    tPro.addCalcField(QStringLiteral("TaxName"), FieldType::WideString, 40);
    camposAusentes(tPro, CamposProduto);
    tPro.onCalcFields = [this](Table &T) { tProCalcFields(T); };

    // Filled by tClienteCalcFields through LinhaEndereco. The text can hold a line break when the
    // customer lives abroad.
    tCliente.addCalcField(QStringLiteral("EndNumComp"), FieldType::WideString, 100);
    camposAusentes(tCliente, CamposCliente);
    tCliente.onCalcFields = [this](Table &T) { tClienteCalcFields(T); };

    // The items: the computed columns first, then those copied from the item row (with its types).
    defineCampos(mtITran, {{"NomeTipoItem", FieldType::WideString, 30},
                           {"PgAnt", FieldType::Money},
                           {"DescrPg", FieldType::WideString, 80},
                           {"ValorOriginal", FieldType::Money},
                           {"DescAnt", FieldType::Money},
                           {"DataOrig", FieldType::DateTime},
                           {"Quant", FieldType::WideString, 50},
                           {"QuantUnid", FieldType::WideString, 60},
                           {"Unitario", FieldType::Money},
                           {"UnitarioStr", FieldType::WideString, 30},
                           {"TotalStr", FieldType::WideString, 30}});
    // Columns carried over from the item row under the same name. preparaItens fills them with
    // copyFields, so a name added here needs no further code as long as tITran has it; DescrItem
    // is the exception, as calculaItem writes it afterwards.
    const char *copiados[] = {
        "ID",        "Tran",       "Caixa",    "CaixaPag",  "Cliente",   "Sessao",      "DataHora",
        "TipoTran",  "TipoItem",   "SubTipo",  "ItemID",    "SubItemID", "ItemPos",     "Total",
        "Desconto",  "TotLiq",     "Debito",   "Pago",      "Cancelado", "PagPend",     "FidFator",
        "FidPontos", "FidMov",     "FidOpe",   "DescrItem", "OutDesp",   "ComboPai",    "ComboFilho",
        "UID",       "IncluidoEm", "DescItem", "DescRat",   "DescPerc",  "DescPorPerc", "NaoAtualizaCusto"};
    for (const char *n : copiados) {
        const QString nome = QString::fromLatin1(n);
        // Ignores the type and size the item table gives this column: calculaItem builds the text
        // from the product description, the item's note and, for a debt payment, a date, which
        // needs more room than a plain description.
        if (nome == QLatin1String("DescrItem")) {
            mtITran.addField(nome, FieldType::WideString, 1000);
            continue;
        }
        const qz::db::ColumnDef *c = tITran.def().column(nome);
        // A column the item table does not keep stays empty; money is the kind of every such amount.
        FieldType tipo = c ? c->type : FieldType::Money;
        // The copy must hold the number of the source row. Left as an auto-increment column, it
        // would be a counter of the memory set instead of a plain value.
        if (tipo == FieldType::AutoInc) tipo = FieldType::UInt32;
        mtITran.addField(nome, tipo, c ? c->size : 0);
    }
    // tax_perc is text because it holds the already formatted result of TaxPercStr. These three
    // columns are computed in calculaItem and stay unset on items that have no such value.
    defineCampos(mtITran, {{"tax_perc", FieldType::String, 10},
                           {"qtdVendida", FieldType::Int32},
                           {"TaxValor", FieldType::Money}});
    mtITran.open();

    defineCampos(mtPag, {{"Descr", FieldType::WideString, 40},
                         {"Valor", FieldType::Money},
                         {"DescrCor", FieldType::Int32},
                         {"DescrBold", FieldType::Bool},
                         {"ValorCor", FieldType::Int32},
                         {"ValorBold", FieldType::Bool}});
    mtPag.open();

    // One row per entry of FTaxDescr, written by PreparaDados after preparaTaxas has added up the
    // transaction's taxes.
    defineCampos(mtTax, {{"nome", FieldType::WideString, 40},
                         {"incluido", FieldType::Bool},
                         {"perc", FieldType::Double},
                         {"valor_tax", FieldType::Money},
                         {"valor_prod_sem_tax", FieldType::Money},
                         {"valor_prod_com_tax", FieldType::Money}});
    mtTax.open();

    // The names follow the address table so that preparaEntrega can fill the row with copyFields.
    // endereco_completo is the computed one: the whole address as a single text.
    defineCampos(mtEntrega, {{"endereco_id", FieldType::Guid},
                             {"cliente_id", FieldType::UInt32},
                             {"pos", FieldType::UInt16},
                             {"numseq", FieldType::UInt32},
                             {"end_dest", FieldType::WideString, 50},
                             {"endereco", FieldType::WideString, 60},
                             {"endereco2", FieldType::WideString, 60},
                             {"end_numero", FieldType::WideString, 20},
                             {"cidade", FieldType::WideString, 40},
                             {"cep", FieldType::WideString, 10},
                             {"bairro", FieldType::WideString, 30},
                             {"end_codmun", FieldType::WideString, 7},
                             {"uf", FieldType::WideString, 30},
                             {"end_obs", FieldType::WideString, 80},
                             {"def_cad", FieldType::Bool},
                             {"def_ent", FieldType::Bool},
                             {"def_cob", FieldType::Bool},
                             {"pais", FieldType::String, 2},
                             {"endereco_completo", FieldType::WideMemo}});
    mtEntrega.open();
}

// Fills the display names of a transaction row. It uses other cursors than the ones being printed,
// so calculating a row does not move the customer or the items.
void TdmComp::tTranCalcFields(Table &T) {
    T.field(QStringLiteral("NomeTipo"))
        .setString(TipoTranStr(std::uint8_t(T.field(QStringLiteral("Tipo")).asInt())));
    // Turns a user name into the name to print. An empty user name stays empty; a user who is no
    // longer found, or whose name is blank, is shown by the user name itself.
    const auto nomeUsuario = [this](const QString &username) {
        if (username.isEmpty()) return QString();
        // A user without a name (the first administrator of a new store) still shows who sold.
        const TqzUsuario *u = FDados.CM().Usuarios().GetUsuarioPorUsername(username);
        return u && !u->Nome().trimmed().isEmpty() ? u->Nome() : username;
    };
    const QString vendedor = nomeUsuario(T.field(QStringLiteral("Vendedor")).asString());
    const QString func = nomeUsuario(T.field(QStringLiteral("Func")).asString());
    T.field(QStringLiteral("NomeVendedor")).setString(vendedor);
    T.field(QStringLiteral("NomeFuncOrig")).setString(func);
    // The seller takes precedence over the employee who recorded the transaction. With Vendedor
    // empty and Func filled, NomeFunc equals NomeFuncOrig; with both filled, it equals
    // NomeVendedor.
    T.field(QStringLiteral("NomeFunc")).setString(vendedor.isEmpty() ? func : vendedor);
    const std::int64_t transp = T.field(QStringLiteral("TranspEnt")).asInt64();
    // The carrier is looked up through tAuxCli and not tCliente, whose range belongs to the
    // customer of the receipt. With no carrier, a closed cursor or an unknown number, NomeTransp
    // is simply not set.
    if (transp > 0 && tAuxCli.isOpen() && tAuxCli.findKey({qz::Variant(transp)}))
        T.field(QStringLiteral("NomeTransp")).setString(tAuxCli.field(QStringLiteral("Nome")).asString());
}

// Resolves brand, supplier and tax to their names, each with the same guard: a key must be
// present, the lookup table open and the row found, or the name is left unset. The brand key is a
// text, so it is tested for emptiness; the other two are numbers and must be above zero.
void TdmComp::tProCalcFields(Table &T) {
    const QString marca = T.field(QStringLiteral("Marca")).asString();
    if (!marca.isEmpty() && tMarca.isOpen() && tMarca.findKey({qz::Variant(marca)}))
        T.field(QStringLiteral("NomeMarca")).setString(tMarca.field(QStringLiteral("Nome")).asString());
    const std::int64_t fornecedor = T.field(QStringLiteral("Fornecedor")).asInt64();
    if (fornecedor > 0 && tAuxCli.isOpen() && tAuxCli.findKey({qz::Variant(fornecedor)}))
        T.field(QStringLiteral("NomeFornecedor")).setString(tAuxCli.field(QStringLiteral("Nome")).asString());
    const std::int64_t tax = T.field(QStringLiteral("tax_id")).asInt64();
    if (tax > 0 && tTax.isOpen() && tTax.findKey({qz::Variant(tax)}))
        T.field(QStringLiteral("TaxName")).setString(tTax.field(QStringLiteral("nome")).asString());
}

// Fields are read through textoCampo, so a data set lacking some of them still gives an address.
// For example "Rua A", number "10" and complement "ap 2" give "Rua A 10 ap 2" in Brazil; abroad
// the number is left out and the complement goes on a second line.
QString TdmComp::LinhaEndereco(qz::db::Dataset &T) {
    const QString pais = textoCampo(T, "Pais").trimmed();
    const QString endereco2 = textoCampo(T, "Endereco2");
    QString s = textoCampo(T, "Endereco");
    // An empty country counts as Brazil, and "br" in any letter case matches. Only a filled,
    // different code takes the two-line form.
    if (!pais.isEmpty() && pais.compare(QLatin1String("BR"), Qt::CaseInsensitive) != 0) {
        if (!endereco2.trimmed().isEmpty()) s += QStringLiteral("\r\n") + endereco2;
    } else {
        // The number comes before the complement. Blank parts are skipped whole, so they leave no
        // double space; trimming serves the test only, and the text is appended as stored.
        for (const QString &parte : {textoCampo(T, "End_Numero"), endereco2})
            if (!parte.trimmed().isEmpty()) {
                // No separating space when there is no street, so the line does not begin with a
                // blank.
                if (!s.trimmed().isEmpty()) s += u' ';
                s += parte;
            }
    }
    return s;
}

void TdmComp::tClienteCalcFields(Table &T) {
    T.field(QStringLiteral("EndNumComp")).setString(LinhaEndereco(T));
}

// The order matters. The customer range is set before preparaEntrega compares addresses with it,
// the taxes are added up before the tax rows and the totals use them, and the items are loaded
// before a product can be chosen from them. tTran must already stand on the transaction.
void TdmComp::PreparaDados() {
    // With no current transaction the item range is set on key 0.
    const qz::Variant tran =
        tTran.eof() ? qz::Variant(0) : qz::Variant(tTran.field(QStringLiteral("ID")).asInt64());
    // 1. and 2.
    tCliente.setRange({qz::Variant(tTran.field(QStringLiteral("Cliente")).asInt64())},
                      {qz::Variant(tTran.field(QStringLiteral("Cliente")).asInt64())});
    tCliente.refresh();
    tITran.setRange({tran}, {tran});
    // 3.
    mtPag.emptyTable();
    // FTaxDescr is a member that lives from one receipt to the next, and preparaTaxas only adds to
    // it. Without this the taxes of the previous receipt would be counted again. mtPag is emptied
    // above for the same reason: preparaTotPag only appends.
    FTaxDescr.Limpa();
    // 4. to 10.
    preparaTaxas();
    preparaItens();
    // The call does nothing while the items are being filled, so it is made once here, when
    // mtITran stands on its first row, to bring dbProduto into step with it.
    PosicionaProduto();
    mtTax.emptyTable();
    for (int i = 0; i < FTaxDescr.Count(); ++i) {
        const TqzTaxDescrItem &it = *FTaxDescr.Itens(i);
        mtTax.append();
        mtTax.field(QStringLiteral("nome")).setString(it.TaxNome);
        mtTax.field(QStringLiteral("incluido")).setBool(it.TaxIncluido);
        mtTax.field(QStringLiteral("perc")).setDouble(it.TaxPerc);
        mtTax.field(QStringLiteral("valor_tax")).setCurrency(it.ValorTax());
        mtTax.field(QStringLiteral("valor_prod_com_tax")).setCurrency(it.ValorTotalComTax());
        mtTax.field(QStringLiteral("valor_prod_sem_tax")).setCurrency(it.ValorTotalSemTax());
        mtTax.post();
    }
    // Appending leaves the set on its last row; templates that read a field outside a band, or
    // start from the current row, need the first.
    mtTax.first();
    preparaTotPag();
    preparaEntrega();
    mtPag.first();
}

// Walks the transaction's stock rows and, for each, its tax rows, handing every tax to FTaxDescr.
// Rows without taxes add nothing.
void TdmComp::preparaTaxas() {
    const qz::Variant tran(tTran.field(QStringLiteral("ID")).asInt64());
    // The stock rows' index and range come back however the walk ends.
    qz::db::ViewGuard guarda(tMovEst);
    // This index gives access by transaction. calculaItem and PosicionaProduto later call findKey
    // on the same cursor with a row ID, so they depend on the guard having put the former index
    // back.
    tMovEst.setIndex(QStringLiteral("ITranItem"));
    tMovEst.setRange({tran}, {tran});
    for (tMovEst.first(); !tMovEst.eof(); tMovEst.next()) {
        const qz::Variant me(tMovEst.field(QStringLiteral("ID")).asInt64());
        // The tax rows are keyed by the stock row they belong to, so the range moves with each
        // step of the outer loop. The tax amount is rounded to the store's decimals row by row
        // before it is added: with two decimals, two amounts of 0.124 go in as 0.12 each.
        tMETax.setRange({me}, {me});
        for (tMETax.first(); !tMETax.eof(); tMETax.next())
            FTaxDescr.Add(std::uint32_t(tMETax.field(QStringLiteral("tax_id")).asInt64()),
                          tMETax.field(QStringLiteral("nome")).asString(),
                          tMovEst.field(QStringLiteral("ComboPai")).asBool(),
                          tMETax.field(QStringLiteral("perc")).asDouble(),
                          tMETax.field(QStringLiteral("incluido")).asBool(),
                          tMovEst.field(QStringLiteral("TotalFinal")).asCurrency(),
                          ArredondaDecimais(ConfigGlobal().fmt_decimais_norm(),
                                            tMETax.field(QStringLiteral("valor")).asCurrency()));
    }
    // The guard covers tMovEst only, so the range on the tax rows is lifted by hand. Left in
    // place, it would confine the cursor to the last stock row's taxes.
    tMETax.cancelRange();
}

// Rebuilds dbITran from the rows in tITran's range, which PreparaDados has set to the transaction.
void TdmComp::preparaItens() {
    // Keeps FLoadingITran true for the length of the load and clears it on exit, also when a row
    // raises an error. Otherwise PosicionaProduto would stay switched off for later receipts.
    struct Carregando {
        bool &f;
        explicit Carregando(bool &b) : f(b) { f = true; }
        ~Carregando() { f = false; }
    } carregando(FLoadingITran);
    mtITran.emptyTable();
    for (tITran.first(); !tITran.eof(); tITran.next()) {
        mtITran.append();
        // The copy comes first because calculaItem then overwrites DescrItem with the text it
        // builds. The row is posted only once both are done.
        qz::db::copyFields(tITran, mtITran);
        calculaItem();
        mtITran.post();
    }
    mtITran.first();
}

// Computes the columns of the mtITran row being appended from the current tITran row. It expects
// that row to be open for editing and leaves the posting to preparaItens. On the way it moves
// tMovEst, tAuxTran, tAuxPro and the range of tMETax.
void TdmComp::calculaItem() {
    MemTable &m = mtITran;
    const int tipoItem = tITran.field(QStringLiteral("TipoItem")).asInt();
    const int tipoTran = tITran.field(QStringLiteral("TipoTran")).asInt();
    const std::int64_t itemID = tITran.field(QStringLiteral("ItemID")).asInt64();
    // Moves the cursor to the row as well as reporting whether it exists; the branches below read
    // from that cursor right after a true result. An ID of zero or less counts as not found
    // without a search.
    const auto acha = [](Table &t, std::int64_t id) { return id > 0 && t.findKey({qz::Variant(id)}); };

    m.field(QStringLiteral("NomeTipoItem"))
        .setString(tipoItem == TipoItemProduto     ? QStringLiteral("PRODUTO")
                   : tipoItem == TipoItemCredito   ? QStringLiteral("CREDITO")
                   : tipoItem == TipoItemTransacao ? QStringLiteral("TRANSAÇÃO")
                                                   : QString());
    Currency unitario;
    qz::DateTime dataOrig = tITran.field(QStringLiteral("DataHora")).asDateTime();
    // An item of a debt payment refers to what was originally sold: ItemID is a stock row for a
    // product, or the transaction itself for freight. The original amount, unit price and date
    // come from there.
    if (tipoTran == ttPagDebito) {
        Currency pgAnt, descAnt;
        if (tipoItem == TipoItemProduto && acha(tMovEst, itemID)) {
            m.field(QStringLiteral("ValorOriginal"))
                .setCurrency(tMovEst.field(QStringLiteral("Total")).asCurrency());
            unitario = tMovEst.field(QStringLiteral("Unitario")).asCurrency();
            // What was paid before this payment: paid at the sale plus paid since, less this
            // item's own payment, which the stock row's totals must already include. With 20 paid
            // at the sale, 50 since and 30 of that now, the result is 20 + 50 - 30 = 40.
            pgAnt = tMovEst.field(QStringLiteral("Pago")).asCurrency() +
                    tMovEst.field(QStringLiteral("PagoPost")).asCurrency() -
                    tITran.field(QStringLiteral("Pago")).asCurrency();
            // The same reckoning for discounts: those given at the sale and since, less the one
            // given with this payment.
            descAnt = tMovEst.field(QStringLiteral("Desconto")).asCurrency() +
                      tMovEst.field(QStringLiteral("DescPost")).asCurrency() -
                      tITran.field(QStringLiteral("Desconto")).asCurrency();
            dataOrig = tMovEst.field(QStringLiteral("DataHora")).asDateTime();
        } else if (tipoItem == TipoItemFrete && acha(tAuxTran, itemID)) {
            // Read through tAuxTran so that tTran stays on the transaction being printed. Earlier
            // payments and discounts are not worked out for freight, so both stay at zero.
            m.field(QStringLiteral("ValorOriginal"))
                .setCurrency(tAuxTran.field(QStringLiteral("Frete")).asCurrency());
            unitario = tAuxTran.field(QStringLiteral("Frete")).asCurrency();
            dataOrig = tAuxTran.field(QStringLiteral("DataHora")).asDateTime();
        }
        m.field(QStringLiteral("PgAnt")).setCurrency(pgAnt);
        m.field(QStringLiteral("DescAnt")).setCurrency(descAnt);
        // Earlier payments and discounts are shown as one sum: 40 paid and 5 discounted give the
        // text for 45 followed by the suffix. Whether DescrPg is filled here also decides where
        // the date goes further down.
        if (pgAnt + descAnt > LimitePgAnt)
            m.field(QStringLiteral("DescrPg"))
                .setString(MoedaStr(pgAnt + descAnt) + QStringLiteral(" Pg/Desc Ant"));
    }
    // For anything but a debt payment whose original row was found, this is the item's own date.
    m.field(QStringLiteral("DataOrig")).setDateTime(dataOrig);

    QString descr;
    if (tipoItem == TipoItemProduto) {
        if (acha(tMovEst, itemID)) {
            const double quant = tMovEst.field(QStringLiteral("Quant")).asDouble();
            const QString q = NumeroAtivo(quant);
            m.field(QStringLiteral("Quant")).setString(q);
            // Sets the price for every product whose stock row exists, in a sale as well as in a
            // debt payment. If the row is missing, the price stays zero and the description falls
            // back to a fixed word.
            unitario = tMovEst.field(QStringLiteral("Unitario")).asCurrency();
            if (acha(tAuxPro, tMovEst.field(QStringLiteral("Produto")).asInt64())) {
                descr = tAuxPro.field(QStringLiteral("Descricao")).asString();
                const QString unid = textoCampo(tAuxPro, "Unid").trimmed();
                // A quantity of 2 with unit "KG" reads "2 (KG)"; without a unit it is just "2".
                m.field(QStringLiteral("QuantUnid"))
                    .setString(unid.isEmpty() ? q : q + QStringLiteral(" (") + unid + u')');
                const bool fracionada = tAuxPro.fieldIndex(QStringLiteral("PermiteVendaFracionada")) >= 0 &&
                                        tAuxPro.field(QStringLiteral("PermiteVendaFracionada")).asBool();
                // A product sold by fractions counts as one piece whatever its quantity: 1.35 kg
                // gives 1. Otherwise the quantity is rounded to a whole number, halves away from
                // zero.
                m.field(QStringLiteral("qtdVendida")).setInt(fracionada ? 1 : int(std::lround(quant)));
            } else {
                descr = QStringLiteral("## Erro: produto não existe");
            }
            const QString obs = tMovEst.field(QStringLiteral("Obs")).asString();
            // The note goes on a line of its own, also after the text for a missing product, and
            // only when the store's setting asks for it.
            if (ConfigGlobal().RecAddObsItem && !obs.isEmpty()) descr += u'\n' + obs;
        } else {
            descr = QStringLiteral("Produto");
        }
        // The item's own taxes.
        double perc = 0;
        Currency valor;
        // Percentages and amounts are summed over the item's tax rows, so taxes of 10 and 5 print
        // as one rate of 15. The amounts are added as stored, without the rounding preparaTaxas
        // applies. When a sum is not above zero, its column is left unset.
        if (itemID > 0) {
            const qz::Variant me(itemID);
            tMETax.setRange({me}, {me});
            for (tMETax.first(); !tMETax.eof(); tMETax.next()) {
                perc += tMETax.field(QStringLiteral("perc")).asDouble();
                valor += tMETax.field(QStringLiteral("valor")).asCurrency();
            }
            tMETax.cancelRange();
        }
        if (perc > 0) m.field(QStringLiteral("tax_perc")).setString(TaxPercStr(perc));
        if (valor > Currency()) m.field(QStringLiteral("TaxValor")).setCurrency(valor);
    } else if (tipoItem == TipoItemFrete) {
        descr = QStringLiteral("Taxa de Entrega / Frete");
        // Freight is always one unit; its price is the freight of the transaction ItemID points
        // to, or zero when that is not found.
        m.field(QStringLiteral("Quant")).setString(QStringLiteral("1"));
        m.field(QStringLiteral("QuantUnid")).setString(QStringLiteral("1"));
        m.field(QStringLiteral("qtdVendida")).setInt(1);
        if (acha(tAuxTran, itemID)) unitario = tAuxTran.field(QStringLiteral("Frete")).asCurrency();
    }
    // The original date is always shown for a debt payment, but in one of two places. If DescrPg
    // already tells of earlier payments, the date is added to the description after a dash;
    // otherwise DescrPg holds the date alone.
    if (tipoTran == ttPagDebito) {
        const QString data = dataOrig.toDateText();
        if (!m.field(QStringLiteral("DescrPg")).asString().isEmpty())
            descr += QStringLiteral(" - ") + data;
        else
            m.field(QStringLiteral("DescrPg")).setString(data);
    }
    // Written for every item, so the copied text never remains; for types other than product and
    // freight descr starts out empty.
    m.field(QStringLiteral("DescrItem")).setString(descr);
    m.field(QStringLiteral("Unitario")).setCurrency(unitario);
    m.field(QStringLiteral("UnitarioStr")).setString(MoedaStr(unitario));
    m.field(QStringLiteral("TotalStr"))
        .setString(MoedaStr(tITran.field(QStringLiteral("Total")).asCurrency()));
}

// Narrows tPro to the product of the current item, moving tMovEst as it does so. On a row that is
// not a product, or whose stock row is not found, tPro keeps the range it had.
void TdmComp::PosicionaProduto() {
    if (FLoadingITran || mtITran.eof() ||
        mtITran.field(QStringLiteral("TipoItem")).asInt() != TipoItemProduto)
        return;
    const std::int64_t item = mtITran.field(QStringLiteral("ItemID")).asInt64();
    if (item <= 0 || !tMovEst.findKey({qz::Variant(item)})) return;
    const qz::Variant produto(tMovEst.field(QStringLiteral("Produto")).asInt64());
    // A band over dbProduto shows this product alone.
    tPro.setRange({produto}, {produto});
    tPro.first();
}

// Collects the transaction's amounts and payments in plain structures, lets MontaTotPag decide
// which lines appear, and copies those lines to dbTotPag in the order returned. It needs FTaxDescr
// already filled and mtPag already emptied.
void TdmComp::preparaTotPag() {
    const auto moeda = [this](const char *c) { return tTran.field(QString::fromLatin1(c)).asCurrency(); };
    TTotaisTran t;
    t.Tipo = tTran.field(QStringLiteral("Tipo")).asInt();
    t.PagPend = tTran.field(QStringLiteral("PagPend")).asBool();
    t.OpDevValor = tTran.field(QStringLiteral("OpDevValor")).asInt();
    t.tax_isento = tTran.field(QStringLiteral("tax_isento")).asBool();
    t.Total = moeda("Total");
    t.Desconto = moeda("Desconto");
    t.Frete = moeda("Frete");
    t.TotalFinal = moeda("TotalFinal");
    t.Pago = moeda("Pago");
    t.CreditoUsado = moeda("CreditoUsado");
    t.Troco = moeda("Troco");
    t.Credito = moeda("Credito");
    t.Debito = moeda("Debito");
    std::vector<TPagRecibo> pagamentos;
    const qz::Variant tran(tTran.field(QStringLiteral("ID")).asInt64());
    tPagEsp.setRange({tran}, {tran});
    for (tPagEsp.first(); !tPagEsp.eof(); tPagEsp.next()) {
        const std::int64_t especie = tPagEsp.field(QStringLiteral("Especie")).asInt64();
        // A payment whose type is not found is still passed on, with an empty name, so its amount
        // is not lost from the list.
        const QString nome = tEspecie.findKey({qz::Variant(especie)})
                                 ? tEspecie.field(QStringLiteral("Nome")).asString()
                                 : QString();
        pagamentos.push_back({nome, tPagEsp.field(QStringLiteral("Valor")).asCurrency()});
    }
    const TqzConfig &cfg = ConfigGlobal();
    for (const TLinhaTotPag &l : MontaTotPag(t, FTaxDescr, pagamentos, cfg.RecImprimeMeioPagto,
                                             cfg.RecPrefixoMeioPagto, LinguaRecibo())) {
        mtPag.append();
        mtPag.field(QStringLiteral("Descr")).setString(l.Descr);
        mtPag.field(QStringLiteral("Valor")).setCurrency(l.Valor);
        mtPag.field(QStringLiteral("DescrCor")).setInt(l.DescrCor);
        mtPag.field(QStringLiteral("DescrBold")).setBool(l.DescrBold);
        mtPag.field(QStringLiteral("ValorCor")).setInt(l.ValorCor);
        mtPag.field(QStringLiteral("ValorBold")).setBool(l.ValorBold);
        mtPag.post();
    }
}

// Leaves dbEntrega with one row or none. It stays empty unless the transaction is a sale marked
// for delivery, with an address that can be found.
void TdmComp::preparaEntrega() {
    mtEntrega.emptyTable();
    if (tTran.field(QStringLiteral("Tipo")).asInt() != ttVenda ||
        !tTran.field(QStringLiteral("Entregar")).asBool())
        return;
    const QString endereco = tTran.field(QStringLiteral("endereco_entrega")).asString();
    if (endereco.isEmpty()) return;
    // This table belongs to the main data module and is shared, so it is opened only if needed and
    // its position is put back by the guard below.
    Table &tbEnd = FDados.Tab().tbEnd;
    if (!tbEnd.isOpen()) tbEnd.open();
    qz::db::ViewGuard guarda(tbEnd, qz::db::ViewGuard::Position::Restore);
    // A range set by another user of the table would hide addresses from the search. The guard is
    // created first, so it can restore that range.
    tbEnd.cancelRange();
    if (tbEnd.locate(QStringLiteral("endereco_id"), {qz::Variant(endereco)})) {
        mtEntrega.append();
        qz::db::copyFields(tbEnd, mtEntrega);
    } else if (!tCliente.eof() &&
               textoCampo(tCliente, "endereco_id").compare(endereco, Qt::CaseInsensitive) == 0) {
        // The customer's own registration address, under the address table's names.
        mtEntrega.append();
        qz::db::copyFields(tCliente, mtEntrega);
        // The customer row keeps its number in ID, which has no column of that name here, so it is
        // carried over by hand.
        mtEntrega.field(QStringLiteral("cliente_id"))
            .setInt64(tCliente.field(QStringLiteral("ID")).asInt64());
    } else {
        return;
    }
    TqzEndereco entrega;
    // Reads the address back from the row still being edited, so the full text is built the same
    // way from either source. It must come before the post, since endereco_completo is part of
    // that row.
    entrega.LoadFromDataset(mtEntrega);
    mtEntrega.field(QStringLiteral("endereco_completo")).setString(entrega.ResumoEntrega());
    mtEntrega.post();
    mtEntrega.first();
}
