#pragma once
// Runs a benchmark body on a new SQLite file and then, when QZ_TEST_PG names a server, on a scratch
// PostgreSQL database made for the run and dropped after it.
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/db/ConnectionInfo.h"
#include "platform/db/Database.h"

namespace qz::bench {

inline void nosDoisBancos(const char *aPrefixo,
                          const std::function<void(const char *, db::Database &)> &aCorpo) {
    QTemporaryDir tmp;
    {
        auto db = db::Database::open(QStringLiteral("sqlite:") + tmp.filePath(QStringLiteral("store.db")));
        aCorpo("SQLite", *db);
    }
    const QString pg = qEnvironmentVariable("QZ_TEST_PG");
    if (pg.isEmpty()) {
        std::printf("PostgreSQL: QZ_TEST_PG not set, skipped\n");
        return;
    }
    auto admin = db::Database::open(pg);
    const QString nome =
        QStringLiteral("%1_%2").arg(QLatin1String(aPrefixo)).arg(QCoreApplication::applicationPid());
    admin->execute(QStringLiteral("CREATE DATABASE %1").arg(nome));
    {
        db::ConnectionInfo info = db::ConnectionInfo::parse(pg);
        info.database = nome;
        auto db = db::Database::open(info.toUrl());
        aCorpo("PostgreSQL", *db);
    }
    admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
}

} // namespace qz::bench
