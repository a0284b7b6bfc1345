/*
 * Renders each page into an image and stacks the images as labels in a column inside the scroll
 * area; showing another report first removes the old labels.
 */
#include "platform/report/print/ReportPreview.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/report/ReportPainter.h"

namespace qz::report {

ReportPreview::ReportPreview(QWidget *parent)
    : QScrollArea(parent), m_frame(new QWidget), m_layout(new QVBoxLayout(m_frame)) {
    m_frame->setAutoFillBackground(true);
    QPalette p = m_frame->palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    m_frame->setPalette(p);
    m_layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_layout->setSpacing(12);
    // The layout is already installed, as QScrollArea requires before setWidget, which also takes
    // ownership of the frame.
    setWidget(m_frame);
    setWidgetResizable(true);
}

void ReportPreview::show(const PreparedReport &report, double zoom) {
    // A layout item does not own its widget, so both are deleted.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const double dpi = logicalDpiX() * zoom;
    for (const PreparedPage &page : report.pages) {
        // At 96 dpi and zoom 1.5, dpi is 144 and 210 mm become 1190 pixels.
        QImage img(int(page.width / 25.4 * dpi), int(page.height / 25.4 * dpi), QImage::Format_RGB32);
        img.setDotsPerMeterX(int(dpi / 0.0254));
        img.setDotsPerMeterY(int(dpi / 0.0254));
        // A new QImage holds undefined pixels until filled.
        img.fill(Qt::white);
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        ReportPainter::paint(painter, page, dpi);
        painter.end();
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("Pagina%1").arg(m_layout->count() + 1));
        label->setPixmap(QPixmap::fromImage(img));
        m_layout->addWidget(label);
    }
    m_pages = int(report.pages.size());
}

} // namespace qz::report
