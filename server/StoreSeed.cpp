#include "server/StoreSeed.h"

#include <functional>

#include <QDir>

#include "engine/ListaBancosLoja.h"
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

// Units of a new store: the four of the product editor's first list (its "Kg" is written "KG", the
// form the fiscal documents use), and "UN", "KG" and "CX", which an existing store gets too.
struct TUnidadeSemente {
    const char *nome;
    bool sempre;
};
constexpr TUnidadeSemente UnidadesSemente[] = {{"UN", true},    {"KG", true},    {"CX", true},
                                               {"Peça", false}, {"Lata", false}, {"metro", false}};

// Card and PIX kinds of the payment-kind page's types, with the fiscal payment code its picker offers (PIX
// is "Outros" there); pictures of the shipped set.
struct TEspecieSemente {
    const char *nome;
    std::uint8_t tipo;
    std::uint8_t tipoPagNFE;
    std::int32_t img;
};
constexpr TEspecieSemente EspeciesSemente[] = {
    {"Cartão de Crédito", 1, 3, 2}, {"Cartão de Débito", 1, 4, 2}, {"PIX", 3, 99, 6}};

bool existeNome(db::Database &db, const QString &tabela, const QString &coluna, const QString &nome) {
    db::Query q(db,
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LOWER(%2) = LOWER(:n)").arg(tabela, coluna));
    q.setParam(QStringLiteral("n"), nome);
    q.open();
    return q.field(0).asInt64() > 0;
}

bool insereSeFaltar(db::Database &db, const QString &tabela, const QString &coluna, const QString &nome,
                    const QString &insert) {
    if (existeNome(db, tabela, coluna, nome)) return false;
    db::Query q(db, insert);
    q.setParam(QStringLiteral("n"), nome);
    q.exec();
    return true;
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
    // What a Brazilian shop sells and is paid with on its first day; an existing store (one that lived
    // before these seeds) gets only what it has under no name of its own.
    semente(
        dm, QStringLiteral("semente unidades"),
        [&] {
            const bool nova = vazio(db, QStringLiteral("SELECT COUNT(*) FROM Unidade"));
            bool gravou = false;
            for (const TUnidadeSemente &u : UnidadesSemente) {
                if (!nova && !u.sempre) continue;
                gravou = insereSeFaltar(db, QStringLiteral("Unidade"), QStringLiteral("Descricao"),
                                        QString::fromUtf8(u.nome),
                                        QStringLiteral("INSERT INTO Unidade (Descricao) VALUES (:n)")) ||
                         gravou;
            }
            return gravou;
        },
        log, QStringLiteral("Loja nova: unidades de medida criadas"));
    semente(
        dm, QStringLiteral("semente cartões e PIX"),
        [&] {
            bool gravou = false;
            for (const TEspecieSemente &k : EspeciesSemente) {
                if (existeNome(db, QStringLiteral("Especie"), QStringLiteral("Nome"),
                               QString::fromUtf8(k.nome)))
                    continue;
                TqzEspecie e;
                e.SetNome(QString::fromUtf8(k.nome));
                e.SetTipo(k.tipo);
                e.SetTipoPagNFE(k.tipoPagNFE);
                e.SetImg(k.img);
                dm.SalvaEspecie(e);
                gravou = true;
            }
            return gravou;
        },
        log, QStringLiteral("Loja nova: meios de pagamento de cartão e PIX criados"));
    semente(
        dm, QStringLiteral("semente Config"),
        [&] {
            if (!vazio(db, QStringLiteral("SELECT COUNT(*) FROM Config"))) return false;
            TqzConfig config;
            dm.SalvaConfig(config);
            return true;
        },
        log, QStringLiteral("Loja nova: configuração padrão gravada"));
    semente(
        dm, QStringLiteral("semente Bancos"), [&] { return GravaListaBancos(db); }, log,
        QStringLiteral("Loja nova: lista de bancos e concessionárias gravada"));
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
