#pragma once
// The program's service-URL table pointed at a loopback fake for the length of a test.
#include <memory>

#include <QTemporaryDir>

#include "cloud/qelUrls.h"
#include "tests/support/FakeServices.h"

namespace qz::test {

class UrlsNoFalso {
public:
    // Every service key at baseUrl (each with its own path), then extraLines.
    explicit UrlsNoFalso(const QString &baseUrl, const QStringList &extraLines = {}) {
        pointServicesAt(m_dir.path(), baseUrl, extraLines);
        auto urls = std::make_unique<TqelUrls>(m_dir.path());
        urls->SetLangSource([] { return QStringLiteral("pt"); });
        urls->SetPaisSource([] { return QStringLiteral("BR"); });
        TqelUrls::Install(std::move(urls));
    }
    ~UrlsNoFalso() { TqelUrls::Install(nullptr); }
    UrlsNoFalso(const UrlsNoFalso &) = delete;
    UrlsNoFalso &operator=(const UrlsNoFalso &) = delete;

private:
    QTemporaryDir m_dir;
};

} // namespace qz::test
