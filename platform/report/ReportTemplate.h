#pragma once
// A report template as data: one or more pages, each a list of bands that hold drawing objects. Lengths are
// millimetres. Nothing in a template runs code: colours and bold that depend on a row are field bindings.
#include <vector>

#include <QColor>
#include <QString>

namespace qz::report {

enum class ObjectKind { Memo, DotMatrixMemo, Picture, Barcode, Line, Shape };
enum class BandKind { Title, PageHeader, MasterData, DetailData, Summary, PageFooter };
enum class BarcodeKind { Ean13, Code39, Interleaved2of5, Code128 };
enum class HAlign { Left, Center, Right };

// How a memo shows a value: as it stands, numeric with a Delphi-style format ("%2.2m") and separator, or a
// date in the letters of qz::DateTime::format ("dd/mm/yyyy hh:nn").
struct DisplayFormat {
    bool numeric = false;
    QString formatString;
    QChar decimalSeparator = u',';
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    // Memo: the text with [ds."Field"], [PAGE#] and [TOTALPAGES#]; barcode: the text to encode.
    QString text;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    bool bold = false;
    QColor color = Qt::black;
    HAlign align = HAlign::Left;
    bool wordWrap = false;
    bool stretch = false;
    DisplayFormat format;
    // "ds.Field" bindings: a Windows colour value (0x00BBGGRR) and a Boolean read from the current row.
    QString colorField;
    QString boldField;
    // Picture: the data set and field that hold the image bytes.
    QString dataSet;
    QString dataField;
    BarcodeKind barcode = BarcodeKind::Code128;
    bool showText = false; // a barcode prints what it encodes under its bars
    double lineWidth = 0.2;
    bool frame = false;  // a shape draws its rectangle; a memo its border
    bool visible = true; // a hidden object takes no room and prints nothing
};

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 0;
    bool stretch = false;
    QString dataSet;
    // A detail band lists the rows of its data set whose detailField equals the master row's masterField.
    QString masterField;
    QString detailField;
    int columns = 1;
    double columnWidth = 0;
    double columnGap = 0;
    std::vector<ReportObject> objects;
};

struct ReportPage {
    bool dotMatrix = false;
    double paperWidth = 210, paperHeight = 297; // a height of 0: a roll, one page as long as its content
    double leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;
    // A text page lays its objects on a grid of characters of this size.
    double charWidth = 2.54, lineHeight = 4.2333;
    std::vector<Band> bands;
};

struct ReportTemplate {
    QString name;
    int copies = 1;
    std::vector<ReportPage> pages;

    // Every object, page by page and band by band, in the order the template lists them.
    std::vector<const ReportObject *> objects() const;
    bool isDotMatrix() const;
};

} // namespace qz::report
