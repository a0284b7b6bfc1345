#pragma once
// A serial scale for the tests, on the other side of a pseudo-terminal: a thread that answers each ENQ the
// program sends with the bytes given (a frame, a code, garbage, or nothing), and counts the requests.
#include <atomic>
#include <thread>

#include <QByteArray>
#include <QString>

#include "PseudoTerminalTeste.h"

namespace qz::test {

class BalancaSimulada {
public:
    explicit BalancaSimulada(QByteArray aResposta) : m_resposta(std::move(aResposta)) {
        m_thread = std::thread([this] { roda(); });
    }
    ~BalancaSimulada() {
        m_fim = true;
        m_thread.join();
    }
    int pedidos() const { return m_pedidos; }
    // STX, the five characters and ETX.
    static QByteArray quadro(const char *corpo) { return QByteArray("\x02") + corpo + "\x03"; }
    const QString &dispositivo() const { return m_pty.dispositivo(); }
    bool pronta() const { return m_pty.pronto(); }

private:
    void roda() {
        while (!m_fim) {
            for (const char c : m_pty.le(1, 50))
                if (c == 0x05) {
                    ++m_pedidos;
                    if (!m_resposta.isEmpty()) m_pty.escreve(m_resposta);
                }
        }
    }

    PseudoTerminalTeste m_pty;
    QByteArray m_resposta;
    std::atomic<bool> m_fim{false};
    std::atomic<int> m_pedidos{0};
    std::thread m_thread;
};

} // namespace qz::test
