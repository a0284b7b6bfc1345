#include "server/StoreSeed.h"

#include "engine/qzDMServ.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzUsuario.h"
#include "server/ServerLog.h"

namespace qz::server {

namespace {
bool criada(const QStringList &tabelas, const char *nome) {
    return tabelas.contains(QString::fromLatin1(nome), Qt::CaseInsensitive);
}
} // namespace

void seedStore(db::Database &db, const QStringList &createdTables, ServerLog &log) {
    TDM dm(db);
    dm.Open(false);
    if (criada(createdTables, "Usuario")) {
        TqzUsuario admin;
        admin.SetUsername(QStringLiteral("admin"));
        admin.SetAdmin(true);
        dm.SalvaUsuario(admin);
        log.write(QStringLiteral("Loja nova: usuário \"admin\" criado, sem senha"));
    }
    if (criada(createdTables, "Especie")) {
        TqzEspecie dinheiro;
        dinheiro.SetID(1);
        dinheiro.SetTipo(tpEspDinheiro);
        dinheiro.SetNome(QStringLiteral("Dinheiro"));
        dm.SalvaEspecie(dinheiro);
        log.write(QStringLiteral("Loja nova: meio de pagamento 1 \"Dinheiro\" criado"));
    }
    if (criada(createdTables, "Config")) {
        TqzConfig config;
        dm.SalvaConfig(config);
        log.write(QStringLiteral("Loja nova: configuração padrão gravada"));
    }
}

} // namespace qz::server
