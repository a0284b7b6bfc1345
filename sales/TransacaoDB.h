#pragma once
// A piece of work in a database transaction of its own on the listed tables (TDados.IniciaTransacaoDB):
// committed at the end, rolled back on any error. Inside a caller's transaction the caller decides.
#include <QStringList>

#include "platform/db/Database.h"
#include "shell/Dados.h"

template <class F> void EmTransacaoDB(qz::db::Database &aDB, const QStringList &aTabelas, F &&aTrabalho) {
    const bool propria = TDados::IniciaTransacaoDB(aDB, aTabelas, true);
    try {
        aTrabalho();
        if (propria) aDB.commit();
    } catch (...) {
        if (propria && aDB.inTransaction()) aDB.rollback();
        throw;
    }
}
