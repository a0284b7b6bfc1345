// The database layer against the raw sqlite3 API on the same file: append 100 000 stock-movement rows in one
// transaction (best of three fresh files), then scan the 10 000 rows of one product through its index range.
// Prints both, the ratios and the heap growth of the layer's scan.
#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include <QTemporaryDir>

#include "platform/db/Database.h"
#include "platform/db/SchemaSync.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"

using namespace qz;
using namespace qz::db;

namespace {

// Rows are dealt to the products in turn, so each product gets kRows / kProducts = 10 000.
// kScanProduct has to lie below kProducts, or the scan would find no rows.
constexpr int kRows = 100000;
constexpr int kProducts = 10;
constexpr int kScanProduct = 3;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Declares one of the two movement tables. MovL, written by the layer, and MovR, written by the
// raw API, share this definition, so both appends store the same columns and maintain the same
// three indexes.
void addMovTable(Schema &s, const QString &name) {
    s.table(name)
        .autoInc("ID")
        .u32("Tran")
        .u32("Produto")
        .dbl("Quant")
        .money("Unitario")
        .money("Total")
        .money("CustoU")
        .u16("Item")
        .dateTime("DataHora")
        .boolean("Cancelado")
        .boolean("Pend")
        .i32("Caixa")
        .i32("Sessao")
        .wstr("Descr", 100)
        .guid("UID")
        .u8("TipoTran")
        .money("Comissao")
        .money("DescItem")
        .money("DescRat")
        .u32("RecVer")
        .rowVersion("RecVer")
        .index("IID", "ID")
        .index("IProduto", "Produto;DataHora;ID")
        .index("ITranItem", "Tran;Item");
}

const QString kGuid = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");

// Appends the rows to MovL through the layer. The time runs from before the transaction starts
// until the commit has returned, the same span rawAppend measures.
double layerAppend(Database &db) {
    const Clock::time_point start = Clock::now();
    TransactionGuard tran(db, {QStringLiteral("MovL")});
    Table t(db, QStringLiteral("MovL"));
    t.open();
    // Tran is looked up once and then reached by its index. The other fields are found by name on
    // every row, so the cost of those lookups is part of the layer's figure.
    const int tran_ = t.fieldIndex(QStringLiteral("Tran"));
    for (int i = 0; i < kRows; ++i) {
        t.append();
        // Four rows share one transaction number and Item counts them from 0 to 3: row 9 gets Tran
        // 2 and Item 1, which keeps the pairs in ITranItem distinct.
        t.field(tran_).setInt(i / 4);
        t.field(QStringLiteral("Produto")).setInt(i % kProducts);
        t.field(QStringLiteral("Quant")).setDouble(1.5);
        // The amounts are given in raw units, so they are the same integers that rawAppend binds:
        // 12345, 18517 and 8000.
        t.field(QStringLiteral("Unitario")).setCurrency(Currency::fromRaw(12345));
        t.field(QStringLiteral("Total")).setCurrency(Currency::fromRaw(18517));
        t.field(QStringLiteral("CustoU")).setCurrency(Currency::fromRaw(8000));
        t.field(QStringLiteral("Item")).setInt(i % 4);
        // The time rises with the row number, row 1500 getting 45001.5. Within one product the
        // index IProduto is therefore filled in ascending order, and so it is in MovR.
        t.field(QStringLiteral("DataHora")).setDateTime(DateTime(45000.0 + i / 1000.0));
        t.field(QStringLiteral("Cancelado")).setBool(false);
        t.field(QStringLiteral("Pend")).setBool(false);
        t.field(QStringLiteral("Caixa")).setInt(7);
        t.field(QStringLiteral("Sessao")).setInt(0);
        t.field(QStringLiteral("Descr")).setString(QStringLiteral("PRODUTO DE TESTE"));
        t.field(QStringLiteral("UID")).setString(kGuid);
        t.field(QStringLiteral("TipoTran")).setInt(4);
        t.field(QStringLiteral("Comissao")).setCurrency(Currency());
        t.field(QStringLiteral("DescItem")).setCurrency(Currency());
        t.field(QStringLiteral("DescRat")).setCurrency(Currency());
        t.post();
    }
    tran.commit();
    return secondsSince(start);
}

// Opens a second connection to the store's file, which the caller has to close. synchronous is a
// per-connection setting in SQLite, so it has to be set here whatever the layer's session uses;
// FULL makes the commit wait for the disk.
sqlite3 *openRaw(const QString &path) {
    sqlite3 *h = nullptr;
    sqlite3_open(path.toUtf8().constData(), &h);
    sqlite3_exec(h, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    return h;
}

// Writes the same rows to MovR with one prepared statement that is bound, stepped and reset for
// each row. BEGIN IMMEDIATE takes the write lock at the start instead of at the first insert.
double rawAppend(sqlite3 *h) {
    const Clock::time_point start = Clock::now();
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO MovR (Tran, Produto, Quant, Unitario, Total, CustoU, Item, DataHora, Cancelado, "
        "Pend, Caixa, Sessao, Descr, UID, TipoTran, Comissao, DescItem, DescRat, RecVer) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &st, nullptr);
    // Both texts are converted once, before the loop. They are bound with SQLITE_STATIC, which
    // means that SQLite keeps the pointer and makes no copy, so the two arrays have to outlive the
    // last step.
    const QByteArray descr = QByteArrayLiteral("PRODUTO DE TESTE");
    const QByteArray guid = kGuid.toUtf8();
    for (int i = 0; i < kRows; ++i) {
        sqlite3_bind_int64(st, 1, i / 4);
        sqlite3_bind_int64(st, 2, i % kProducts);
        sqlite3_bind_double(st, 3, 1.5);
        sqlite3_bind_int64(st, 4, 12345);
        sqlite3_bind_int64(st, 5, 18517);
        sqlite3_bind_int64(st, 6, 8000);
        sqlite3_bind_int64(st, 7, i % 4);
        sqlite3_bind_double(st, 8, 45000.0 + i / 1000.0);
        sqlite3_bind_int64(st, 9, 0);
        sqlite3_bind_int64(st, 10, 0);
        sqlite3_bind_int64(st, 11, 7);
        sqlite3_bind_int64(st, 12, 0);
        sqlite3_bind_text(st, 13, descr.constData(), int(descr.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 14, guid.constData(), int(guid.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 15, 4);
        sqlite3_bind_int64(st, 16, 0);
        sqlite3_bind_int64(st, 17, 0);
        sqlite3_bind_int64(st, 18, 0);
        // RecVer is the row version column. layerAppend never sets it, but the raw insert has to
        // supply a value itself.
        sqlite3_bind_int64(st, 19, 1);
        sqlite3_step(st);
        // A stepped statement must be reset before it can be bound again; without this the binds
        // of the next row would be refused.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // The commit belongs to the measured time, as it does in layerAppend, because this is where
    // the transaction is made durable.
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    return secondsSince(start);
}

// What one scan found and what it cost. rows and total let main check that the scans read the same
// data: 10 000 rows at 18517 give 185 170 000 raw units. quant is summed but not compared.
// peakHeap is the growth in bytes since the scan began.
struct ScanResult {
    double seconds = 0;
    long rows = 0;
    double quant = 0;
    long long total = 0;
    size_t peakHeap = 0;
};

// narrow: the cursor reads only the two fields the loop looks at.
ScanResult layerScan(Database &db, bool narrow = false) {
    ScanResult r;
    // Heap in use before the cursor exists, so that whatever the cursor allocates counts as
    // growth.
    const size_t base = mallinfo2().uordblks;
    const Clock::time_point start = Clock::now();
    Table t(db, QStringLiteral("MovL"), QStringLiteral("IProduto"));
    // The fields are chosen before the table is opened. The range still works on Produto, although
    // that is not among the fields read.
    if (narrow) t.setReadFields(QStringLiteral("Quant;Total"));
    t.open();
    // Only the first field of IProduto is given, the same value at both ends, so the range holds
    // all the rows of that product whatever their time and ID.
    t.setRange({kScanProduct}, {kScanProduct});
    // The two fields are looked up once, and the loop relies on them to give the values of
    // whichever row the cursor stands on.
    const Field quant = t.field(QStringLiteral("Quant"));
    const Field total = t.field(QStringLiteral("Total"));
    for (; !t.eof(); t.next()) {
        r.quant += quant.asDouble();
        r.total += total.asCurrency().raw();
        // Sampled only every 256 rows to keep the cost of the heap query out of most turns.
        // Subtracting the smaller of base and the current value gives 0 when the heap has shrunk;
        // subtracting base itself would wrap round, as the type is unsigned.
        if (++r.rows % 256 == 0)
            r.peakHeap = std::max(r.peakHeap, mallinfo2().uordblks - std::min(base, mallinfo2().uordblks));
    }
    r.seconds = secondsSince(start);
    return r;
}

// Reads the same rows as layerScan, from MovL and not from MovR, so that both scans work on
// identical data. The ORDER BY repeats the columns of IProduto, which is the order the layer's
// cursor follows.
ScanResult rawScan(sqlite3 *h) {
    ScanResult r;
    const size_t base = mallinfo2().uordblks;
    const Clock::time_point start = Clock::now();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(
        h,
        "SELECT Tran, Produto, Quant, Unitario, Total, CustoU, Item, DataHora, Cancelado, Pend, "
        "Caixa, Sessao, Descr, UID, TipoTran, Comissao, DescItem, DescRat, RecVer, ID FROM MovL "
        "WHERE Produto = ? ORDER BY Produto, DataHora, ID",
        -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, kScanProduct);
    long long sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Every column is read, as a dataset row holds them all.
        for (int c = 0; c < 20; ++c) {
            // Each value is fetched by its stored type, so no conversion is added to the raw cost.
            // A text contributes its length in bytes, and a NULL is passed over.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                sink += sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                sink += (long long)sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT:
                sink += sqlite3_column_bytes(st, c);
                break;
            default:
                break;
            }
        }
        // Columns are numbered from 0 in the order of the SELECT: 2 is Quant and 4 is Total.
        // Changing the column list means changing these numbers and the 20 of the loop above.
        r.quant += sqlite3_column_double(st, 2);
        r.total += sqlite3_column_int64(st, 4);
        if (++r.rows % 256 == 0)
            r.peakHeap = std::max(r.peakHeap, mallinfo2().uordblks - std::min(base, mallinfo2().uordblks));
    }
    sqlite3_finalize(st);
    r.seconds = secondsSince(start);
    // Makes the result depend on sink, so that the column reads are not work without a use. At
    // most it prints one space.
    if (sink == 42) std::printf(" ");
    return r;
}

// A fresh store with both tables, the layer's session on it and a raw connection.
struct Store {
    // Members are destroyed in reverse order, so the directory goes last, after the connections to
    // the file in it. schema stands before db because the session is handed its address and must
    // not outlive it.
    QTemporaryDir dir;
    Schema schema;
    std::unique_ptr<Database> db;
    sqlite3 *raw = nullptr;

    Store() {
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        addMovTable(schema, QStringLiteral("MovL"));
        addMovTable(schema, QStringLiteral("MovR"));
        db = Database::open(QStringLiteral("sqlite:") + path);
        db->setSchema(&schema);
        SchemaSync::apply(*db, schema);
        // The raw connection is opened after the schema has been applied, so MovL and MovR exist
        // by the time its statements are prepared.
        raw = openRaw(path);
    }
    // The raw handle is closed here, before the members are destroyed, so before the layer's
    // session ends and the directory is removed.
    ~Store() { sqlite3_close(raw); }
};

} // namespace

int main() {
    // Append: best of 3 runs, each into a fresh store, the side that goes first alternating, so that neither
    // pays alone for a busy disk. The scan reads the last store.
    double la = 0, ra = 0;
    std::unique_ptr<Store> store;
    for (int run = 0; run < 3; ++run) {
        // The new store is complete before the assignment releases the previous one, so two stores
        // exist for a moment.
        store = std::make_unique<Store>();
        double l, r;
        if (run % 2 == 0) {
            l = layerAppend(*store->db);
            r = rawAppend(store->raw);
        } else {
            r = rawAppend(store->raw);
            l = layerAppend(*store->db);
        }
        // The first run always sets the figure, because la and ra start at 0 and no measured time
        // would be below that.
        if (run == 0 || l < la) la = l;
        if (run == 0 || r < ra) ra = r;
    }
    Database &db = *store->db;
    sqlite3 *raw = store->raw;

    std::printf("SQLite %s, journal %s, synchronous FULL, %d rows\n", sqlite3_libversion(),
                db.journalMode().toUtf8().constData(), kRows);
    // Seconds become microseconds per row: 0.5 s over 100 000 rows is 5 us. A ratio above 1 means
    // that the layer was slower.
    std::printf("append %6d rows, one transaction (best of 3): layer %.3f s (%.2f us/row)  raw %.3f s "
                "(%.2f us/row)  ratio %.2f\n",
                kRows, la, la * 1e6 / kRows, ra, ra * 1e6 / kRows, la / ra);

    // The fastest result of each kind: 0 is the layer with all its fields, 1 the raw scan, 2 the
    // layer reading two fields.
    ScanResult best[3];
    for (int run = 0; run < 3; ++run) {
        const ScanResult l = layerScan(db);
        const ScanResult r = rawScan(raw);
        const ScanResult n = layerScan(db, true);
        // Times are worth comparing only if the three scans saw the same rows, so a different
        // count or sum ends the program with status 1. The message shows the counts only, which
        // can be equal when it was the sum that differed.
        if (l.rows != r.rows || l.total != r.total || n.rows != r.rows || n.total != r.total) {
            std::printf("scan mismatch: layer %ld rows, narrow %ld rows, raw %ld rows\n", l.rows, n.rows,
                        r.rows);
            return 1;
        }
        // The whole result is kept with its time, so the heap growth printed below belongs to the
        // fastest run and need not be the largest seen.
        if (run == 0 || l.seconds < best[0].seconds) best[0] = l;
        if (run == 0 || r.seconds < best[1].seconds) best[1] = r;
        if (run == 0 || n.seconds < best[2].seconds) best[2] = n;
    }
    std::printf("scan %6ld rows by index range (best of 3): layer %.4f s  raw %.4f s  ratio %.2f\n",
                best[0].rows, best[0].seconds, best[1].seconds, best[0].seconds / best[1].seconds);
    std::printf("scan reading only the 2 fields used: layer %.4f s  ratio to raw (all 20 columns) %.2f\n",
                best[2].seconds, best[2].seconds / best[1].seconds);
    std::printf("scan peak heap growth: layer %.1f KiB  raw %.1f KiB\n", best[0].peakHeap / 1024.0,
                best[1].peakHeap / 1024.0);
    // The peak covers the entire process, appends included, and not just the scans. Linux reports
    // ru_maxrss in KiB, hence the one division to get MiB.
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("process peak RSS %.1f MiB\n", ru.ru_maxrss / 1024.0);
    return 0;
}
