#pragma once
// The program's small local HTTP listener, bound to the loopback address only: any GET answers 200 "OK" and
// reports it (a second start of the program, or the store server, raises a running one this way). Other
// methods get 405, a malformed request 400; a request head over 8 KiB or slower than 5 s is dropped.
#include <functional>

#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class TOuvinteHttp : public QObject {
    Q_OBJECT
public:
    explicit TOuvinteHttp(QObject *parent = nullptr);
    ~TOuvinteHttp() override;

    // Listens on 127.0.0.1 at the port (0: a free one); throws with the reason when it cannot.
    void Ativa(quint16 aPorta);
    void Desativa();
    bool Ativo() const { return FServidor.isListening(); }
    quint16 Porta() const { return Ativo() ? FServidor.serverPort() : 0; }

signals:
    // After the reply to a GET went out; the path asked for.
    void RecebeuGet(const QString &aCaminho);

private:
    void NovaConexao();
    void Le(QTcpSocket *aSocket);
    static void Responde(QTcpSocket *aSocket, int aStatus, const QByteArray &aTexto);

    QTcpServer FServidor;
};
