/*
 * Turns the transactions of one cash session into grid rows, with one extra money column for each
 * payment kind asked for. linhas walks the session in index order and carries each kind's balance
 * from row to row, so that the closing row can show totals while the session is still open.
 * ComMovimento then tells which columns hold any value, for a caller that wants to leave out the
 * empty ones.
 */
#include "customers/ExtratoCaixa.h"

#include <QHash>
#include <QMap>

#include "objects/TipoTran.h"
#include "objects/qzSaldoEsp.h"
#include "platform/db/Table.h"

using qz::db::ColumnDef;
using qz::db::FieldType;
using qz::widgets::GridSnapshot;

namespace qz::customers {

namespace {

// Zero becomes an empty value, so the cell has no amount; any other amount goes in as the raw
// integer of Currency.
QVariant extratoMoeda(qz::Currency v) {
    return v == qz::Currency() ? QVariant() : QVariant(qlonglong(v.raw()));
}

} // namespace

QString ExtratoCaixa::Coluna(int aEspecie) {
    return QStringLiteral("especie_%1").arg(aEspecie);
}

GridSnapshot ExtratoCaixa::linhas(qz::db::Database &aDb, std::int64_t aCaixa,
                                  const std::vector<int> &aEspecies) {
    // The loop below fills cells by position, 0 to 10 in this order, so moving a column here means
    // changing the indexes there as well.
    std::vector<ColumnDef> defs{{QStringLiteral("ID"), FieldType::Int64},
                                {QStringLiteral("UID"), FieldType::Guid},
                                {QStringLiteral("Tipo"), FieldType::Int32},
                                {QStringLiteral("Hora"), FieldType::DateTime},
                                {QStringLiteral("Descr"), FieldType::WideString, 300},
                                {QStringLiteral("Saldo"), FieldType::Money},
                                {QStringLiteral("Debito"), FieldType::Money},
                                {QStringLiteral("Credito"), FieldType::Money},
                                {QStringLiteral("CreditoUsado"), FieldType::Money},
                                {QStringLiteral("StatusNFE"), FieldType::Int32},
                                {QStringLiteral("Obs"), FieldType::WideMemo}};
    // Maps a kind to its column; the first one lands at 11, after the fixed columns. If a kind is
    // listed twice, only its last column is filled.
    QHash<int, std::size_t> posicao;
    for (int e : aEspecies) {
        posicao.insert(e, defs.size());
        defs.push_back({Coluna(e), FieldType::Money});
    }
    std::vector<GridSnapshot::Row> rows;
    QMap<int, qz::Currency> corrente; // each kind's balance after the last row
    qz::db::Table t(aDb, QStringLiteral("Tran"), QStringLiteral("IMovVlrPagPendCxFCxDH"));
    // A null Cancelado counts as not cancelled.
    t.setFilter(QStringLiteral("(Cancelado = False) or (Cancelado is Null)"));
    t.setFiltered(true);
    t.open();
    const qz::db::Table::Key chave{qz::Variant(true), qz::Variant(false), qz::Variant(aCaixa)};
    // The same key at both ends keeps just the rows with these three leading index values. The
    // order within them matters, since the balances below are carried from one row to the next.
    t.setRange(chave, chave);
    for (t.first(); !t.eof(); t.next()) {
        GridSnapshot::Row l(defs.size());
        const int tipo = t.field(QStringLiteral("Tipo")).asInt();
        const bool fecha = tipo == ttFechamentoCaixa;
        l[0] = t.field(QStringLiteral("ID")).value();
        l[1] = t.field(QStringLiteral("UID")).value();
        l[2] = tipo;
        // Opening and closing rows are left without a time.
        if (tipo != ttAberturaCaixa && !fecha) l[3] = t.field(QStringLiteral("DataHora")).value();
        l[4] = fecha                     ? QStringLiteral("Total")
               : tipo == ttAberturaCaixa ? TipoTranStr(std::uint8_t(tipo))
                                         : QStringLiteral("%1 - %2")
                                               .arg(t.field(QStringLiteral("ID")).asInt64())
                                               .arg(TipoTranStr(std::uint8_t(tipo)));
        l[6] = extratoMoeda(t.field(QStringLiteral("Debito")).asCurrency());
        l[7] = extratoMoeda(t.field(QStringLiteral("Credito")).asCurrency());
        l[8] = extratoMoeda(t.field(QStringLiteral("CreditoUsado")).asCurrency());
        l[9] = t.field(QStringLiteral("StatusNFE")).asInt();
        l[10] = t.field(QStringLiteral("Obs")).value();
        TListEsp lista;
        lista.SetAsString(t.field(QStringLiteral("PagEspValor")).asString());
        qz::Currency saldo;
        // If no earlier row left a balance, the closing row takes the other branch and uses its
        // own stored list.
        if (fecha && !corrente.isEmpty()) {
            // The closing row's stored balances are chained only when the session closes: while it is
            // open the balance before closing is the one the rows above reached.
            for (auto c = corrente.cbegin(); c != corrente.cend(); ++c) {
                // A kind without a column still counts in the total, here and in the branch below.
                saldo += c.value();
                const auto p = posicao.find(c.key());
                if (p != posicao.end()) l[*p] = extratoMoeda(c.value());
            }
        } else {
            for (int i = 0; i < lista.Count(); ++i) {
                const TSaldoEsp &e = *lista.Itens(i);
                // For a kind with SaldoAnt 100 and Valor 50, the row adds 150 to its Saldo, 150 is
                // carried on as the kind's balance, and the kind's cell shows 50. A closing row
                // that gets here shows the 100 instead.
                saldo += e.SaldoAnt + e.Valor;
                corrente[e.ID] = e.SaldoAnt + e.Valor;
                const auto p = posicao.find(e.ID);
                if (p != posicao.end()) l[*p] = extratoMoeda(fecha ? e.SaldoAnt : e.Valor);
            }
        }
        l[5] = extratoMoeda(saldo);
        rows.push_back(std::move(l));
    }
    return GridSnapshot(std::move(defs), std::move(rows));
}

// Keeps the order of aColunas and skips names the snapshot does not have. Empty cells read as 0,
// so a column of zero amounts is left out.
std::vector<QString> ExtratoCaixa::ComMovimento(const GridSnapshot &aLinhas,
                                                const std::vector<QString> &aColunas) {
    std::vector<QString> com;
    for (const QString &c : aColunas) {
        const int f = aLinhas.fieldIndex(c);
        if (f < 0) continue;
        for (int r = 0; r < aLinhas.rowCount(); ++r)
            if (aLinhas.value(r, f).toLongLong() != 0) {
                com.push_back(c);
                // One value is enough, and stopping here keeps the name from being added twice.
                break;
            }
    }
    return com;
}

} // namespace qz::customers
