/*
 * Fills the Bancos table from a text resource built into the program, the whole list going into
 * one row.
 */
#include "engine/ListaBancosLoja.h"

#include <QFile>

#include "platform/db/Query.h"

QString ListaBancosEntregue() {
    QFile f(QStringLiteral(":/bancos/bancos.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

bool GravaListaBancos(qz::db::Database &aDb) {
    qz::db::Query conta(aDb, QStringLiteral("SELECT COUNT(*) FROM Bancos"));
    conta.open();
    // Any row counts, so a list the store already has is never overwritten or doubled.
    if (conta.field(0).asInt64() > 0) return false;
    const QString lista = ListaBancosEntregue();
    // An unreadable resource also arrives here as an empty text.
    if (lista.isEmpty()) return false;
    qz::db::Query q(aDb, QStringLiteral("INSERT INTO Bancos (Bancos) VALUES (:b)"));
    q.setParam(QStringLiteral("b"), lista);
    q.exec();
    return true;
}
