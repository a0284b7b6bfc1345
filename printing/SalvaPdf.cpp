/*
 * Asks where to save a PDF, settles the final file name and remembers the folder in the local
 * settings. It does not write the PDF: the caller does that with the path from Escolhe, and calls
 * Avisa afterwards.
 */
#include "printing/SalvaPdf.h"

#include <QDir>
#include <QFileInfo>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"
#include "objects/qzLocalIni.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/SaveDialog.h"

namespace {

const QString ChavePasta = QStringLiteral("pastapdf");

QString pastaInicial() {
    const QString guardada = IniLocal().value(ChavePasta).trimmed();
    // A remembered folder that no longer exists is passed over in favour of the program's own,
    // which is created if needed.
    if (!guardada.isEmpty() && QFileInfo(guardada).isDir()) return guardada;
    const QString padrao = CaminhoPrograma(QStringLiteral("PDF"));
    QDir().mkpath(padrao);
    return padrao;
}

} // namespace

QString TSalvaPdf::Escolhe(const QString &aNome, QWidget *aOwner) {
    TSaveDialog d;
    d.Filter = QStringLiteral("Arquivo PDF|*.pdf");
    d.FileName = QDir(pastaInicial()).filePath(aNome);
    // Cancelling and confirming a blank name both give an empty result, and the remembered folder
    // stays as it was.
    if (!d.Execute(aOwner) || d.FileName.trimmed().isEmpty()) return {};
    QString arquivo = QFileInfo(d.FileName).absoluteFilePath();
    // The ending is added, not exchanged: "Venda.txt" becomes "Venda.txt.pdf".
    if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) arquivo += QStringLiteral(".pdf");
    const QString pasta = QFileInfo(arquivo).absolutePath();
    // The settings file is written only when the folder has changed.
    if (IniLocal().value(ChavePasta) != pasta) {
        IniLocal().setValue(ChavePasta, pasta);
        try {
            SalvaIniLocal();
        } catch (const std::exception &e) {
            // The PDF still goes where the user chose; only the folder is not remembered.
            LogDebug(QStringLiteral("TSalvaPdf - pastapdf: ") + QString::fromUtf8(e.what()));
        }
    }
    return arquivo;
}

void TSalvaPdf::Avisa(const QString &aArquivo) {
    MsgInfo(QStringLiteral("PDF salvo em %1").arg(QDir::toNativeSeparators(aArquivo)));
}
