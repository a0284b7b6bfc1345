// Remote support and the JSON document the main window hands to embedded pages.
#include <exception>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QThread>

#include "base/qzDebugLog.h"
#include "base/qzMMF.h"
#include "base/qzVersaoInfo.h"
#include "cloud/qelUrls.h"
#include "cloud/qzHttp.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzLang.h"
#include "platform/core/Guid.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/ShellRoutines.h"
#include "shell/Dados.h"
#include "shell/FrmPIN.h"
#include "shell/FrmPri.h"
#include "shell/GanchosPri.h"

namespace {

// Compact output escapes quotes, backslashes and control characters, so the result can be pasted
// into hand-built JSON. The text a"b becomes ["a\"b"], and mid(1, size - 2) leaves "a\"b" with its
// quotes.
QString textoJson(const QString &s) {
    // A string value: an array's text without its brackets.
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

} // namespace

void TFrmPri::AbreUrl(const QString &aUrl) {
    if (FAbreUrl)
        FAbreUrl(aUrl);
    else
        ShellOpen(aUrl);
}

// Builds the JSON once and leaves it in FDataJson, with its id in FDataJsonId, and in Fmmf when
// there is one. The returned id is non-empty only when aCreateSession is true and the post did not
// throw, so callers that pass false must read the two fields instead.
QString TFrmPri::updateMMFQelDataJson(bool aCreateSession) {
    TDados *d = Dados();
    TqzConfig &cfg = ConfigGlobal();
    QString id = qz::Guid::create().toString();
    // The first and last characters of the GUID text are dropped. This shortened form is the one
    // that goes into the document, FDataJsonId and the ?session= address, so the three must stay
    // the same.
    id = id.mid(1, id.size() - 2);

    qz::JsonObject user;
    QString nome;
    if (d) {
        TqzUsuario &u = d->CM().UsuarioAtual();
        user = u.AsJsonVariant(false);
        nome = u.Nome();
    }
    // The whole document is logged, shared through Fmmf and posted, so this field has to go before
    // user is serialised.
    user.remove(QStringLiteral("Senha"));
    qz::JsonObject config = cfg.AsJsonVariant(false);
    for (const char *m : {"Banners", "Urls", "Botoes"})
        config.remove(QLatin1String(m));
    // StoreData holds JSON as text. It is parsed so that it nests as an object or array rather
    // than as an escaped string; text that parses to neither leaves config as it was.
    if (!cfg.StoreData.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(cfg.StoreData.toUtf8());
        if (doc.isObject())
            config.insert(QStringLiteral("StoreData"), doc.object());
        else if (doc.isArray())
            config.insert(QStringLiteral("StoreData"), doc.array());
    }
    const TqzVersaoInfo &v = TqzVersaoInfo::Get();
    // Built member by member: the nested objects keep their properties' order.
    QString t = QStringLiteral("{\"id\":") + textoJson(id);
    t += QStringLiteral(",\"user\":") + QString::fromUtf8(user.toJson());
    t += QStringLiteral(",\"config\":") + QString::fromUtf8(config.toJson());
    t += QStringLiteral(",\"lang\":") + textoJson(TqzLang::Get().GetLang());
    // The shop code is written as a bare number, unlike its quoted neighbours. Here arg() runs on
    // the literal alone, so a percent sign already in t is not taken for a placeholder.
    t += QStringLiteral(",\"shopcode\":%1").arg(cfg.IDLoja);
    t += QStringLiteral(",\"email\":") + textoJson(cfg.Conta);
    t += QStringLiteral(",\"country\":") + textoJson(cfg.PaisNorm());
    t += QStringLiteral(",\"name\":") + textoJson(nome);
    t += QStringLiteral(",\"ver\":") + textoJson(v.GetProgShortVer());
    t += QStringLiteral(",\"fullver\":") + textoJson(v.GetVerPrograma()) + u'}';
    FDataJson = t;
    FDataJsonId = id;
    LogDebugObj(this, QStringLiteral("updateMMFQelDataJson: ") + t);
    if (Fmmf) Fmmf->write(t);
    if (!aCreateSession) return {};
    try {
        TqzHttpJson::post(TqelUrls::Instance().Url(QStringLiteral("create_session")), t, hpmAll);
        return id;
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("updateMMFQelDataJson"), e);
        return {};
    }
}

// The modes are tested in order and the first match wins. In the account-and-PIN mode the PIN form
// appears only if the account gives no address; in the account-help mode the fallback is a support
// session, which is also the default for the remaining modes.
void TFrmPri::cmSuporteRemotoClick() {
    LogDebugObj(this, QStringLiteral("cmSuporteRemoto"));
    try {
        const TqelUrls &u = TqelUrls::Instance();
        if (u.f8_modo_exe()) {
            updateMMFQelDataJson(false);
            ChamaSuporteRemoto();
        } else if (u.f8_modo_pin() || u.f8_modo_conta_pin()) {
            QString url;
            if (u.f8_modo_conta_pin()) url = ContaPin();
            if (url.isEmpty()) url = TfrmPIN::obtemUrl(this);
            if (!url.isEmpty()) BaixarUrl(url);
        } else if (u.f8_modo_conta_ajuda()) {
            const QString url = ContaPin();
            if (!url.isEmpty())
                BaixarUrl(url);
            else
                SessaoSuporte();
        } else {
            SessaoSuporte();
        }
    } catch (const std::exception &e) {
        MsgInfo(QString::fromUtf8(e.what()));
    }
}

// An empty result means that there is no account or that the reply was not valid. Callers take it
// as the signal to use their fallback.
QString TFrmPri::ContaPin() {
    const QString conta = ConfigGlobal().Conta;
    if (conta.isEmpty()) return {};
    const QString r = TfrmPIN::Consulta(QStringLiteral("?lojaEmail=") + UrlEncode(conta));
    return TfrmPIN::RespostaValida(r) ? r.trimmed() : QString();
}

void TFrmPri::BaixarUrl(const QString &aUrl) {
    if (GanchosPri().BaixarUrl)
        GanchosPri().BaixarUrl(aUrl);
    else
        ComandoIndisponivel(QStringLiteral("O download da ferramenta de suporte"));
}

bool TFrmPri::SuporteEmAndamento() const {
    return FThSessao && !FThSessao->isFinished();
}

void TFrmPri::SessaoSuporte() {
    const QString base = TqelUrls::Instance().f8_url();
    if (!TqelUrls::EnderecoConfigurado(base)) {
        LogDebugObj(this, QStringLiteral("SessaoSuporte - endereço não configurado: ") + base);
        MsgInfo(
            QStringLiteral("O endereço do Suporte Técnico Online não está configurado neste computador."));
        return;
    }
    if (SuporteEmAndamento()) return; // the first press still waits for its session
    // The old thread object is destroyed by the reset below, so its last steps are waited for
    // first.
    if (FThSessao) FThSessao->wait();
    updateMMFQelDataJson(false);
    // The thread works on copies, so a later updateMMFQelDataJson cannot change the document or
    // the id under it.
    const QString dados = FDataJson;
    const QString id = FDataJsonId;
    const QString servico = TqelUrls::Instance().Url(QStringLiteral("create_session"));
    QPointer<TFrmPri> eu(this);
    // The session is asked for off the interface thread; the page opens when the answer (or its failure)
    // comes.
    FThSessao.reset(QThread::create([dados, id, servico, base, eu] {
        bool criou = false;
        try {
            TqzHttpJson::post(servico, dados, hpmAll);
            criou = true;
        } catch (const std::exception &e) {
            LogExceptionClass(QStringLiteral("TFrmPri"), QStringLiteral("SessaoSuporte"), e);
        }
        if (QThread::currentThread()->isInterruptionRequested()) return;
        // A page opens either way: with id 12AB the address ends in ?session=12AB, and after a
        // failed post in ?nocache= plus a fresh GUID, which makes each address different.
        const QString url = base + (criou ? QStringLiteral("?session=") + id
                                          : QStringLiteral("?nocache=") + qz::Guid::create().toString());
        // The window is touched only from the queued call, which runs on the application's thread.
        // There eu is null if the window has gone, and a window that is closing opens nothing.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [eu, url] {
                if (eu && !eu->Fechando()) eu->AbreUrl(url);
            },
            Qt::QueuedConnection);
    }));
    FThSessao->start();
}

// Both hooks must be set before either is used. ObterSuporte returning false ends the request
// without a message, and the user name is passed on only while the connection is active.
void TFrmPri::ChamaSuporteRemoto() {
    LogDebugObj(this, QStringLiteral("ChamaSuporteRemoto"));
    TGanchosPri &g = GanchosPri();
    if (!g.ObterSuporte || !g.BaixarSuporteRemoto) {
        ComandoIndisponivel(QStringLiteral("O suporte remoto"));
        return;
    }
    if (!g.ObterSuporte()) return;
    TDados *d = Dados();
    const QString usuario = d && d->CM().Ativo() ? d->CM().UsuarioAtual().Username() : QString();
    g.BaixarSuporteRemoto(usuario, TqzVersaoInfo::Get().GetProgShortVer(), false);
}
