#pragma once
// LAN discovery: up to five rounds of the discovery query, each waiting at most 1500 ms for the store
// servers' announcements ("name@host"), the k-th failed round followed by a pause of k x 5000 ms. The
// destination (the broadcast address) and the port are local settings. One search runs at a time.
#include <mutex>

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TDescobertaLocal {
public:
    struct TOpcoes {
        QString Destino;
        quint16 Porta;
        int EsperaMs = 1500;
        int Tentativas = 5;
        int RecuoMs = 5000;
        TOpcoes();
    };

    static constexpr int PassoMs = 500;

    // Blocks on the calling thread: the announced hosts, in announcement order. Empty when another search is
    // running, nothing answered, or the thread is asked to stop (QThread::requestInterruption).
    QStringList GetLocalServerNames(const TOpcoes &aOpcoes);

private:
    std::mutex FBuscando;
};
