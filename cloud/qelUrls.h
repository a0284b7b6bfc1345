#pragma once
// The service-URL table: every address of the maker's services, by key, from three layers in this order: the
// forced layer ("forceurl.ini" beside the program), the refreshed layer (downloaded from the setup service,
// or received with the store configuration) and the built-in defaults. Names match without case and a line
// with an empty value counts as absent. Lookups may come from any thread; Refresh, the timer and the end of a
// refresh run on the thread that owns the table (the user-interface thread).
#include <functional>
#include <memory>

#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include "cloud/qzTickClock.h"
#include "platform/core/StringList.h"

namespace qz {
class SettingsFile;
}

class TqelUrlsRefresh;

class TqelUrls : public QObject {
public:
    using TNotifyEvent = std::function<void(TqelUrls *Sender)>;
    using TTextSource = std::function<QString()>;

    // Loads "forceurl.ini" from aProgramDir (the folder of the executable when empty) when it exists.
    explicit TqelUrls(const QString &aProgramDir = {});
    ~TqelUrls() override;

    // The program's table. Install it at start-up on the user-interface thread; until then a table of the
    // program folder with built-in settings is made on first use.
    static TqelUrls &Instance();
    static void Install(std::unique_ptr<TqelUrls> aUrls);

    // Local settings: the service bases (TqelUrlsDefaults), the setup service base "urlbase_setup" and the
    // authenticity key "ChaveAutenticidade" (empty by default: no downloaded table is accepted then).
    void ApplySettings(const qz::SettingsFile &aSettings);
    QString ChaveAutenticidade() const;
    // The interface language code (lower case) and the store's normalised country, asked at each Url; until
    // the configuration layer sets them, "pt" and the system's country.
    void SetLangSource(TTextSource aSource);
    void SetPaisSource(TTextSource aSource);
    void SetClock(std::shared_ptr<TqzTickClock> aClock);

    // Most callers pass true for the three flags.
    QString Url(const QString &aNome, const QString &aParams = {}, bool aAddLang = false,
                bool aAddCountry = false, bool aAddSlash = false) const;
    QString CustomUrl(const QString &aNome, const QString &aSufix, const QString &aParams, bool aAddLang,
                      bool aAddCountry, bool aAddSlash) const;
    QString cleanUrl(const QString &aNome) const;
    // Whether an address reaches a service: it names a host, and not the built-in ".invalid" placeholder of
    // an install that was never given the maker's addresses.
    static bool EnderecoConfigurado(const QString &aUrl);

    QString AsString() const;
    void SetString(const QString &aValue);

    void Refresh();
    void KeepRefreshing();
    bool Refreshing() const { return FRefreshTh != nullptr; }

    TNotifyEvent OnRefresh() const;
    void SetOnRefresh(TNotifyEvent aEvent);

    quint32 TTLms() const;
    quint32 qelapp_check_reset_ms() const;
    quint32 rq_download_interval_ms() const;
    int qelapp_post_maxqtd() const;
    qint64 qelapp_post_maxbytes() const;
    int catalogo_post_maxqtd() const;
    qint64 catalogo_post_maxbytes() const;
    bool f8_modo_exe() const;
    bool f8_modo_pin() const;
    bool f8_modo_conta_ajuda() const;
    bool f8_modo_conta_pin() const;
    bool f8_modo_url() const;
    QString f8_url() const;
    int SkyWidth(int aScreenWidth) const;

private:
    QString Lookup(const QString &aNome) const;
    int IntValue(const QString &aNome, int aDefault) const;
    bool F8Modo(const QString &aModo) const;
    QString Lang() const;
    QString Pais() const;
    void RefreshTerminate();

    mutable QMutex FCS;
    qz::StringList FList; // the refreshed layer
    qz::StringList FForce;
    qz::StringList FDef;
    QString FSetupBase;
    QString FChave;
    TTextSource FLang;
    TTextSource FPais;
    TNotifyEvent FOnRefresh;

    QTimer FTimer;
    std::unique_ptr<TqelUrlsRefresh> FRefreshTh;
    bool FKeepRefreshing = false;
    std::shared_ptr<TqzTickClock> FClock;
};
