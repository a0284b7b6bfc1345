#pragma once
// A grid written to the file of the export filter chosen (1 Excel, 2 HTML, 3 text; any other number is
// Excel); each exporter gives the file its own extension.
#include <QString>

class QWidget;
class TSaveDialog;
namespace qz::widgets {
class DataGrid;
}

void ExportaGrid(const qz::widgets::DataGrid &aGrid, int aFiltro, const QString &aArquivo);

// The export command of a screen: the save dialog opens on the last name without its extension and the last
// filter (1 when out of range), and the chosen file gets the filter's extension when it has none. False when
// the user gave up.
bool ExportaGrid(const qz::widgets::DataGrid &aGrid, TSaveDialog &aDlg, QWidget *aDono);
// The filters every export dialog offers.
QString FiltrosExportacao();
