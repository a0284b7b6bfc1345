/*
 * Keeps the flag that says whether the embedded browser may be used. The program fills the two
 * function slots first and then calls Init on the instance from Get(), which runs the check and
 * stores its answer for ChromiumOk. The slots are static, so they are shared by every instance. An
 * absent function or an exception is logged and does not reach the caller.
 */
#include "objects/qzChromium.h"

#include <utility>

#include <QFile>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"

namespace {

// A local static is built on first use, so a check can be installed however early in start-up.
TqzChromium::TVerifica &SlotVerifica() {
    static TqzChromium::TVerifica v;
    return v;
}

TqzChromium::TDownload &SlotDownload() {
    static TqzChromium::TDownload d;
    return d;
}

} // namespace

TqzChromium &TqzChromium::Get() {
    static TqzChromium chromium;
    return chromium;
}

TqzChromium::TVerifica TqzChromium::SetVerificaRuntime(TVerifica verifica) {
    // The previous function is handed back, so a caller can put it back later.
    return std::exchange(SlotVerifica(), std::move(verifica));
}

TqzChromium::TDownload TqzChromium::SetFazerDownload(TDownload download) {
    return std::exchange(SlotDownload(), std::move(download));
}

QString TqzChromium::ArquivoCookies() {
    return CaminhoPrograma(QStringLiteral("Chromium/Cache/Cookies"));
}

void TqzChromium::Init() {
    const QString cookies = ArquivoCookies();
    // A file that cannot be deleted is only logged; the check still runs.
    if (QFile::exists(cookies) && !QFile::remove(cookies))
        LogDebugObj(this, QStringLiteral("Init - não foi possível apagar ") + cookies);
    // Cleared before the check, so a missing or throwing check leaves the browser off even after
    // an earlier Init succeeded.
    FChromium = false;
    const TVerifica &verifica = SlotVerifica();
    if (!verifica) {
        LogDebugObj(this,
                    QStringLiteral("Init - verificação do Qt WebEngine não instalada: navegador desligado"));
        return;
    }
    try {
        FChromium = verifica();
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("Init"), e);
    } catch (...) {
        LogDebugObj(this, QStringLiteral("Init - exceção na verificação"));
    }
}

void TqzChromium::fazerDownload() {
    const TDownload &download = SlotDownload();
    if (!download) {
        LogDebugObj(this, QStringLiteral("fazerDownload - download do navegador não instalado"));
        return;
    }
    try {
        download();
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("fazerDownload"), e);
    } catch (...) {
        LogDebugObj(this, QStringLiteral("fazerDownload - exceção"));
    }
}

bool ChromiumOk() {
    return TqzChromium::Get().GetChromium();
}
