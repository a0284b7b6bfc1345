/*
 * Keeps the list of logged-in clients, hands events to their windows and supplies default answers
 * for some server operations. Login adds a record; the logout methods find one and pass it to
 * RemoveCliente, which also drops the clients behind a proxy and then calls ClienteRemovido. The
 * client list has its own lock, while the active flag and the destruction callbacks each have a
 * separate mutex.
 */
#include "objects/qzServidorBase.h"

#include <algorithm>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"
#include "objects/RequestIds.h"

TqzServidorBase::TqzServidorBase() = default;

TqzServidorBase::~TqzServidorBase() {
    // The callbacks are swapped out so that they run without the mutex: one that calls
    // RemoveAoDestruir would otherwise lock it twice. Derived parts are already destroyed by then,
    // so a callback must not rely on their overrides.
    std::vector<std::pair<const void *, std::function<void()>>> avisar;
    {
        std::lock_guard trava(FMutexAoDestruir);
        avisar.swap(FAoDestruir);
    }
    for (auto &[dono, proc] : avisar)
        if (proc) proc();
}

bool TqzServidorBase::Ativo() const {
    std::lock_guard trava(FMutexAtivo);
    return FAtivo;
}

void TqzServidorBase::SetAtivo(bool Value) {
    if (!Value) {
        // The event goes out first because the client list supplies the windows; once it is
        // cleared nobody would receive it.
        EnviaEvento(qzmc_ServidorDesativado, std::monostate());
        std::lock_guard trava(FClientes.Trava());
        for (TqzCliente *c : FClientes.Itens())
            ClienteRemovido(*c);
        FClientes.Limpa();
    }
    std::lock_guard trava(FMutexAtivo);
    FAtivo = Value;
}

void TqzServidorBase::ClienteRemovido(TqzCliente &) {}

int TqzServidorBase::PagaCP(TqzPagamentoCP &) {
    return qz::ResNaoDisponivel;
}

int TqzServidorBase::RegistraTerminal(const QString &, std::uint16_t &Numero) {
    Numero = 0;
    return 0;
}

int TqzServidorBase::ObtemPastaServ(QString &Pasta) {
    Pasta = PastaPrograma();
    return 0;
}

int TqzServidorBase::Upload(const QString &, const QString &) {
    return 0;
}

int TqzServidorBase::Download(const QString &, const QString &) {
    return 0;
}

int TqzServidorBase::Login(const QString &Username, const QString &, bool, bool Remoto, TJanelaMsg WndHandle,
                           std::int32_t ProxyHandle, std::int32_t Socket, std::int32_t SessionID,
                           const QString &, std::int32_t &Handle) {
    auto c = std::make_unique<TqzCliente>();
    std::lock_guard trava(FClientes.Trava());
    // The counter advances under the list lock, so two simultaneous logins cannot draw the same
    // number; the first one drawn is 1. A nonzero Handle is kept and leaves the counter alone.
    if (Handle == 0) Handle = ++FUltimoHandle;
    c->Handle = Handle;
    c->Remoto = Remoto;
    c->UserName = Username;
    c->WndHandle = WndHandle;
    c->ProxyHandle = ProxyHandle;
    c->Socket = Socket;
    c->SessionID = SessionID;
    c->Inicio = qz::DateTime::now();
    FClientes.Add(std::move(c));
    return 0;
}

int TqzServidorBase::BaixaNovaVersao(const QString &, const QString &, const QString &) {
    return 18;
}

int TqzServidorBase::Logout(std::int32_t Handle) {
    std::lock_guard trava(FClientes.Trava());
    if (TqzCliente *c = FClientes.ObtemClientePorHandle(Handle)) RemoveCliente(c);
    return 0;
}

void TqzServidorBase::LogoutSocket(std::int32_t Socket) {
    std::lock_guard trava(FClientes.Trava());
    // Several clients can share a socket, so the search repeats from scratch until none is found;
    // removing a proxy may have taken others along.
    while (TqzCliente *c = FClientes.ObtemClientePorSocket(Socket))
        RemoveCliente(c);
}

void TqzServidorBase::LogoutSession(std::int32_t SessionID) {
    std::lock_guard trava(FClientes.Trava());
    if (TqzCliente *c = FClientes.ObtemClientePorSessionID(SessionID)) RemoveCliente(c);
}

void TqzServidorBase::RemoveCliente(TqzCliente *Cliente) {
    // Callers already hold this lock and the method calls itself, so Trava() must be lockable
    // again by the same thread.
    std::lock_guard trava(FClientes.Trava());
    if (Cliente->Proxy()) {
        // A nested proxy changes the list under the scan, so it starts again after each removal.
        bool removeu = true;
        while (removeu) {
            removeu = false;
            for (TqzCliente *c : FClientes.Itens()) {
                // Skipping the client itself prevents endless recursion when its ProxyHandle
                // equals its own Handle.
                if (c != Cliente && c->ProxyHandle == Cliente->Handle) {
                    RemoveCliente(c);
                    removeu = true;
                    break;
                }
            }
        }
    }
    // Taking ownership keeps the record alive until ClienteRemovido returns, although it has
    // already left the list.
    std::unique_ptr<TqzCliente> fora = FClientes.Remove(Cliente);
    if (fora) ClienteRemovido(*fora);
}

bool TqzServidorBase::EnviarEventos() const {
    std::lock_guard trava(FClientes.Trava());
    const auto itens = FClientes.Itens();
    return std::any_of(itens.begin(), itens.end(),
                       [](const TqzCliente *c) { return c->WndHandle != 0 && !c->Remoto; });
}

void TqzServidorBase::EnviaEvento(int aMsg, TDadoMsg aDados) {
    if (FOnEnviaEvento) {
        FOnEnviaEvento(aMsg, std::move(aDados));
        return;
    }
    std::lock_guard trava(FClientes.Trava());
    // Windows are gathered first so that the last one is known: three windows get two copies, then
    // the original.
    std::vector<TJanelaMsg> janelas;
    for (const TqzCliente *c : FClientes.Itens())
        if (c->WndHandle != 0 && !c->Remoto) janelas.push_back(c->WndHandle);
    if (janelas.empty()) {
        LiberaDadoMsg(aMsg, aDados);
        return;
    }
    for (std::size_t i = 0; i < janelas.size(); ++i) {
        // Each receiver owns one payload: copies for all but the last, which takes the original.
        if (i + 1 < janelas.size())
            EnviaMsg(janelas[i], aMsg, 0, CopiaDadoMsg(aMsg, aDados));
        else
            EnviaMsg(janelas[i], aMsg, 0, std::move(aDados));
    }
}

void TqzServidorBase::AdicionaAoDestruir(const void *Dono, std::function<void()> Proc) {
    std::lock_guard trava(FMutexAoDestruir);
    FAoDestruir.emplace_back(Dono, std::move(Proc));
}

// Drops each callback registered under that owner. An owner that goes first must call this, or the
// destructor would still run its callbacks; the pointer is only compared here.
void TqzServidorBase::RemoveAoDestruir(const void *Dono) {
    std::lock_guard trava(FMutexAoDestruir);
    std::erase_if(FAoDestruir, [&](const auto &p) { return p.first == Dono; });
}
