/*
 * A locked list that owns the records of logged-in clients and finds them by handle, session or
 * socket. Each method takes the recursive FLock for itself, so a caller may hold Trava() around
 * several calls on the same thread. Lookups go through the list from the front and return plain
 * pointers into it, so a pointer outlives the lock but not the record's removal. TravaServidor is
 * a separate lock and does not protect this list.
 */
#include "objects/qzClientes.h"

#include <algorithm>

TqzCliente *TqzClientes::Add(std::unique_ptr<TqzCliente> Cliente) {
    // A null record is never stored, which lets the searches use each entry without testing it.
    if (!Cliente) return nullptr;
    std::lock_guard trava(FLock);
    FItens.push_back(std::move(Cliente));
    return FItens.back().get();
}

std::unique_ptr<TqzCliente> TqzClientes::Remove(TqzCliente *Cliente) {
    std::lock_guard trava(FLock);
    const auto it =
        std::find_if(FItens.begin(), FItens.end(), [&](const auto &c) { return c.get() == Cliente; });
    if (it == FItens.end()) return nullptr;
    // Ownership is moved out before the erase, so the record survives and is destroyed, if at all,
    // by the caller after this lock is released.
    std::unique_ptr<TqzCliente> fora = std::move(*it);
    FItens.erase(it);
    return fora;
}

void TqzClientes::Limpa() {
    std::lock_guard trava(FLock);
    FItens.clear();
}

int TqzClientes::Count() const {
    std::lock_guard trava(FLock);
    return int(FItens.size());
}

std::vector<TqzCliente *> TqzClientes::Itens() const {
    std::lock_guard trava(FLock);
    // A copy of the pointers, so later additions and removals do not disturb the caller's loop;
    // the records themselves are not copied.
    std::vector<TqzCliente *> out;
    out.reserve(FItens.size());
    for (const auto &c : FItens)
        out.push_back(c.get());
    return out;
}

TqzCliente *TqzClientes::ObtemClientePorHandle(std::int32_t Handle) const {
    std::lock_guard trava(FLock);
    for (const auto &c : FItens)
        if (c->Handle == Handle) return c.get();
    return nullptr;
}

TqzCliente *TqzClientes::ObtemClientePorSessionID(std::int32_t SessionID) const {
    // Records start with session 0, so searching for 0 would find a client that has no session
    // yet.
    if (SessionID < 1) return nullptr;
    std::lock_guard trava(FLock);
    for (const auto &c : FItens)
        if (c->SessionID == SessionID) return c.get();
    return nullptr;
}

TqzCliente *TqzClientes::ObtemClientePorSocket(std::int32_t Socket) const {
    if (Socket < 1) return nullptr;
    std::lock_guard trava(FLock);
    for (const auto &c : FItens)
        if (c->Socket == Socket) return c.get();
    return nullptr;
}

void TqzClientes::ObtemSessionSocketArray(TArraySessionSocket &Array) const {
    std::lock_guard trava(FLock);
    // Whatever the caller's array held is dropped, so it can be reused between calls.
    Array.clear();
    for (const auto &c : FItens)
        if (c->SessionID > 0) Array.push_back({c->SessionID, c->Socket});
}

bool TqzClientes::ObtemUsernameHandlePorSessionID(std::int32_t SessionID, QString &UserName,
                                                  std::int32_t &Handle) const {
    std::lock_guard trava(FLock);
    for (const auto &c : FItens)
        if (c->SessionID == SessionID) {
            // The values are copied while the lock is held, so the caller needs no pointer to a
            // record another thread may remove.
            UserName = c->UserName;
            Handle = c->Handle;
            return true;
        }
    UserName.clear();
    Handle = -1;
    return false;
}

std::recursive_mutex &TravaServidor() {
    static std::recursive_mutex trava;
    return trava;
}
