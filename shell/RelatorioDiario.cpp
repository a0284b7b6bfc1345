/*
 * Sends a small report over HTTP from a background thread, at most once per round. Each round
 * copies the account under its lock, asks the schedule whether a report is due, sends it and
 * records success or failure. The schedule lives inside run and is touched by that thread alone,
 * so it needs no lock.
 */
#include "shell/RelatorioDiario.h"

#include <chrono>
#include <exception>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QUrl>

#include "base/qzDebugLog.h"
#include "cloud/qelUrls.h"
#include "cloud/qzHttp.h"
#include "platform/core/Guid.h"
#include "platform/widgets/ShellRoutines.h"

namespace {

// A steady clock keeps the retry delays unaffected by changes to the system time.
std::int64_t tickMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// A new date or another account makes a report due again, but a waiting time left by a failure
// still has to pass first.
bool TAgendaRelatorio::Devido(const QString &aConta, const QDate &aHoje, std::int64_t aAgoraMs) const {
    if (aConta.isEmpty()) return false;
    if (aConta == FConta && aHoje == FData) return false;
    return aAgoraMs >= FProxima;
}

void TAgendaRelatorio::Enviou(const QString &aConta, const QDate &aHoje) {
    FConta = aConta;
    FData = aHoje;
    FEspera = 0;
    FProxima = 0;
}

void TAgendaRelatorio::Falhou(std::int64_t aAgoraMs) {
    // The wait grows 30 s, 60 s, 90 s and so on; the twentieth failure in a row reaches 600 s,
    // where it stays until a success resets it.
    if (FEspera < MaximoMs) FEspera += PassoMs;
    FProxima = aAgoraMs + FEspera;
}

void TContaCompartilhada::Set(const QString &aConta) {
    QMutexLocker lock(&FCS);
    FConta = aConta;
}

QString TContaCompartilhada::Get() const {
    QMutexLocker lock(&FCS);
    return FConta;
}

// The account holder is kept by reference and must outlive the thread.
TThread_AbriuAdmin::TThread_AbriuAdmin(const TContaCompartilhada &aConta, QString aVersao, TEnvio aEnvio,
                                       QObject *parent)
    : QThread(parent), FConta(aConta), FVersao(std::move(aVersao)), FEnvio(std::move(aEnvio)) {
    if (!FEnvio) FEnvio = [](const QString &url) { TqzHttp::get(url); };
}

// The wait has to happen here, since run uses members that are destroyed right after this body.
TThread_AbriuAdmin::~TThread_AbriuAdmin() {
    Para();
    wait();
}

QString TThread_AbriuAdmin::UrlRelatorio(const QString &aConta, const QString &aVersao) {
    const QString chave = QStringLiteral("contas_abriuadmin");
    if (!TqelUrls::EnderecoConfigurado(TqelUrls::Instance().cleanUrl(chave))) return {};
    const QString params = QStringLiteral("conta=") + UrlEncode(aConta) + QStringLiteral("&ver=") + aVersao +
                           QStringLiteral("&sw=C&random=") + qz::Guid::create().toString();
    return TqelUrls::Instance().Url(chave, params, true, true, true);
}

void TThread_AbriuAdmin::run() {
    TAgendaRelatorio agenda;
    auto terminando = [this] {
        return FParar || QCoreApplication::instance() == nullptr || QCoreApplication::closingDown();
    };
    while (!terminando()) {
        const QString conta = FConta.Get();
        const QDate hoje = QDate::currentDate();
        if (agenda.Devido(conta, hoje, tickMs())) {
            const QString url = UrlRelatorio(conta, FVersao);
            // A missing address ends the thread for good; configuring the service later has no
            // effect until a new thread is started.
            if (url.isEmpty()) {
                LogDebugClass(
                    QStringLiteral("TThread_AbriuAdmin"),
                    QStringLiteral("serviço contas_abriuadmin não configurado: relatório não enviado"));
                return;
            }
            try {
                FEnvio(url);
                // Reached only when the send did not throw, so a failed report stays due.
                agenda.Enviou(conta, hoje);
                ++FEnviados;
            } catch (const std::exception &e) {
                LogDebug(QStringLiteral("qzaFrmPri.TThread_AbriuAdmin.Execute.Post: ") + url +
                         QStringLiteral(" - Exception: ") + QString::fromUtf8(e.what()));
                agenda.Falhou(tickMs());
            }
        }
        // The one-second pause is cut into 20 sleeps of 50 ms, so a stop request is noticed
        // quickly and the destructor does not wait long.
        for (int i = 0; i < 20 && !terminando(); ++i)
            msleep(50);
    }
}
