#pragma once
// The customer labels' preview: the prepared sheets, printed on the chosen printer or saved as a PDF.
#include "platform/widgets/BaseDialog.h"

class QPushButton;

namespace qz::report {
class PreparedReport;
class ReportPreview;
} // namespace qz::report

class TFrmVisualizaEtqCli : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    TFrmVisualizaEtqCli(const qz::report::PreparedReport &aPaginas, QWidget *parent = nullptr);

    static void Mostrar(const qz::report::PreparedReport &aPaginas, QWidget *parent = nullptr);

    const qz::report::PreparedReport &Paginas() const { return FPaginas; }

    qz::report::ReportPreview *preview;
    QPushButton *btnImprimir, *btnPdf, *btnFechar;

private:
    const qz::report::PreparedReport &FPaginas;
};
