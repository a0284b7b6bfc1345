/*
 * Fetches one file over HTTP on a worker thread and brings the outcome back to the object's own
 * thread. Baixar starts the thread, which writes the file and optionally fetches its signature
 * into a shared result; progress and completion return as queued calls, so subclasses get
 * AoProgresso and AoConcluir outside the worker. A subclass then uses ResultadoBaixado,
 * LiberaExecucao and Termina, in that order, to settle the code, clear the file for running and
 * report. The address, path and signature flag must be set before Baixar, which copies them.
 */
#include "shell/dmDownload.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include "base/qzDebugLog.h"
#include "platform/net/HttpClient.h"
#include "shell/DownloadConfig.h"
#include "shell/VerificaDownload.h"

namespace {

// A detached signature is a few dozen bytes.
constexpr qint64 LimiteAssinatura = 4096;

// erro is 0 for success, 1 for a local or thrown failure, and otherwise the HTTP status, such as
// 404.
struct Resultado {
    int erro = 0;
    QString texto;
    QByteArray assinatura;
};

qz::net::HttpRequest pedido(const QString &aUrl) {
    qz::net::HttpRequest r;
    r.url = QUrl(aUrl);
    r.headers.append({QByteArray("User-Agent"), QByteArray(TdmDownload::UserAgent)});
    return r;
}

// Runs on the download thread.
Resultado baixa(const QString &aUrl, const QString &aArquivo, bool aComAssinatura,
                const std::function<void(int)> &aProgresso) {
    Resultado res;
    // NewOnly refuses an existing file, so the earlier one has to go first; the new file then gets
    // the owner-only permissions from its creation.
    QFile::remove(aArquivo);
    QFile f(aArquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        res.erro = 1;
        res.texto = QStringLiteral("Não foi possível gravar \"%1\": %2").arg(aArquivo, f.errorString());
        return res;
    }
    try {
        qz::net::HttpRequest r = pedido(aUrl);
        r.sink = &f;
        r.maxBodyBytes = qz::net::HttpRequest::DownloadLimit;
        int ultimo = -1;
        r.progress = [&](qint64 recebido, qint64 total) {
            // 50 of 200 bytes give 25; an unknown total gives 0. Starting from -1 lets the first 0
            // through, and after that only a changed percent is passed on, which keeps the event
            // queue short.
            const int p = total > 0 ? int(std::min<qint64>(100, recebido * 100 / total)) : 0;
            if (p != ultimo) aProgresso(ultimo = p);
        };
        const qz::net::HttpReply reply = qz::net::HttpClient::send(r);
        if (reply.status < 200 || reply.status > 299) {
            res.erro = reply.status;
            res.texto = QStringLiteral("HTTP %1").arg(reply.status);
        } else if (!f.flush()) {
            // Writes are buffered, so a full disk may show only here.
            res.erro = 1;
            res.texto = f.errorString();
        }
        f.close();
        // An exception from this second request fails the whole download, while a status other
        // than 200 only leaves the signature empty.
        if (res.erro == 0 && aComAssinatura) {
            qz::net::HttpRequest s = pedido(aUrl + QStringLiteral(".sig"));
            s.maxBodyBytes = LimiteAssinatura;
            const qz::net::HttpReply sig = qz::net::HttpClient::send(s);
            // A missing signature is found by the check, which deletes the file.
            if (sig.status == 200) res.assinatura = sig.body;
        }
    } catch (const std::exception &e) {
        res.erro = 1;
        res.texto = QString::fromUtf8(e.what());
    }
    // After an exception the file may still be open; it is closed, then removed, so that no
    // partial download stays behind.
    if (res.erro != 0) {
        f.close();
        QFile::remove(aArquivo);
    }
    return res;
}

} // namespace

TdmDownload::TdmDownload(QObject *parent) : QObject(parent) {
    TimerFree.setSingleShot(true);
    TimerFree.setInterval(0);
    connect(&TimerFree, &QTimer::timeout, this, [this] { deleteLater(); });
}

TdmDownload::~TdmDownload() {
    if (FThread) {
        // The HTTP layer ends a request of a thread asked to stop within milliseconds.
        FThread->requestInterruption();
        // Destroying a QThread that still runs aborts the program, so the destructor blocks until
        // the worker has returned.
        FThread->wait();
        delete FThread;
    }
}

void TdmDownload::Baixar() {
    if (FThread) return;
    FPercent = 0;
    FAssinatura.clear();
    QPointer<TdmDownload> eu(this);
    // Runs on the worker, so it only posts the percent to the object's thread; the pointer is
    // tested again there because the object may be gone by the time the call is delivered.
    auto progresso = [eu](int p) {
        QMetaObject::invokeMethod(
            eu.data(),
            [eu, p] {
                if (!eu) return;
                eu->FPercent = p;
                eu->AoProgresso(p);
            },
            Qt::QueuedConnection);
    };
    auto res = std::make_shared<Resultado>();
    // The worker gets copies of the settings, so setters called meanwhile don't affect it. It
    // alone writes the result, which is read only after the thread has finished.
    FThread = QThread::create([res, url = FUrl, arquivo = FArquivo, sig = FComAssinatura, progresso] {
        *res = baixa(url, arquivo, sig, progresso);
    });
    connect(FThread, &QThread::finished, this, [this, res] {
        // finished is emitted shortly before the thread really ends, hence the wait before the
        // delete. FThread is cleared before Concluido so that the completion code may call Baixar
        // again.
        FThread->wait();
        delete FThread;
        FThread = nullptr;
        Concluido(res->erro, res->texto, res->assinatura);
    });
    FThread->start();
}

void TdmDownload::Concluido(int aErro, const QString &aTexto, const QByteArray &aAssinatura) {
    FAssinatura = aAssinatura;
    AoConcluir(aErro, aTexto);
}

void TdmDownload::AoProgresso(int aPercent) {
    if (FProgresso) FProgresso(1, std::uint8_t(aPercent), TextoBaixando, 0);
}

void TdmDownload::Termina(int aErro, const QString &aTexto) {
    // Copied first: the handler may start the next download of the kind.
    const TProgressoDownload progresso = FProgresso;
    const int percent = FPercent;
    // The overrides clear their instance reference here, so a handler that starts another download
    // at once isn't turned away.
    AgendaLiberacao();
    if (aErro != 0) LogDebugObj(this, QStringLiteral("Termina - %1 - %2").arg(aErro).arg(aTexto));
    if (!progresso) return;
    if (aErro == 0)
        progresso(4, 100, QString(), 0);
    else
        progresso(1, std::uint8_t(percent), aTexto, aErro);
}

void TdmDownload::AgendaLiberacao() {
    TimerFree.start();
}

QString TdmDownload::TextoFalha(const QString &aNome) {
    return QStringLiteral("Falha no download do arquivo \"%1\"").arg(aNome);
}

int TdmDownload::ResultadoBaixado(int aErro, QString &aTexto, const QString &aNome) const {
    if (aErro >= 1) return aErro;
    if (!QFileInfo::exists(FArquivo)) {
        aTexto = TextoFalha(aNome);
        return 1;
    }
    aTexto.clear();
    return 0;
}

bool TdmDownload::LiberaExecucao() {
    const QByteArray chave = TDownloadConfig::ChavePublicaEditor();
    if (chave.isEmpty())
        LogDebugObj(this, QStringLiteral("Sem a chave do editor nas configurações: ") + FArquivo +
                              QStringLiteral(" não será executado"));
    // The permission is set only once the signature has matched; an empty key, a bad signature or
    // a failed permission change all end in deletion below.
    if (!chave.isEmpty() && TVerificaDownload::AssinaturaValida(FArquivo, FAssinatura, chave) &&
        QFile::setPermissions(FArquivo,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return true;
    LogDebugObj(this, QStringLiteral("Assinatura inválida ou ausente, arquivo apagado: ") + FArquivo);
    QFile::remove(FArquivo);
    return false;
}
