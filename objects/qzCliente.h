#pragma once
// One client logged in to the store server, as the server interface records it.
#include <cstdint>

#include <QString>

#include "objects/qzClasse.h"
#include "platform/core/DateTime.h"

class TqzCliente : public TqzClasse {
public:
    TqzCliente() : TqzClasse(tcCliente) {}

    qz::Variant GetChave() const override { return Handle; }
    // Clients logged in through a proxy client go when it goes.
    bool Proxy() const { return UserName == QLatin1String("proxy"); }

    std::int32_t Handle = 0; // given by the server at login
    bool Remoto = false;
    QString UserName;
    std::uintptr_t WndHandle = 0; // the message target that receives its events; 0 for none
    std::int32_t ProxyHandle = 0; // the client it logged in through
    std::int32_t Socket = 0;
    qz::DateTime Inicio; // time of the login
    std::int32_t SessionID = 0;
};
