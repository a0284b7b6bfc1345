#pragma once
// The report module of each print document type, as the template manager reaches it: the template
// parameters a template file uses and its preview report. The receipt module fills types 0, 3 and 6; the
// quote module (1), the labels of the product list (2) and the fiscal modules (4, 5, 7) fill theirs. An
// empty operation means that module is not in this program yet.
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

namespace qz::report {
class Report;
}

struct TModuloDoc {
    // The parameter field names the template in the file uses, one each; empty as well for a missing file.
    std::function<QStringList(const QString &aArq)> ObtemParams;
    // A new report loaded from the file with the module's data sets and prepared; errors pass on.
    std::function<std::unique_ptr<qz::report::Report>(const QString &aArq)> CreateReport;
};

// The module of a type; a type outside 0 to 7 gets an empty one.
TModuloDoc &ModuloDoc(std::uint8_t aTipo);
