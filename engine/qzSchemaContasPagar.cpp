// The payables: bills, cheques and other documents (CP), their categories and the list of known
// beneficiaries that bill entry reads (Bancos).
#include "engine/qzSchema.h"

void addPayablesTables(qz::db::Schema &s) {
    s.table(QStringLiteral("CP"))
        .str("Banco", 10)
        .blob("imBoleto")
        .blob("imPgto")
        .boolean("SrvPub")
        .str("Contrato", 30)
        .dateTime("UAcesso")
        .boolean("Boleto")
        .wstr("cloudID", 20)
        .dateTime("dinc")
        .index("IUAcesso", "UAcesso")
        .index("IPagto", "Pagamento;Vencimento")
        .index("ICedente", "Cedente")
        .index("IContrato", "Cedente;Contrato")
        .index("INumDocTipoDoc", "NumDoc;TipoDoc");

    // A category is never deleted, only made inactive; its name is its identity to the user.
    s.table(QStringLiteral("CategoriaCP"))
        .guid("UID")
        .wstr("cloudID", 20)
        .dateTime("dinc")
        .u32("RecVer")
        .rowVersion("RecVer")
        .index("IDescricao", "Descricao")
        .uniqueIndex("uq_Categoria", "Descricao");

    // One row: lines "bNNN=bank;abbreviation;beneficiary" and
    // "p<code>=company;contract;month;year;kind;text".
    s.table(QStringLiteral("Bancos")).autoInc("ID").wmemo("Bancos").index("IID", "ID");
}
