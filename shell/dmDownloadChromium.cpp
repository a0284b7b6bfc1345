/*
 * Keeps the browser archive and its unpacked folder in place. fazerDownload first tries to unpack
 * an archive already on disk and starts a transfer only if no file is there; AoConcluir checks
 * what arrived and hands it to Descompactar, which repeats the size and digest test itself.
 * Descompactar goes through the entries twice, first to judge the names and then to write the
 * files, so its result depends on the archive and not on how it got there.
 */
#include "shell/dmDownloadChromium.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"
#include "platform/core/Guid.h"
#include "shell/DownloadConfig.h"
#include "shell/VerificaDownload.h"

namespace {

using ZipPtr = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using ZipArquivoPtr = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

} // namespace

TdmDownloadChromium::TdmDownloadChromium(QObject *owner) : TdmDownload(owner) {
    SetArquivo(CaminhoPrograma(QStringLiteral("Chromium.zip")));
    // The fresh identifier makes the address unique, so an HTTP cache can't answer with an older
    // archive.
    SetUrl(TDownloadConfig::UrlBasePT() + QStringLiteral("extras/Chromium/Chromium.zip?nocache=") +
           qz::Guid::create().toString());
}

bool TdmDownloadChromium::NomeConfinado(const QString &aNome) {
    if (aNome.isEmpty() || aNome.startsWith(u'/') || aNome.contains(u'\\') || aNome.contains(u':') ||
        aNome.contains(QChar(0)))
        return false;
    // Whole parts are compared: "a/../b" is refused, while "a..b/c" passes.
    for (const QString &parte : aNome.split(u'/'))
        if (parte == QLatin1String("..")) return false;
    return true;
}

bool TdmDownloadChromium::ArquivoConfere() const {
    return TVerificaDownload::ConfereArquivo(Arquivo(), TDownloadConfig::TamanhoChromium(),
                                             TDownloadConfig::Sha256Chromium());
}

void TdmDownloadChromium::fazerDownload() {
    LogDebugObj(this, QStringLiteral("TdmDownloadChromium.Baixar 1"));
    if (Descompactar()) return;
    LogDebugObj(this, QStringLiteral("TdmDownloadChromium.Baixar 2"));
    if (!QFileInfo::exists(Arquivo())) {
        LogDebugObj(this, QStringLiteral("TdmDownloadChromium.Baixar 3"));
        Baixar();
    }
    LogDebugObj(this, QStringLiteral("TdmDownloadChromium.Baixar 4"));
}

void TdmDownloadChromium::AoConcluir(int aErro, const QString &aTexto) {
    QString texto = aTexto;
    int erro = ResultadoBaixado(aErro, texto, Arquivo());
    if (erro == 0 && !ArquivoConfere()) {
        // The mismatching file is deleted because fazerDownload downloads only when none exists;
        // left in place, it would block every later attempt.
        QFile::remove(Arquivo());
        erro = 1;
        texto = TextoFalha(Arquivo());
    }
    LogDebugObj(this, QStringLiteral("Erro Download Chromium ") + texto);
    if (erro != 0) AgendaLiberacao();
    // Also reached after a failure, where the test at its start returns false for a missing or
    // mismatching archive.
    Descompactar();
}

bool TdmDownloadChromium::Descompactar() {
    if (!QFileInfo::exists(Arquivo()) || !ArquivoConfere()) return false;
    int codigo = 0;
    // zip_discard closes the archive without writing anything back, which suits a read-only use.
    ZipPtr zip(zip_open(QFile::encodeName(Arquivo()).constData(), ZIP_RDONLY, &codigo), &zip_discard);
    if (!zip) {
        LogDebugObj(this, QStringLiteral("Descompactar - arquivo inválido, código %1").arg(codigo));
        return false;
    }
    const zip_int64_t n = zip_get_num_entries(zip.get(), 0);
    QStringList nomes;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *nome = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // An entry without a readable name becomes an empty string, which NomeConfinado refuses.
        const QString s = nome ? QString::fromUtf8(nome) : QString();
        if (!NomeConfinado(s)) {
            LogDebugObj(this, QStringLiteral("Descompactar - nome recusado: ") + s);
            return false;
        }
        // The list keeps the archive's order, so position i names entry i in the second pass.
        nomes << s;
    }
    const QString destino = CaminhoPrograma(QStringLiteral("Chromium"));
    QDir pasta(destino);
    if (!pasta.mkpath(QStringLiteral("."))) return false;
    QByteArray bloco(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString &nome = nomes.at(int(i));
        const QString alvo = pasta.filePath(nome);
        if (nome.endsWith(u'/')) {
            if (!pasta.mkpath(nome)) return false;
            continue;
        }
        // An archive need not list its folders as entries, so the parent folder is made for each
        // file.
        if (!QDir().mkpath(QFileInfo(alvo).path())) return false;
        ZipArquivoPtr entrada(zip_fopen_index(zip.get(), zip_uint64_t(i), 0), &zip_fclose);
        // QSaveFile writes to a temporary file and replaces the target only at commit, so a
        // failure halfway leaves an earlier copy of this entry intact. Entries already committed
        // stay.
        QSaveFile saida(alvo);
        if (!entrada || !saida.open(QIODevice::WriteOnly)) {
            LogDebugObj(this, QStringLiteral("Descompactar - não foi possível extrair ") + nome);
            return false;
        }
        zip_int64_t lidos = 0;
        while ((lidos = zip_fread(entrada.get(), bloco.data(), zip_uint64_t(bloco.size()))) > 0)
            if (saida.write(bloco.constData(), lidos) != lidos) return false;
        // The loop ends both at the end of the entry (0) and on a read error (below 0); only the
        // first may be committed.
        if (lidos < 0 || !saida.commit()) {
            LogDebugObj(this, QStringLiteral("Descompactar - falha ao extrair ") + nome);
            return false;
        }
    }
    return true;
}
