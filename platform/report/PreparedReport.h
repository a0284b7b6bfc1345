#pragma once
// A report laid out in pages: positioned texts, lines, rectangles and images in millimetres from the paper's
// top left corner. Every output (PDF, printer, preview, text) draws from this.
#include <vector>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include "platform/report/ReportTemplate.h"

namespace qz::report {

struct PreparedItem {
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text; // lines already broken with '\n' on a text page
    QString fontFamily;
    double fontSize = 9;
    bool bold = false;
    bool monospace = false; // a dot-matrix memo
    QColor color = Qt::black;
    HAlign align = HAlign::Left;
    bool wordWrap = false;
    double lineWidth = 0.2;
    QImage image;
    bool smooth = true; // barcodes are drawn module by module
};

struct PreparedPage {
    double width = 210, height = 297;
    double leftMargin = 0, topMargin = 0;
    bool dotMatrix = false;
    double charWidth = 2.54, lineHeight = 4.2333;
    std::vector<PreparedItem> items;
};

struct PreparedReport {
    QString name;
    int copies = 1;
    std::vector<PreparedPage> pages;
};

} // namespace qz::report
