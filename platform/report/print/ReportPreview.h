#pragma once
// The embeddable preview: the prepared pages one under the other on a grey frame, scrolled.
#include <QScrollArea>

#include "platform/report/PreparedReport.h"

class QLabel;
class QVBoxLayout;

namespace qz::report {

class ReportPreview : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget *parent = nullptr);
    // Draws the pages at the screen's resolution and the zoom (1 = real size).
    void show(const PreparedReport &report, double zoom = 1);
    int pageCount() const { return m_pages; }

private:
    QWidget *m_frame;
    QVBoxLayout *m_layout;
    int m_pages = 0;
};

} // namespace qz::report
