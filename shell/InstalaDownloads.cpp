/*
 * Fills the callback slots for updates and downloads with lambdas that forward to the classes
 * doing the work. Nothing is downloaded while the slots are being filled; each service starts when
 * its slot is called.
 */
#include "shell/InstalaDownloads.h"

#include <QCoreApplication>

#include "base/qzDebugLog.h"
#include "objects/qzChromium.h"
#include "shell/DownloadConfig.h"
#include "shell/FrmQelLogin.h"
#include "shell/GanchosPri.h"
#include "shell/ThreadAutoUpdate.h"
#include "shell/dmDownloadChromium.h"
#include "shell/dm_update_qel.h"

void InstalaDownloads() {
    GanchosPri().IniciaAutoUpdate = [] { IniciaAutoUpdate(); };
    GanchosPri().TemNovaVersao = [] { return TThreadAutoUpdate::TemNovaVersao(); };
    TFrmQelLogin::SetAtualizaPrograma([](int aRelease, TFrmQelLogin::TProgressoAtualizacao aProgresso) {
        // The adapter drops the first progress value and passes the other three on in the dialog's
        // order: percent, error, text.
        Tdm_update_qel::Atualizar(aRelease, [aProgresso](std::uint8_t, std::uint8_t aPercent,
                                                         const QString &aTexto, std::int32_t aErro) {
            if (aProgresso) aProgresso(aPercent, aErro, aTexto);
        });
    });
    TqzChromium::SetFazerDownload([] {
        // The digest is read at each request, not at installation, so without one the request ends
        // in a log line.
        if (TDownloadConfig::Sha256Chromium().isEmpty()) {
            LogDebug(QStringLiteral("fazerDownload: o navegador embutido não faz parte deste programa"));
            return;
        }
        (new TdmDownloadChromium(QCoreApplication::instance()))->fazerDownload();
    });
}
