#pragma once
// What a printed PDF holds, read by the poppler tools (pdftotext, pdfinfo), apart from the program's painter.
// A missing or stuck tool fails the calling test.
#include <QByteArray>
#include <QString>

namespace qz::test {

// pdftotext -layout of the bytes (pages parted by form feeds), or with aCaixas the words' boxes as XHTML.
QString textoDoPdf(const QByteArray &pdf, bool aCaixas = false);
// The width of the first page in millimetres (pdfinfo); 0 when it cannot be read.
double larguraPaginaMm(const QByteArray &pdf);

} // namespace qz::test
