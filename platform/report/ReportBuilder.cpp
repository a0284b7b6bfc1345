/*
 * Turns the bands of a template and the current rows of its data sets into pages of positioned
 * items. build checks the names first, because later code uses the data sets without testing them
 * again, then runs each template page. For a band, render lays its items out from its own origin,
 * ensureRoom may change the page, and put shifts the items to their place, in that order. runPage
 * and startPage set the members that describe the page in progress, so they come before any band.
 * Page numbers stay as marks until build has all the pages.
 */
#include "platform/report/ReportBuilder.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>

#include "platform/db/Field.h"
#include "platform/report/BarcodeImage.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ValueText.h"

namespace qz::report {

namespace {

// Limit of a roll page: no height goes past it, so ensureRoom never breaks such a page.
constexpr double Endless = std::numeric_limits<double>::infinity();
// Placeholders of the page numbers until the number of pages is known.
const QString PageMark = QStringLiteral("\x01P\x01");
// The control characters keep the marks from matching ordinary text when build replaces them.
const QString TotalMark = QStringLiteral("\x01T\x01");

bool isData(BandKind k) {
    return k == BandKind::MasterData || k == BandKind::DetailData;
}

// A Windows colour value: 0x00BBGGRR.
QColor windowsColor(std::int64_t v) {
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Breaks a text into lines of at most `columns` characters, at blanks where it can.
QStringList wrapColumns(const QString &text, int columns, bool wrap) {
    QStringList out;
    for (const QString &line : text.split(u'\n')) {
        // Without wrap a line stays whole, however long it is.
        if (!wrap || line.size() <= columns) {
            out << line;
            continue;
        }
        QString rest = line;
        while (rest.size() > columns) {
            // The search starts at index `columns`, so a blank just past the last column counts:
            // "abc defg hi" at 8 columns gives "abc defg" and "hi".
            qsizetype cut = rest.lastIndexOf(u' ', columns);
            // With no blank, or only a leading one, the word itself is cut. A cut of 0 would never
            // shorten the rest and the loop would not end, so columns must be at least 1.
            if (cut <= 0) cut = columns;
            out << rest.left(cut).trimmed();
            rest = rest.mid(cut).trimmed();
        }
        out << rest;
    }
    return out;
}

} // namespace

void ReportBuilder::fail(const ReportObject &o, const QString &text) const {
    throw ReportError(QStringLiteral("Modelo \"%1\", objeto \"%2\": %3").arg(m_report.title(), o.name, text));
}

// Runs before any page is laid out, so a wrong name stops the report early. The masterField of a
// detail band is checked in runDetails, where the master's set is at hand.
void ReportBuilder::validate() const {
    const QString &name = m_report.title();
    const auto check = [&](const QString &object, const QString &ds, const QString &field) {
        const auto where = QStringLiteral("Modelo \"%1\", objeto \"%2\": ").arg(name, object);
        ReportData *d = m_report.data(ds);
        if (!d) throw ReportError(where + QStringLiteral("conjunto de dados \"%1\" não existe").arg(ds));
        if (!field.isEmpty() && d->dataset().fieldIndex(field) < 0)
            throw ReportError(where + QStringLiteral("campo %1.\"%2\" não existe").arg(ds, field));
    };
    for (const ReportPage &p : m_report.reportTemplate().pages)
        for (const Band &b : p.bands) {
            if (isData(b.kind)) {
                // A master band has no key field of its own: the empty string asks for the data
                // set alone.
                check(b.name, b.dataSet, b.kind == BandKind::DetailData ? b.detailField : QString());
            }
            for (const ReportObject &o : b.objects) {
                // Parsing throws on a malformed bracket, so that surfaces here too.
                for (const ExpressionPart &part : ReportExpression::fields(o.text))
                    check(o.name, part.dataSet, part.field);
                for (const QString *binding : {&o.colorField, &o.boldField})
                    if (!binding->isEmpty()) {
                        const ExpressionPart f = ReportExpression::parseField(*binding);
                        check(o.name, f.dataSet, f.field);
                    }
                if (o.kind == ObjectKind::Picture) check(o.name, o.dataSet, o.dataField);
            }
        }
}

PreparedReport ReportBuilder::build() {
    validate();
    m_out = {};
    m_out.name = m_report.reportTemplate().name;
    m_out.copies = m_report.reportTemplate().copies;
    for (const ReportPage &page : m_report.reportTemplate().pages)
        runPage(page);
    // Numbering runs on through the template pages: if two of them give 3 and 2 sheets, the marks
    // become 1 to 5 with a total of 5. Copies do not count.
    const QString total = QString::number(m_out.pages.size());
    for (size_t i = 0; i < m_out.pages.size(); ++i)
        for (PreparedItem &item : m_out.pages[i].items)
            if (item.kind == PreparedItem::Kind::Text)
                item.text.replace(PageMark, QString::number(i + 1)).replace(TotalMark, total);
    // A member is not moved implicitly on return; without the move all pages would be copied.
    return std::move(m_out);
}

double ReportBuilder::contentWidth() const {
    return m_page->paperWidth - m_page->leftMargin - m_page->rightMargin;
}

// The footer is looked up before startPage, which reserves its room. If a page has several footer
// bands, the last one is used. The title comes below the page header, as startPage has already put
// the header.
void ReportBuilder::runPage(const ReportPage &page) {
    m_page = &page;
    m_footer = nullptr;
    for (const Band &b : page.bands)
        if (b.kind == BandKind::PageFooter) m_footer = &b;
    startPage();
    for (const Band &b : page.bands)
        if (b.kind == BandKind::Title) output(b);
    for (size_t i = 0; i < page.bands.size(); ++i) {
        const Band &b = page.bands[i];
        // runMaster moves i past the detail bands that follow, so the loop goes on behind them.
        if (b.kind == BandKind::MasterData) runMaster(page, i);
    }
    for (const Band &b : page.bands)
        if (b.kind == BandKind::Summary) output(b);
    finishPage();
}

void ReportBuilder::runMaster(const ReportPage &page, size_t &i) {
    const Band &band = page.bands[i];
    ReportData &data = *m_report.data(band.dataSet);
    const size_t details = i;
    const int columns = band.columns;
    const double gap = band.columnGap;
    // A columnWidth of 0 shares the content width out: 190 mm with 3 columns and a gap of 5 gives
    // (190 - 10) / 3 = 60, so cells start 65 apart.
    const double width =
        columns > 1
            ? (band.columnWidth > 0 ? band.columnWidth : (contentWidth() - gap * (columns - 1)) / columns)
            : contentWidth();
    int column = 0;
    double rowHeight = 0;
    for (data.first(); !data.eof(); data.next()) {
        Placed placed = render(band);
        if (columns == 1) {
            ensureRoom(placed.height);
            put(placed, m_page->leftMargin, m_y);
            m_y += placed.height;
            // Each master row gets its own copy of the index, so it runs the same detail bands
            // from the first one on.
            size_t j = details;
            runDetails(page, j, data, band);
            continue;
        }
        // Room is asked for only at the first cell; a break at a later column would spread one row
        // of cells over two pages.
        if (column == 0) ensureRoom(placed.height);
        put(placed, m_page->leftMargin + column * (width + gap), m_y);
        rowHeight = std::max(rowHeight, placed.height);
        if (++column == columns) {
            m_y += rowHeight;
            column = 0;
            rowHeight = 0;
        }
    }
    // Closes a last row that is not full, such as 2 cells of 3. After a full row, or with one
    // column, rowHeight is 0.
    m_y += rowHeight;
    while (i + 1 < page.bands.size() && page.bands[i + 1].kind == BandKind::DetailData)
        ++i;
}

// Prints the matching rows of each detail band that directly follows the master. A detail set is
// scanned from start to end for every master row, so it needs no sorting, and its cursor is left
// at the end.
void ReportBuilder::runDetails(const ReportPage &page, size_t &i, ReportData &master,
                               const Band &masterBand) {
    (void)masterBand;
    while (i + 1 < page.bands.size() && page.bands[i + 1].kind == BandKind::DetailData) {
        const Band &d = page.bands[++i];
        if (master.dataset().fieldIndex(d.masterField) < 0)
            throw ReportError(QStringLiteral("Modelo \"%1\", objeto \"%2\": campo %3.\"%4\" não existe")
                                  .arg(m_report.title(), d.name, masterBand.dataSet, d.masterField));
        const QVariant key = master.dataset().field(d.masterField).value();
        ReportData &detail = *m_report.data(d.dataSet);
        for (detail.first(); !detail.eof(); detail.next()) {
            if (detail.dataset().field(d.detailField).value() != key) continue;
            output(d);
        }
    }
}

// Needs m_page and m_footer. It resets m_y, m_limit and m_bodyTop, against which ensureRoom
// measures every later band.
void ReportBuilder::startPage() {
    PreparedPage p;
    p.width = m_page->paperWidth;
    p.height = m_page->paperHeight;
    p.leftMargin = m_page->leftMargin;
    p.topMargin = m_page->topMargin;
    p.dotMatrix = m_page->dotMatrix;
    p.charWidth = m_page->charWidth;
    p.lineHeight = m_page->lineHeight;
    m_out.pages.push_back(std::move(p));
    m_y = m_page->topMargin;
    if (m_page->paperHeight <= 0) {
        m_limit = Endless;
    } else {
        // The footer's room is taken off in advance: a height of 297, a bottom margin of 10 and a
        // footer of 15 leave a limit of 272.
        const double footer = m_footer ? render(*m_footer).height : 0;
        m_limit = m_page->paperHeight - m_page->bottomMargin - footer;
    }
    for (const Band &b : m_page->bands)
        if (b.kind == BandKind::PageHeader) {
            // Put directly and not through output, whose ensureRoom could call startPage again
            // from in here.
            Placed placed = render(b);
            put(placed, m_page->leftMargin, m_y);
            m_y += placed.height;
        }
    // Must follow the headers: it tells ensureRoom whether the page has any body yet.
    m_bodyTop = m_y;
}

void ReportBuilder::finishPage() {
    if (m_footer) {
        // Rendered anew, so its fields show the rows that are current when the page closes, not
        // those from its start.
        Placed placed = render(*m_footer);
        const double y =
            m_page->paperHeight <= 0 ? m_y : m_page->paperHeight - m_page->bottomMargin - placed.height;
        put(placed, m_page->leftMargin, y);
        m_y = std::max(m_y, y + placed.height);
    }
    // A roll gets its height only now, from the content; m_y already includes the footer.
    if (m_page->paperHeight <= 0) m_out.pages.back().height = m_y + m_page->bottomMargin;
}

// The small tolerance absorbs rounding in the summed heights. A band that does not fit on a page
// without body is placed there all the same, since a new page would offer no more room and leave
// an empty one behind.
void ReportBuilder::ensureRoom(double height) {
    if (m_y + height <= m_limit + 1e-6 || m_y <= m_bodyTop + 1e-6) return;
    finishPage();
    startPage();
}

void ReportBuilder::output(const Band &band) {
    Placed placed = render(band);
    ensureRoom(placed.height);
    put(placed, m_page->leftMargin, m_y);
    m_y += placed.height;
}

// Moves the items out, so a Placed can be put only once. Their order is kept and is the drawing
// order.
void ReportBuilder::put(Placed &placed, double x, double y) {
    std::vector<PreparedItem> &items = m_out.pages.back().items;
    for (PreparedItem &item : placed.items) {
        item.rect.translate(x, y);
        items.push_back(std::move(item));
    }
}

ReportBuilder::Placed ReportBuilder::render(const Band &band) const {
    Placed placed;
    // Objects below one that grew move down by its growth.
    struct Growth {
        double bottom, delta;
    };
    std::vector<Growth> growths;
    std::vector<const ReportObject *> order;
    for (const ReportObject &o : band.objects)
        order.push_back(&o);
    // An object's growth must be known before those below it are placed, hence the order by top;
    // the stable sort keeps the template's order among equal tops.
    std::stable_sort(order.begin(), order.end(), [](auto *a, auto *b) { return a->top < b->top; });
    double bottom = 0;
    for (const ReportObject *o : order) {
        double shift = 0;
        // Template positions are compared, and the largest growth counts, not the sum, so
        // neighbours side by side do not add up. If A (top 0, height 5) grows by 7, B at 6 moves
        // to 13; if B (height 5) then grows by 3, it records 10, and C at 12 moves to 22.
        for (const Growth &g : growths)
            if (g.bottom <= o->top + 1e-6) shift = std::max(shift, g.delta);
        ReportObject moved = *o;
        moved.top += shift;
        double objBottom = moved.top + moved.height;
        renderObject(moved, placed.items, objBottom);
        const double delta = objBottom - (moved.top + moved.height);
        if (delta > 1e-6) growths.push_back({o->top + o->height, shift + delta});
        bottom = std::max(bottom, objBottom);
    }
    // Without stretch the band keeps its template height, whatever its objects grow to.
    placed.height = band.stretch ? std::max(band.height, bottom) : band.height;
    return placed;
}

// Reads each field from the row its data set stands on, so the result depends on where the cursors
// are at the time of the call.
QString ReportBuilder::evaluate(const ReportObject &o, const QString &text) const {
    QString out;
    for (const ExpressionPart &part : ReportExpression::parse(text)) {
        switch (part.kind) {
        case ExpressionPart::Kind::Literal:
            out += part.text;
            break;
        case ExpressionPart::Kind::Page:
            out += PageMark;
            break;
        case ExpressionPart::Kind::TotalPages:
            out += TotalMark;
            break;
        case ExpressionPart::Kind::Field:
            out += ValueText::text(m_report.data(part.dataSet)->dataset().field(part.field), o.format);
            break;
        case ExpressionPart::Kind::Sum: {
            qz::Currency total;
            for (const ExpressionPart &t : part.terms) {
                const qz::db::Field f = m_report.data(t.dataSet)->dataset().field(t.field);
                // Null terms are left out, so a missing discount does not spoil the total.
                if (!f.isNull()) total = total + f.asCurrency();
            }
            out += ValueText::money(total, o.format);
            break;
        }
        }
    }
    return out;
}

void ReportBuilder::renderObject(const ReportObject &source, std::vector<PreparedItem> &items,
                                 double &bottom) const {
    // Bindings and the hook work on this copy, so a colour set for one row does not carry over to
    // the next.
    ReportObject o = source;
    const auto bound = [&](const QString &binding) {
        const ExpressionPart f = ReportExpression::parseField(binding);
        return m_report.data(f.dataSet)->dataset().field(f.field);
    };
    if (!o.colorField.isEmpty()) {
        const qz::db::Field f = bound(o.colorField);
        if (!f.isNull()) o.color = windowsColor(f.asInt64());
    }
    if (!o.boldField.isEmpty()) {
        const qz::db::Field f = bound(o.boldField);
        if (!f.isNull()) o.bold = f.asBool();
    }
    // Runs after the bindings, so it sees the colour and weight of the row, and before the
    // visibility test. A footer on a sheet of fixed height is rendered at the start and at the end
    // of each page, so the hook runs for both.
    if (m_report.beforePrint()) m_report.beforePrint()(o);
    if (!o.visible) return;

    PreparedItem item;
    item.rect = QRectF(o.left, o.top, o.width, o.height);
    item.color = o.color;
    item.lineWidth = o.lineWidth;
    switch (o.kind) {
    case ObjectKind::Memo:
    case ObjectKind::DotMatrixMemo: {
        item.kind = PreparedItem::Kind::Text;
        item.text = evaluate(o, o.text);
        item.align = o.align;
        item.wordWrap = o.wordWrap;
        item.bold = o.bold;
        const bool grid = m_page->dotMatrix || o.kind == ObjectKind::DotMatrixMemo;
        if (grid) {
            item.monospace = true;
            item.fontFamily = ReportFonts::monospaceFamily();
            item.fontSize = ReportFonts::monospacePoints(m_page->charWidth);
            // A width of 25.4 at 2.54 per character gives 10 columns; the tolerance keeps a
            // quotient of 9.9999999 from becoming 9. The minimum of 1 is what wrapColumns needs to
            // end.
            const int columns = std::max(1, int(std::floor(o.width / m_page->charWidth + 1e-6)));
            const QStringList lines = wrapColumns(item.text, columns, o.wordWrap);
            // The painter splits at these breaks and puts each line on the grid, so line count
            // times lineHeight is the height needed.
            item.text = lines.join(u'\n');
            if (o.stretch) item.rect.setHeight(std::max(o.height, lines.size() * m_page->lineHeight));
        } else {
            item.fontFamily = o.fontFamily;
            item.fontSize = o.fontSize;
            if (o.stretch && !item.text.isEmpty())
                item.rect.setHeight(std::max(o.height, ReportFonts::textHeight(item, o.width)));
        }
        if (o.frame) {
            // Copied after the height is final, so the border fits a grown memo, and added first,
            // so the text is drawn over it.
            PreparedItem frame = item;
            frame.kind = PreparedItem::Kind::Rect;
            frame.text.clear();
            items.push_back(frame);
        }
        break;
    }
    case ObjectKind::Picture: {
        const QByteArray bytes = m_report.data(o.dataSet)->dataset().field(o.dataField).asBytes();
        // An empty field prints nothing, while bytes that are no readable image are an error.
        if (bytes.isEmpty()) return;
        if (!item.image.loadFromData(bytes))
            fail(o, QStringLiteral("a figura de %1.\"%2\" não pôde ser lida").arg(o.dataSet, o.dataField));
        item.kind = PreparedItem::Kind::Image;
        break;
    }
    case ObjectKind::Barcode: {
        const QString text = evaluate(o, o.text).trimmed();
        if (text.isEmpty()) return;
        try {
            item.image = BarcodeImage::render(o.barcode, text);
        } catch (const ReportError &e) {
            // Thrown again through fail to add the template and object names.
            fail(o, e.message());
        }
        item.kind = PreparedItem::Kind::Image;
        // Makes the painter fill the box without smoothing, which would blur the bar edges.
        item.smooth = false;
        if (o.showText) {
            PreparedItem caption;
            caption.kind = PreparedItem::Kind::Text;
            caption.text = BarcodeImage::shownText(o.barcode, text);
            caption.fontFamily = o.fontFamily;
            caption.fontSize = o.fontSize;
            caption.bold = o.bold;
            caption.color = o.color;
            caption.align = HAlign::Center;
            // The bars keep at least half of the box.
            const double h = std::min(ReportFonts::textHeight(caption, o.width), o.height / 2);
            caption.rect = QRectF(o.left, o.top + o.height - h, o.width, h);
            item.rect.setHeight(o.height - h);
            bottom = std::max(bottom, caption.rect.bottom());
            items.push_back(std::move(caption));
        }
        break;
    }
    case ObjectKind::Line:
        // The painter draws from the top left to the bottom right corner, so a height of 0 gives a
        // horizontal line.
        item.kind = PreparedItem::Kind::Line;
        break;
    case ObjectKind::Shape:
        item.kind = PreparedItem::Kind::Rect;
        break;
    }
    // Only ever raises bottom, which render preset to the template's bottom edge; the difference
    // is the growth.
    bottom = std::max(bottom, item.rect.bottom());
    items.push_back(std::move(item));
}

} // namespace qz::report
