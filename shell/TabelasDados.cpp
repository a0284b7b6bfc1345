/*
 * Builds the set of table objects and the two queries on one database session, giving each table
 * its index, filter or sort fields before use. The constructor also declares the computed fields
 * of NFCONFIG and NCM and attaches the static callbacks that fill them. The callbacks work only on
 * the table they are handed and touch no member of this struct.
 */
#include "shell/TabelasDados.h"

using qz::db::FieldType;
using qz::db::Table;

// Several members stand on the same database table, such as four on "tipotran" and five on
// "Cliente", so that each can keep its own index and filter. Members are initialised in the order
// the header declares them, so keep this list in that order.
TTabelasDados::TTabelasDados(qz::db::Database &db)
    : tCCE(db, "CCe", "IUID"), tInutRej(db, "nfe_inut", "IRejErroID"), tbMarca(db, "Marca", "IUID"),
      tbTipoTranEst(db, "tipotran", "I_tipo"), tbTipoTranCx(db, "tipotran", "I_tipo"),
      tbTipoTran(db, "tipotran", "I_tipo"), tbTipoTranEst_SemFiltro(db, "tipotran", "I_tipo"),
      tbBRTrib_Tipo(db, "BRTrib_Tipo", "I_brtrib_tipo"), tbCli(db, "Cliente", "IID"),
      tFor(db, "Cliente", "IID"), tTipo(db, "CategoriaCP", "IID"), tBol3(db, "CP", "INumDoc"),
      tbPro(db, "Produto", "IID"), tbTran(db, "Tran", "IID"), tbMovEst(db, "MovEst", "ITranItem"),
      tbConfig(db, "Config"), tbEnd(db, "endereco", "I_cliente_pos"),
      tbLayout(db, "Layout", "IPubGridUsuario"), tbCaixa(db, "Caixa", "IAberto"),
      tbIC(db, "infoCampanha", "IIP"), tbEspecie(db, "Especie", "IID"), tbDoc(db, "Doc", "ITipoBobinaNome"),
      tBrTrib(db, "BRTrib", "IID"), tbNFE(db, "NFE", "ITran"), tbNCM(db, "NCM", "INCM"),
      tbMun(db, "MunBr", "ICodigo"), tbCest(db, "br_cest", "I_ncm_cest"), tTiluza(db, "Tiluza", "IID"),
      tbTerm(db, "Terminal", "ITermID"), tNFConfig(db, "NFCONFIG"), tTax(db, "tax", "I_tax_id"),
      tTaxItens(db, "tax_itens", "I_grupo_item"), tQelAppPref_(db, "qelapp_pref", "IID"),
      tCFOP(db, "CFOP", "ICodigo"), tbTransp(db, "Cliente", "ITranspEntNome"),
      tbCliSel(db, "Cliente", "IFornecedorNome"), tClientes(db, "Cliente", "IFornecedorNome"),
      tTran2(db, "Tran", "IID"), tAuxTran(db, "Tran", "IID"), tbNFe2(db, "NFE", "IChave"),
      tProd(db, "Produto", "ICodigo"), tMovEst(db, "MovEst", "ITranItem"), tbCategoria(db, "Categoria"),
      tProdFornec(db, "ProdFor"), tProdFor(db, "ProdFor", "IForRef"),
      tCoresGrid(db, "CoresGrid", "IFormGridColuna"), tXmlCompra(db, "xmls_compra", "ITran"),
      tTEFTran(db, "TEF_Tran"), tPagEsp(db, "PagEspecies", "IID"), tConfig(db, "Config"),
      tDepartamentos(db, "Departamento", "IDepartamento"), Q(db),
      qEspecie(db, QStringLiteral("select * from especie where tipo=0")) {
    // Of the four "tipotran" members only this one and tbTipoTranCx are filtered here; the other
    // two keep every type of transaction.
    tbTipoTranEst.setFilter(QStringLiteral("(Estoque=True)"));
    tbTipoTranEst.setFiltered(true);
    tbTipoTranCx.setFilter(QStringLiteral("(Caixa=True)"));
    tbTipoTranCx.setFiltered(true);
    tFor.setFilter(QStringLiteral("Fornecedor=True"));
    tFor.setFiltered(true);
    tTipo.setFilter(QStringLiteral("Inativo = False"));
    tTipo.setFiltered(true);

    // These three were constructed without an index name; their order is given by field names
    // instead.
    tbCategoria.setIndexFieldNames(QStringLiteral("Descricao"));
    tProdFornec.setIndexFieldNames(QStringLiteral("Produto;Fornecedor"));
    tTEFTran.setIndexFieldNames(QStringLiteral("Tran"));

    // The callback finds these fields by name, so a name changed here must change there too.
    tNFConfig.addCalcField(QStringLiteral("ESAT"), FieldType::Bool);
    tNFConfig.addCalcField(QStringLiteral("NFStr"), FieldType::WideString, 20);
    tNFConfig.addCalcField(QStringLiteral("nfe_venda_norm"), FieldType::Bool);
    tNFConfig.onCalcFields = &TTabelasDados::tNFConfigCalcFields;
    tbNCM.addCalcField(QStringLiteral("NCMDescr"), FieldType::WideString, 300);
    tbNCM.onCalcFields = &TTabelasDados::tbNCMCalcFields;
}

void TTabelasDados::tNFConfigCalcFields(Table &T) {
    // The state is compared without regard to case: "sp" gives ESAT true and "CF-e SAT", while
    // "RJ" or an empty state gives false and "NFC-e".
    const bool sat = T.field(QStringLiteral("End_UF")).asString().compare(u"SP", Qt::CaseInsensitive) == 0;
    T.field(QStringLiteral("ESAT")).setBool(sat);
    T.field(QStringLiteral("NFStr")).setString(sat ? QStringLiteral("CF-e SAT") : QStringLiteral("NFC-e"));
    // False in one case only: EmitirNFCe is true and nfe_venda is false. With EmitirNFCe false the
    // result is true whatever nfe_venda holds.
    T.field(QStringLiteral("nfe_venda_norm"))
        .setBool(T.field(QStringLiteral("EmitirNFCe")).asBool()
                     ? T.field(QStringLiteral("nfe_venda")).asBool()
                     : true);
}

void TTabelasDados::tbNCMCalcFields(Table &T) {
    // Code and description are joined by three spaces, so code "1234" with description "Abc" reads
    // "1234   Abc".
    T.field(QStringLiteral("NCMDescr"))
        .setString(T.field(QStringLiteral("NCM")).asString() + QStringLiteral("   ") +
                   T.field(QStringLiteral("Descricao")).asString());
}
