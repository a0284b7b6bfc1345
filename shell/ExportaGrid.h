#pragma once
// A grid written to the file of the export filter chosen (1 Excel, 2 HTML, 3 text; any other number is
// Excel); each exporter gives the file its own extension.
#include <QString>

namespace qz::widgets {
class DataGrid;
}

void ExportaGrid(const qz::widgets::DataGrid &aGrid, int aFiltro, const QString &aArquivo);
