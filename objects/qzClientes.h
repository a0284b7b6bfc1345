#pragma once
// The clients logged in through one server interface, behind a lock of their own: the transport's threads
// and the UI thread ask it at the same time. The records stay owned by the list; a pointer a query returns is
// valid until that client is removed.
#include <memory>
#include <mutex>
#include <vector>

#include <QString>

#include "objects/qzCliente.h"

struct TSessionSocket {
    std::int32_t ssSession = 0;
    std::int32_t ssSocket = 0;
};
using TArraySessionSocket = std::vector<TSessionSocket>;

class TqzClientes {
public:
    TqzCliente *Add(std::unique_ptr<TqzCliente> Cliente);
    // Hands the record back, out of the list; nullptr when it is not there.
    std::unique_ptr<TqzCliente> Remove(TqzCliente *Cliente);
    void Limpa();
    int Count() const;
    // The records in list order; hold Trava() to keep them while they are used.
    std::vector<TqzCliente *> Itens() const;
    // The list's own lock (recursive), for a caller that runs several calls as one.
    std::recursive_mutex &Trava() const { return FLock; }

    // The first record with that value, or nullptr; session ids and sockets below 1 find none.
    TqzCliente *ObtemClientePorHandle(std::int32_t Handle) const;
    TqzCliente *ObtemClientePorSessionID(std::int32_t SessionID) const;
    TqzCliente *ObtemClientePorSocket(std::int32_t Socket) const;
    // One entry per record with a session id above 0, in list order.
    void ObtemSessionSocketArray(TArraySessionSocket &Array) const;
    // False, with an empty name and handle -1, when no record has the session id.
    bool ObtemUsernameHandlePorSessionID(std::int32_t SessionID, QString &UserName,
                                         std::int32_t &Handle) const;

private:
    mutable std::recursive_mutex FLock;
    std::vector<std::unique_ptr<TqzCliente>> FItens;
};

// The one process-wide lock of the server interface (TqzServidorBase.Lock / Unlock), for callers that must
// run server operations one at a time.
std::recursive_mutex &TravaServidor();
