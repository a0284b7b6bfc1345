#pragma once
// Lays a report out in pages: checks every data set and field the template names, then runs the bands
// (title, page header, master rows in columns with their detail rows, summary, page footer), stretching the
// bands whose memos grow, breaking pages where the next band does not fit.
#include <limits>
#include <vector>

#include "platform/report/PreparedReport.h"

namespace qz::report {

class Report;
class ReportData;

class ReportBuilder {
public:
    explicit ReportBuilder(const Report &report) : m_report(report) {}
    PreparedReport build();

private:
    struct Placed {
        std::vector<PreparedItem> items;
        double height = 0;
    };

    const Report &m_report;
    PreparedReport m_out;
    const ReportPage *m_page = nullptr;
    const Band *m_footer = nullptr;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_limit = 0;

    void validate() const;
    void runPage(const ReportPage &page);
    void runMaster(const ReportPage &page, size_t &i);
    void runDetails(const ReportPage &page, size_t &i, ReportData &master, const Band &masterBand);
    void startPage();
    void finishPage();
    void output(const Band &band);
    void ensureRoom(double height);
    void put(Placed &placed, double x, double y);
    double contentWidth() const;
    Placed render(const Band &band) const;
    void renderObject(const ReportObject &source, std::vector<PreparedItem> &items, double &bottom) const;
    QString evaluate(const ReportObject &o, const QString &text) const;
    [[noreturn]] void fail(const ReportObject &o, const QString &text) const;
};

} // namespace qz::report
