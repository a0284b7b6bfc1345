#include "server/StoreSeed.h"

#include <functional>

#include <QDir>

#include "engine/LojaDesteMotor.h"
#include "engine/ModelosEntregues.h"
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzUsuario.h"
#include "platform/db/Query.h"
#include "server/ServerLog.h"

namespace qz::server {

namespace {

bool vazio(db::Database &db, const QString &sql) {
    db::Query q(db, sql);
    q.open();
    return q.field(0).asInt64() == 0;
}

// One seed: written, when it is missing, in the same transaction as its marker. The log line goes out
// after the commit.
void semente(TDM &dm, const QString &marca, const std::function<bool()> &grava, ServerLog &log,
             const QString &linha) {
    if (dm.sysLog_Find(marca)) return;
    bool gravou = false;
    {
        TTranDM tr(dm, {&dm.tSysLog});
        gravou = grava();
        dm.sysLog_Add(marca);
        tr.Commit();
    }
    if (gravou) log.write(linha);
}

} // namespace

void seedStore(db::Database &db, ServerLog &log, const QString &dataFolder) {
    if (!LojaCriadaPeloMotor(db)) return;
    TDM dm(db);
    dm.Open(false);
    semente(
        dm, QStringLiteral("semente admin"),
        [&] {
            if (!vazio(db, QStringLiteral("SELECT COUNT(*) FROM Usuario"))) return false;
            TqzUsuario admin;
            admin.SetUsername(QStringLiteral("admin"));
            admin.SetAdmin(true);
            dm.SalvaUsuario(admin);
            return true;
        },
        log, QStringLiteral("Loja nova: usuário \"admin\" criado, sem senha"));
    semente(
        dm, QStringLiteral("semente Dinheiro"),
        [&] {
            if (!vazio(db, QStringLiteral("SELECT COUNT(*) FROM Especie WHERE ID = 1"))) return false;
            TqzEspecie dinheiro;
            dinheiro.SetID(1);
            dinheiro.SetTipo(tpEspDinheiro);
            dinheiro.SetNome(QStringLiteral("Dinheiro"));
            dm.SalvaEspecie(dinheiro);
            return true;
        },
        log, QStringLiteral("Loja nova: meio de pagamento 1 \"Dinheiro\" criado"));
    semente(
        dm, QStringLiteral("semente Config"),
        [&] {
            if (!vazio(db, QStringLiteral("SELECT COUNT(*) FROM Config"))) return false;
            TqzConfig config;
            dm.SalvaConfig(config);
            return true;
        },
        log, QStringLiteral("Loja nova: configuração padrão gravada"));
    if (dataFolder.isEmpty()) return;
    // The merge step of every start (ImportNewDoc) takes the file into Doc; the file is written whole or
    // not at all. A store that took the first delivery gets the new templates and the new versions of the
    // delivered ones it still has.
    try {
        const bool jaEntregue = dm.sysLog_Find(QStringLiteral("semente modelos"));
        const auto aindaTem = [&](const QString &uid) {
            db::Query q(db, QStringLiteral("SELECT COUNT(*) FROM Doc WHERE UID = :u"));
            q.setParam(QStringLiteral("u"), uid);
            q.open();
            return q.field(0).asInt64() > 0;
        };
        semente(
            dm, QStringLiteral("semente modelos 2"),
            [&] {
                QDir().mkpath(dataFolder);
                GravaModelosEntregues(QDir(dataFolder).filePath(QStringLiteral("newDoc.db")),
                                      jaEntregue ? std::function<bool(const QString &)>(aindaTem) : nullptr);
                return true;
            },
            log,
            jaEntregue ? QStringLiteral("Modelos de impressão novos entregues")
                       : QStringLiteral("Loja nova: modelos de impressão entregues"));
    } catch (const std::exception &e) {
        log.write(QStringLiteral("Loja nova: modelos de impressão não entregues: ") +
                  QString::fromUtf8(e.what()));
    }
}

} // namespace qz::server
