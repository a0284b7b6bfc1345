/*
 * Turns the command line and the settings file of the home folder into one ServerOptions value.
 * The order matters: the home comes first, because the settings path and the default SQLite path
 * are both built from it, and the settings are loaded before the database is chosen. Bad input
 * leaves through refuse as an exception, so a caller gets either a complete value or none.
 */
#include "server/ServerOptions.h"

#include <stdexcept>

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "objects/StoreDatabaseSetting.h"
#include "platform/core/SettingsFile.h"
#include "platform/net/LoopbackOnly.h"

namespace qz::server {

namespace {

// toStdString encodes as UTF-8, which is why the accented Portuguese text can be read back from
// what().
[[noreturn]] void refuse(const QString &message) {
    throw std::invalid_argument(message.toStdString());
}

} // namespace

QString ServerOptions::logsDir() const {
    return home + QDir::separator() + QStringLiteral("logs");
}

QString ServerOptions::settingsPath() const {
    return home + QDir::separator() + QStringLiteral("vuzuruzi.ini");
}

QString ServerOptions::usage() {
    return QStringLiteral("Uso: qelserv [--home PASTA] [--db URL] [--port N] [--local-name NOME] "
                          "[--discovery-port N] [--foreground]\n"
                          "       qelserv --probe [--local-name NOME]\n");
}

ServerOptions ServerOptions::parse(const QStringList &arguments, const QString &homeDefault) {
    QCommandLineParser p;
    // Makes "-port 17200" mean the same as "--port 17200"; by default Qt would read it as the
    // short options p, o, r and t.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("pasta do programa"),
                                  QStringLiteral("PASTA"));
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("banco de dados"),
                                QStringLiteral("URL"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("porta TCP"), QStringLiteral("N"));
    const QCommandLineOption local(QStringLiteral("local-name"), QStringLiteral("soquete local"),
                                   QStringLiteral("NOME"));
    const QCommandLineOption discovery(QStringLiteral("discovery-port"),
                                       QStringLiteral("porta UDP da descoberta"), QStringLiteral("N"));
    const QCommandLineOption fg(QStringLiteral("foreground"),
                                QStringLiteral("registra também na saída de erro"));
    const QCommandLineOption probe(QStringLiteral("probe"), QStringLiteral("só verifica se há servidor"));
    p.addOptions({home, db, port, local, discovery, fg, probe});
    // parse() reports errors to us, while process() would print them and end the program itself.
    if (!p.parse(arguments)) refuse(p.errorText());
    if (!p.positionalArguments().isEmpty())
        refuse(QStringLiteral("Argumento desconhecido: %1").arg(p.positionalArguments().first()));

    ServerOptions o;
    // A relative folder is resolved against the current directory: from /srv/qel, "--home ../loja"
    // gives /srv/loja.
    o.home = QDir::cleanPath(QFileInfo(p.isSet(home) ? p.value(home) : homeDefault).absoluteFilePath());
    if (o.home.isEmpty()) refuse(QStringLiteral("Pasta do programa vazia"));
    SettingsFile settings(o.settingsPath());
    try {
        settings.load();
    } catch (const std::exception &e) {
        // Any load failure is turned into std::invalid_argument, the only type runServerProgram
        // catches around parse.
        refuse(QString::fromUtf8(e.what()));
    }
    // Kept even when --db decides dbUrl, so callers can still see what the file names.
    o.settingsDbUrl = settings.value(StoreDatabaseSetting::Name).trimmed();
    // A server PC set up for a shared database starts on it whoever starts the server.
    if (p.isSet(db))
        o.dbUrl = p.value(db).trimmed();
    else if (!o.settingsDbUrl.isEmpty())
        o.dbUrl = o.settingsDbUrl;
    else
        o.dbUrl = QStringLiteral("sqlite:") + o.home + QStringLiteral("/data/qel.db");
    // Only a blank --db gets here empty: the settings value is used only when it has text, and the
    // default starts with "sqlite:".
    if (o.dbUrl.isEmpty()) refuse(QStringLiteral("URL do banco de dados vazia"));
    if (p.isSet(port)) {
        bool ok = false;
        const uint n = p.value(port).toUInt(&ok);
        // The range is checked before the narrowing below, which would turn 70000 into 4464.
        // Negative numbers and text fail in toUInt; 0 passes.
        if (!ok || n > 65535) refuse(QStringLiteral("Porta inválida: %1").arg(p.value(port)));
        o.port = quint16(n);
    }
    if (p.isSet(discovery)) {
        bool ok = false;
        const uint n = p.value(discovery).toUInt(&ok);
        if (!ok || n > 65535) refuse(QStringLiteral("Porta inválida: %1").arg(p.value(discovery)));
        o.discoveryPort = quint16(n);
    }
    if (p.isSet(local)) {
        o.localName = p.value(local).trimmed();
        if (o.localName.isEmpty()) refuse(QStringLiteral("Nome do soquete local vazio"));
    }
    o.foreground = p.isSet(fg);
    o.probe = p.isSet(probe);
    // Tests and CI never accept connections from outside this machine.
    if (qz::net::loopbackOnly()) o.listenAddress = QHostAddress::LocalHost;
    return o;
}

} // namespace qz::server
