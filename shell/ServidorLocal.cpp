#include "shell/ServidorLocal.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>

#include "base/qzDebugLog.h"

namespace {
// When the last server was started; the login's retries need it, not the instance that made it.
QElapsedTimer gInicio;
} // namespace

TServidorLocal::TServidorLocal(TOpcoes aOpcoes) : FOpcoes(std::move(aOpcoes)) {}

bool TServidorLocal::Responde(const QString &aNomeLocal, int aTimeoutMs) {
    QLocalSocket s;
    s.connectToServer(aNomeLocal);
    const bool ok = s.waitForConnected(aTimeoutMs);
    s.abort();
    return ok;
}

bool TServidorLocal::Precisa(const QString &aUltimoServidor, const QString &aPrograma, bool aRespondendo) {
    if (aUltimoServidor != QLatin1String("127.0.0.1")) return false;
    const QFileInfo f(aPrograma);
    return f.isFile() && f.isExecutable() && !aRespondendo;
}

bool TServidorLocal::IniciaSeNecessario(const QString &aUltimoServidor) {
    // The socket is asked only when the rest of the rule holds: a PC that is not the server waits for
    // nothing.
    if (!Precisa(aUltimoServidor, FOpcoes.Programa, false)) return false;
    if (Responde(FOpcoes.NomeLocal)) return false;
    QStringList args{QStringLiteral("--home"), FOpcoes.Pasta, QStringLiteral("--local-name"),
                     FOpcoes.NomeLocal};
    args += FOpcoes.Extras;
    qint64 pid = 0;
    if (!QProcess::startDetached(FOpcoes.Programa, args, FOpcoes.Pasta, &pid)) {
        LogDebug(QStringLiteral("TDados - não foi possível iniciar o servidor local: ") + FOpcoes.Programa);
        return false;
    }
    FPid = pid;
    gInicio.start();
    LogDebug(QStringLiteral("TDados - servidor local iniciado: %1 (pid %2)").arg(FOpcoes.Programa).arg(pid));
    return true;
}

bool TServidorLocal::IniciadoHaPouco(qint64 aJanelaMs) {
    return gInicio.isValid() && gInicio.elapsed() < aJanelaMs;
}
