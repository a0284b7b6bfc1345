#include "engine/TranDM.h"

TTranDM::TTranDM(TDM &aDM, std::initializer_list<qz::db::Table *> aTabelas, bool aWith,
                 const QStringList &aOutras)
    : FDM(aDM), FTabelas(aTabelas) {
    FIniciou = aDM.InitTran(aTabelas, aWith, aOutras);
}

TTranDM::~TTranDM() {
    try {
        Rollback();
    } catch (...) {
        // the connection is gone or broken; nothing more can be undone from here
    }
}

void TTranDM::Commit() {
    if (FFeito) return;
    if (FIniciou && FDM.DB().inTransaction()) {
        FDM.DB().commit(); // a failed commit leaves FFeito false, so the guard still rolls back
        FFeito = true;
        FDM.AposCommit();
        return;
    }
    FFeito = true;
}

void TTranDM::Rollback() {
    if (FFeito) return;
    FFeito = true;
    for (qz::db::Table *t : FTabelas)
        if (t->isOpen()) t->cancel();
    if (!FIniciou) return;
    if (FDM.DB().inTransaction()) FDM.DB().rollback();
    FDM.AposRollback();
}

void TTranDM::AdiaEscritas() {
    if (FIniciou && !FAdiadas) FAdiadas.emplace(FDM.DB());
}
