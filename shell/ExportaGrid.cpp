/*
 * Runs a grid export from save dialog to written file: the dialog overload settles name and
 * filter, then hands them to the overload that picks the exporter.
 */
#include "shell/ExportaGrid.h"

#include <QFileInfo>

#include "platform/widgets/DataGrid.h"
#include "shell/SaveDialog.h"

namespace {
// Same order as the filters in FiltrosExportacao; filter n uses entry n - 1.
const char *const ExtensoesExportacao[] = {"xlsx", "htm", "txt"};
}

void ExportaGrid(const qz::widgets::DataGrid &aGrid, int aFiltro, const QString &aArquivo) {
    switch (aFiltro) {
    case 2:
        aGrid.exportToHtml(aArquivo);
        break;
    case 3:
        aGrid.exportToText(aArquivo);
        break;
    default:
        aGrid.exportToXlsx(aArquivo);
        break;
    }
}

bool ExportaGrid(const qz::widgets::DataGrid &aGrid, TSaveDialog &aDlg, QWidget *aDono) {
    if (const QString ext = QFileInfo(aDlg.FileName).suffix(); !ext.isEmpty())
        aDlg.FileName.chop(ext.size() + 1);
    if (aDlg.FilterIndex < 1 || aDlg.FilterIndex > 3) aDlg.FilterIndex = 1;
    if (!aDlg.Execute(aDono) || aDlg.FileName.isEmpty()) return false;
    const int indice = aDlg.FilterIndex >= 1 && aDlg.FilterIndex <= 3 ? aDlg.FilterIndex : 1;
    // A typed extension is kept, but the format still follows the filter.
    if (QFileInfo(aDlg.FileName).suffix().isEmpty())
        aDlg.FileName += u'.' + QString::fromLatin1(ExtensoesExportacao[indice - 1]);
    ExportaGrid(aGrid, indice, aDlg.FileName);
    return true;
}

QString FiltrosExportacao() {
    return QStringLiteral("Excel|*.xlsx|Html|*.htm|Texto|*.txt");
}
