// A 30-item receipt on the 74 mm roll layout: prepared by the report engine and written to PDF, against
// QPainter drawing the same texts at the same places into the same PDF writer. Prints both and the ratio.
#include <chrono>
#include <cstdio>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/report/MoneyFormatRule.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFonts.h"

using qz::db::FieldType;
using qz::db::MemTable;
using namespace qz::report;

namespace {

// One count drives both the rows added to the item table and the figure in the printed line, so
// the two can't drift apart.
constexpr int Itens = 30;
constexpr int Rodadas = 40;

// Fills the four tables in the same order each time: fields declared, table opened, then rows
// appended and posted. Sale, store and item values are fixed or derived from the row number, so
// each run prints the same receipt.
void preenche(MemTable &tran, MemTable &itran, MemTable &config, MemTable &totpag) {
    config.addField(QStringLiteral("RecNomeLoja"), FieldType::WideString, 40);
    config.addField(QStringLiteral("RecRodape"), FieldType::WideMemo);
    config.open();
    config.append();
    config.field(QStringLiteral("RecNomeLoja")).setString(QStringLiteral("Mercadinho São João"));
    config.field(QStringLiteral("RecRodape")).setString(QStringLiteral("Obrigado pela preferência!"));
    config.post();
    for (const char *f : {"NomeTipo", "NomeCliente", "NomeFunc"})
        tran.addField(QString::fromLatin1(f), FieldType::WideString, 50);
    tran.addField(QStringLiteral("ID"), FieldType::UInt32);
    tran.addField(QStringLiteral("DataHora"), FieldType::DateTime);
    tran.open();
    tran.append();
    tran.field(QStringLiteral("NomeTipo")).setString(QStringLiteral("Venda"));
    tran.field(QStringLiteral("ID")).setInt(57);
    tran.post();
    for (const char *f : {"DescrItem", "Quant", "UnitarioStr", "TotalStr"})
        itran.addField(QString::fromLatin1(f), FieldType::WideString, 100);
    itran.open();
    // Quantity, unit price and total are ready-made texts with a decimal comma, and nothing here
    // multiplies them. Item 3 reads quantity 4, unit 3,90 and total 6,60.
    for (int i = 1; i <= Itens; ++i) {
        itran.append();
        itran.field(QStringLiteral("DescrItem"))
            .setString(QStringLiteral("Produto de teste número %1").arg(i));
        itran.field(QStringLiteral("Quant")).setString(QString::number(i % 4 + 1));
        itran.field(QStringLiteral("UnitarioStr")).setString(QStringLiteral("%1,90").arg(i));
        itran.field(QStringLiteral("TotalStr")).setString(QStringLiteral("%1,60").arg(i * 2));
        itran.post();
    }
    totpag.addField(QStringLiteral("Descr"), FieldType::WideString, 40);
    totpag.addField(QStringLiteral("Valor"), FieldType::Money);
    // The colour and bold fields are declared but get no value below; the rows carry only a
    // description and an amount.
    for (const char *f : {"DescrCor", "ValorCor"})
        totpag.addField(QString::fromLatin1(f), FieldType::Int32);
    for (const char *f : {"DescrBold", "ValorBold"})
        totpag.addField(QString::fromLatin1(f), FieldType::Bool);
    totpag.open();
    for (const char *d : {"Total Produtos", "Total a Pagar", "Dinheiro", "Troco"}) {
        totpag.append();
        totpag.field(QStringLiteral("Descr")).setString(QString::fromLatin1(d));
        // Unlike the item prices this is a real currency value, written with a point for parsing.
        totpag.field(QStringLiteral("Valor")).setCurrency(qz::Currency::fromString(QStringLiteral("123.45")));
        totpag.post();
    }
}

// Calls f 41 times and times the last 40, returning the mean in milliseconds. Whatever f captures
// must stay usable from one call to the next.
template <typename F> double mediaMs(F &&f) {
    f(); // fonts and caches warm
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < Rodadas; ++i)
        f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / Rodadas;
}

} // namespace

int main(int argc, char **argv) {
    // Qt picks its platform plugin while the application object is built, so this has to come
    // before it; the benchmark then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir pasta;
    MemTable tran(QStringLiteral("dbTran")), itran(QStringLiteral("dbITran")),
        config(QStringLiteral("dbConfig")), totpag(QStringLiteral("dbTotPag"));
    preenche(tran, itran, config, totpag);
    Report r;
    r.loadFromFile(QStringLiteral(QZ_SOURCE_DIR "/data/templates/repWinB.xml"));
    // Each table is attached under its own name. The tables are declared before the report, so
    // they outlive it.
    for (MemTable *t : {&tran, &itran, &config, &totpag})
        r.attach(t->name(), *t);
    r.setBeforePrint(MoneyFormatRule::hook(2, u','));
    const QString pdf = pasta.filePath(QStringLiteral("r.pdf"));

    // The layout is prepared anew in each round, so the engine's figure holds both preparing and
    // writing.
    const double motor = mediaMs([&] { PdfExport::write(r.prepare(), pdf); });

    // The same texts, fonts and places, drawn straight.
    const PreparedReport pronto = r.prepare();
    // Only the first page is drawn by hand, and the reference stays valid because pronto is const
    // and lives to the end of main.
    const PreparedPage &pagina = pronto.pages.at(0);
    const double cru = mediaMs([&] {
        QPdfWriter w(pdf);
        // This must agree with the 600 in k below; changing one alone would move and scale the
        // drawn texts.
        w.setResolution(600);
        // Zero margins put the painter's origin at the corner of the page, so the prepared
        // millimetre positions need no offset.
        w.setPageLayout(QPageLayout(QPageSize(QSizeF(pagina.width, pagina.height), QPageSize::Millimeter),
                                    QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        // Declared after the writer, so it is destroyed first and ends the document while the
        // writer still exists. That finishing work falls inside the timed call.
        QPainter p(&w);
        // Device units per millimetre: 600 / 25.4 is about 23.62, so a 74 mm width becomes about
        // 1748 units.
        const double k = 600 / 25.4;
        for (const PreparedItem &it : pagina.items) {
            // Items of other kinds are left out of the hand-drawn side, while the engine's time
            // includes whatever it writes for them.
            if (it.kind != PreparedItem::Kind::Text) continue;
            p.setFont(ReportFonts::font(it));
            p.drawText(QRectF(it.rect.x() * k, it.rect.y() * k, it.rect.width() * k, it.rect.height() * k),
                       ReportFonts::textFlags(it), it.text);
        }
    });
    std::printf("receipt of %d items, 74 mm, to PDF: engine %.2f ms, QPainter %.2f ms, ratio %.2f\n", Itens,
                motor, cru, motor / cru);
    return 0;
}
