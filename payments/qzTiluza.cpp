/*
 * Sends payment-link requests: it builds small JSON texts by hand, posts them to the base address
 * of the chosen environment and reads the reply as an object. The requests meet in posta, which
 * joins Base and a path and passes the reply to leResposta. Errors take two ways out:
 * criarPagamento and consultaPagamento turn an exception into a reply with sucesso false, while
 * the cancel, refund and token calls log it and let it reach the caller. No state is kept here
 * between calls.
 */
#include "payments/qzTiluza.h"

#include <stdexcept>

#include <QJsonDocument>
#include <QJsonParseError>

#include "base/qzDebugLog.h"
#include "cloud/qelUrls.h"
#include "cloud/qzHttp.h"
#include "objects/qzConfig.h"
#include "objects/qzLocalIni.h"

namespace {

const QString PathCriar = QStringLiteral("/payment/create");
// The service's path carries a trailing blank; it travels encoded.
const QString PathConsulta = QStringLiteral("/payment/info%20");
const QString PathCancelar = QStringLiteral("/payment/cancel");
const QString PathReembolso = QStringLiteral("/payment/refund");
const QString PathTokenInfo = QStringLiteral("/store/token/info");
const QString PathTokenRemove = QStringLiteral("/store/token/remove");

QString texto(const QString &s) {
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

// A JSON object with its members in the order given.
QString objeto(const std::initializer_list<std::pair<const char *, QString>> &aMembros) {
    // Values go in as they stand, so callers hand over finished JSON: texto(...) for a string,
    // bare digits for a number. QJsonObject would not keep the order given, since it sorts its
    // keys.
    QStringList partes;
    for (const auto &[nome, valor] : aMembros)
        partes << texto(QString::fromLatin1(nome)) + u':' + valor;
    return u'{' + partes.join(u',') + u'}';
}

QString loja() {
    return QString::number(ConfigGlobal().IDLoja);
}

// The reply text as a JSON object; raises when it is none.
QJsonObject leResposta(const QString &aResposta) {
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(aResposta.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error("O serviço de Link de Pagamento respondeu algo que não é um objeto JSON.");
    return doc.object();
}

// Base() is evaluated before the post, so a production address without HTTPS raises before
// anything is sent.
QJsonObject posta(const QString &aPath, const QString &aJson) {
    return leResposta(PostJsonProxy(aJson, TTiluza::Base() + aPath, hpmAll));
}

// Uses the same two keys that are read from a service reply, so callers can treat both alike.
QJsonObject falha(const QString &aMensagem) {
    QJsonObject o;
    o.insert(QStringLiteral("sucesso"), false);
    o.insert(QStringLiteral("mensagem"), aMensagem);
    return o;
}

// A missing key, or a value that is not a JSON boolean, such as the text "true" or the number 1,
// counts as failure.
bool sucesso(const QJsonObject &o) {
    return o.value(QStringLiteral("sucesso")).toBool(false);
}

// Runs f and hands its result through. The bare throw passes on the same exception, so its type
// survives for the caller.
template <typename F> auto registrando(const char *aOperacao, F &&f) {
    try {
        return f();
    } catch (const std::exception &e) {
        LogDebug(QString::fromLatin1(aOperacao) + QStringLiteral(" - ") + QString::fromUtf8(e.what()));
        throw;
    }
}

bool operacaoTran(const char *aOperacao, const QString &aPath, const QString &aTran, QString &Mensagem,
                  const QString &aGateway) {
    return registrando(aOperacao, [&] {
        const QJsonObject r = posta(
            aPath, objeto({{"tran", texto(aTran)}, {"shopcode", loja()}, {"gateway", texto(aGateway)}}));
        // Reached only once a reply was parsed: if posta raises, Mensagem keeps what the caller
        // had in it. A reply without the key empties it.
        Mensagem = r.value(QStringLiteral("mensagem")).toString();
        return sucesso(r);
    });
}

bool operacaoLoja(const char *aOperacao, const QString &aPath, const QString &aGateway) {
    return registrando(aOperacao, [&] {
        return sucesso(posta(aPath, objeto({{"shopcode", loja()}, {"gateway", texto(aGateway)}})));
    });
}

} // namespace

int TTiluza::Ambiente() {
    bool ok = false;
    // Blanks are trimmed first, so " 2 " gives 2; empty text, "qa" and "7" all end as 0.
    const int v = IniLocal().value(QStringLiteral("vq_mode")).trimmed().toInt(&ok);
    // A value that names no environment sends real sales nowhere else than production.
    return ok && (v == 1 || v == 2) ? v : 0;
}

QString TTiluza::Base() {
    const int amb = Ambiente();
    const QString chave = amb == 1   ? QStringLiteral("vq_dev")
                          : amb == 2 ? QStringLiteral("vq_qa")
                                     : QStringLiteral("vq_prod");
    LogDebug(QStringLiteral("TTiluza - ambiente ") + chave);
    QString base = TqelUrls::Instance().Url(chave);
    // The paths begin with a slash, so a base ending in "/api//" is cut to "/api" before they are
    // joined.
    while (base.endsWith(u'/'))
        base.chop(1);
    // Environments 1 and 2 may use plain HTTP; the scheme is compared without regard to case.
    if (amb == 0 && !base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw std::runtime_error("O endereço do serviço de Link de Pagamento de produção deve usar HTTPS.");
    return base;
}

QString TTiluza::JsonCriar(const QString &aTran, const QString &aGateway, qz::Currency aValor) {
    const QString valor = aValor.toString();
    // One item with quantity 1 carries the whole sale value, so unit_price times quantity equals
    // transaction_amount.
    const QString item = objeto({{"id", texto(QStringLiteral("1"))},
                                 {"title", texto(QStringLiteral("Sua compra"))},
                                 {"picture_url", texto(QString())},
                                 {"quantity", QStringLiteral("1")},
                                 {"unit_price", valor}});
    return objeto({{"gateway", texto(aGateway)},
                   {"tran", texto(aTran)},
                   {"shopcode", loja()},
                   {"installments", QStringLiteral("1")},
                   {"transaction_amount", valor},
                   {"items", u'[' + item + u']'}});
}

QJsonObject TTiluza::criarPagamento(const QString &aTran, const QString &aGateway, qz::Currency aValor) {
    try {
        const QString json = JsonCriar(aTran, aGateway, aValor);
        LogDebug(QStringLiteral("criarPagamento: ") + json);
        // An address refused by Base or a reply that is no object also ends in the catch below, as
        // a failed reply.
        return posta(PathCriar, json);
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("criarPagamento  - ") + QString::fromUtf8(e.what()));
        return falha(QString::fromUtf8(e.what()));
    }
}

QJsonObject TTiluza::consultaPagamento(const QString &aTran) {
    try {
        // The query names the sale by tran and store number alone; no gateway is sent.
        const QString json = objeto({{"tran", texto(aTran)}, {"shopcode", loja()}});
        LogDebug(QStringLiteral("consultaPagamento - ") + json);
        const QJsonObject r = posta(PathConsulta, json);
        LogDebug(QStringLiteral("consultaPagamento - res: ") +
                 QString::fromUtf8(QJsonDocument(r).toJson(QJsonDocument::Compact)));
        return r;
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("consultaPagamento - ") + QString::fromUtf8(e.what()));
        return falha(QString::fromUtf8(e.what()));
    }
}

bool TTiluza::cancelar(const QString &aTran, QString &Mensagem, const QString &aGateway) {
    return operacaoTran("cancelar", PathCancelar, aTran, Mensagem, aGateway);
}

bool TTiluza::reembolsar(const QString &aTran, QString &Mensagem, const QString &aGateway) {
    // Log lines of this call carry the name realizarReembolso, not the method's own.
    return operacaoTran("realizarReembolso", PathReembolso, aTran, Mensagem, aGateway);
}

bool TTiluza::possuiToken(const QString &aGateway) {
    return operacaoLoja("possuiToken", PathTokenInfo, aGateway);
}

bool TTiluza::desativarLink(const QString &aGateway) {
    return operacaoLoja("desativarLink", PathTokenRemove, aGateway);
}

QString TTiluza::urlGerarToken(const QString &) {
    return Base() + QStringLiteral("/gateway/mp/token/create?shopcode=") + loja();
}

QString TTiluza::urlAjuda() {
    return TqelUrls::Instance().Url(QStringLiteral("vq_ajuda"));
}
