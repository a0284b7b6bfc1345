/*
 * Answers named lookups for service addresses and tuning values, and keeps the downloaded layer up
 * to date from a worker thread. A read goes through Lookup under FCS; CustomUrl then adds suffix,
 * parameters, language and country, and the numeric getters parse and bound the text. Refresh
 * starts the worker, whose queued end signal leads to RefreshTerminate, which stores the new table
 * and arms the timer for the next Refresh. ApplySettings has to supply the key before Refresh can
 * start anything.
 */
#include "cloud/qelUrls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>
#include <QThread>
#include <QUrl>

#include "base/qzDebugLog.h"
#include "cloud/qelUrlsDefaults.h"
#include "cloud/qelUrlsRefresh.h"
#include "platform/core/SettingsFile.h"
#include "platform/net/SecretMask.h"

namespace {

const QString kSetupSetting = QStringLiteral("urlbase_setup");
const QString kSetupDefault = QStringLiteral("https://setup.qel.invalid");
const QString kChaveSetting = QStringLiteral("ChaveAutenticidade");

// Gives a code such as "BR", or the literal "erro" when the system names no territory, so the pais
// parameter is not left blank.
QString systemCountry() {
    const QLocale::Territory t = QLocale::system().territory();
    if (t == QLocale::AnyTerritory) return QStringLiteral("erro");
    const QString code = QLocale::territoryToCode(t);
    return code.isEmpty() ? QStringLiteral("erro") : code;
}

// Leaves value untouched when the text is no whole number, so a default placed there beforehand
// survives. Blanks around the number are accepted.
bool toInt(const QString &text, int &value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok) value = v;
    return ok;
}

// Guards the pointer, not the table's contents, which have their own FCS. Install destroys the
// previous table, so references taken from Instance before it are no longer valid.
QMutex gInstanceMutex;
std::unique_ptr<TqelUrls> gInstance;

} // namespace

TqelUrls::TqelUrls(const QString &aProgramDir) : FClock(TqzTickClock::System()) {
    FTimer.setSingleShot(false);
    // The timer repeats by nature, so it is stopped first: one timeout starts one refresh, and
    // RefreshTerminate arms it again with the interval that fits the outcome.
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
        FTimer.stop();
        Refresh();
    });
    const QString dir = aProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() : aProgramDir;
    const QString force = QDir(dir).filePath(QStringLiteral("forceurl.ini"));
    if (QFileInfo::exists(force)) {
        // A file that cannot be read is logged and construction goes on, since the other layers
        // can still answer.
        try {
            FForce.loadFromFile(force);
        } catch (const std::exception &e) {
            LogException(this, QStringLiteral("forceurl.ini"), e);
        }
    }
    FSetupBase = kSetupDefault;
    FDef.addStrings(TqelUrlsDefaults::Build(TqelUrlsDefaults::DefaultBases()));
}

TqelUrls::~TqelUrls() {
    // A refresh still under way must not reach the freed table: it is stopped (its request aborts at once)
    // and awaited; its end handler, queued to this object, is dropped with it.
    if (FRefreshTh) {
        FRefreshTh->requestInterruption();
        FRefreshTh->wait();
    }
}

TqelUrls &TqelUrls::Instance() {
    QMutexLocker lock(&gInstanceMutex);
    if (!gInstance) {
        gInstance = std::make_unique<TqelUrls>();
        if (QCoreApplication::instance() &&
            QThread::currentThread() != QCoreApplication::instance()->thread())
            gInstance->moveToThread(QCoreApplication::instance()->thread());
    }
    return *gInstance;
}

// The old table is destroyed with the lock held, and its destructor may wait for a running
// refresh; callers of Instance wait as well. After a null table, the next Instance call makes a
// new one.
void TqelUrls::Install(std::unique_ptr<TqelUrls> aUrls) {
    QMutexLocker lock(&gInstanceMutex);
    gInstance = std::move(aUrls);
}

// The lines are built before the lock is taken, and the clear and refill happen under it, so no
// lookup meets an empty default layer. A refresh already running keeps the address and key it
// started with.
void TqelUrls::ApplySettings(const qz::SettingsFile &aSettings) {
    const QStringList def = TqelUrlsDefaults::Build(TqelUrlsDefaults::BasesFrom(aSettings));
    const QString setup = aSettings.value(kSetupSetting).trimmed();
    QMutexLocker lock(&FCS);
    FDef.clear();
    FDef.addStrings(def);
    FSetupBase = setup.isEmpty() ? kSetupDefault : setup;
    FChave = aSettings.value(kChaveSetting);
}

QString TqelUrls::ChaveAutenticidade() const {
    QMutexLocker lock(&FCS);
    return FChave;
}

void TqelUrls::SetLangSource(TTextSource aSource) {
    QMutexLocker lock(&FCS);
    FLang = std::move(aSource);
}

void TqelUrls::SetPaisSource(TTextSource aSource) {
    QMutexLocker lock(&FCS);
    FPais = std::move(aSource);
}

void TqelUrls::SetClock(std::shared_ptr<TqzTickClock> aClock) {
    QMutexLocker lock(&FCS);
    FClock = std::move(aClock);
}

// The source is copied under the lock and called after it is released: FCS is not recursive, and a
// source that reads this table would otherwise block itself. Pais follows the same pattern.
QString TqelUrls::Lang() const {
    TTextSource source;
    {
        QMutexLocker lock(&FCS);
        source = FLang;
    }
    return source ? source().toLower() : QStringLiteral("pt");
}

QString TqelUrls::Pais() const {
    TTextSource source;
    {
        QMutexLocker lock(&FCS);
        source = FPais;
    }
    return source ? source() : systemCountry();
}

// The first non-empty value wins. With an empty ttl in the forced layer, 30 in the refreshed one
// and 60 built in, the answer is 30. An unknown name gives an empty string, not an error.
QString TqelUrls::Lookup(const QString &aNome) const {
    QMutexLocker lock(&FCS);
    for (const qz::StringList *layer : {&FForce, &FList, &FDef}) {
        const QString v = layer->value(aNome);
        if (!v.isEmpty()) return v;
    }
    return {};
}

QString TqelUrls::Url(const QString &aNome, const QString &aParams, bool aAddLang, bool aAddCountry,
                      bool aAddSlash) const {
    return CustomUrl(aNome, QString(), aParams, aAddLang, aAddCountry, aAddSlash);
}

// With both flags and the slash, an address ending in "/cep" becomes "/cep/?lang=pt&pais=BR"; one
// that already has a question mark is continued with "&" and gets no slash. A lang or pais given
// by the caller is kept. Nothing is percent-encoded here, so aParams must arrive encoded.
QString TqelUrls::CustomUrl(const QString &aNome, const QString &aSufix, const QString &aParams,
                            bool aAddLang, bool aAddCountry, bool aAddSlash) const {
    QString result = Lookup(aNome);
    if (!aSufix.isEmpty()) {
        if (!result.endsWith(u'/')) result += u'/';
        result += aSufix;
    }
    QString params = aParams;
    if (aAddLang && !params.contains(QLatin1String("lang="))) {
        if (!params.isEmpty()) params += u'&';
        params += QStringLiteral("lang=") + Lang();
    }
    if (aAddCountry && !params.contains(QLatin1String("pais"))) {
        if (!params.isEmpty()) params += u'&';
        params += QStringLiteral("pais=") + Pais();
    }
    if (!params.isEmpty()) {
        if (result.contains(u'?')) {
            result += u'&';
        } else {
            if (aAddSlash && !result.endsWith(u'/')) result += u'/';
            result += u'?';
        }
        result += params;
    }
    LogDebugObj(this,
                QStringLiteral("GET Url - ") + aNome + QStringLiteral(": ") + qz::net::maskSecrets(result));
    return result;
}

QString TqelUrls::cleanUrl(const QString &aNome) const {
    return Url(aNome, QString(), false, false, false);
}

QString TqelUrls::AsString() const {
    QMutexLocker lock(&FCS);
    return FList.text();
}

// Replaces the whole refreshed layer, so a name missing from the new text falls back to the
// built-in value.
void TqelUrls::SetString(const QString &aValue) {
    LogDebugObj(this, QStringLiteral("SetString - ") + qz::net::maskSecrets(aValue));
    QMutexLocker lock(&FCS);
    FList.setText(aValue);
}

// Runs one worker at a time; a call during a refresh is ignored. The inputs are copied under the
// lock so that the worker does not depend on later setting changes. Without a key the timer is not
// armed, and another attempt needs a new call.
void TqelUrls::Refresh() {
    if (FRefreshTh) return;
    QString setup;
    QString chave;
    std::shared_ptr<TqzTickClock> clock;
    {
        QMutexLocker lock(&FCS);
        setup = FSetupBase;
        chave = FChave;
        clock = FClock;
    }
    // No key of our own can accept a table, so there is nothing to fetch.
    if (chave.isEmpty()) {
        LogDebugObj(this, QStringLiteral("Refresh - sem chave de autenticidade, tabela não atualizada"));
        return;
    }
    FRefreshTh = std::make_unique<TqelUrlsRefresh>(setup, chave, clock);
    // finished is emitted from the worker, so the queued connection moves the handler to this
    // object's thread, where FRefreshTh may be read and reset. That thread needs a running event
    // loop.
    QObject::connect(
        FRefreshTh.get(), &QThread::finished, this, [this] { RefreshTerminate(); }, Qt::QueuedConnection);
    FRefreshTh->start();
}

void TqelUrls::KeepRefreshing() {
    // Set before Refresh, so even a refresh already under way arms the timer when it ends.
    FKeepRefreshing = true;
    Refresh();
}

void TqelUrls::RefreshTerminate() {
    if (!FRefreshTh) return;
    // The finished signal comes slightly before the thread has really ended; the wait makes it fit
    // to destroy. The results are copied out and the pointer cleared before the event runs, so a
    // handler may call Refresh again.
    FRefreshTh->wait();
    const bool ok = FRefreshTh->ResOk;
    const QString table = FRefreshTh->ResString;
    FRefreshTh.reset();
    if (ok) {
        LogDebugObj(this, QStringLiteral("OnRefreshTerminate - ResOk"));
        SetString(table);
        if (FKeepRefreshing) {
            // Read after SetString, so the ttl of the table just received sets the next interval.
            FTimer.setInterval(int(TTLms()));
            FTimer.start();
        }
        if (const TNotifyEvent event = OnRefresh()) event(this);
    } else {
        LogDebugObj(this, QStringLiteral("OnRefreshTerminate - Falhou"));
        // A failure keeps the current table and tries again after five seconds, even when
        // KeepRefreshing was not called.
        FTimer.setInterval(5000);
        FTimer.start();
    }
}

TqelUrls::TNotifyEvent TqelUrls::OnRefresh() const {
    QMutexLocker lock(&FCS);
    return FOnRefresh;
}

void TqelUrls::SetOnRefresh(TNotifyEvent aEvent) {
    QMutexLocker lock(&FCS);
    FOnRefresh = std::move(aEvent);
}

// The default covers a missing or non-numeric value. Zero, negative and huge numbers pass through,
// so range checks belong to the caller.
int TqelUrls::IntValue(const QString &aNome, int aDefault) const {
    int v = aDefault;
    toInt(cleanUrl(aNome), v);
    return v;
}

// Minutes to milliseconds, multiplied in 64 bits so a huge value cannot overflow. Outside 5
// minutes to 24 hours the result is one hour, not the nearest bound: ttl=2 gives 120000 and
// therefore 3600000.
quint32 TqelUrls::TTLms() const {
    const qint64 ms = qint64(IntValue(QStringLiteral("ttl"), 60)) * 60000;
    const quint32 result = (ms < 300000 || ms > 86400000) ? 3600000u : quint32(ms);
    LogDebugObj(this, QStringLiteral("TTLms: ") + QString::number(result));
    return result;
}

quint32 TqelUrls::qelapp_check_reset_ms() const {
    const qint64 ms = qint64(IntValue(QStringLiteral("qelapp_check_reset_minutes"), 180)) * 60000;
    return (ms < 300000 || ms > 86400000) ? 10800000u : quint32(ms);
}

quint32 TqelUrls::rq_download_interval_ms() const {
    int minutes = IntValue(QStringLiteral("rq_download_interval_min"), 60);
    // Checked in minutes before multiplying; the largest accepted value, 1440, gives 86400000,
    // which fits 32 bits.
    if (minutes < 5 || minutes > 1440) minutes = 60;
    return quint32(minutes) * 60000u;
}

int TqelUrls::qelapp_post_maxqtd() const {
    return IntValue(QStringLiteral("qelapp_post_max_qtd"), 1000);
}

// A kilobyte counts as 1000 bytes here, so the default limit is 1000000 bytes. The value is not
// range-checked.
qint64 TqelUrls::qelapp_post_maxbytes() const {
    return qint64(IntValue(QStringLiteral("qelapp_post_max_kb"), 1000)) * 1000;
}

int TqelUrls::catalogo_post_maxqtd() const {
    return IntValue(QStringLiteral("catalogo_post_max_qtd"), 100);
}

qint64 TqelUrls::catalogo_post_maxbytes() const {
    return qint64(IntValue(QStringLiteral("catalogo_post_max_kb"), 100)) * 1000;
}

// The getters below compare the same value with different words, so at most one is true, and an
// unknown word makes them all false.
bool TqelUrls::F8Modo(const QString &aModo) const {
    return cleanUrl(QStringLiteral("f8_modo2")).compare(aModo, Qt::CaseInsensitive) == 0;
}

bool TqelUrls::f8_modo_exe() const {
    return F8Modo(QStringLiteral("exe"));
}
bool TqelUrls::f8_modo_pin() const {
    return F8Modo(QStringLiteral("pin"));
}
bool TqelUrls::f8_modo_conta_ajuda() const {
    return F8Modo(QStringLiteral("conta_ajuda"));
}
bool TqelUrls::f8_modo_conta_pin() const {
    return F8Modo(QStringLiteral("conta_pin"));
}
bool TqelUrls::f8_modo_url() const {
    return F8Modo(QStringLiteral("url"));
}

// Text without a scheme, such as a bare host name, parses as a path with no host and so counts as
// not configured.
bool TqelUrls::EnderecoConfigurado(const QString &aUrl) {
    const QUrl url(aUrl.trimmed());
    return !url.host().isEmpty() && !url.host().endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive);
}

// The built-in keys cover pt, en and es; another language gives an empty string unless a layer
// defines its key.
QString TqelUrls::f8_url() const {
    return cleanUrl(QStringLiteral("f8_url_") + Lang());
}

// Reads pairs such as "(1024=120)(1280=200)" in order and takes the first whose screen is at least
// as wide as the one given: 1100 skips 1024 and returns 200. Pairs must therefore go from narrow
// to wide. Malformed pairs are skipped, and 160 is the answer when none fits.
int TqelUrls::SkyWidth(int aScreenWidth) const {
    const QString map = cleanUrl(QStringLiteral("skysizemap"));
    qsizetype from = 0;
    while (true) {
        const qsizetype open = map.indexOf(u'(', from);
        if (open < 0) break;
        const qsizetype close = map.indexOf(u')', open + 1);
        if (close < 0) break;
        const QString pair = map.mid(open + 1, close - open - 1);
        from = close + 1;
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 1) continue;
        int screen = 0;
        int width = 0;
        if (!toInt(pair.left(eq), screen) || !toInt(pair.mid(eq + 1, 4), width)) continue;
        if (screen > 0 && width > 0 && width < screen && screen >= aScreenWidth) return width;
    }
    return 160;
}
