#pragma once
// The handler pattern of the engine: a handler starts its database transaction with InitTran, commits and
// rolls back only what its own start began, and on any other way out (a refusal, an exception) cancels the
// pending edits of its cursors and rolls back. Host notes and the award queue go out after the outermost
// commit.
#include <initializer_list>
#include <optional>
#include <vector>

#include <QStringList>

#include "engine/qzDMServ.h"
#include "platform/db/DeferredWrites.h"

class TTranDM {
public:
    // aWith: lock the cursors' tables, and aOutras (tables written by statements, without a cursor);
    // otherwise a plain transaction. The cursors are also the ones whose pending edits a rollback cancels.
    TTranDM(TDM &aDM, std::initializer_list<qz::db::Table *> aTabelas, bool aWith = true,
            const QStringList &aOutras = {});
    ~TTranDM();
    TTranDM(const TTranDM &) = delete;
    TTranDM &operator=(const TTranDM &) = delete;

    bool Iniciou() const { return FIniciou; }
    // A further cursor whose pending edits a rollback cancels.
    void Observa(qz::db::Table &aTab) { FTabelas.push_back(&aTab); }
    // Commits when this guard began the transaction (then the notes go out); a nested guard leaves it to the
    // outer one.
    void Commit();
    // Rolls back when this guard began the transaction; a nested guard only cancels its pending edits.
    void Rollback();
    // From here until the guard ends, the writes whose results the handler does not read go out without
    // waiting for them (qz::db::DeferredWrites); a failed one throws at the next read or at the commit, and
    // the rollback undoes it with the rest. Only for a transaction this guard began.
    void AdiaEscritas();

private:
    TDM &FDM;
    std::vector<qz::db::Table *> FTabelas;
    bool FIniciou = false;
    bool FFeito = false;
    std::optional<qz::db::DeferredWrites> FAdiadas;
};
