#pragma once
// The grid of the transaction lists (the cash session's transactions, a customer's, a supplier's, a
// carrier's, a session report's): the columns with their sums, the rows of Tran with the looked-up names and
// the product totals, the cells left blank at zero, the red cells, and the value columns a user may see.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <vector>

#include "platform/widgets/GridSnapshot.h"

namespace qz::db {
class Database;
class Query;
class Table;
} // namespace qz::db
namespace qz::widgets {
class DataGrid;
}

namespace qz::customers {

class GridTran {
public:
    // What the rows depend on besides Tran.
    struct Opcoes {
        // Types whose "Vl.Produtos" and "Total Final" show negative.
        std::set<int> negativos;
        // "Venda (pendente)" when a sale paid in another session belongs to this session, else "Pagto venda
        // outro caixa"; 0 for no session.
        std::int64_t caixaDoFiltro = 0;
        // Whether sales paid in another session are marked at all.
        bool marcaOutroCaixa = true;
    };

    // The Tran columns the lists read, in the order the statement selects them.
    static const QStringList &campos();
    static void colunas(qz::widgets::DataGrid &aGrid);
    // The rows of the open dataset over Tran (with campos()) and the looked-up and computed columns the grid
    // shows; "Debito" is the open amount, as the engine derives it.
    static qz::widgets::GridSnapshot linhas(qz::db::Query &aTran, const Opcoes &aOpcoes);
    static qz::widgets::GridSnapshot linhas(qz::db::Table &aTran, const Opcoes &aOpcoes);
    // The value columns and their sums: without aValores the columns go and cannot be brought back; without
    // aSomas only the sums go.
    static void valores(qz::widgets::DataGrid &aGrid, bool aValores, bool aSomas);
    // The rows shown, the focus kept on the transaction it was on (else the first row).
    static void mostra(qz::widgets::DataGrid &aGrid, qz::widgets::GridSnapshot aLinhas);
    // Runs aExporta with the observation preview off, as exports leave it out.
    static void semPrevia(qz::widgets::DataGrid &aGrid, const std::function<void()> &aExporta);
    // The focused row's value, Null without one.
    static QVariant focado(const qz::widgets::DataGrid &aGrid, const QString &aCampo);

private:
    static qz::widgets::GridSnapshot linhas(const qz::widgets::GridSnapshot &aTran,
                                            const std::vector<qlonglong> &aDebitos, qz::db::Database &aDb,
                                            const Opcoes &aOpcoes);
};

} // namespace qz::customers
