#pragma once
// Reads a template from its stored bytes (XML, data only). Everything is checked before it is used: a
// truncated, oversized or malformed template, an unknown element, a number out of range or an expression that
// does not parse is a ReportError naming the template and the object; nothing is returned half-read.
#include <QByteArray>
#include <QString>

#include "platform/report/ReportTemplate.h"

namespace qz::report {

class TemplateReader {
public:
    // A template holds no pictures of its own (they come from fields), so a few MiB is plenty.
    static constexpr qsizetype MaxBytes = 4 * 1024 * 1024;

    // aOrigin names the template in messages (the Doc row's name, a file name); empty: the template's Name.
    static ReportTemplate read(const QByteArray &bytes, const QString &aOrigin = {});
};

} // namespace qz::report
