#include "shell/ExportaGrid.h"

#include "platform/widgets/DataGrid.h"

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
