#pragma once
// One report: a template loaded from its bytes, the named data sets it reads, the hook that adjusts each
// object before it prints, and the prepared pages that every output draws.
#include <functional>
#include <map>
#include <memory>

#include <QObject>

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

namespace qz::report {

class Report : public QObject {
    Q_OBJECT
public:
    // Called for every object each time it prints, on a copy the hook may change.
    using BeforePrint = std::function<void(ReportObject &)>;

    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // Reads the template; on an error the report keeps the template it had (ReportError).
    void load(const QByteArray &bytes, const QString &aOrigin = {});
    void loadFromFile(const QString &path);
    const ReportTemplate &reportTemplate() const { return m_template; }
    const QByteArray &templateBytes() const { return m_bytes; }
    // How messages name the template: the origin given to load (the name the user knows it by), else its own
    // name.
    const QString &title() const { return m_title; }
    // The file a template came from or goes to (the designer's and the parameter list's).
    QString fileName;

    // A name is attached once: attaching it again points it at the new data set.
    template <typename T> void attach(const QString &name, T &dataset) {
        attachData(name, std::make_unique<ReportDataOf<T>>(dataset));
    }
    void attachData(const QString &name, std::unique_ptr<ReportData> data);
    bool hasDataSet(const QString &name) const;
    ReportData *data(const QString &name) const;

    void setBeforePrint(BeforePrint hook) { m_beforePrint = std::move(hook); }
    const BeforePrint &beforePrint() const { return m_beforePrint; }

    // Checks every reference against the attached data sets, then lays out the pages (ReportError).
    const PreparedReport &prepare();
    const PreparedReport &prepared() const { return m_prepared; }

private:
    ReportTemplate m_template;
    QByteArray m_bytes;
    QString m_title;
    std::map<QString, std::unique_ptr<ReportData>> m_data; // lower-case name
    BeforePrint m_beforePrint;
    PreparedReport m_prepared;
};

} // namespace qz::report
