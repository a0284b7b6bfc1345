/*
 * Runs the helper program on a workbook and turns its output lines into a map from cell reference
 * to text.
 */
#include "XlsxReader.h"

#include <QProcess>

namespace qz::test {

QMap<QString, QString> readXlsxCells(const QString &path) {
    QProcess p;
    p.start(QStringLiteral(QZ_XLSX_CELLS), {path});
    // A timeout or a non-zero exit code gives an empty map.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    QMap<QString, QString> cells;
    for (const QString &line :
         QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const int tab = int(line.indexOf(u'\t'));
        // Splits at the first tab; later ones stay in the value.
        if (tab > 0) cells.insert(line.left(tab), line.mid(tab + 1));
    }
    return cells;
}

} // namespace qz::test
