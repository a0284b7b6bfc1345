#pragma once
// Reads the cells of the first sheet of a workbook back, independently of the writer (the helper program
// helper/XlsxCells.cpp unzips it with QuaZip): each cell's text or number as written ("A1" → "Cliente").
#include <QMap>
#include <QString>

namespace qz::test {

QMap<QString, QString> readXlsxCells(const QString &path);

} // namespace qz::test
