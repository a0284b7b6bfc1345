#pragma once
// Small store tables for the layer's tests: a movement table shaped like the stock movements, a register
// without an auto-increment column, a counter and a log for the two-process test.
#include "platform/db/SchemaDef.h"

namespace qz::test {

inline const qz::db::Schema &testSchema() {
    static const qz::db::Schema schema = [] {
        qz::db::Schema s;
        s.table(QStringLiteral("Mov"))
            .autoInc(QStringLiteral("ID"))
            .u32(QStringLiteral("Tran"))
            .u32(QStringLiteral("Produto"))
            .dateTime(QStringLiteral("DataHora"))
            .dbl(QStringLiteral("Quant"))
            .money(QStringLiteral("Unitario"))
            .money(QStringLiteral("Debito"))
            .boolean(QStringLiteral("Cancelado"))
            .boolean(QStringLiteral("Pend"))
            .wstr(QStringLiteral("Descr"), 10)
            .guid(QStringLiteral("UID"))
            .wmemo(QStringLiteral("Obs"))
            .blob(QStringLiteral("Img"))
            .u16(QStringLiteral("Item"))
            .i32(QStringLiteral("Caixa"))
            .u8(QStringLiteral("Tipo"))
            .i64(QStringLiteral("Grande"))
            .date(QStringLiteral("DataNF"))
            .u32(QStringLiteral("RecVer"))
            .rowVersion(QStringLiteral("RecVer"))
            .index(QStringLiteral("IID"), QStringLiteral("ID"))
            .index(QStringLiteral("IProduto"), QStringLiteral("Produto;DataHora;ID"))
            .index(QStringLiteral("ITranItem"), QStringLiteral("Tran;Item"))
            .index(QStringLiteral("IDataDesc"), QStringLiteral("DataHora DESC;ID"))
            .index(QStringLiteral("IProdPendCancelado"), QStringLiteral("Produto;Pend;Cancelado"))
            .index(QStringLiteral("IDescr"), QStringLiteral("Descr"));
        s.table(QStringLiteral("Cad"))
            .wstr(QStringLiteral("Codigo"), 10)
            .str(QStringLiteral("Nome"), 30)
            .boolean(QStringLiteral("Fornecedor"))
            .boolean(QStringLiteral("Estoque"))
            .boolean(QStringLiteral("Inativo"))
            .u32(QStringLiteral("ID"))
            .money(QStringLiteral("Valor"))
            .index(QStringLiteral("ICodigo"), QStringLiteral("Codigo"))
            .index(QStringLiteral("INome"), QStringLiteral("Nome"));
        s.table(QStringLiteral("Contador"))
            .autoInc(QStringLiteral("ID"))
            .wstr(QStringLiteral("Nome"), 20)
            .i64(QStringLiteral("Valor"))
            .index(QStringLiteral("IID"), QStringLiteral("ID"));
        s.table(QStringLiteral("Registro"))
            .autoInc(QStringLiteral("ID"))
            .i32(QStringLiteral("Proc"))
            .i64(QStringLiteral("Valor"))
            .dateTime(QStringLiteral("DataHora"))
            .defaultNow()
            .index(QStringLiteral("IID"), QStringLiteral("ID"));
        return s;
    }();
    return schema;
}

} // namespace qz::test
