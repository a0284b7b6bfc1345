/*
 * Accepts loopback connections and answers one request on each, driven by the Qt event loop. A new
 * socket is wired to Le, which collects bytes until the request head is complete, checks the
 * request line and hands the answer to Responde, which also closes the connection. The progress of
 * a request is kept in properties of its socket, so it disappears along with the socket.
 */
#include "shell/OuvinteHttp.h"

#include <stdexcept>

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr qsizetype MaxCabecalho = 8 * 1024;
constexpr int TempoMaxMs = 5000;

QByteArray textoStatus(int aStatus) {
    switch (aStatus) {
    case 200:
        return "OK";
    case 405:
        return "Method Not Allowed";
    default:
        return "Bad Request";
    }
}
} // namespace

TOuvinteHttp::TOuvinteHttp(QObject *parent) : QObject(parent) {
    connect(&FServidor, &QTcpServer::newConnection, this, &TOuvinteHttp::NovaConexao);
}

TOuvinteHttp::~TOuvinteHttp() {
    Desativa();
}

void TOuvinteHttp::Ativa(quint16 aPorta) {
    // Closing first lets the listener move to another port; listen fails on a server that is
    // already listening.
    Desativa();
    if (!FServidor.listen(QHostAddress::LocalHost, aPorta))
        throw std::runtime_error(
            QStringLiteral("Porta %1: %2").arg(aPorta).arg(FServidor.errorString()).toStdString());
}

void TOuvinteHttp::Desativa() {
    FServidor.close();
}

void TOuvinteHttp::NovaConexao() {
    while (QTcpSocket *s = FServidor.nextPendingConnection()) {
        s->setParent(this);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Le(s); });
        QPointer<QTcpSocket> p(s);
        // The time runs from acceptance and is not extended by arriving data, so a peer sending
        // byte by byte is cut off too.
        QTimer::singleShot(TempoMaxMs, s, [p] {
            if (p) p->abort();
        });
        // Bytes that came in before readyRead was connected may raise no further signal, so they
        // are read here.
        if (s->bytesAvailable() > 0) Le(s);
    }
}

void TOuvinteHttp::Le(QTcpSocket *aSocket) {
    if (aSocket->property("respondido").toBool()) {
        aSocket->readAll();
        return;
    }
    // The search covers old and new bytes together, so an end mark split between two reads is
    // still found.
    QByteArray cab = aSocket->property("cabecalho").toByteArray() + aSocket->readAll();
    const qsizetype fim = cab.indexOf("\r\n\r\n");
    if (fim < 0) {
        if (cab.size() > MaxCabecalho)
            aSocket->abort();
        else
            aSocket->setProperty("cabecalho", cab);
        return;
    }
    // Set before answering, so later bytes on this socket are discarded and cannot cause a second
    // reply or signal.
    aSocket->setProperty("respondido", true);
    const QList<QByteArray> linha = cab.left(cab.indexOf("\r\n")).split(' ');
    // "GET /x HTTP/1.1" splits into three parts; a doubled space makes four and gets 400.
    if (linha.size() != 3 || !linha[2].startsWith("HTTP/1.") || !linha[1].startsWith('/')) {
        Responde(aSocket, 400, "Bad Request");
        return;
    }
    if (linha[0] != "GET") {
        Responde(aSocket, 405, "Method Not Allowed");
        return;
    }
    Responde(aSocket, 200, "OK");
    emit RecebeuGet(QString::fromUtf8(linha[1]));
}

void TOuvinteHttp::Responde(QTcpSocket *aSocket, int aStatus, const QByteArray &aTexto) {
    QByteArray r = "HTTP/1.1 " + QByteArray::number(aStatus) + ' ' + textoStatus(aStatus) + "\r\n";
    r += "Content-Type: text/plain; charset=utf-8\r\n";
    r += "Content-Length: " + QByteArray::number(aTexto.size()) + "\r\n";
    r += "Connection: close\r\n\r\n";
    r += aTexto;
    aSocket->write(r);
    aSocket->disconnectFromHost();
}
