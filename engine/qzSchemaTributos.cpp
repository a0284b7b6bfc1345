// The columns of the Brazilian tax tables that the tax data screens read and write beyond those the engine
// and the shell define: the CFOP's operation data, the PIS/COFINS CSTs of a tax rule, the store's default
// NCM and rule, and the description search of the NCM table.
#include "engine/qzSchema.h"
#include "platform/db/WordIndex.h"

void addTaxDataTables(qz::db::Schema &s) {
    // Tipo is the transaction type the CFOP serves; Origem where the other party is (0 same state, 1 other
    // state, 2 other country).
    s.table(QStringLiteral("CFOP"))
        .boolean("Entrada")
        .u8("Tipo")
        .u16("Origem")
        .boolean("MostrarCFOP")
        .u8("Ordem")
        .u16("CSOSN")
        .index("ITipoCodigoOrigem", "Tipo;Codigo;Origem")
        .index("IEntradaMostrarCFOPOrigem", "Entrada;MostrarCFOP;Origem;Codigo");

    // Null in the four CSTs: the rule follows the default CST.
    s.table(QStringLiteral("BRTrib")).u8("CST_PIS").u8("CST_COFINS").u8("CST_PIS_nfe").u8("CST_COFINS_nfe");
    // ICMSSt: "UF=percent" lines, the store's own state with the rule's ICMS.
    s.table(QStringLiteral("BRTrib"))
        .guid("UID")
        .u8("Origem")
        .u16("CST")
        .u16("CSOSN")
        .dbl("ICMS")
        .wmemo("ICMSSt")
        .boolean("Padrao")
        .boolean("NFE_CredIcms")
        .wmemo("ObsFiscal")
        .boolean("Monofasico")
        .index("IOrigemICMS", "Origem;ICMS");

    qz::db::WordIndex::defineWhole(s, QStringLiteral("NCM"), QStringLiteral("IDescricao"),
                                   QStringLiteral("Descricao"));
}
