#pragma once
// The test TEF client (qz_tef_responder) as the payment tests run it: started on a script, killed at the end,
// and its log of the requests it took.
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "ArquivosTeste.h"

namespace qz::test {

class ClienteTef {
public:
    // aAtrasoMs between the status file and the response; aPartes 2 writes the response in two parts.
    ClienteTef(const QString &aReq, const QString &aResp, const QString &aScript, const QString &aLog,
               int aAtrasoMs = 100, int aPartes = 1)
        : m_log(aLog) {
        m_processo.start(QStringLiteral(QZ_TEF_RESPONDER),
                         {aReq, aResp, aScript, aLog, QString::number(aAtrasoMs), QString::number(aPartes)});
    }
    ~ClienteTef() {
        m_processo.kill();
        m_processo.waitForFinished();
    }
    bool iniciou() { return m_processo.waitForStarted(); }
    QList<QByteArray> pedidos() const {
        QList<QByteArray> l = leArquivo(m_log).split('\n');
        l.removeAll(QByteArray());
        return l;
    }
    // Waits until the client took a request whose log line is aLinha.
    bool aguarda(const QByteArray &aLinha, int aMs = 10000) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < aMs) {
            if (pedidos().contains(aLinha)) return true;
            QThread::msleep(30);
        }
        return false;
    }

private:
    QString m_log;
    QProcess m_processo;
};

} // namespace qz::test
