#pragma once
// Writes a quote held in a working transaction into Orcamento and its lines into IOrcamento, both in one
// database transaction: a failure anywhere leaves both tables as they were.
#include <functional>

#include <QString>

#include "platform/db/Database.h"

class TqzMovEst;
class TqzValidadeOrcamento;

class GravaOrcamento {
public:
    explicit GravaOrcamento(qz::db::Database &aDB) : FDB(aDB) {}

    // The checks of a save, in their order; EVeltrin with the user's message.
    static void Valida(const TqzMovEst &aME);
    // aUID empty: a new quote (also a clone); else the quote to rewrite, whose lines are replaced. Returns
    // the quote's UID text. The transaction's discount is spread over its lines first.
    QString Salva(TqzMovEst &aME, const TqzValidadeOrcamento &aValidade, const QString &aUID);

    // Called between the header and the lines, inside the database transaction.
    std::function<void()> AposCabecalho;

private:
    qz::db::Database &FDB;
};
