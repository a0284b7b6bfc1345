/*
 * Measures files and keeps one process-wide callback, which SetAvisaTodosForms replaces and
 * AvisaTodosForms runs, both reaching it under mutexAviso.
 */
#include "objects/qzBaseArquivos.h"

#include <mutex>
#include <utility>

#include <QFileInfo>

#include "base/qzDebugLog.h"

namespace {
std::mutex mutexAviso;
// Built on first use, so a callback can be installed even during static initialization.
std::function<void()> &Aviso() {
    static std::function<void()> aviso;
    return aviso;
}
} // namespace

std::int64_t TamanhoArquivo(const QString &Nome) {
    const QFileInfo info(QFileInfo(Nome).absoluteFilePath());
    return info.exists() && info.isFile() ? info.size() : -1;
}

bool TamArqKBOk(const QString &Nome, double LimiteKB) {
    // Turns the -1 of a missing file into 0.
    const std::int64_t tamanho = std::max<std::int64_t>(TamanhoArquivo(Nome), 0);
    return double(tamanho) / 1024.0 <= LimiteKB;
}

std::function<void()> SetAvisaTodosForms(std::function<void()> aviso) {
    std::lock_guard lock(mutexAviso);
    // The previous callback goes back to the caller, who can reinstall it later.
    return std::exchange(Aviso(), std::move(aviso));
}

void AvisaTodosForms() {
    std::function<void()> aviso;
    {
        // Copied under the lock and called after its release, so the callback may itself call
        // SetAvisaTodosForms without a deadlock.
        std::lock_guard lock(mutexAviso);
        aviso = Aviso();
    }
    if (aviso)
        aviso();
    else
        LogDebug(QStringLiteral("AvisaTodosForms - nenhum gerenciador de formulários instalado"));
}
