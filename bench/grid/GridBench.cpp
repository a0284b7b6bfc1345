// Loading and sorting 100 000 rows in the data grid's model: a SQLite table is filled once, then each step is
// timed (query result or table cursor to snapshot, model build with the footer, sorts, grouping) and the
// peak memory of the process is printed. Each step is set against its plain form in the same run: the load
// against a raw sqlite3 SELECT of the same rows into plain structs, each sort against std::sort of the same
// keys (texts by the same collation). A plain program; never run by CTest.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <numeric>

#include <QCollator>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/resource.h>

#include "SampleRows.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaDef.h"
#include "platform/db/SchemaSync.h"
#include "platform/db/Table.h"
#include "platform/widgets/GridModel.h"

using namespace qz::widgets;
using Clock = std::chrono::steady_clock;

namespace {

// The highest resident size the process has reached so far, in KiB on Linux. It never falls, so
// the peak printed for a step can stem from an earlier one.
long peakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The resident size now, in KiB, or -1 when it cannot be read. The second number in statm counts
// resident pages, and the factor 4 holds for pages of 4 KiB: 2500 pages give 10 000 KiB.
long currentKiB() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : -1;
}

// Runs the step once and returns its time, which main keeps for the ratios. Memory is read after
// the clock has stopped, so it shows what the step left behind and adds nothing to its time.
double timed(const char *what, const std::function<void()> &step) {
    const auto t0 = Clock::now();
    step();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("%-48s %9.1f ms   rss %7ld KiB   peak %7ld KiB\n", what, ms, currentKiB(), peakKiB());
    return ms;
}

// One row in the form SQLite returns it: valor stays the stored integer and data the stored
// double, so sorting by them compares plain numbers.
struct PlainRow {
    qint64 id;
    QString cliente;
    QString vendedor;
    qint64 valor;
    int qtd;
    double data;
};

// The rows read with nothing but the sqlite3 API.
std::vector<PlainRow> rawSelect(const QString &path) {
    sqlite3 *db = nullptr;
    std::vector<PlainRow> rows;
    // SQLite usually hands back a handle even when opening fails, so it is closed on this path
    // too. The caller then gets an empty list.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, Cliente, Vendedor, Valor, Qtd, Data FROM Venda", -1, &st, nullptr);
    // The text belongs to SQLite and is valid only until the next step, so it is copied into a
    // QString here. A NULL column gives a null pointer with length 0, which becomes a null string.
    const auto text = [&](int c) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                 sqlite3_column_bytes(st, c));
    };
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back(PlainRow{sqlite3_column_int64(st, 0), text(1), text(2), sqlite3_column_int64(st, 3),
                                sqlite3_column_int(st, 4), sqlite3_column_double(st, 5)});
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// The grid's text order: Portuguese, case-insensitive.
QCollator gridCollator() {
    QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

// Prints both times and the first divided by the second: 30 ms against 20 ms is 1.50x.
void ratio(const char *what, double ours, double plain) {
    std::printf("  %-46s %9.1f ms against %9.1f ms: %.2fx\n", what, ours, plain, ours / plain);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The first argument sets the number of rows. atoi gives 0 for text that is not a number, and
    // the table then stays empty.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    // dir and schema are declared before db and are therefore destroyed after it; the session
    // works on a file in the one and holds the address of the other.
    QTemporaryDir dir;
    qz::db::Schema schema;
    schema.table("Venda")
        .autoInc("ID")
        .wstr("Cliente", 60)
        .wstr("Vendedor", 40)
        .money("Valor")
        .i32("Qtd")
        .dateTime("Data")
        .index("ICliente", "Cliente");
    auto db = qz::db::Database::open("sqlite:" + dir.filePath("bench.db"));
    db->setSchema(&schema);
    qz::db::SchemaSync::apply(*db, schema);
    std::printf("rows: %d   start rss %ld KiB\n", rows, currentKiB());
    timed("fill the table (one transaction)", [&] {
        // One transaction spans all the inserts. With a commit for each row, the fill would mostly
        // measure waiting for the disk.
        db->beginTransaction({"Venda"});
        const QString sql = "INSERT INTO Venda (Cliente, Vendedor, Valor, Qtd, Data) VALUES (?, ?, ?, ?, ?)";
        for (int i = 0; i < rows; ++i) {
            const auto r = qz::bench::sampleRow(i);
            // The values follow the order of the column list in the SQL. ID is left out because it
            // is the autoInc column.
            qz::db::StatementRun(db->statement(sql), {r.cliente, r.vendedor, r.valorRaw, r.qtd, r.data});
        }
        db->commit();
    });

    // Filled in the query step and handed to the model after that query is gone, so the snapshot
    // has to stand without it.
    GridSnapshot snapshot;
    std::vector<PlainRow> plain;
    // Reads the same file through a read-only connection of its own. It has to come after the
    // commit above, since uncommitted rows are not visible to another connection.
    const double rawMs =
        timed("raw sqlite3 SELECT into plain structs", [&] { plain = rawSelect(dir.filePath("bench.db")); });
    const double queryMs = timed("query result to snapshot", [&] {
        qz::db::Query q(*db, "SELECT ID, Cliente, Vendedor, Valor, Qtd, Data FROM Venda");
        q.open();
        // The SELECT yields a bare integer for Valor and a bare double for Data, as rawSelect
        // reads them. The types are set before the snapshot is taken, so that it sees money and a
        // date.
        q.setFieldType("Valor", qz::db::FieldType::Money);
        q.setFieldType("Data", qz::db::FieldType::DateTime);
        snapshot = GridSnapshot::of(q);
    });
    // Walks the rows in the order of ICliente instead of table order. This step enters no ratio;
    // only its row count is checked.
    timed("table cursor (index ICliente) to snapshot", [&] {
        qz::db::Table t(*db, "Venda", "ICliente");
        t.open();
        const GridSnapshot viaTable = GridSnapshot::of(t);
        if (viaTable.rowCount() != rows) std::printf("  unexpected row count %d\n", viaTable.rowCount());
    });

    GridModel model;
    // The positions in this list are the column numbers used below: 1 is Cliente, 2 Vendedor, 3
    // Valor, 4 Qtd and 5 Data. Inserting a column shifts the sorts, the grouping and the footer
    // calls. The summaries are set before the snapshot arrives, so the load step includes them.
    model.setColumns({GridColumn::make("ID", "Código"), GridColumn::make("Cliente", "Cliente"),
                      GridColumn::make("Vendedor", "Vendedor"),
                      GridColumn::make("Valor", "Valor", 100, "#,##0.00", SummaryKind::Sum),
                      GridColumn::make("Qtd", "Qtd", 50, {}, SummaryKind::Average),
                      GridColumn::make("Data", "Data")});
    double load =
        timed("model load (snapshot, footer sum and average)", [&] { model.setSnapshot(snapshot); });
    double sortText =
        timed("sort by Cliente (Portuguese collation)", [&] { model.sort(1, Qt::AscendingOrder); });
    const double sortMoney =
        timed("sort by Valor descending (money)", [&] { model.sort(3, Qt::DescendingOrder); });
    const double sortDate = timed("sort by Data", [&] { model.sort(5, Qt::AscendingOrder); });

    // The same orders by std::sort of row numbers over the plain structs; stable, as the grid's.
    std::vector<int> order(plain.size());
    // Refills the list with 0, 1, 2 and so on before sorting, so each sort starts from table order
    // and not from the result of the one before. The refill is part of the time.
    const auto sorted = [&](const char *what, const std::function<bool(int, int)> &less) {
        return timed(what, [&] {
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), less);
        });
    };
    // Does not use sorted, because the keys have to be built inside the timed step. A key is
    // computed once per row and then compared cheaply; comparing the strings through the collator
    // would repeat that work for well over a million comparisons at 100 000 rows.
    const double plainText = timed("std::sort by Cliente (same collation keys)", [&] {
        const QCollator c = gridCollator();
        std::vector<QCollatorSortKey> keys;
        keys.reserve(plain.size());
        for (const PlainRow &r : plain)
            keys.push_back(c.sortKey(r.cliente));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    });
    // Descending order comes from the strict > in the comparison. With >= two equal amounts would
    // each come before the other, which std::stable_sort does not allow.
    const double plainMoney = sorted("std::sort by Valor descending", [&](int a, int b) {
        return plain[size_t(a)].valor > plain[size_t(b)].valor;
    });
    const double plainDate = sorted(
        "std::sort by Data", [&](int a, int b) { return plain[size_t(a)].data < plain[size_t(b)].data; });
    // Times the sort and the grouping together, on the model that still holds the order by Data.
    timed("group by Vendedor, sorted by Valor", [&] {
        model.sort(3);
        model.setGroupColumns({2});
    });
    // Read after the grouping, so the row count is that of the grouped model. Column 3 carries the
    // sum and column 4 the average.
    std::printf("footer: %s / %s, top-level rows %d\n", qPrintable(model.footerText(3)),
                qPrintable(model.footerText(4)), model.rowCount());
    // Adds the two model steps only; the time of the query that made the snapshot is not in it.
    std::printf("load + sort by text: %.1f ms; peak memory %ld KiB (%.1f MiB)\n", load + sortText, peakKiB(),
                peakKiB() / 1024.0);
    std::printf(
        "ratios in this run (ours against the plain form; lower is better, 1.00x is the plain cost):\n");
    // The query and the model load are added because rawSelect ends with rows ready to use, which
    // takes the grid both steps. With 50 ms and 10 ms against 40 ms the ratio is 1.50x.
    ratio("load (query to snapshot + model) / raw SELECT:", queryMs + load, rawMs);
    ratio("sort by Cliente / std::sort, same collation:", sortText, plainText);
    ratio("sort by Valor desc / std::sort:", sortMoney, plainMoney);
    ratio("sort by Data / std::sort:", sortDate, plainDate);
    return 0;
}
