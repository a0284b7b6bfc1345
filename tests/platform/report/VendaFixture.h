#pragma once
// A sale as the receipt module hands it to the templates: the transaction, its items, payments, taxes,
// customer and the store's configuration row, in memory tables named as the templates name them.
#include "platform/db/MemTable.h"
#include "platform/report/Report.h"

struct VendaFixture {
    qz::db::MemTable tran{QStringLiteral("dbTran")}, itran{QStringLiteral("dbITran")},
        config{QStringLiteral("dbConfig")}, totpag{QStringLiteral("dbTotPag")}, tax{QStringLiteral("dbTax")},
        cliente{QStringLiteral("dbCliente")};

    VendaFixture();
    void attach(qz::report::Report &r);
};
