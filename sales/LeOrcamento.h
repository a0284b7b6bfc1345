#pragma once
// Reads a saved quote into a working transaction: the quote editor's edit and clone, and the sale editor's
// sale of a quote, each taking what it needs of the header and the lines.
#include <QString>

#include "platform/db/Database.h"

class TqzMovEst;
class TqzValidadeOrcamento;

class LeOrcamento {
public:
    enum class Modo {
        Edicao, // the quote itself: everything, the lines keep their UIDs
        Clone,  // the source of a new quote: customer, discount and lines without their observations
        Venda,  // the order that sells it: new line UIDs, observations kept, stock not checked
    };

    explicit LeOrcamento(qz::db::Database &aDB) : FDB(aDB) {}

    // "Não foi possível encontrar o orçamento" + " " + UID, for every screen that misses a quote.
    static QString MsgNaoEncontrado(const QString &aUID);

    // Throws "Não foi possível encontrar o orçamento" + " " + UID when it does not exist. aValidade, when
    // given, takes the stored validity (edit only).
    void Le(const QString &aUID, Modo aModo, TqzMovEst &aME, TqzValidadeOrcamento *aValidade = nullptr);

private:
    void LeItens(const QString &aUID, Modo aModo, TqzMovEst &aME);

    qz::db::Database &FDB;
};
