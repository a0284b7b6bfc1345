/*
 * Walks the nested pages of a template to answer questions about the whole.
 */
#include "platform/report/ReportTemplate.h"

namespace qz::report {

// The pointers go stale once the template's vectors change or the template is gone.
std::vector<const ReportObject *> ReportTemplate::objects() const {
    std::vector<const ReportObject *> all;
    for (const ReportPage &p : pages)
        for (const Band &b : p.bands)
            for (const ReportObject &o : b.objects)
                all.push_back(&o);
    return all;
}

bool ReportTemplate::isDotMatrix() const {
    for (const ReportPage &p : pages)
        if (p.dotMatrix) return true;
    return false;
}

} // namespace qz::report
