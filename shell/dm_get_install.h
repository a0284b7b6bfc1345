#pragma once
// Downloads an installer of the additional components into the program folder, checks its publisher
// signature, runs it with "/silent" and waits for it while the program keeps answering. Exit code 0 marks
// the parked purchase for resumption (TqzProcesso::ProcessarEvento). One download at a time.
#include "shell/dmDownload.h"

class QProcess;

class Tdm_get_install : public TdmDownload {
    Q_OBJECT
public:
    // aExe: a plain file name; aUrlBase ends with "/".
    static void Atualizar(const QString &aExe, const QString &aUrlBase, TProgressoDownload aProgresso);
    static Tdm_get_install *Instancia();

    ~Tdm_get_install() override;

    QString Exe_down() const { return FExe_down; }
    QString Url_down() const { return FUrl_down; }
    bool Instalando() const { return FInstalador != nullptr; }

protected:
    void AoConcluir(int aErro, const QString &aTexto) override;
    void AgendaLiberacao() override;

private:
    Tdm_get_install() = default;
    void InstaladorTerminou(int aCodigo, bool aInterrompido);

    QString FExe_down;
    QString FUrl_down;
    QProcess *FInstalador = nullptr;
};
