// A 500-item NF-e read and matched to the store's products over 100 000 products, a quarter of the items by
// each road (supplier link, supplier reference, product code, barcode), on SQLite and (when QZ_TEST_PG names
// a server) PostgreSQL. Goal: under 2 s. A plain program that prints its figures.
#include <chrono>
#include <cstdio>

#include <QCoreApplication>

#include "NosDoisBancos.h"
#include "engine/qzSchema.h"
#include "fiscal/qzDMdanfe_NFE.h"
#include "platform/core/Guid.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "purchases/LinhasXML.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fractions are kept, so a step shorter than a millisecond does not come out as zero. The earlier
// instant goes first; swapped arguments give a negative figure.
double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// fill stores the supplier links under this number and run sets the same one on the matcher, so
// both must change together.
constexpr int kFornecedor = 7;

// Pads to six digits, so codigo(363) is "P000363". fill and nota both build codes here, which is
// what lets an item of the note find its product.
QString codigo(int i) {
    return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
}
// Thirteen digits, the prefix and ten padded ones: ean(544) is "7890000000544". The last digit is
// simply part of the number, not a computed check digit.
QString ean(int i) {
    return QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
}

// Writes products 1 to n and the supplier rows for the items of nota, all in one transaction. Item
// k stands for product 1 + k * 181, so n must be at least 1 + (itens - 1) * 181: with 500 items
// the last is product 90320, inside the default 100 000.
void fill(qz::db::Database &db, int n, int itens) {
    qz::db::TransactionGuard tr(
        db, {QStringLiteral("LinkXML"), QStringLiteral("ProdFor"), QStringLiteral("Produto")});
    qz::db::Table t(db, QStringLiteral("Produto"), QStringLiteral("IID"));
    t.open();
    tr.watch(t);
    for (int i = 1; i <= n; ++i) {
        t.insert();
        t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        t.field(QStringLiteral("Codigo")).setString(codigo(i));
        t.field(QStringLiteral("CodigoNum")).setInt64(0);
        t.field(QStringLiteral("EanGtin")).setString(ean(i));
        t.field(QStringLiteral("Descricao")).setString(QStringLiteral("PRODUTO %1").arg(i));
        t.field(QStringLiteral("Unid")).setString(QStringLiteral("UN"));
        t.field(QStringLiteral("NaoControlaEstoque")).setBool(true);
        t.field(QStringLiteral("Inativo")).setBool(false);
        t.post();
    }
    qz::db::Query link(db,
                       QStringLiteral("INSERT INTO LinkXML (Produto, Fornecedor, Link) VALUES (:p, :f, :l)"));
    qz::db::Query ref(
        db, QStringLiteral("INSERT INTO ProdFor (Produto, Fornecedor, Ref, Pos) VALUES (:p, :f, :l, 1)"));
    // Half of the items get a row here: k % 4 == 0 a link and k % 4 == 1 a reference. The others
    // are found by the product's own code or barcode. The product number is computed, not read
    // back, so the keys must come out as 1 to n in insertion order.
    for (int k = 0; k < itens; ++k) {
        qz::db::Query *q = k % 4 == 0 ? &link : k % 4 == 1 ? &ref : nullptr;
        if (!q) continue;
        q->setParam(QStringLiteral("p"), std::int64_t(1 + k * 181));
        q->setParam(QStringLiteral("f"), std::int64_t(kFornecedor));
        q->setParam(QStringLiteral("l"), QStringLiteral("FOR-%1").arg(k));
        q->exec();
    }
    tr.commit();
}

// Builds the note with the same k % 4 split and the same 181 step as fill; a change to either must
// be made in both. Item 2 carries code "P000363", while item 3 carries the unknown code "X-3" and
// is left with its barcode.
QString nota(int itens) {
    QString dets;
    for (int k = 0; k < itens; ++k) {
        const int produto = 1 + k * 181;
        const QString cProd = k % 4 < 2    ? QStringLiteral("FOR-%1").arg(k)
                              : k % 4 == 2 ? codigo(produto)
                                           : QStringLiteral("X-%1").arg(k);
        const QString cEAN = k % 4 == 3 ? ean(produto) : QStringLiteral("SEM GTIN");
        // The first arg fills both %1 marks; the second call then fills %2 to %4 in one pass. Odd
        // items come in "CX" although the products are stored in "UN", so half of the lines also
        // bring a unit that differs.
        dets +=
            QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>%3</cEAN><xProd>ITEM %1</xProd>"
                           "<NCM>22030000</NCM><CFOP>5102</CFOP><uCom>%4</uCom><qCom>2.0000</qCom>"
                           "<vUnCom>5.00</vUnCom><vProd>10.00</vProd><indTot>1</indTot></prod><imposto><ICMS>"
                           "<ICMS00><orig>0</orig><CST>00</CST><vBC>10.00</vBC><pICMS>18.00</pICMS>"
                           "<vICMS>1.80</vICMS></ICMS00></ICMS></imposto></det>")
                .arg(k + 1)
                .arg(cProd, cEAN, k % 2 ? QStringLiteral("CX") : QStringLiteral("UN"));
    }
    return QStringLiteral(
               "<nfeProc><NFe><infNFe Id=\"NFe35261211222333000181550010000012341123456789\"><ide>"
               "<dhEmi>2026-12-15T10:00:00-03:00</dhEmi></ide><emit><CNPJ>11222333000181</CNPJ></emit>"
               "<dest><CNPJ>11444777000161</CNPJ></dest>%1<total><ICMSTot><vProd>0</vProd></ICMSTot>"
               "</total></infNFe></NFe></nfeProc>")
        .arg(dets);
}

void run(const char *what, qz::db::Database &db, int n, int itens) {
    upgradeStoreDatabase(db);
    const auto f0 = Clock::now();
    fill(db, n, itens);
    std::printf("%s: %d products written in %.1f s\n", what, n, ms(f0, Clock::now()) / 1000);
    const QString xml = nota(itens);
    // Three rounds over the same database, with a new reader and a new matcher in each, so nothing
    // held in those objects carries over and the spread between rounds shows.
    for (int rodada = 0; rodada < 3; ++rodada) {
        const auto a = Clock::now();
        TdmDanfe_nfe dm;
        dm.LoadXML(xml);
        const auto b = Clock::now();
        TLinhasXML linhas(db);
        linhas.SetFornecedor(kFornecedor);
        for (dm.mtItem.first(); !dm.mtItem.eof(); dm.mtItem.next())
            linhas.AdicionaItemNFe(dm.mtItem);
        // Counted before the last clock reading, so any work the count triggers belongs to the
        // matching time.
        const int pendentes = linhas.ContaPendentes();
        const auto c = Clock::now();
        std::printf(
            "%s: %d items read in %.0f ms, matched in %.0f ms, total %.0f ms (goal 2000); %d pending\n", what,
            itens, ms(a, b), ms(b, c), ms(a, c), pendentes);
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Optional arguments: product count, then item count. atoi turns text that is no number into
    // 0, which gives an empty run instead of an error.
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int itens = argc > 2 ? std::atoi(argv[2]) : 500;
    qz::bench::nosDoisBancos("qz_bench_xml",
                             [&](const char *nome, qz::db::Database &db) { run(nome, db, n, itens); });
    return 0;
}
