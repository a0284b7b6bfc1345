// The report template reader on any bytes: it returns a template or throws ReportError, never anything else;
// a template it returns walks to the end of its object list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/report/ReportError.h"
#include "platform/report/TemplateReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const qz::report::ReportTemplate t = qz::report::TemplateReader::read(bytes, QStringLiteral("fuzz"));
        std::size_t n = 0;
        for (const qz::report::ReportObject *o : t.objects())
            n += std::size_t(o->name.size());
        (void)n;
    } catch (const qz::report::ReportError &) {
    }
    return 0;
}
