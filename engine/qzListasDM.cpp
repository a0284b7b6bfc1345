// The saves of the store's lists (payment kinds, transaction types, users, configuration) that the store
// server's object saves go through.
#include "base/qzDebugLog.h"
#include "engine/AuxiliaresDM.h"
#include "engine/SenhaHash.h"
#include "engine/TranDM.h"
#include "engine/qzDMServ.h"
#include "objects/qzConfig.h"
#include "objects/qzEspecie.h"
#include "objects/qzMsgPubPar.h"
#include "objects/qzTipoTran.h"
#include "objects/qzUsuario.h"

using dm::garanteIndice;
using qz::Variant;
using qz::db::Table;

namespace {

// The first row, for edit; an empty table gets one.
void editaPrimeira(Table &t) {
    // Leaves the table in edit or insert state, so the caller must fill the fields and post.
    // Refreshing first makes the choice between the two rest on the rows stored now.
    t.refresh();
    t.first();
    if (t.eof())
        t.append();
    else
        t.edit();
}

} // namespace

// Saves by ID. A kind with ID 0 is new: it gets the next number here, and the number is written
// back into E for the caller.
void TDM::SalvaEspecie(TqzEspecie &E) {
    // The lock keeps two saves of new kinds from taking the same ID.
    TTranDM tr(*this, {&tEspecie});
    // Both steps below depend on this index: last() must land on the highest ID, and findKey takes
    // an ID as its key.
    garanteIndice(tEspecie, "IID");
    if (E.ID() == 0) {
        tEspecie.refresh();
        tEspecie.last();
        // With 7 as the highest stored ID the new kind gets 8. In an empty table last() leaves bof
        // set, and numbering starts at 1.
        E.SetID(std::uint16_t(tEspecie.bof() ? 1 : tEspecie.field(QStringLiteral("ID")).asInt() + 1));
    }
    // A number just taken is not found, so the row is appended. A nonzero ID that is not stored is
    // also inserted, under the ID the caller gave.
    if (tEspecie.findKey({Variant(int(E.ID()))})) {
        tEspecie.edit();
    } else {
        tEspecie.append();
        tEspecie.field(QStringLiteral("ID")).setInt(E.ID());
    }
    tEspecie.field(QStringLiteral("Nome")).setString(E.Nome());
    tEspecie.field(QStringLiteral("Tipo")).setInt(E.Tipo());
    tEspecie.field(QStringLiteral("PermiteVarios")).setBool(E.PermiteVarios());
    tEspecie.field(QStringLiteral("PermiteTroco")).setBool(E.GetPermiteTroco());
    tEspecie.field(QStringLiteral("PermiteCred")).setBool(E.PermiteCred());
    tEspecie.field(QStringLiteral("UtilizaTEF")).setBool(E.UtilizaTEF());
    tEspecie.field(QStringLiteral("PermiteParc")).setBool(E.PermiteParc());
    tEspecie.field(QStringLiteral("Img")).setInt(E.Img());
    tEspecie.field(QStringLiteral("TipoPagNFE")).setInt(E.TipoPagNFE());
    tEspecie.field(QStringLiteral("DiasRec")).setInt(E.DiasRec());
    tEspecie.field(QStringLiteral("TaxaDesc")).setCurrency(E.TaxaDesc());
    tEspecie.field(QStringLiteral("Inativo")).setBool(E.Inativo());
    tEspecie.post();
    tr.Commit();
}

void TDM::SalvaTipoTran(TqzTipoTran &T) {
    TTranDM tr(*this, {&tTipoTran});
    garanteIndice(tTipoTran, "I_tipo");
    if (tTipoTran.findKey({Variant(int(T.Tipo))}))
        tTipoTran.edit();
    else
        tTipoTran.append();
    T.SalvaDataset(tTipoTran);
    tTipoTran.post();
    tr.Commit();
}

void TDM::SalvaUsuario(TqzUsuario &U) {
    TTranDM tr(*this, {&tUsuario});
    garanteIndice(tUsuario, "IUsername");
    // Read before the row is changed, so that the stored hash can be written back when no new
    // password comes.
    QString hash;
    if (tUsuario.findKey({Variant(U.Username())})) {
        hash = tUsuario.field(QStringLiteral("Senha")).asString();
        tUsuario.edit();
    } else {
        tUsuario.append();
    }
    U.SalvaDataset(tUsuario);
    // Only the hash is stored; a save without a password keeps the one the user has.
    if (!U.Senha().isEmpty()) hash = GeraHashSenha(U.Senha());
    // Must follow SalvaDataset: whatever that call puts in Senha is replaced by the hash.
    tUsuario.field(QStringLiteral("Senha")).setString(hash);
    tUsuario.post();
    tr.Commit();
}

void TDM::SalvaConfig(TqzConfig &C) {
    TTranDM tr(*this, {&tConfig, &tProduto});
    LogDebug(QStringLiteral("SalvaConfig"));
    editaPrimeira(tConfig);
    C.SalvaDataset(tConfig);
    tConfig.post();
    tr.Commit();
}

// A partial save: a null member leaves its column as it was, while a non-null empty text
// overwrites it. With all members null it returns before editaPrimeira could append a row.
void TDM::SalvaConfigPB(const TmsgPubPar &P) {
    if (P.AllNull()) return;
    TTranDM tr(*this, {&tConfig});
    editaPrimeira(tConfig);
    const auto grava = [this](const char *campo, const qz::Variant &v) {
        if (!v.isNull()) tConfig.field(QString::fromLatin1(campo)).setString(v.toString());
    };
    grava("HomePage_AddConta", P.pbHPConta);
    grava("Botoes", P.pbBotoes);
    grava("StoreData", P.pbStoreData);
    grava("Banners", P.pbBanners);
    tConfig.post();
    tr.Commit();
}

// The text comes from the global configuration, not from an argument, so that object must hold the
// new URLs before this is called.
void TDM::SalvaUrls() {
    TTranDM tr(*this, {&tConfig});
    editaPrimeira(tConfig);
    tConfig.field(QStringLiteral("Urls")).setString(ConfigGlobal().GetUrls());
    tConfig.post();
    tr.Commit();
}
