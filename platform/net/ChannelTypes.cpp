/*
 * Builds endpoints for the two transports and turns endpoints and transport codes into text for
 * logs and messages.
 */
#include "platform/net/ChannelTypes.h"

namespace qz::net {

Endpoint Endpoint::tcp(const QString &host, quint16 port) {
    Endpoint e;
    e.transport = Transport::Tcp;
    e.host = host;
    e.port = port;
    return e;
}

// The host stays empty and the port keeps its default of 17200; describe() tests the transport
// first and so does not show them.
Endpoint Endpoint::local(const QString &name) {
    Endpoint e;
    e.transport = Transport::Local;
    e.localName = name;
    return e;
}

QString Endpoint::describe() const {
    if (transport == Transport::Local) return QStringLiteral("local:") + localName;
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

QString transportCodeText(std::int32_t code) {
    switch (code) {
    case NotConnected:
        return QStringLiteral("sem conexão com o servidor");
    case RequestTimeout:
        return QStringLiteral("tempo de espera da resposta esgotado");
    case ConnectionLost:
        return QStringLiteral("conexão com o servidor perdida");
    case ProtocolFailure:
        return QStringLiteral("quadro inválido recebido do servidor");
    case RequestTooLarge:
        return QStringLiteral("requisição grande demais para um quadro");
    case WrongThread:
        return QStringLiteral("requisição feita no tratador de eventos do canal");
    // Reached by codes without a name of their own, even in the transport range: 565 gives "código
    // 565".
    default:
        return QStringLiteral("código %1").arg(code);
    }
}

} // namespace qz::net
