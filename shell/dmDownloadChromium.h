#pragma once
// The embedded-browser runtime archive "Chromium.zip": fetched into the program folder when missing and
// unpacked into the folder "Chromium" once it has the size and the SHA-256 of the settings. An archive that
// fails the check is neither unpacked nor fetched again; an entry whose name would leave "Chromium" refuses
// the whole archive before anything is written.
#include "shell/dmDownload.h"

class TdmDownloadChromium : public TdmDownload {
    Q_OBJECT
public:
    explicit TdmDownloadChromium(QObject *owner = nullptr);

    void fazerDownload();
    bool Descompactar();

    // A relative name inside the archive that stays inside its folder: no absolute path, drive letter,
    // backslash or ".." part.
    static bool NomeConfinado(const QString &aNome);

protected:
    void AoConcluir(int aErro, const QString &aTexto) override;

private:
    bool ArquivoConfere() const;
};
