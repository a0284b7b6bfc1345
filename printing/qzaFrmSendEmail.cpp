/*
 * Enviar builds the window on the stack, lends it the address and the form, and runs it modally. A
 * timer set before exec calls Envia from the window's own event loop; Envia posts the form, turns
 * the reply or the exception into FResultado and closes the window. An empty FResultado means
 * success, so each failure path has to leave a text in it.
 */
#include "printing/qzaFrmSendEmail.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "objects/qzLang.h"
#include "platform/net/HttpClient.h"
#include "platform/net/MultipartStream.h"

TFrmSendEmail::TFrmSendEmail(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSendEmail"));
    setWindowTitle(QStringLiteral("Enviando e-mail..."));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    lbAguarde = new QLabel(QStringLiteral("Enviando E-mail. Aguarde..."), this);
    lbAguarde->setObjectName(QStringLiteral("lbAguarde"));
    lbAguarde->setAlignment(Qt::AlignCenter);
    lay->addWidget(lbAguarde);
    setMinimumSize(TqzLang::Get().LinguaPT() ? 320 : 500, 90);
}

QString TFrmSendEmail::ErroResposta(int aStatus, const QByteArray &aCorpo) {
    const QString corpo = QString::fromUtf8(aCorpo).trimmed();
    // The status is tested before the body is parsed: a 503 with the body "busy" gives "HTTP 503
    // busy", and with no body the last trim drops the space after the number.
    if (aStatus < 200 || aStatus > 299) return QStringLiteral("HTTP %1 %2").arg(aStatus).arg(corpo).trimmed();
    // A service that answers in JSON says whether it took the mail; a plain text answer is its 2xx alone.
    const QJsonDocument doc = QJsonDocument::fromJson(aCorpo);
    if (!doc.isObject()) return {};
    const QJsonObject o = doc.object();
    const QString erro = o.value(QStringLiteral("error")).toVariant().toString().trimmed();
    // A missing success is no failure. The variant turns a JSON 0 or false in error into the texts
    // "0" and "false", which count as no error.
    const bool falhou =
        (o.contains(QStringLiteral("success")) && !o.value(QStringLiteral("success")).toBool()) ||
        (!erro.isEmpty() && erro != QLatin1String("0") && erro != QLatin1String("false"));
    if (!falhou) return {};
    const QString msg = o.value(QStringLiteral("message")).toString().trimmed();
    if (!msg.isEmpty()) return msg;
    return erro.isEmpty() ? QStringLiteral("O serviço de e-mail recusou a mensagem.") : erro;
}

void TFrmSendEmail::Envia() {
    LogDebug(QStringLiteral("qzaFrmSendEmailOrc TIMER INICIO "));
    try {
        LogDebug(QStringLiteral("qzaFrmSendEmailOrc TIMER INICIO 1"));
        qz::net::HttpRequest req;
        req.method = qz::net::HttpMethod::Post;
        req.url = FUrl;
        req.body = FForm->data();
        req.contentType = FForm->contentType();
        req.followRedirects = true;
        LogDebug(QStringLiteral("qzaFrmSendEmailOrc TIMER INICIO 2"));
        const qz::net::HttpReply r = qz::net::HttpClient::send(req);
        LogDebug(QStringLiteral("qzaFrmSendEmailOrc TIMER INICIO 3"));
        FResultado = ErroResposta(r.status, r.body);
    } catch (const std::exception &e) {
        FResultado = QString::fromUtf8(e.what());
        // An exception without a text would otherwise read as success.
        if (FResultado.isEmpty()) FResultado = QStringLiteral("Não foi possível enviar o e-mail.");
    }
    LogDebug(QStringLiteral("qzaFrmSendEmailOrc TIMER INICIO FINALLY"));
    // A failure closes the window the same way; the outcome travels in FResultado, not in the
    // dialog's result code.
    accept();
}

QString TFrmSendEmail::Enviar(const QUrl &aUrl, const qz::net::MultipartStream &aForm) {
    LogDebug(QStringLiteral("qzaFrmSendEmailOrc.Enviar INICIO"));
    TFrmSendEmail dlg;
    dlg.FUrl = aUrl;
    // Only the address is kept: the form belongs to the caller and outlives the window, since exec
    // returns before Enviar does.
    dlg.FForm = &aForm;
    LogDebug(QStringLiteral("qzaFrmSendEmailOrc.Enviar 1"));
    // The post starts once the window shows, so that the user sees it waiting.
    QTimer::singleShot(100, &dlg, [&dlg] { dlg.Envia(); });
    dlg.exec();
    LogDebug(QStringLiteral("qzaFrmSendEmailOrc.Enviar 2 ") + dlg.FResultado);
    return dlg.FResultado;
}
