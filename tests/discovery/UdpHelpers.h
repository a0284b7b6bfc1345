#pragma once
// Helpers of the LAN discovery tests: a blocking call run off the test thread while the test thread keeps
// its loop going (the store-server side answers there), and a scripted stand-in for a store server.
#include <functional>
#include <future>

#include <QElapsedTimer>
#include <QList>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include "tests/support/Wait.h"

namespace qz::test {

template <typename T> T runOffThread(std::function<T()> call, int timeoutMs = 60000) {
    std::future<T> f = std::async(std::launch::async, std::move(call));
    waitUntil([&] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, timeoutMs);
    return f.get();
}

// Records when each datagram arrives and answers from the n-th one on (0: never).
class ScriptedServer {
public:
    explicit ScriptedServer(int answerFrom, QByteArray answer = "loja@192.168.0.10")
        : m_answerFrom(answerFrom), m_answer(std::move(answer)) {
        m_socket.bind(QHostAddress::LocalHost, 0);
        m_clock.start();
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = m_socket.receiveDatagram();
                m_arrivals << m_clock.elapsed();
                m_payloads << d.data();
                if (m_answerFrom > 0 && m_arrivals.size() >= m_answerFrom)
                    m_socket.writeDatagram(m_answer, d.senderAddress(), quint16(d.senderPort()));
            }
        });
    }
    quint16 port() const { return m_socket.localPort(); }
    const QList<qint64> &arrivals() const { return m_arrivals; }
    const QList<QByteArray> &payloads() const { return m_payloads; }

private:
    int m_answerFrom;
    QByteArray m_answer;
    QUdpSocket m_socket;
    QElapsedTimer m_clock;
    QList<qint64> m_arrivals;
    QList<QByteArray> m_payloads;
};

} // namespace qz::test
