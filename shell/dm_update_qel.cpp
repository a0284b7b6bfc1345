/*
 * Downloads the updater, verifies it and launches it as an independent process. Atualizar sets up
 * the single instance and starts the transfer; AoConcluir runs the remaining steps as a chain in
 * which the first failure sets the code and text and skips the rest. Termina then reports and
 * schedules the release whether or not the updater started.
 */
#include "shell/dm_update_qel.h"

#include <QFile>
#include <QPointer>
#include <QProcess>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"
#include "shell/DownloadConfig.h"

namespace {

QPointer<Tdm_update_qel> &instanciaUpdate() {
    static QPointer<Tdm_update_qel> i;
    return i;
}

} // namespace

Tdm_update_qel *Tdm_update_qel::Instancia() {
    return instanciaUpdate().data();
}

void Tdm_update_qel::Atualizar(int aVersao, TProgressoDownload aProgresso) {
    if (instanciaUpdate()) return;
    const QString arquivo = CaminhoPrograma(NomeArquivo);
    QFile::remove(arquivo);
    auto *dm = new Tdm_update_qel;
    instanciaUpdate() = dm;
    dm->SetArquivo(arquivo);
    // Version 105 gives the folder "105/"; 0 or a negative number gives "latest/".
    dm->SetUrl(TDownloadConfig::UrlBaseDownload() +
               (aVersao > 0 ? QString::number(aVersao) + u'/' : QStringLiteral("latest/")) + NomeArquivo);
    dm->SetComAssinatura(true);
    dm->SetProgresso(std::move(aProgresso));
    dm->Baixar();
}

Tdm_update_qel::~Tdm_update_qel() {
    if (instanciaUpdate() == this) instanciaUpdate() = nullptr;
}

void Tdm_update_qel::AgendaLiberacao() {
    // Cleared before the deferred destruction, so that the handler called by Termina can already
    // request another update.
    if (instanciaUpdate() == this) instanciaUpdate() = nullptr;
    TdmDownload::AgendaLiberacao();
}

void Tdm_update_qel::AoConcluir(int aErro, const QString &aTexto) {
    QString texto = aTexto;
    int erro = ResultadoBaixado(aErro, texto, NomeArquivo);
    // The launch below depends on this step: only a verified file has been made executable, and a
    // refused one is already deleted.
    if (erro == 0 && !LiberaExecucao()) {
        erro = 1;
        texto = TextoFalha(NomeArquivo) + QStringLiteral(": assinatura inválida");
    }
    // Without a shell and with a fixed argument; the updater goes on alone.
    if (erro == 0 && !QProcess::startDetached(Arquivo(), {QStringLiteral("autoupdate")}, PastaPrograma())) {
        erro = 1;
        texto = QStringLiteral("Não foi possível iniciar \"%1\"").arg(NomeArquivo);
    }
    Termina(erro, texto);
}
