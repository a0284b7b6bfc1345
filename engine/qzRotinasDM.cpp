// Small routines of the engine: the transaction-type table, product suppliers, one-line maintenance updates
// and text cleaning.
#include <algorithm>

#include <QHash>

#include "base/qzDebugLog.h"
#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/db/TableGuards.h"

using qz::Variant;
using qz::db::Table;

namespace {

// The stored types in the order written (27 before 25).
constexpr std::uint8_t kOrdemTipos[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 13, 14, 16, 17, 18, 19, 20,
                                        21, 22, 23, 24, 27, 25, 28, 30, 31, 32, 34, 35, 36, 37, 38, 39};

void poeBool(Table &t, const char *campo, bool v) {
    t.field(QString::fromLatin1(campo)).setBool(v);
}

} // namespace

// Brings the stored type table in line with the definitions in code. A type already present is
// edited and a missing one appended, so the routine can run repeatedly without creating
// duplicates.
void TDM::PopulateTipoTran() {
    LogDebug(QStringLiteral("PopulateTipoTran"));
    qz::db::ViewGuard guarda(tTipoTran);
    tTipoTran.setIndex(QStringLiteral("I_tipo"));
    for (const std::uint8_t tipo : kOrdemTipos) {
        const TInfoTipoTran &l = InfoTipoTran(tipo);
        if (tTipoTran.findKey({Variant(int(tipo))}))
            tTipoTran.edit();
        else
            tTipoTran.append();
        tTipoTran.field(QStringLiteral("tipo")).setInt(tipo);
        // This flag and precocusto_nfe do not come from the type's definition; each run sets them
        // back to false, even on existing rows.
        poeBool(tTipoTran, "user", false);
        poeBool(tTipoTran, "estoque", l.Estoque);
        poeBool(tTipoTran, "caixa", l.Caixa);
        tTipoTran.field(QStringLiteral("nome")).setString(TipoTranStr(tipo));
        poeBool(tTipoTran, "entrada", l.Entrada);
        poeBool(tTipoTran, "emite_nfe", l.EmiteNFe);
        poeBool(tTipoTran, "movest", l.MovEst);
        poeBool(tTipoTran, "atualiza_custo", l.AtualizaCusto);
        // A type is visible when it moves cash or is expressly marked as visible without it. With
        // Caixa false and VisivelSemCaixa true the result is true.
        poeBool(tTipoTran, "visivel", l.Caixa || l.VisivelSemCaixa);
        poeBool(tTipoTran, "pagto", l.Pagto);
        poeBool(tTipoTran, "sel_endereco", l.SelEndereco);
        tTipoTran.field(QStringLiteral("tipocad")).setInt(l.TipoCad);
        poeBool(tTipoTran, "precocusto_nfe", false);
        tTipoTran.post();
    }
    // The highest type in the list is 39, so rows from 40 to 255, the top of the 8-bit type, are
    // removed. Rows below 40 that the list lacks, such as 11, are left. A new type above 39 needs
    // this bound raised as well, or it is deleted right after being written.
    tTipoTran.setRange({Variant(40)}, {Variant(255)});
    // The header has no step: each deletion takes a row out of the range, and the loop ends when
    // none is left.
    for (tTipoTran.first(); !tTipoTran.eof();)
        tTipoTran.deleteRecord();
    LogDebug(QStringLiteral("PopulateTipoTran OK"));
}

// Links a supplier to a product and makes it the main one if the product has none. If product 10
// has no supplier, a call with 3 stores the link and sets 3 as main; a later call with 5 adds a
// second link and keeps 3. Both tables must already be on the index matching these keys, and their
// cursors are left where the searches put them.
void TDM::SalvaProdFor(std::uint32_t aProd, std::uint32_t aFor) {
    LogDebug(QStringLiteral("TDM.SalvaProdFor - aProd: %1 - aFor: %2").arg(aProd).arg(aFor));
    if (!tProdFor.findKey({Variant(std::int64_t(aProd)), Variant(std::int64_t(aFor))})) {
        LogDebug(QStringLiteral("TDM.SalvaProdFor 2"));
        tProdFor.append();
        tProdFor.field(QStringLiteral("Produto")).setInt64(aProd);
        tProdFor.field(QStringLiteral("Fornecedor")).setInt64(aFor);
        tProdFor.post();
    }
    if (tProduto.findKey({Variant(std::int64_t(aProd))}) &&
        tProduto.field(QStringLiteral("Fornecedor")).asInt64() == 0) {
        LogDebug(QStringLiteral("TDM.SalvaProdFor - Principal"));
        tProduto.edit();
        tProduto.field(QStringLiteral("Fornecedor")).setInt64(aFor);
        tProduto.post();
    }
    LogDebug(QStringLiteral("TDM.SalvaProdFor 3"));
}

// Works the other way round from SalvaProdFor: it creates the missing link for the main supplier
// each product already names. Existing pairs are skipped, so it can be repeated. It walks tProduto
// in its current view and leaves that cursor at the end.
void TDM::PopulateProdFor() {
    LogDebug(QStringLiteral("TDM.PopulateProdFor - Start"));
    for (tProduto.first(); !tProduto.eof(); tProduto.next()) {
        const std::int64_t fornecedor = tProduto.field(QStringLiteral("Fornecedor")).asInt64();
        if (fornecedor == 0) continue;
        const Variant produto(tProduto.field(QStringLiteral("ID")).asInt64());
        if (tProdFor.findKey({produto, Variant(fornecedor)})) continue;
        tProdFor.append();
        tProdFor.field(QStringLiteral("Produto")).setVariant(produto);
        tProdFor.field(QStringLiteral("Fornecedor")).setInt64(fornecedor);
        tProdFor.post();
    }
    LogDebug(QStringLiteral("TDM.PopulateProdFor - End"));
}

bool TDM::TemNFeCupom(std::uint32_t aTran) {
    qz::db::ViewGuard guarda(tAuxME);
    tAuxME.setIndex(QStringLiteral("IID_Ref"));
    // The three values must follow the column order of the index set above. The result is known
    // before the guard puts the view back, so callers find tAuxME as it was.
    return tAuxME.findKey({Variant(std::int64_t(aTran)), Variant(22), Variant(false)});
}

void TDM::ProdPropia(const TProgressoEv &) {
    ExecQuery(QStringLiteral("UPDATE Produto SET ProdPropria = :nao"),
              {{QStringLiteral("nao"), Variant(false)}});
}

// RecVer 4294967295 (-1 in its 32-bit column) makes every row travel again.
void TDM::updateTran(const TProgressoEv &) {
    ExecuteSQL(QStringLiteral("UPDATE Tran SET RecVer = :rv"),
               {{QStringLiteral("rv"), Variant(std::int64_t(4294967295))}});
}

// Gives returns that are unpaid and have OpDevValor 0 a credit equal to their net total: a TotLiq
// of 80.00 becomes a Credito of 80.00. A NULL in Pago or OpDevValor fails the test and leaves the
// row alone. RecVer marks the changed rows as in updateTran.
void TDM::updateDevTran(const TProgressoEv &) {
    ExecuteSQL(
        QStringLiteral("UPDATE Tran SET Credito = TotLiq, RecVer = :rv WHERE Tipo = :tipo AND Pago = 0 AND "
                       "OpDevValor = 0"),
        {{QStringLiteral("rv"), Variant(std::int64_t(4294967295))}, {QStringLiteral("tipo"), Variant(18)}});
}

// Replaces accented letters by plain ones, so "Ação" becomes "Acao", and with aEspecial also drops
// the characters listed in especiais. The replacement table is built on the first call and shared
// by later ones.
QString TDM::TrocaCaracter(const QString &S, bool aEspecial) {
    static const QHash<QChar, QChar> troca = [] {
        QHash<QChar, QChar> h;
        const auto poe = [&h](const QString &de, QChar para) {
            for (QChar c : de)
                h.insert(c, para);
        };
        poe(QStringLiteral("áàãâä"), u'a');
        poe(QStringLiteral("ÁÀÃÂÄ"), u'A');
        poe(QStringLiteral("éè"), u'e');
        poe(QStringLiteral("ÉÈ"), u'E');
        poe(QStringLiteral("íì"), u'i');
        poe(QStringLiteral("ÍÌ"), u'I');
        poe(QStringLiteral("óòöõô"), u'o');
        poe(QStringLiteral("ÓÒÖÕÔ"), u'O');
        poe(QStringLiteral("úùü"), u'u');
        poe(QStringLiteral("ÚÙÜ"), u'U');
        poe(QStringLiteral("ç"), u'c');
        poe(QStringLiteral("Ç"), u'C');
        poe(QStringLiteral("ñ"), u'n');
        poe(QStringLiteral("Ñ"), u'N');
        return h;
    }();
    static const char16_t especiais[] = {
        0x3C, 0x3E, 0x21,  0x40, 0x23, 0x24, 0x25, 0xA8, 0x26, 0x2A, 0x28, 0x29, 0x5F, 0x2B, 0x3D, 0x7B,
        0x7D, 0x5B, 0x5D,  0x3F, 0x3B, 0x3A, 0x2C, 0x7C, 0x22, 0x7E, 0x5E, 0xB4, 0x60, 0xE6, 0xC6, 0xF8,
        0xA3, 0xD8, 0x192, 0xAA, 0xBA, 0xBF, 0xAE, 0xBD, 0xBC, 0xDF, 0xB5, 0xFE, 0xFD, 0xDD, 0x2F, 0x5C,
    };
    QString r;
    r.reserve(S.size());
    for (QChar c : S) {
        // A character missing from the table stands for itself. The replacement comes before the
        // test below, so the list is compared with the plain letter.
        c = troca.value(c, c);
        if (aEspecial &&
            std::find(std::begin(especiais), std::end(especiais), c.unicode()) != std::end(especiais))
            continue;
        // Listed characters are dropped without a substitute, so the result can be shorter than S.
        // Without aEspecial the length stays the same.
        r.append(c);
    }
    return r;
}

QString TDM::ZerosEsquerda(const QString &S, int aTamanho) {
    // "42" with a size of 5 gives "00042". A text already longer than the size is returned whole,
    // not cut.
    return S.rightJustified(aTamanho, u'0');
}

// Refills the item list of ME from MovEst, and needs its ID set beforehand. Old items are cleared
// first, so a second call does not double them, and a transaction without rows ends with an empty
// list.
void TDM::LoadIMEs(TqzMovEst &ME) {
    ME.Itens().Limpa();
    qz::db::ViewGuard guarda(tMovEst);
    tMovEst.setIndex(QStringLiteral("ITranItem"));
    // The range gives just the leading column of the index, with the same ID at both ends, so it
    // covers all items of that one transaction.
    tMovEst.setRange({Variant(std::int64_t(ME.ID()))}, {Variant(std::int64_t(ME.ID()))});
    for (tMovEst.first(); !tMovEst.eof(); tMovEst.next())
        ME.Itens().NewItem()->LoadFromDataset(tMovEst, tMovEstTax);
}
