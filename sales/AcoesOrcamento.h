#pragma once
// The quotes browser's changes to a saved quote: approve, refuse and delete. Each re-reads the quote inside
// its own database transaction, so a quote sold or deleted at another terminal is refused with the message
// the user expects instead of being overwritten.
#include <cstdint>

#include <QString>

#include "platform/db/Database.h"

class AcoesOrcamento {
public:
    enum : std::uint8_t { soPendente = 0, soAprovado = 1, soVendido = 2, soRecusado = 3, soExpirado = 4 };
    enum class Acao { Aprovar, Recusar, Vender };

    explicit AcoesOrcamento(qz::db::Database &aDB) : FDB(aDB) {}

    // "Pendente", "Aprovado", "Vendido", "Recusado", "Expirado"; empty for another value.
    static QString NomeStatus(int aStatus);

    // The checks of the action on the quote as stored now; the customer's name (for the question).
    QString Confere(const QString &aUID, Acao aAcao);
    // Checks again and writes the new status, in one transaction.
    void Muda(const QString &aUID, Acao aAcao);
    // The lines, then the header, in one transaction.
    void Apaga(const QString &aUID);

private:
    qz::db::Database &FDB;
};
