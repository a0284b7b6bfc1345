/*
 * Decides on a worker thread whether the main window should be told to update. Two small remote
 * files are read in turn: the first gives the newest release number, the second says whether this
 * account or version takes it automatically. Failures in either check end as false, so the window
 * then hears nothing. The thread deletes itself through its finished signal, and its destructor
 * stops and awaits a run still going.
 */
#include "shell/ThreadAutoUpdate.h"

#include <QCoreApplication>
#include <QUrl>

#include "base/qzDebugLog.h"
#include "base/qzVersaoInfo.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "platform/core/Guid.h"
#include "platform/core/SettingsFile.h"
#include "platform/net/HttpClient.h"
#include "shell/DownloadConfig.h"
#include "shell/FrmPri.h"
#include "shell/dmDownload.h"

namespace {

const QString Classe = QStringLiteral("TThreadAutoUpdate");

// The remote name=value file, fetched past every cache.
qz::SettingsFile leIniRemoto(const QString &aUrlBase, const QString &aCaminho) {
    qz::net::HttpRequest r;
    // A fresh GUID makes each address unique, so no cache can hold an answer for it.
    r.url = QUrl(aUrlBase + aCaminho + QStringLiteral("?nocache=") + qz::Guid::create().toString());
    r.headers.append({QByteArray("User-Agent"), QByteArray(TdmDownload::UserAgent)});
    const qz::net::HttpReply reply = qz::net::HttpClient::send(r);
    // Any other status becomes an exception, which both checks catch, log and turn into false.
    if (reply.status != 200)
        throw std::runtime_error(
            QStringLiteral("HTTP %1 em %2").arg(reply.status).arg(aCaminho).toStdString());
    qz::SettingsFile ini;
    ini.loadFromText(reply.text());
    return ini;
}

// Not a number is 0; the value is read as the 16-bit number releases are compared as.
std::uint16_t numero16(const QString &aTexto) {
    // " 512 " gives 512 and "abc" gives 0; the cast keeps the low 16 bits, so 65537 gives 1.
    bool ok = false;
    const qlonglong n = aTexto.trimmed().toLongLong(&ok);
    return ok ? std::uint16_t(n) : 0;
}

} // namespace

TThreadAutoUpdate::TThreadAutoUpdate(const QString &aUrlBase, const QString &aConta, std::uint16_t aVersao,
                                     qz::ui::MessageHandle aJanela, QObject *parent)
    : QThread(parent), FUrlBase(aUrlBase), FConta(aConta), FVersao(aVersao), FJanela(aJanela) {
    // The object must therefore be created with new, and no pointer to it should be kept past the
    // end of the run.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TThreadAutoUpdate::~TThreadAutoUpdate() {
    // The HTTP layer ends a request of a thread asked to stop within milliseconds.
    requestInterruption();
    // Destroying a QThread that still runs is fatal, and run() reads this object's members until
    // it returns.
    wait();
}

bool TThreadAutoUpdate::TemNovaVersao() {
    return TemNovaVersao(TDownloadConfig::UrlBaseDownload(),
                         std::uint16_t(TqzVersaoInfo::Get().GetWProgShortVer()));
}

bool TThreadAutoUpdate::TemNovaVersao(const QString &aUrlBase, std::uint16_t aVersao) {
    try {
        const qz::SettingsFile ini = leIniRemoto(aUrlBase, QStringLiteral("latest/update_info.ini"));
        return numero16(ini.value(QStringLiteral("Ver"))) > aVersao;
    } catch (const std::exception &e) {
        LogExceptionClass(Classe, QStringLiteral("TemNovaVersao"), e);
        return false;
    }
}

bool TThreadAutoUpdate::auto_update_ver_conta(const QString &aUrlBase, const QString &aConta,
                                              std::uint16_t aVersao) {
    if (aConta.trimmed().isEmpty()) return false;
    try {
        const qz::SettingsFile ini = leIniRemoto(aUrlBase, QStringLiteral("latest/auto_update.ini"));
        const QString daConta = ini.value(aConta.trimmed()).trimmed();
        // Any text under the account decides at once, a "no" included; the version's entry and the
        // range are then not looked at.
        if (!daConta.isEmpty()) return TextoToBool(daConta, false);
        const QString daVersao = ini.value(QString::number(aVersao)).trimmed();
        if (!daVersao.isEmpty()) return TextoToBool(daVersao, false);
        const std::uint16_t de = numero16(ini.value(QStringLiteral("de")));
        const std::uint16_t ate = numero16(ini.value(QStringLiteral("ate")));
        // Both ends count, but de must be below ate: 10..12 accepts 10, 11 and 12, while 10..10
        // accepts nothing. A missing or unreadable de is 0 and closes the range.
        return de != 0 && de < ate && aVersao >= de && aVersao <= ate;
    } catch (const std::exception &e) {
        LogExceptionClass(Classe, QStringLiteral("auto_update_ver_conta"), e);
        return false;
    }
}

void TThreadAutoUpdate::run() {
    // The second file is requested only when the first shows a newer release.
    if (TemNovaVersao(FUrlBase, FVersao) && auto_update_ver_conta(FUrlBase, FConta, FVersao))
        qz::ui::MessageTarget::post(FJanela, wmAtualizaQel);
}

void IniciaAutoUpdate() {
    // The application object as parent ends a check still running at exit through the destructor.
    // A child must be created in its parent's thread, so call this from the main thread.
    auto *t = new TThreadAutoUpdate(TDownloadConfig::UrlBaseDownload(), ConfigGlobal().Conta,
                                    std::uint16_t(TqzVersaoInfo::Get().GetWProgShortVer()),
                                    TFrmPri::HandlePri(), QCoreApplication::instance());
    t->start();
}
