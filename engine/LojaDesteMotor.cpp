/*
 * Tells from the syslog table whether a store belongs to this engine, either by the creation mark
 * or by the highest version logged under "lastver". The mark is looked up first and settles the
 * answer alone.
 */
#include "engine/LojaDesteMotor.h"

#include "engine/qzDMServ.h"
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"

namespace {

const QString kMarcaLojaCriada = QStringLiteral("lojacriada");

bool temMarca(qz::db::Database &db, const QString &info) {
    qz::db::Query q(db, QStringLiteral("SELECT COUNT(*) FROM syslog WHERE Info = :i"));
    q.setParam(QStringLiteral("i"), info);
    q.open();
    return q.field(0).asInt64() > 0;
}

} // namespace

void MarcaLojaCriada(qz::db::Database &db) {
    // Keeps the mark to one row when called again.
    if (temMarca(db, kMarcaLojaCriada)) return;
    qz::db::Query q(db, QStringLiteral("INSERT INTO syslog (DataHora, Info, ver) VALUES (:dh, :i, :v)"));
    q.setParam(QStringLiteral("dh"), qz::DateTime::now());
    q.setParam(QStringLiteral("i"), kMarcaLojaCriada);
    q.setParam(QStringLiteral("v"), int(VersaoCurtaPrograma()));
    q.exec();
}

bool LojaCriadaPeloMotor(qz::db::Database &db) {
    return temMarca(db, kMarcaLojaCriada);
}

bool LojaDesteMotor(qz::db::Database &db) {
    if (LojaCriadaPeloMotor(db)) return true;
    qz::db::Query q(db, QStringLiteral("SELECT MAX(ver) FROM syslog WHERE Info = :i"));
    q.setParam(QStringLiteral("i"), QStringLiteral("lastver"));
    q.open();
    // MAX over no rows still returns one row, holding NULL, so isNull is what catches a store
    // without "lastver". A highest version of 499 gives false, 500 gives true.
    return !q.isEmpty() && !q.field(0).isNull() && q.field(0).asInt() >= kPrimeiraVersaoMotor;
}
