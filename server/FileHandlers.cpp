// File transfers between the terminals and the server: downloads (9416, 9431) and uploads (9418), all inside
// one folder of the server, "arquivos" in its home. A name from a terminal is a plain file name there:
// separators, "..", absolute paths and drive letters are refused.
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "objects/CatalogoDireitos.h"
#include "objects/RegistrosServidor.h"
#include "platform/net/Frame.h"
#include "server/FileFolder.h"
#include "server/PostingSupport.h"
#include "server/RequestHandlers.h"
#include "server/RequestIds.h"
#include "server/ServerLog.h"
#include "server/Session.h"
#include "server/StoreServer.h"

namespace qz::server {

namespace {

QString pastaArquivos(StoreServer &server) {
    return QDir(server.options().home).filePath(QStringLiteral("arquivos"));
}

Reply enviaArquivo(Request &r, const QString &nome) {
    const std::optional<QString> caminho = confinedPath(pastaArquivos(r.server), nome);
    if (!caminho) {
        r.server.log().write(
            QStringLiteral("Nome de arquivo recusado (%1): \"%2\"").arg(r.session.peer(), nome));
        return {ResArquivoNaoEncontrado, {}};
    }
    QFile f(*caminho);
    if (!f.open(QIODevice::ReadOnly)) return {ResArquivoNaoEncontrado, {}};
    // What does not fit one reply frame cannot be sent.
    if (f.size() > qint64(net::MaxFrameLength) - net::ReplyHeaderSize) return {ResFalhaDownload, {}};
    QByteArray conteudo = f.readAll();
    if (conteudo.size() != f.size()) return {ResFalhaDownload, {}};
    return {ResOk, std::move(conteudo)};
}

Reply downloadArq(Request &r) {
    const std::optional<QString> nome = LeRegNomeArquivo(r.payload);
    if (!nome) return {ResRegistroInvalido, {}};
    return enviaArquivo(r, *nome);
}

Reply downloadArqInterno(Request &r) {
    const std::optional<TRegArqInterno> reg = LeRegArqInterno(r.payload);
    if (!reg) return {ResRegistroInvalido, {}};
    return enviaArquivo(r, reg->Arq);
}

// A folder of the server's disk that any terminal writes to: a file and the folder have each a bound.
constexpr qint64 MaxArquivoUpload = 16 * 1024 * 1024;
constexpr qint64 MaxPastaArquivos = 256 * 1024 * 1024;

qint64 tamanhoPasta(const QString &pasta, const QString &exceto) {
    qint64 total = 0;
    for (const QFileInfo &fi : QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden))
        if (fi.absoluteFilePath() != exceto) total += fi.size();
    return total;
}

Reply uploadArq(Request &r) {
    const std::optional<TRegUpload> reg = LeRegUpload(r.payload);
    if (!reg) return {ResRegistroInvalido, {}};
    // Files sent to the server are the store's settings (certificates, pictures): the configuration right.
    Reply recusa;
    if (!usuarioComDireito(r, drOpcoes, &recusa)) return recusa;
    const QString pasta = pastaArquivos(r.server);
    const std::optional<QString> caminho = confinedPath(pasta, reg->Destino);
    if (!caminho) {
        r.server.log().write(
            QStringLiteral("Nome de arquivo recusado (%1): \"%2\"").arg(r.session.peer(), reg->Destino));
        return {ResFalhaTransferencia, {}};
    }
    if (reg->Conteudo.size() > MaxArquivoUpload ||
        tamanhoPasta(pasta, QFileInfo(*caminho).absoluteFilePath()) + reg->Conteudo.size() >
            MaxPastaArquivos) {
        r.server.log().write(
            QStringLiteral("Envio de arquivo recusado (%1): \"%2\" de %3 bytes excede o limite de "
                           "%4 bytes por arquivo ou %5 bytes na pasta")
                .arg(r.session.peer(), reg->Destino)
                .arg(reg->Conteudo.size())
                .arg(MaxArquivoUpload)
                .arg(MaxPastaArquivos));
        return {ResFalhaTransferencia, {}};
    }
    QDir().mkpath(pasta);
    QSaveFile f(*caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(reg->Conteudo) != reg->Conteudo.size() || !f.commit())
        return {ResFalhaTransferencia, {}};
    return {ResOk, {}};
}

} // namespace

void registerFileHandlers(StoreServer &server) {
    server.handlers().add(ReqDownloadArq, QStringLiteral("DownloadArq"), downloadArq, ResFalhaDownload);
    server.handlers().add(ReqUploadArq, QStringLiteral("UploadArq"), uploadArq, ResFalhaTransferencia);
    server.handlers().add(ReqDownloadArqInterno, QStringLiteral("DownloadArqInterno"), downloadArqInterno,
                          ResFalhaDownload);
}

} // namespace qz::server
