/*
 * Holds a template with its data sets and turns them into pages through ReportBuilder. Load a
 * template and attach the data before calling prepare; loading another template drops the prepared
 * pages but keeps the attached data sets and the hook.
 */
#include "platform/report/Report.h"

#include <QFile>

#include "platform/report/ReportBuilder.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateReader.h"

namespace qz::report {

Report::Report(QObject *parent) : QObject(parent) {}

Report::~Report() = default;

void Report::load(const QByteArray &bytes, const QString &aOrigin) {
    // Parsed into a local first: if this throws, no member has changed yet.
    ReportTemplate t = TemplateReader::read(bytes, aOrigin);
    m_title = aOrigin.isEmpty() ? t.name : aOrigin;
    m_template = std::move(t);
    m_bytes = bytes;
    m_prepared = {};
}

void Report::loadFromFile(const QString &path) {
    QFile f(path);
    // Checked before reading, so an oversized file is never loaded. A missing file has size 0 and
    // fails at open instead.
    if (f.size() > TemplateReader::MaxBytes)
        throw ReportError(QStringLiteral("Modelo \"%1\": o modelo passa de %2 MB")
                              .arg(path)
                              .arg(TemplateReader::MaxBytes / (1024 * 1024)));
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Modelo \"%1\": não foi possível ler o arquivo: %2").arg(path, f.errorString()));
    load(f.readAll(), path);
    // A file's template goes by its own name; the path stays in fileName.
    m_title = m_template.name;
    fileName = path;
}

void Report::attachData(const QString &name, std::unique_ptr<ReportData> data) {
    // Replacing a data set destroys the old adapter, so pointers got earlier from data are no
    // longer valid.
    m_data[name.toLower()] = std::move(data);
}

bool Report::hasDataSet(const QString &name) const {
    return m_data.count(name.toLower()) != 0;
}

ReportData *Report::data(const QString &name) const {
    const auto it = m_data.find(name.toLower());
    return it == m_data.end() ? nullptr : it->second.get();
}

const PreparedReport &Report::prepare() {
    ReportBuilder builder(*this);
    // If build throws, the earlier pages stay. The returned reference shows the new pages after
    // each later call.
    m_prepared = builder.build();
    return m_prepared;
}

} // namespace qz::report
