#pragma once
// The one definition of the store tables. Each group of tables is added by its own function; a later
// subsystem adds its tables (or columns of a table defined here) with one more function listed in
// storeSchema().
#include <QStringList>

#include "platform/db/Database.h"
#include "platform/db/SchemaDef.h"
#include "platform/db/SchemaSync.h"

// Tables the transaction engine writes and reads (Tran, ITran, MovEst, Caixa, Cliente, Produto, NFE, ...).
void addEngineTables(qz::db::Schema &schema);
// Tables the shell and the engine open at start (Config, Usuario, Layout, Terminal, Doc, syslog, ...).
void addShellTables(qz::db::Schema &schema);
// Tables the main data module opens at start (fiscal reference tables, brands, addresses, CCe, ...).
void addSharedTables(qz::db::Schema &schema);
// Tables and columns of the maintenance steps (quotes, validity dates, combos, card acquirers, sync queue,
// ...).
void addMaintenanceTables(qz::db::Schema &schema);
// The product register's columns and lists (categories, units, brand versions, kit totals).
void addProductTables(qz::db::Schema &schema);
// The quotes and their lines.
void addQuoteTables(qz::db::Schema &schema);
// Customers and suppliers: every column of their rows, their search keys, and the address indexes.
void addCustomerTables(qz::db::Schema &schema);
// The payables, their categories and the list of known beneficiaries.
void addPayablesTables(qz::db::Schema &schema);
// The tax data screens' columns: CFOP operation data, tax rule CSTs, the NCM description search.
void addTaxDataTables(qz::db::Schema &schema);

const qz::db::Schema &storeSchema();
// CodigoNum and Codigo2Num of the products that lack them (rows of a store older than those columns).
void fillProductCodeNumbers(qz::db::Database &db);
// Once per store: EstoqueTot of the products written before the balance step kept it (EstoqueAtual +
// EstoquePend, Null without stock control); the marker "EstoqueTot" in syslog says it ran.
void fillProductStockOnHand(qz::db::Database &db);
// The database's own keeper of the products' stock limits (AbaixoMin, AbaixoMinDesde, EstoqueRepor), made or
// remade when it is missing or differs; a store's rows written before it are filled by a maintenance step.
void ensureStockLimitTriggers(qz::db::Database &db);
// The database's own keeper of a customer's derived keys (CPF_sodig: the digits of Cpf; Aniversario: "mmdd"
// of DataNasc; TemDebito: a Debito from 0.0009 up), made or remade when missing or different, and then
// applied once to the rows already there.
void ensureCustomerKeyTriggers(qz::db::Database &db);
// The print templates a release delivers: an SQLite file "newDoc.db" holding the table newDoc, with the
// columns of Doc, that the store server merges into Doc at its start (TDM::ImportNewDoc).
const qz::db::Schema &newDocSchema();

// Points the session at the store schema and creates what the database lacks (a new store: everything).
qz::db::SchemaSync::Report upgradeStoreDatabase(qz::db::Database &db);
// Throws "<table>: tabela não encontrada no banco de dados" for the first listed table the database lacks.
void checkStoreTables(qz::db::Database &db, const QStringList &tables);
