#include "server/ServerProgram.h"

#include <cstdio>
#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include "base/ModoServidor.h"
#include "base/qzDebugLog.h"
#include "engine/FontesDados.h"
#include "engine/qzDMServ.h"
#include "engine/qzDMSyncCest.h"
#include "objects/StoreDatabaseSetting.h"
#include "platform/core/SettingsFile.h"
#include "platform/db/FieldValue.h"
#include "platform/net/Channel.h"
#include "platform/net/DiscoveryResponder.h"
#include "platform/os/ShutdownSignal.h"
#include "platform/os/SystemInfo.h"
#include "server/RequestHandlers.h"
#include "server/RequestIds.h"
#include "server/ServerLog.h"
#include "server/StoreDatabase.h"
#include "server/StoreServer.h"

namespace qz::server {

namespace {

// Whether a server answers a KeepAlive on the local socket.
bool probeLocalServer(const QString &name) {
    net::Channel channel;
    if (!channel.open(net::Endpoint::local(name), 2000)) return false;
    return channel.request(ReqKeepAlive, {}, 2000).result == ResOk;
}

// The debug switch and the addresses of the data feeds.
void loadSettings(const ServerOptions &options) {
    SettingsFile settings(options.settingsPath());
    try {
        settings.load();
    } catch (const std::exception &) {
        return;
    }
    SetDebugLigado(
        settings.value(QStringLiteral("Debug")).trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) ==
        0);
    SetFontesDados(TFontesDados::Le(settings));
}

} // namespace

int runServerProgram() {
    ServerOptions options;
    try {
        options = ServerOptions::parse(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "qelserv: %s\n%s", e.what(), qPrintable(ServerOptions::usage()));
        return 2;
    }
    if (options.probe) return probeLocalServer(options.localName) ? 0 : 1;

    SetModoServidor(true);
    QDir().mkpath(options.home);
    SetDebugLogHome(options.home);
    loadSettings(options);
    ServerLog log(options.logsDir(), options.foreground);
    db::ConnectionInfo where;
    try {
        where = StoreDatabaseSetting::parse(options.dbUrl, options.settingsPath());
    } catch (const db::Error &e) {
        // The message never repeats a URL that holds a password.
        log.write(e.message());
        if (!options.foreground) std::fprintf(stderr, "qelserv: %s\n", qPrintable(e.message()));
        return 1;
    }
    log.write(QStringLiteral("qelserv iniciado: pasta %1, banco %2").arg(options.home, where.toUrl()));

    // Descriptive texts longer than their column are stored cut; the store's owner learns it once per column.
    qz::db::value::setTextCutReporter([&log](const QString &line) { log.write(line); });
    StoreServer server(options, log);
    server.setDatabasePreparer([&options](db::Database &db, ServerLog &serverLog) {
        refuseNewStoreElsewhere(db, options);
        prepareStoreDatabase(db, serverLog, QDir(options.home).filePath(QStringLiteral("data")));
    });
    registerRequestHandlers(server);
    QString error;
    if (!server.start(&error)) {
        log.write(error);
        if (!options.foreground) std::fprintf(stderr, "qelserv: %s\n", qPrintable(error));
        return 1;
    }

    // Terminals of the store find this server by a LAN query; a port already taken only costs the answer.
    qz::net::DiscoveryResponder discovery(qz::os::computerName());
    if (discovery.start(options.discoveryPort))
        log.write(QStringLiteral("Descoberta na rede: porta UDP %1").arg(discovery.port()));
    else
        log.write(QStringLiteral("Descoberta na rede desligada: %1").arg(discovery.errorString()));

    // The CEST copy, checked 10 s after the start and then every 5 minutes on the server's own session.
    TDM dmCest(*server.database());
    dmCest.Open(false);
    QTimer TimerCest;
    TimerCest.setInterval(10000);
    QObject::connect(&TimerCest, &QTimer::timeout, [&] { dmCest.TimerCestTimer(TimerCest); });
    TimerCest.start();

    bool stopping = false;
    qz::os::ShutdownSignal signal([&](int sig) {
        if (stopping) return;
        stopping = true;
        log.write(QStringLiteral("Sinal %1 recebido: encerrando").arg(sig));
        server.shutdown();
        QCoreApplication::exit(0);
    });
    const int rc = QCoreApplication::exec();
    TimerCest.stop();
    StopCestUpdate();
    EsperaCestUpdate(10000);
    server.shutdown();
    qz::db::value::setTextCutReporter({});
    log.write(QStringLiteral("qelserv encerrado"));
    return rc;
}

} // namespace qz::server
