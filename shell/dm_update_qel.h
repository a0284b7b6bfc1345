#pragma once
// Downloads the program updater "update_qel.exe" into the program folder, checks its publisher signature and
// starts it with "autoupdate". One download at a time: a second request while one runs returns at once.
#include "shell/dmDownload.h"

class Tdm_update_qel : public TdmDownload {
    Q_OBJECT
public:
    static inline const QString NomeArquivo = QStringLiteral("update_qel.exe");

    // aVersao above 0 fetches "<aVersao>/update_qel.exe", else "latest/update_qel.exe".
    static void Atualizar(int aVersao, TProgressoDownload aProgresso);
    // The running download, or none.
    static Tdm_update_qel *Instancia();

    ~Tdm_update_qel() override;

protected:
    void AoConcluir(int aErro, const QString &aTexto) override;
    void AgendaLiberacao() override;

private:
    Tdm_update_qel() = default;
};
