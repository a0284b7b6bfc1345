/*
 * Turns the XML bytes of a template into a ReportTemplate in one forward pass.
 * TemplateReader::read refuses oversized and blank input, then hands the bytes to a Reader, whose
 * run, page, band and readObject nest as the elements do, each filling one level of the result.
 * Trouble is thrown inside as a Problem with bare text, and read adds the template's name and the
 * object last noted in m_object. The stream's position is shared state: a method starts on its own
 * start tag, takes the attributes, then consumes everything up to its end tag.
 */
#include "platform/report/TemplateReader.h"

#include <cmath>

#include <QXmlStreamReader>

#include "platform/report/ReportError.h"
#include "platform/report/ReportExpression.h"

namespace qz::report {

namespace {

constexpr double MaxLength = 5000; // mm: far beyond any paper
constexpr int MaxObjects = 20000;
constexpr int MaxBands = 1000;
constexpr int MaxPages = 50;

// A problem found while reading; the reader adds the template's name.
struct Problem {
    QString text;
};

class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_xml(bytes) {}

    ReportTemplate run() {
        ReportTemplate t;
        if (!m_xml.readNextStartElement()) fail(QStringLiteral("não é um modelo de relatório"));
        if (m_xml.name() != u"Report") fail(QStringLiteral("não é um modelo de relatório"));
        t.name = attr(u"Name");
        // Kept before anything deeper is read, so that a later failure can still name the template
        // when the caller gave no origin.
        m_name = t.name;
        t.copies = integer(u"Copies", 1, 1, 99);
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"Page") unknown();
            if (int(t.pages.size()) >= MaxPages) fail(QStringLiteral("páginas demais"));
            t.pages.push_back(page());
        }
        // The page loop stops at the closing Report tag; reading on makes malformed content after
        // it show up as an error for checkEnd.
        while (!m_xml.atEnd())
            m_xml.readNext();
        checkEnd();
        // Asked after checkEnd, so a template cut off before its first page is reported as cut,
        // not as pageless.
        if (t.pages.empty()) fail(QStringLiteral("modelo sem página"));
        return t;
    }

    QString object() const { return m_object; }
    QString name() const { return m_name; }

private:
    QXmlStreamReader m_xml;
    QString m_object;
    QString m_name;
    // Both totals run over the whole template, so the limits hold across pages and bands, not
    // within one of them.
    int m_objects = 0;
    int m_bands = 0;

    [[noreturn]] void fail(const QString &text) const { throw Problem{text}; }
    [[noreturn]] void unknown() const {
        fail(QStringLiteral("elemento desconhecido <%1>").arg(m_xml.name()));
    }

    // readNextStartElement returns false both at an end tag and on a broken stream, so every loop
    // over child elements is followed by this check; without it a truncated template would pass as
    // a shorter one.
    void checkEnd() {
        if (m_xml.hasError()) {
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                fail(QStringLiteral("o modelo está incompleto (cortado)"));
            fail(QStringLiteral("XML inválido na linha %1: %2")
                     .arg(m_xml.lineNumber())
                     .arg(m_xml.errorString()));
        }
    }

    QString attr(QStringView name) const { return m_xml.attributes().value(name.toString()).toString(); }
    bool has(QStringView name) const { return m_xml.attributes().hasAttribute(name.toString()); }

    double number(QStringView name, double fallback, double lo = 0, double hi = MaxLength) const {
        if (!has(name)) return fallback;
        bool ok = false;
        const double v = attr(name).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < lo || v > hi)
            fail(QStringLiteral("valor inválido em %1: \"%2\"").arg(name).arg(attr(name)));
        return v;
    }

    int integer(QStringView name, int fallback, int lo, int hi) const {
        if (!has(name)) return fallback;
        bool ok = false;
        const int v = attr(name).trimmed().toInt(&ok);
        if (!ok || v < lo || v > hi)
            fail(QStringLiteral("valor inválido em %1: \"%2\"").arg(name).arg(attr(name)));
        return v;
    }

    // Absent, empty or unrecognised values all count as false; nothing is rejected here.
    bool flag(QStringView name) const {
        const QString v = attr(name).trimmed();
        return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
    }

    // Case is ignored but blanks are not trimmed, and a present value outside the options fails
    // instead of taking the fallback.
    template <typename E>
    E choice(QStringView name, std::initializer_list<std::pair<const char16_t *, E>> options,
             E fallback) const {
        if (!has(name)) return fallback;
        const QString v = attr(name);
        for (const auto &[text, value] : options)
            if (v.compare(QStringView(text), Qt::CaseInsensitive) == 0) return value;
        fail(QStringLiteral("valor inválido em %1: \"%2\"").arg(name).arg(v));
    }

    ReportPage page() {
        ReportPage p;
        // Attributes belong to the current start tag, so they are all taken before the loop below
        // moves the stream to a child.
        p.dotMatrix = attr(u"Kind") == u"TfrxDMPPage";
        p.paperWidth = number(u"PaperWidth", p.paperWidth, 1);
        p.paperHeight = number(u"PaperHeight", p.paperHeight);
        if (p.paperHeight > 0 && p.paperHeight < 1) fail(QStringLiteral("altura do papel inválida"));
        p.leftMargin = number(u"LeftMargin", 0);
        p.topMargin = number(u"TopMargin", 0);
        p.rightMargin = number(u"RightMargin", 0);
        p.bottomMargin = number(u"BottomMargin", 0);
        p.charWidth = number(u"CharWidth", p.charWidth, 0.5, 20);
        p.lineHeight = number(u"LineHeight", p.lineHeight, 0.5, 20);
        // Some width must remain between the margins: on 210 mm paper, 105 plus 105 fails and 105
        // plus 104 passes.
        if (p.leftMargin + p.rightMargin >= p.paperWidth) fail(QStringLiteral("margens maiores que o papel"));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"Band") unknown();
            if (++m_bands > MaxBands) fail(QStringLiteral("bandas demais"));
            p.bands.push_back(band());
        }
        checkEnd();
        return p;
    }

    Band band() {
        Band b;
        b.kind = choice<BandKind>(u"Kind",
                                  {{u"Title", BandKind::Title},
                                   {u"PageHeader", BandKind::PageHeader},
                                   {u"MasterData", BandKind::MasterData},
                                   {u"DetailData", BandKind::DetailData},
                                   {u"Summary", BandKind::Summary},
                                   {u"PageFooter", BandKind::PageFooter}},
                                  BandKind::MasterData);
        b.name = attr(u"Name");
        // Failures from here on name the band, until an object puts its own name in m_object.
        m_object = b.name;
        b.height = number(u"Height", 0);
        b.stretch = flag(u"Stretch");
        b.dataSet = attr(u"DataSet");
        b.masterField = attr(u"MasterField");
        b.detailField = attr(u"DetailField");
        b.columns = integer(u"Columns", 1, 1, 100);
        b.columnWidth = number(u"ColumnWidth", 0);
        b.columnGap = number(u"ColumnGap", 0);
        const bool data = b.kind == BandKind::MasterData || b.kind == BandKind::DetailData;
        if (data && b.dataSet.isEmpty()) fail(QStringLiteral("banda de dados sem DataSet"));
        if (b.kind == BandKind::DetailData && (b.masterField.isEmpty() || b.detailField.isEmpty()))
            fail(QStringLiteral("banda de detalhe sem MasterField e DetailField"));
        while (m_xml.readNextStartElement()) {
            if (++m_objects > MaxObjects) fail(QStringLiteral("objetos demais"));
            b.objects.push_back(readObject());
        }
        checkEnd();
        // Keeps later page-level failures from naming an object of this band.
        m_object.clear();
        return b;
    }

    ReportObject readObject() {
        ReportObject o;
        // This view points into the stream's own data, so it must not be used after
        // skipCurrentElement moves the stream on.
        const QStringView tag = m_xml.name();
        // Set before the tag is examined, so that even an unknown element is reported by its name.
        m_object = has(u"Name") ? attr(u"Name") : tag.toString();
        if (tag == u"Memo")
            o.kind = ObjectKind::Memo;
        else if (tag == u"DotMatrixMemo")
            o.kind = ObjectKind::DotMatrixMemo;
        else if (tag == u"Picture")
            o.kind = ObjectKind::Picture;
        else if (tag == u"Barcode")
            o.kind = ObjectKind::Barcode;
        else if (tag == u"Line")
            o.kind = ObjectKind::Line;
        else if (tag == u"Shape")
            o.kind = ObjectKind::Shape;
        else
            unknown();
        o.name = attr(u"Name");
        m_object = o.name.isEmpty() ? tag.toString() : o.name;
        o.left = number(u"Left", 0);
        o.top = number(u"Top", 0);
        o.width = number(u"Width", 0);
        o.height = number(u"Height", 0);
        o.text = attr(u"Text");
        if (has(u"Font")) o.fontFamily = attr(u"Font");
        o.fontSize = number(u"FontSize", o.fontSize, 1, 200);
        o.bold = flag(u"Bold");
        if (has(u"Color")) {
            o.color = QColor::fromString(attr(u"Color"));
            if (!o.color.isValid()) fail(QStringLiteral("cor inválida \"%1\"").arg(attr(u"Color")));
        }
        o.align = choice<HAlign>(
            u"Align", {{u"Left", HAlign::Left}, {u"Center", HAlign::Center}, {u"Right", HAlign::Right}},
            HAlign::Left);
        o.wordWrap = flag(u"WordWrap");
        o.stretch = flag(u"Stretch");
        if (has(u"Format")) {
            o.format.formatString = attr(u"Format");
            // Marks "%2.2m" as numeric and a pattern such as "dd/mm/yyyy" as not; ValueText
            // branches on this.
            o.format.numeric = o.format.formatString.startsWith(u'%');
        }
        if (has(u"DecimalSeparator")) {
            const QString s = attr(u"DecimalSeparator");
            if (s.size() != 1) fail(QStringLiteral("separador decimal inválido \"%1\"").arg(s));
            o.format.decimalSeparator = s[0];
        }
        o.colorField = attr(u"ColorField");
        o.boldField = attr(u"BoldField");
        o.dataSet = attr(u"DataSet");
        o.dataField = attr(u"DataField");
        o.barcode = choice<BarcodeKind>(u"BarType",
                                        {{u"EAN13", BarcodeKind::Ean13},
                                         {u"Code39", BarcodeKind::Code39},
                                         {u"ITF", BarcodeKind::Interleaved2of5},
                                         {u"Code128", BarcodeKind::Code128}},
                                        BarcodeKind::Code128);
        o.showText = flag(u"ShowText");
        o.lineWidth = number(u"LineWidth", o.lineWidth, 0, 20);
        o.frame = flag(u"Frame");
        // Objects show unless told otherwise: a missing Visible is true, while an empty or "0" one
        // hides the object.
        o.visible = !has(u"Visible") || flag(u"Visible");
        if (o.kind == ObjectKind::Picture && (o.dataSet.isEmpty() || o.dataField.isEmpty()))
            fail(QStringLiteral("figura sem DataSet e DataField"));
        // A Line may be flat: a horizontal one has height 0.
        if (o.kind != ObjectKind::Line && (o.width <= 0 || o.height <= 0))
            fail(QStringLiteral("largura e altura devem ser maiores que zero"));
        try {
            // The results are dropped: parsing here only proves the syntax, and turning a
            // ReportError into a Problem lets read put the template and object in the message.
            ReportExpression::parse(o.text);
            if (!o.colorField.isEmpty()) ReportExpression::parseField(o.colorField);
            if (!o.boldField.isEmpty()) ReportExpression::parseField(o.boldField);
        } catch (const ReportError &e) {
            fail(e.message());
        }
        // Moves to the object's end tag, ignoring anything nested in it. Otherwise band's next
        // readNextStartElement would meet that end tag, return false and end the band after one
        // object.
        m_xml.skipCurrentElement();
        return o;
    }
};

} // namespace

ReportTemplate TemplateReader::read(const QByteArray &bytes, const QString &aOrigin) {
    const auto where = [&](const QString &name, const QString &object) {
        QString w = QStringLiteral("Modelo \"%1\"").arg(name.isEmpty() ? QStringLiteral("sem nome") : name);
        if (!object.isEmpty()) w += QStringLiteral(", objeto \"%1\"").arg(object);
        return w;
    };
    if (bytes.size() > MaxBytes)
        throw ReportError(where(aOrigin, {}) +
                          QStringLiteral(": o modelo passa de %1 MB").arg(MaxBytes / (1024 * 1024)));
    if (bytes.trimmed().isEmpty())
        throw ReportError(where(aOrigin, {}) + QStringLiteral(": o modelo está vazio"));
    // Lives outside the try block because the handler still asks it for the name and object
    // reached.
    Reader r(bytes);
    try {
        ReportTemplate t = r.run();
        if (t.name.isEmpty()) t.name = aOrigin;
        return t;
    } catch (const Problem &p) {
        throw ReportError(where(aOrigin.isEmpty() ? r.name() : aOrigin, r.object()) + QStringLiteral(": ") +
                          p.text);
    }
}

} // namespace qz::report
