// The store account's flags at the maker's accounts service, mirrored in the configuration's Flags, and the
// tracked links of the maker's site.
#include <functional>

#include <QPointer>
#include <QUrl>

#include "base/qzDebugLog.h"
#include "base/qzVersaoInfo.h"
#include "cloud/qelUrls.h"
#include "cloud/qzRequest.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "platform/core/StringList.h"
#include "platform/widgets/ShellRoutines.h"
#include "shell/Dados.h"

namespace {

QString urlServico(const QString &aChave) {
    return TqelUrls::Instance().Url(aChave, QString(), true, true, true);
}

// A reply that the service answered without an error. An empty reply is a failed request, not an empty
// list of flags.
bool respostaOk(const QString &aRes) {
    if (aRes.trimmed().isEmpty()) return false;
    qz::StringList linhas;
    linhas.setText(aRes);
    const QString erro = linhas.value(QStringLiteral("erro")).trimmed();
    return erro.isEmpty() || erro == QLatin1String("0");
}

// The configuration with the change, also on the store server; a failure goes to the debug log. The store's
// changes already received go in first: a save built on an older copy would put back what they replaced.
void mudaConfig(TDados &aDados, const QString &aOnde, const std::function<void(TqzConfig &)> &aMuda) {
    try {
        aDados.CM().ProcessaMensagens();
        TqzConfig &cfg = ConfigGlobal();
        cfg.AtualizaCache();
        aMuda(cfg);
        if (aDados.CM().Ativo()) aDados.CM().SalvaAlteracoesObj(cfg, false);
    } catch (const std::exception &e) {
        LogException(&aDados, aOnde, e);
    }
}

// One flag request with the one-time key, not started while the same one runs.
void iniciaSetFlag(TDados &aDados, const QString &aUrl, const QString &aParams, bool aRetry) {
    IniciaGetThread(
        aUrl, aParams, true,
        [dados = QPointer<TDados>(&aDados)](ThttpThreadGet *Sender) {
            if (dados) dados->onTerminateSetFlags(Sender);
        },
        true, aRetry);
}

bool mesmoValor(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void TDados::GetFlags() {
    const QString conta = ConfigGlobal().Conta;
    if (conta.isEmpty()) return;
    if (GetFlagsOk && FContaLastGetFlags == conta) return;
    GetFlagsOk = false;
    FContaLastGetFlags = conta;
    IniciaGetThread(
        urlServico(QStringLiteral("contas_getflags")), QStringLiteral("conta=") + UrlEncode(conta), false,
        [dados = QPointer<TDados>(this)](ThttpThreadGet *Sender) {
            if (dados) dados->onTerminateGetFlags(Sender);
        },
        true, true);
}

void TDados::onTerminateGetFlags(ThttpThreadGet *Sender) {
    if (FContaLastGetFlags.compare(ConfigGlobal().Conta, Qt::CaseInsensitive) != 0) {
        // The account changed while the request ran.
        GetFlags();
        return;
    }
    GetFlagsOk = true;
    if (respostaOk(Sender->Res())) {
        mudaConfig(*this, QStringLiteral("onTerminateGetFlags"),
                   [&](TqzConfig &cfg) { cfg.SetFlags(Sender->Res()); });
    } else {
        LogDebugObj(this, QStringLiteral("onTerminateGetFlags - erro: ") + Sender->Res().left(200));
    }
    SendNextSetFlags();
}

void TDados::GravaFlag(const QString &aFlag, const QString &aValor) {
    const QString conta = ConfigGlobal().Conta;
    if (conta.isEmpty()) return;
    if (mesmoValor(ConfigGlobal().ListaFlags().value(aFlag), aValor)) return;
    // Each value encoded: an account such as "a+b@loja.com.br" arrives as it is.
    const QString params = QStringLiteral("conta=") + UrlEncode(conta) + QStringLiteral("&flag=") +
                           UrlEncode(aFlag) + QStringLiteral("&value=") + UrlEncode(aValor);
    const QString url = urlServico(QStringLiteral("contas_setflags"));
    if (!GetFlagsOk) {
        FsetFlags.emplace_back(url, params);
        return;
    }
    iniciaSetFlag(*this, url, params, true);
}

void TDados::SendNextSetFlags() {
    while (!FsetFlags.empty() && GetEmAndamento(FsetFlags.front().first, FsetFlags.front().second))
        FsetFlags.erase(FsetFlags.begin());
    if (FsetFlags.empty()) return;
    const auto [url, params] = FsetFlags.front();
    FsetFlags.erase(FsetFlags.begin());
    iniciaSetFlag(*this, url, params, false);
}

void TDados::onTerminateSetFlags(ThttpThreadGet *Sender) {
    // Recorded only when the service took it: a failed set is sent again the next time it is asked for.
    if (respostaOk(Sender->Res())) {
        const QString flag =
            QUrl::fromPercentEncoding(ValorParametroUrl(Sender->Params(), QStringLiteral("flag")).toUtf8());
        const QString valor =
            QUrl::fromPercentEncoding(ValorParametroUrl(Sender->Params(), QStringLiteral("value")).toUtf8());
        mudaConfig(*this, QStringLiteral("onTerminateSetFlags"),
                   [&](TqzConfig &cfg) { cfg.ListaFlags().setValue(flag, valor); });
    } else {
        LogDebugObj(this, QStringLiteral("onTerminateSetFlags - erro: ") + Sender->Res().left(200));
    }
    SendNextSetFlags();
}

QString TDados::ValorParametroUrl(const QString &aTexto, const QString &aNome) {
    const qsizetype i = aTexto.indexOf(aNome + u'=');
    if (i < 0) return {};
    QString resto = aTexto.mid(i);
    resto = resto.mid(resto.indexOf(u'=') + 1);
    const qsizetype fim = resto.indexOf(u'&');
    return fim < 0 ? resto : resto.left(fim);
}

void TDados::AbreLinkTrack(const QString &aTarget, const QString &aOrigin, const QString &aExtra) {
    const QString params =
        QStringLiteral("conta=") + UrlEncode(ConfigGlobal().Conta) + QStringLiteral("&target=") +
        UrlEncode(aTarget.toLower()) + QStringLiteral("&origin=") + UrlEncode(aOrigin.toLower()) +
        QStringLiteral("&prog=1&ver=") + QString::number(TqzVersaoInfo::Get().GetWProgShortVer());
    QString url = TqelUrls::Instance().Url(QStringLiteral("track"), params);
    if (!aExtra.isEmpty()) url += u'&' + aExtra;
    ShellOpen(url);
}
