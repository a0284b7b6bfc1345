/*
 * Holds in memory the products and brands that the price lookup searches. One shared module is
 * bound to the open store by AbreConn, and AbreTabelas binds it again and replaces both lists, so
 * callers read Produtos and Marcas after that call.
 */
#include "products/qzaDMPesquisa.h"

#include "objects/qzErros.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "shell/Dados.h"

TdmPES &TdmPES::dmPES() {
    static TdmPES modulo;
    return modulo;
}

void TdmPES::CriaDmPES() {
    dmPES().AbreConn();
}

const QHash<QString, QString> &TdmPES::SQL() {
    // Inactive products stay out; a product never set either way counts as active.
    static const QHash<QString, QString> textos{
        {QStringLiteral("Produto"),
         QStringLiteral(
             "Select Codigo, Descricao, Preco, EstoqueAtual, Categoria, Marca from produto p where "
             "(Inativo = :falso or Inativo is null) order by ID")},
        {QStringLiteral("Marca"), QStringLiteral("select UID, Nome from marca")},
    };
    return textos;
}

// For example, 1234.5 becomes "1234.50" and then "1234,50".
QString TdmPES::PrecoTexto(qz::Currency aPreco) {
    return aPreco.toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Keeps a pointer to the database that TDados owns. It throws when no store is open, leaving FDb
// as it was.
void TdmPES::AbreConn() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    FDb = &d->Db();
}

void TdmPES::AbreTabelas() {
    // A new login may have replaced the session the module was bound to.
    AbreConn();
    std::vector<TProduto> produtos;
    {
        // Fields are read by position, so the select's column order in SQL must match TProduto's
        // members.
        qz::db::Query q(*FDb, SQL().value(QStringLiteral("Produto")));
        q.setParam(QStringLiteral("falso"), false);
        q.open();
        for (; !q.eof(); q.next())
            produtos.push_back({q.field(0).asString(), q.field(1).asString(), q.field(2).asCurrency(),
                                q.field(3).asDouble(), q.field(4).asString(),
                                q.field(5).isNull() ? QString() : q.field(5).asGuid().toString()});
    }
    std::vector<TMarca> marcas;
    {
        qz::db::Query q(*FDb, SQL().value(QStringLiteral("Marca")));
        q.open();
        for (; !q.eof(); q.next())
            marcas.push_back(
                {q.field(0).isNull() ? QString() : q.field(0).asGuid().toString(), q.field(1).asString()});
    }
    // Replaced only after both queries succeed, so a failed read leaves the former pair intact.
    // References to the old elements end here.
    FProdutos = std::move(produtos);
    FMarcas = std::move(marcas);
}
