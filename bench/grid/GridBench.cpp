// Loading and sorting 100 000 rows in the data grid's model: a SQLite table is filled once, then each step is
// timed (query result or table cursor to snapshot, model build with the footer, sorts, grouping) and the
// peak memory of the process is printed. A plain program; never run by CTest.
#include <chrono>
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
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

long peakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long currentKiB() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : -1;
}

double timed(const char *what, const std::function<void()> &step) {
    const auto t0 = Clock::now();
    step();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("%-48s %9.1f ms   rss %7ld KiB   peak %7ld KiB\n", what, ms, currentKiB(), peakKiB());
    return ms;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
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
        db->beginTransaction({"Venda"});
        const QString sql = "INSERT INTO Venda (Cliente, Vendedor, Valor, Qtd, Data) VALUES (?, ?, ?, ?, ?)";
        for (int i = 0; i < rows; ++i) {
            const auto r = qz::bench::sampleRow(i);
            db->run(sql, {r.cliente, r.vendedor, r.valorRaw, r.qtd, r.data}).finish();
        }
        db->commit();
    });

    GridSnapshot snapshot;
    timed("query result to snapshot", [&] {
        qz::db::Query q(*db, "SELECT ID, Cliente, Vendedor, Valor, Qtd, Data FROM Venda");
        q.open();
        q.setFieldType("Valor", qz::db::FieldType::Money);
        q.setFieldType("Data", qz::db::FieldType::DateTime);
        snapshot = GridSnapshot::of(q);
    });
    timed("table cursor (index ICliente) to snapshot", [&] {
        qz::db::Table t(*db, "Venda", "ICliente");
        t.open();
        const GridSnapshot viaTable = GridSnapshot::of(t);
        if (viaTable.rowCount() != rows) std::printf("  unexpected row count %d\n", viaTable.rowCount());
    });

    GridModel model;
    model.setColumns({GridColumn::make("ID", "Código"), GridColumn::make("Cliente", "Cliente"),
                      GridColumn::make("Vendedor", "Vendedor"),
                      GridColumn::make("Valor", "Valor", 100, "#,##0.00", SummaryKind::Sum),
                      GridColumn::make("Qtd", "Qtd", 50, {}, SummaryKind::Average),
                      GridColumn::make("Data", "Data")});
    double load =
        timed("model load (snapshot, footer sum and average)", [&] { model.setSnapshot(snapshot); });
    double sortText =
        timed("sort by Cliente (Portuguese collation)", [&] { model.sort(1, Qt::AscendingOrder); });
    timed("sort by Valor descending (money)", [&] { model.sort(3, Qt::DescendingOrder); });
    timed("sort by Data", [&] { model.sort(5, Qt::AscendingOrder); });
    timed("group by Vendedor, sorted by Valor", [&] {
        model.sort(3);
        model.setGroupColumns({2});
    });
    std::printf("footer: %s / %s, top-level rows %d\n", qPrintable(model.footerText(3)),
                qPrintable(model.footerText(4)), model.rowCount());
    std::printf("load + sort by text: %.1f ms; peak memory %ld KiB (%.1f MiB)\n", load + sortText, peakKiB(),
                peakKiB() / 1024.0);
    return 0;
}
