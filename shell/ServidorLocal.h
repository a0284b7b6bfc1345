#pragma once
// The start of the store server on this PC: when the last server used is this PC ("127.0.0.1" exactly), the
// program "qelserv" is in the program folder and no server answers on the local socket, it is started
// detached for the program folder. Nobody waits for it: the login keeps trying until it accepts, also while
// the server is still preparing a new or older store, which can take a while before it listens.
#include <QString>
#include <QStringList>

class TServidorLocal {
public:
    struct TOpcoes {
        QString Programa;   // the server program's file
        QString Pasta;      // its home (the program folder)
        QString NomeLocal;  // the local socket it listens on and that is asked first
        QStringList Extras; // further options (port, discovery port)
    };

    explicit TServidorLocal(TOpcoes aOpcoes);

    // Whether a server accepts on the local socket within the time.
    static bool Responde(const QString &aNomeLocal, int aTimeoutMs = 1000);
    // The rule: exactly "127.0.0.1" (not "localhost"), the program there, no server answering.
    static bool Precisa(const QString &aUltimoServidor, const QString &aPrograma, bool aRespondendo);

    // Starts the program when the rule asks for it; true when it was started.
    bool IniciaSeNecessario(const QString &aUltimoServidor);
    // Whether this program started a server less than aJanelaMs ago.
    static bool IniciadoHaPouco(qint64 aJanelaMs = 60000);
    // The process id of the started server (0 when none was started).
    qint64 Pid() const { return FPid; }
    const TOpcoes &Opcoes() const { return FOpcoes; }

private:
    TOpcoes FOpcoes;
    qint64 FPid = 0;
};
