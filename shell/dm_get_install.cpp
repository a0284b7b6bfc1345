/*
 * Downloads an installer, verifies it, runs it and reports how it ended. Atualizar creates the
 * single instance and starts the transfer; AoConcluir checks the file and launches the process;
 * InstaladorTerminou turns its exit into the final code. Each way out after the transfer goes
 * through Termina, which schedules the object's release and calls the progress handler. The
 * instance reference is dropped at that point, before the object is destroyed.
 */
#include "shell/dm_get_install.h"

#include <QFile>
#include <QPointer>
#include <QProcess>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"
#include "objects/qzProcesso.h"

namespace {

QPointer<Tdm_get_install> &instanciaGetInstall() {
    static QPointer<Tdm_get_install> i;
    return i;
}

// The name comes from a fixed table, but it still names a file of the program folder only.
bool nomeSimples(const QString &aNome) {
    return !aNome.isEmpty() && aNome != QLatin1String(".") && aNome != QLatin1String("..") &&
           !aNome.contains(u'/') && !aNome.contains(u'\\') && !aNome.contains(u':');
}

} // namespace

Tdm_get_install *Tdm_get_install::Instancia() {
    return instanciaGetInstall().data();
}

void Tdm_get_install::Atualizar(const QString &aExe, const QString &aUrlBase, TProgressoDownload aProgresso) {
    // A request made during another, like a refused name below, returns without calling the
    // progress handler.
    if (instanciaGetInstall()) return;
    if (!nomeSimples(aExe)) {
        LogDebugClass(QStringLiteral("Tdm_get_install"),
                      QStringLiteral("Atualizar - nome recusado: ") + aExe);
        return;
    }
    const QString arquivo = CaminhoPrograma(aExe);
    QFile::remove(arquivo);
    auto *dm = new Tdm_get_install;
    instanciaGetInstall() = dm;
    dm->FExe_down = aExe;
    dm->FUrl_down = aUrlBase;
    dm->SetProgresso(std::move(aProgresso));
    dm->SetArquivo(arquivo);
    dm->SetUrl(aUrlBase + aExe);
    dm->SetComAssinatura(true);
    dm->Baixar();
}

Tdm_get_install::~Tdm_get_install() {
    if (instanciaGetInstall() == this) instanciaGetInstall() = nullptr;
    if (FInstalador) {
        // The installer is left to finish on its own; only our watch of it ends.
        FInstalador->disconnect(this);
        // As a child, the process object would be destroyed with this one, and destroying a
        // QProcess kills its program. Without a parent it lives on and deletes itself when the
        // installer ends.
        FInstalador->setParent(nullptr);
        connect(FInstalador, &QProcess::finished, FInstalador, &QObject::deleteLater);
    }
}

void Tdm_get_install::AgendaLiberacao() {
    // Destruction comes later, from the timer, and a new instance may exist by then; the same
    // comparison in the destructor keeps the old object from clearing the new one's reference.
    if (instanciaGetInstall() == this) instanciaGetInstall() = nullptr;
    TdmDownload::AgendaLiberacao();
}

void Tdm_get_install::AoConcluir(int aErro, const QString &aTexto) {
    QString texto = aTexto;
    const int erro = ResultadoBaixado(aErro, texto, FExe_down);
    if (erro != 0) return Termina(erro, texto);
    // On failure LiberaExecucao has already deleted the file.
    if (!LiberaExecucao()) return Termina(1, TextoFalha(FExe_down));
    // Without a shell, with a fixed argument; the wait runs on the event loop, so the program keeps
    // answering (timers included) while the installer works.
    FInstalador = new QProcess(this);
    FInstalador->setProgram(Arquivo());
    FInstalador->setArguments({QStringLiteral("/silent")});
    FInstalador->setWorkingDirectory(PastaPrograma());
    FInstalador->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(FInstalador, &QProcess::finished, this, [this](int aCodigo, QProcess::ExitStatus aStatus) {
        InstaladorTerminou(aCodigo, aStatus != QProcess::NormalExit);
    });
    connect(FInstalador, &QProcess::errorOccurred, this, [this](QProcess::ProcessError aFalha) {
        // A crash raises both errorOccurred and finished, and finished reports it. A failed start
        // raises only errorOccurred, so this filter gives one completion in either case.
        if (aFalha != QProcess::FailedToStart) return;
        FInstalador->deleteLater();
        FInstalador = nullptr;
        Termina(1, QStringLiteral("Não foi possível iniciar \"%1\"").arg(FExe_down));
    });
    FInstalador->start();
}

void Tdm_get_install::InstaladorTerminou(int aCodigo, bool aInterrompido) {
    // The process object is still emitting its signal, so its deletion is deferred; the null
    // pointer tells the destructor that no installer is left to detach.
    FInstalador->deleteLater();
    FInstalador = nullptr;
    if (aInterrompido)
        return Termina(1, QStringLiteral("O instalador \"%1\" foi interrompido").arg(FExe_down));
    if (aCodigo != 0)
        return Termina(
            aCodigo,
            QStringLiteral("O instalador \"%1\" terminou com o código %2").arg(FExe_down).arg(aCodigo));
    // Set before Termina, so the mark is already there when the handler runs.
    TqzProcesso::SetProcessarEvento(true);
    Termina(0, QString());
}
