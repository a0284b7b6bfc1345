#pragma once
// The command line of the store server program.
#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace qz::server {

struct ServerOptions {
    QString home;  // the program folder: settings file, logs, data
    QString dbUrl; // "sqlite:PATH" or "postgresql://user@host:port/dbname"
    // The "db" line of the home's settings file; without --db the server opens it (else its SQLite file).
    QString settingsDbUrl;
    quint16 port = 17200;
    QString localName = QStringLiteral("QEL");
    // UDP port of the LAN discovery answer; 0 takes a free one (tests).
    quint16 discoveryPort = 17200;
    bool foreground = false; // also log to standard error
    bool probe = false;      // only ask whether a server answers on the local socket
    QHostAddress listenAddress = QHostAddress::Any;

    QString logsDir() const;
    QString settingsPath() const;

    // Parses arguments (program name first) and reads the database setting of the home's settings file.
    // Throws std::invalid_argument with the Portuguese message on a bad option or an unreadable file.
    // homeDefault is the folder of the executable.
    static ServerOptions parse(const QStringList &arguments, const QString &homeDefault);
    static QString usage();
};

} // namespace qz::server
