#include "engine/qzSchema.h"
#include "platform/db/WordIndex.h"

// Every column of a customer or supplier row that the record forms, the address screens and the fiscal
// documents read or write, beside the engine's own (balances, loyalty) defined with the engine tables.
void addCustomerTables(qz::db::Schema &s) {
    s.table(QStringLiteral("Cliente"))
        .guid("UID")
        .str("CodigoKey", 15)
        .wstr("Endereco", 60)
        .wstr("Endereco2", 60)
        .wstr("End_Numero", 20)
        .wstr("End_CodMun", 7)
        .wstr("End_Dest", 40)
        .wstr("End_Obs", 40)
        .guid("endereco_id")
        .wstr("Pais", 2)
        .wstr("Bairro", 30)
        .wstr("Cidade", 40)
        .wstr("UF", 30)
        .wstr("CEP", 10)
        .boolean("NaoContribICMS")
        .boolean("IsentoIE")
        .boolean("NFE_CredIcms")
        .str("Sexo", 1)
        .wmemo("Obs")
        .wstr("CPF_sodig", 20)
        .wstr("Rg", 20)
        .wstr("Telefone", 15)
        .wstr("Celular", 15)
        .wstr("Pai", 40)
        .wstr("Mae", 40)
        .date("DataNasc")
        .str("Aniversario", 4)
        .dbl("Passaportes")
        .boolean("TemDebito")
        .boolean("TemCredito")
        .blob("Foto")
        .dateTime("IncluidoEm")
        .dateTime("AlteradoEm")
        .str("IncluidoPor", 20)
        .str("AlteradoPor", 20)
        .wstr("InfoExtra", 50)
        .u32("TranspEntPadrao")
        .boolean("ProdRural")
        .boolean("Inativo")
        .u32("RecVer")
        .rowVersion("RecVer")
        .str("Cedente", 15)
        .index("INome", "Nome")
        .index("ICodigo", "Codigo")
        .index("IFornecedorCodigoKey", "Fornecedor;CodigoKey")
        .index("IRG", "Rg")
        .index("ICPF", "Cpf")
        .index("ICPF_sodig", "CPF_sodig")
        .index("IFornecedorCPF_sodig", "Fornecedor;CPF_sodig")
        .index("ITelefone", "Telefone")
        .index("ICelular", "Celular")
        .index("IDebito", "TemDebito;Nome")
        .index("ICredito", "TemCredito;Nome")
        .index("IFornecedorAniversario", "Fornecedor;Aniversario")
        .index("IFornecedorUltVisita", "Fornecedor;UltVisita")
        .index("IFornecedorRG", "Fornecedor;Rg")
        .index("IFornecedorCPF", "Fornecedor;Cpf");
    // Names and documents are searched without case or accents ("jose" finds "JOSÉ") on either database.
    using qz::db::WordIndex;
    WordIndex::defineWhole(s, QStringLiteral("Cliente"), QStringLiteral("INome"), QStringLiteral("Nome"));
    WordIndex::defineWhole(s, QStringLiteral("Cliente"), QStringLiteral("IRG"), QStringLiteral("Rg"));
    WordIndex::define(s, QStringLiteral("Cliente"), QStringLiteral("ISuperBusca"), QStringLiteral("Nome"));

    // The delivery picker finds an address by its id; the owner's main address is looked up the same way.
    s.table(QStringLiteral("endereco")).index("I_endereco_id", "endereco_id");

    // The loyalty statement of a customer, in time order.
    s.table(QStringLiteral("ITran")).index("IFidMovClienteDH", "FidMov;Cliente;DataHora");

    s.table(QStringLiteral("MunBr")).index("IUFNome", "UF;Nome").index("IUFCodigo", "UF;Codigo");
}
