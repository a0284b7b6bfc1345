/*
 * Copies the waiting rows into memory, then for each one writes the file first and marks the row
 * second. A stop between the two steps leaves the row waiting, so the next call writes the same
 * file again instead of losing it.
 */
#include "engine/TransferOutbox.h"

#include <vector>

#include <QDir>
#include <QSaveFile>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"
#include "platform/core/CodePage.h"
#include "platform/db/Query.h"

namespace {

struct Pendente {
    std::int64_t id = 0;
    QString pasta;
    QString arquivo;
    QString conteudo;
};

// QSaveFile writes to a temporary file and puts it in place at commit, so a failed write leaves an
// earlier file of that name whole. False tells the caller to leave the row unmarked.
bool grava(const Pendente &p) {
    QString pasta = PastaPrograma() + QStringLiteral("/transf");
    if (!p.pasta.isEmpty()) pasta += QLatin1Char('/') + p.pasta;
    if (!QDir().mkpath(pasta)) {
        WriteDebugLog(QStringLiteral("SalvaMovEstCustom - transf: pasta não criada ") + pasta, true);
        return false;
    }
    const QString arquivo = pasta + QLatin1Char('/') + p.arquivo;
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(qz::Win1252::encode(p.conteudo) + "\r\n") < 0 ||
        !f.commit()) {
        WriteDebugLog(QStringLiteral("SalvaMovEstCustom - transf: falha ao gravar ") + arquivo, true);
        return false;
    }
    return true;
}

} // namespace

int EscreveTransfPendentes(qz::db::Database &db) {
    if (db.inTransaction()) return 0;
    std::vector<Pendente> pendentes;
    {
        // In order of ID, so when two rows name the same file the later content is the one that
        // remains.
        qz::db::Query q(db, QStringLiteral("SELECT ID, Pasta, Arquivo, Conteudo FROM TransferOutbox "
                                           "WHERE Escrito = :nao ORDER BY ID"));
        q.setParam(QStringLiteral("nao"), qz::Variant(false));
        q.open();
        for (q.first(); !q.eof(); q.next())
            pendentes.push_back(
                {q.field(0).asInt64(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString()});
    }
    int escritos = 0;
    for (const Pendente &p : pendentes) {
        // One failure does not hold up the files after it.
        if (!grava(p)) continue;
        qz::db::Query u(db, QStringLiteral("UPDATE TransferOutbox SET Escrito = :sim WHERE ID = :id"));
        u.setParam(QStringLiteral("sim"), qz::Variant(true));
        u.setParam(QStringLiteral("id"), qz::Variant(p.id));
        u.exec();
        ++escritos;
    }
    return escritos;
}
