/*
 * Tells whether the server named in FServerName is this very computer, and lists the computer's
 * own IPv4 addresses. Both answers rest on a fresh look-up of the host name, made by Resolve on a
 * separate thread and awaited for at most LimiteResolucao; nothing is cached, so a call may block
 * that long. Callers cannot tell a failed look-up from a computer that has no addresses or is not
 * the server.
 */
#include "objects/Admin.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/qzDebugLog.h"

namespace {

struct THostProprio {
    QString Nome; // the fully qualified name; empty when the host name does not resolve
    QStringList IPs;
};

constexpr std::chrono::seconds LimiteResolucao{3};

THostProprio Resolve() {
    THostProprio r;
    char nome[256] = {};
    // One byte is held back so that the zeroed buffer still ends in a terminator if the name is
    // cut.
    if (::gethostname(nome, sizeof nome - 1) != 0) return r;
    addrinfo dicas{};
    dicas.ai_family = AF_INET;
    dicas.ai_socktype = SOCK_STREAM;
    dicas.ai_flags = AI_CANONNAME;
    addrinfo *lista = nullptr;
    if (::getaddrinfo(nome, nullptr, &dicas, &lista) != 0) return r;
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> guarda(lista, &::freeaddrinfo);
    // Falls back on the plain host name when the resolver gives no canonical one.
    r.Nome = QString::fromLocal8Bit(lista->ai_canonname && *lista->ai_canonname ? lista->ai_canonname : nome);
    for (const addrinfo *a = lista; a; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        char texto[INET_ADDRSTRLEN] = {};
        const auto *in = reinterpret_cast<const sockaddr_in *>(a->ai_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, texto, sizeof texto)) {
            const QString ip = QString::fromLatin1(texto);
            if (!r.IPs.contains(ip)) r.IPs << ip;
        }
    }
    return r;
}

// The look-up runs on a thread of its own so that a name service that does not answer cannot hold the caller;
// a late answer is dropped.
std::optional<THostProprio> ResolveComLimite() {
    // Shared with the thread, which may outlive this call after a timeout and must still have a
    // promise to write to.
    auto promessa = std::make_shared<std::promise<THostProprio>>();
    std::future<THostProprio> futuro = promessa->get_future();
    try {
        std::thread([promessa] {
            try {
                promessa->set_value(Resolve());
            } catch (...) {
                promessa->set_exception(std::current_exception());
            }
        }).detach();
    } catch (const std::exception &e) {
        LogException(static_cast<const TAdmin *>(nullptr), QStringLiteral("MinhaListaIP"), e);
        return std::nullopt;
    }
    if (futuro.wait_for(LimiteResolucao) != std::future_status::ready) {
        LogDebugClass(QStringLiteral("TAdmin"),
                      QStringLiteral("Resolução do nome deste computador sem resposta"));
        return std::nullopt;
    }
    try {
        return futuro.get();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

TAdmin &TAdmin::Get() {
    static TAdmin admin;
    return admin;
}

QStringList TAdmin::MinhaListaIP() const {
    const auto host = ResolveComLimite();
    return host ? host->IPs : QStringList();
}

bool TAdmin::EhServidor() const {
    // The two loopback spellings are settled without a look-up, so they cost no wait.
    if (FServerName.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    if (FServerName == QLatin1String("127.0.0.1")) return true;
    const auto host = ResolveComLimite();
    if (!host) return false;
    if (!host->Nome.isEmpty() && FServerName.compare(host->Nome, Qt::CaseInsensitive) == 0) return true;
    return host->IPs.contains(FServerName);
}
