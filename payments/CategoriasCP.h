#pragma once
// The payables' categories (table CategoriaCP): a category is never deleted, only made inactive, and naming
// it again in a form makes it active again.
#include <cstdint>

#include <QString>
#include <QStringList>

namespace qz::db {
class Database;
}

namespace qz::payments {

// The descriptions of the active categories, sorted.
QStringList CategoriasAtivas(qz::db::Database &aDb);
// The category of exactly that description, made active again, or created; its ID.
std::int64_t AchaIncluiCategoria(qz::db::Database &aDb, const QString &aDescricao);
// Every category of that description becomes inactive ("Remover Categoria").
void RemoveCategoria(qz::db::Database &aDb, const QString &aDescricao);
// The names of the suppliers (never customers), sorted.
QStringList NomesFornecedores(qz::db::Database &aDb);
// The first supplier (never a customer) whose aCampo ("Nome", "Codigo") is aValor; 0 when none.
std::int64_t AchaFornecedor(qz::db::Database &aDb, const char *aCampo, const QString &aValor);
// A new supplier row of that name, code and beneficiary code; its ID.
std::int64_t NovoFornecedor(qz::db::Database &aDb, const QString &aNome, const QString &aCodigo = {});

} // namespace qz::payments
