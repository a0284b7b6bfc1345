#include "server/StoreDatabase.h"

#include <QDir>
#include <QFileInfo>

#include "engine/LojaDesteMotor.h"
#include "engine/StoreIdentity.h"
#include "engine/TransferOutbox.h"
#include "engine/qzDMServ.h"
#include "engine/qzSchema.h"
#include "objects/StoreDatabaseSetting.h"
#include "platform/core/SettingsFile.h"
#include "platform/db/ConnectionInfo.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/StepDriver.h"
#include "server/StoreSeed.h"

namespace qz::server {

namespace {
// The default the installs share until a setting replaces it; it is never logged.
const QString DefaultSessionPassword = QStringLiteral("quartz4417");
} // namespace

std::unique_ptr<db::Database> openStoreDatabase(const ServerOptions &options) {
    const db::ConnectionInfo info = StoreDatabaseSetting::parse(options.dbUrl, options.settingsPath());
    db::OpenOptions open;
    if (info.backend == db::Backend::Sqlite) {
        // Opening a missing file would make it: the settings' check comes first.
        if (!QFileInfo::exists(info.path)) refuseNewStoreElsewhere(info, options);
        QDir().mkpath(QFileInfo(info.path).absolutePath());
    } else {
        SettingsFile settings(options.settingsPath());
        settings.load();
        open.password = settings.value(SenhaSessaoBDSetting, DefaultSessionPassword);
    }
    try {
        return db::Database::open(info, open);
    } catch (const db::Unavailable &e) {
        throw db::Unavailable(e.reason(), StoreDatabaseSetting::unavailable(e, info, options.settingsPath()),
                              e.detail());
    }
}

void refuseNewStoreElsewhere(const db::ConnectionInfo &info, const ServerOptions &options) {
    if (options.settingsDbUrl.isEmpty()) return;
    const db::ConnectionInfo configured =
        StoreDatabaseSetting::parse(options.settingsDbUrl, options.settingsPath());
    if (configured.toUrl() == info.toUrl()) return;
    throw db::Error(StoreDatabaseSetting::notTheConfiguredStore(info, configured, options.settingsPath()));
}

void refuseNewStoreElsewhere(db::Database &db, const ServerOptions &options) {
    if (!db.tableExists(QStringLiteral("Usuario"))) refuseNewStoreElsewhere(db.info(), options);
}

void prepareStoreDatabase(db::Database &db, ServerLog &log, const QString &dataFolder) {
    db::SchemaSync::Report report;
    {
        // A new store is known as this engine's by the transaction that creates its tables, so that a start
        // stopped right after still finds it one at the next start.
        db::TransactionGuard criacao(db, {});
        report = upgradeStoreDatabase(db);
        if (report.tables.contains(QStringLiteral("Usuario"), Qt::CaseInsensitive)) MarcaLojaCriada(db);
        criacao.commit();
    }
    // Columns and indexes of the tables just created go without saying.
    const auto onOlderTables = [&](const QStringList &items) {
        QStringList out;
        for (const QString &item : items)
            if (!report.tables.contains(item.section(u'.', 0, 0))) out << item;
        return out.join(QStringLiteral(", "));
    };
    if (!report.tables.isEmpty())
        log.write(QStringLiteral("Banco de dados: tabelas criadas: %1")
                      .arg(report.tables.join(QStringLiteral(", "))));
    if (const QString c = onOlderTables(report.columns); !c.isEmpty())
        log.write(QStringLiteral("Banco de dados: colunas acrescentadas: %1").arg(c));
    if (const QString i = onOlderTables(report.indexes); !i.isEmpty())
        log.write(QStringLiteral("Banco de dados: índices criados: %1").arg(i));
    if (const QString k = onOlderTables(report.keys); !k.isEmpty())
        log.write(QStringLiteral("Banco de dados: chaves de busca refeitas: %1").arg(k));
    seedStore(db, log, dataFolder);
    {
        TDM dm(db);
        dm.FPastaDados = dataFolder;
        dm.Open(false);
        runMaintenanceSteps(dm, maintenanceSteps(), LojaDesteMotor(db), log);
    }
    log.write(QStringLiteral("Banco de dados: loja %1").arg(GaranteIdentidadeLoja(db)));
    // Transfer files of transfers stored before a stop that came before their file was written.
    if (const int n = EscreveTransfPendentes(db); n > 0)
        log.write(QStringLiteral("Arquivos de transferência pendentes gravados: %1").arg(n));
}

} // namespace qz::server
