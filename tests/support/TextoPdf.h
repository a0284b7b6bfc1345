#pragma once
// The text of a PDF as pdftotext (poppler-utils) reads it: laid out as printed, or with aCaixas the words'
// boxes as XHTML. A missing or stuck pdftotext fails the calling test.
#include <QByteArray>
#include <QString>

namespace qz::test {

QString textoDoPdf(const QByteArray &pdf, bool aCaixas = false);

} // namespace qz::test
