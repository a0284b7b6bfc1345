#pragma once
// A terminal of the tests: a request proxy on the store server's loopback port and a client component on it,
// with the events the component dispatched kept in order.
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "ServerTestSupport.h"
#include "objects/qzCompCliente.h"
#include "objects/qzNXServRemoto.h"

namespace qz::test {

// Runs this thread's events until the condition holds (checked every few ms) or the time is up.
bool espera(const std::function<bool()> &cond, int timeoutMs = 5000);

struct EventoRecebido {
    int msg = 0;
    QByteArray dados; // the stream's bytes or the block; empty for none
};

class Terminal {
public:
    explicit Terminal(quint16 porta);
    ~Terminal();

    // Activates the component as this user; throws what activation throws.
    void entra(const QString &usuario, const QString &senha = {});
    std::vector<EventoRecebido> eventos(int msg) const;

    TqzNXServRemoto proxy;
    TClienteVeltrin cliente;
    std::vector<EventoRecebido> todos;
};

// The property names a property stream holds, in order.
QStringList nomesPropriedades(const QByteArray &propriedades);
// 11025/11026: class type, key, and the property names of the rest.
struct EventoObjLido {
    int tipo = 0;
    QString chave;
    QStringList propriedades;
};
EventoObjLido leEventoObj(const QByteArray &dados);

} // namespace qz::test
