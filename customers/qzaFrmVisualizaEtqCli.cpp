/*
 * Shows prepared label sheets in a modal preview and sends them to a printer or a PDF file. The
 * sheets are held by reference, so the caller's report must outlive the dialog; Mostrar ensures
 * this by running the dialog to its end before returning. Both output commands run inside
 * protegido and close the dialog only once the output is done.
 */
#include "customers/qzaFrmVisualizaEtqCli.h"

#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/report/PdfExport.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/print/PrinterOutput.h"
#include "platform/report/print/ReportPreview.h"
#include "printing/SalvaPdf.h"
#include "shell/Protegido.h"

TFrmVisualizaEtqCli::TFrmVisualizaEtqCli(const qz::report::PreparedReport &aPaginas, QWidget *parent)
    : BaseDialog(parent), FPaginas(aPaginas) {
    setObjectName(QStringLiteral("FrmVisualizaEtqCli"));
    setWindowTitle(QStringLiteral("Etiquetas de Clientes"));
    resize(820, 640);
    auto *lay = new QVBoxLayout(this);
    preview = new qz::report::ReportPreview(this);
    preview->show(aPaginas, 0.8);
    lay->addWidget(preview);
    auto *botoes = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnPdf = new QPushButton(QStringLiteral("Salvar PDF"), this);
    btnPdf->setObjectName(QStringLiteral("btnPdf"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnPdf);
    botoes->addWidget(btnFechar);
    lay->addLayout(botoes);
    connect(btnImprimir, &QPushButton::clicked, this, [this] {
        protegido([this] {
            QPrinter impressora;
            QPrintDialog escolha(&impressora, this);
            // Cancelling the printer choice returns to the preview, which stays open for another
            // try.
            if (escolha.exec() != QDialog::Accepted) return;
            // The QPrinter only serves the choice of a device; the output is addressed by printer
            // name.
            qz::report::PrinterOutput::print(FPaginas, impressora.printerName());
            accept();
        });
    });
    connect(btnPdf, &QPushButton::clicked, this, [this] {
        protegido([this] {
            const QString arquivo = TSalvaPdf::Escolhe(QStringLiteral("EtiquetasClientes.pdf"), this);
            // An empty name means no file was chosen, and the preview stays open.
            if (arquivo.isEmpty()) return;
            qz::report::PdfExport::write(FPaginas, arquivo, QStringLiteral("Etiquetas de Clientes"));
            TSalvaPdf::Avisa(arquivo);
            // Reached only when the file was written: an exception from the export skips both the
            // notice and the closing.
            accept();
        });
    });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmVisualizaEtqCli::Mostrar(const qz::report::PreparedReport &aPaginas, QWidget *parent) {
    TFrmVisualizaEtqCli f(aPaginas, parent);
    f.runModal();
}
