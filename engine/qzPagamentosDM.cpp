// Payment lines (PagEspecies) and the receivable of each line (Recebiveis).
#include <optional>
#include <utility>
#include <vector>

#include "base/qzDebugLog.h"
#include "engine/AuxiliaresDM.h"
#include "engine/PostingReads.h"
#include "engine/qzDMServ.h"
#include "objects/TipoTran.h"
#include "objects/qzPagEspecie.h"
#include "platform/db/Query.h"
#include "platform/db/TableGuards.h"

using dm::chave;
using qz::Currency;
using qz::DateTime;
using qz::Guid;
using qz::Variant;
using qz::db::Table;
using qz::db::ViewGuard;

namespace {

// Despite its name, this index name is also used on tAuxTran, tbTran and tCaixa, in each case to
// find a row by its numeric ID.
const QString kIIDPagamentos = QStringLiteral("IID");
const QString kITranID = QStringLiteral("ITranID");
const QString kTranNaoEncontrada =
    QStringLiteral("Transação não encontrada para realizar inclusão no Fluxo de Caixa.");

// Limits the table to the lines of one transaction by using the same key for both ends. The index
// is set first because the range is expressed in its key. Callers declare a ViewGuard beforehand,
// as this changes the view of a shared table.
void faixaDaTran(Table &T, std::int32_t aTranID) {
    T.setIndex(kITranID);
    T.setRange({chave(aTranID)}, {chave(aTranID)});
}

} // namespace

// Makes the stored lines match the list: rows missing from it are deleted with their receivables,
// the rest are edited or inserted, and each line's receivable is written after it. A non-empty
// aTranNova is the UID of a transaction inserted just now, and skips the search for old rows.
void TDM::SavePagEsp(std::int32_t aTranID, std::int32_t aTipoTran, std::int32_t aCaixa, DateTime aDataHora,
                     bool aCancelado, TqzPagEspecies &aPagEsp, const Guid &aTranNova) {
    ViewGuard guarda(tPagEsp);
    faixaDaTran(tPagEsp, aTranID);
    // Rows to delete are collected first and deleted after the walk, since deleting inside the
    // loop would move the cursor under it. The UID is kept too, because receivables are found by
    // it and not by the line's ID.
    std::vector<std::pair<std::int64_t, Guid>> sairam;
    // A transaction inserted just now has no stored lines, nor receivables.
    const bool nova = !aTranNova.isEmpty();
    if (!nova) {
        for (tPagEsp.first(); !tPagEsp.eof(); tPagEsp.next()) {
            const std::int64_t id = tPagEsp.field(QStringLiteral("ID")).asInt64();
            // With 11, 12 and 13 stored and only 12 in the list, 11 and 13 are collected.
            if (!aPagEsp.PorID(id)) sairam.emplace_back(id, tPagEsp.field(QStringLiteral("UID")).asGuid());
        }
    }
    // From here rows are sought by their own ID, which the transaction index cannot do.
    tPagEsp.setIndex(kIIDPagamentos);
    for (const auto &[id, uid] : sairam) {
        LogDebug(QStringLiteral("TDM.SavePagEsp - %1  %2").arg(aTranID).arg(uid.toString()));
        DelRecebiveis(aTranID, uid);
        if (tPagEsp.findKey({chave(id)})) tPagEsp.deleteRecord();
    }

    for (int i = 0; i < aPagEsp.Count(); ++i) {
        TqzPagEspecie &linha = *aPagEsp.GetItem(i);
        // A line keeps its row only when the row is this transaction's.
        const bool existe = !nova && linha.peID != 0 && tPagEsp.findKey({chave(linha.peID)}) &&
                            tPagEsp.field(QStringLiteral("Tran")).asInt64() == aTranID;
        if (existe)
            tPagEsp.edit();
        else
            tPagEsp.insert();
        tPagEsp.field(QStringLiteral("Tran")).setInt64(aTranID);
        tPagEsp.field(QStringLiteral("Caixa")).setInt64(aCaixa);
        tPagEsp.field(QStringLiteral("TipoTran")).setInt64(aTipoTran);
        tPagEsp.field(QStringLiteral("Devolucao")).setBool(aTipoTran == ttDevolucao);
        tPagEsp.field(QStringLiteral("Cancelado")).setBool(aCancelado);
        tPagEsp.field(QStringLiteral("DataHora")).setDateTime(aDataHora);
        tPagEsp.field(QStringLiteral("Especie")).setInt64(linha.peEspecie);
        tPagEsp.field(QStringLiteral("Tipo")).setInt64(linha.peTipo);
        tPagEsp.field(QStringLiteral("Troco")).setCurrency(linha.peTroco);
        tPagEsp.field(QStringLiteral("Valor")).setCurrency(linha.peValor);
        tPagEsp.field(QStringLiteral("Doc")).setString(linha.peDoc);
        tPagEsp.field(QStringLiteral("UID")).setGuid(linha.peUID);
        tPagEsp.field(QStringLiteral("TEF")).setBool(linha.peTEF);
        tPagEsp.field(QStringLiteral("TEF_Info")).setString(linha.peTEF_Info);
        // Posted before the receivable is written, but the cursor must stay on this row, because
        // its ID is read after SalvaRecebiveis returns.
        tPagEsp.post();
        // The money the store keeps is what was tendered less the change given back.
        SalvaRecebiveis(!existe, aTranID, linha.peEspecie, linha.peTipo, linha.peUID, aDataHora, aCaixa,
                        linha.Liquido(), aCancelado, aTranNova);
        // Gives an inserted line its new number, so that saving the same list again edits the row
        // instead of deleting it and inserting another.
        linha.peID = std::uint32_t(tPagEsp.field(QStringLiteral("ID")).asInt64());
    }
}

// Keeps a single cash line for a transaction that only moves money in or out of the drawer. It
// writes no receivable and leaves Devolucao, UID and the TEF columns alone.
void TDM::SavePagEspLE(std::int32_t aTranID, std::int32_t aTipoTran, std::int32_t aCaixa, Currency aValor,
                       DateTime aDataHora, bool aCancelado) {
    ViewGuard guarda(tPagEsp);
    faixaDaTran(tPagEsp, aTranID);
    // Being at the end straight after the range is set means the transaction has no line yet;
    // otherwise its first line is reused, so saving again does not add a second one.
    if (tPagEsp.eof())
        tPagEsp.insert();
    else
        tPagEsp.edit();
    tPagEsp.field(QStringLiteral("Tran")).setInt64(aTranID);
    tPagEsp.field(QStringLiteral("Caixa")).setInt64(aCaixa);
    tPagEsp.field(QStringLiteral("TipoTran")).setInt64(aTipoTran);
    tPagEsp.field(QStringLiteral("Cancelado")).setBool(aCancelado);
    tPagEsp.field(QStringLiteral("DataHora")).setDateTime(aDataHora);
    tPagEsp.field(QStringLiteral("Especie")).setInt64(IDDinheiro());
    tPagEsp.field(QStringLiteral("Tipo")).setInt64(0);
    tPagEsp.field(QStringLiteral("Troco")).setCurrency({});
    // The caller passes the amount without a direction: 50.00 is stored as 50.00 for ttSuprimento
    // and as -50.00 for any other type.
    tPagEsp.field(QStringLiteral("Valor")).setCurrency(aTipoTran == ttSuprimento ? aValor : -aValor);
    tPagEsp.field(QStringLiteral("Doc")).setString(QString());
    tPagEsp.post();
}

// Carries a change of type or session to the stored lines; amounts and receivables stay as they
// are. Tran is not edited, so no row leaves the range during the walk.
void TDM::SavePagEspTipoTran(std::int32_t aTranID, std::int32_t aTipoTran, std::int32_t aCaixa) {
    ViewGuard guarda(tPagEsp);
    faixaDaTran(tPagEsp, aTranID);
    for (tPagEsp.first(); !tPagEsp.eof(); tPagEsp.next()) {
        tPagEsp.edit();
        tPagEsp.field(QStringLiteral("TipoTran")).setInt64(aTipoTran);
        tPagEsp.field(QStringLiteral("Devolucao")).setBool(aTipoTran == ttDevolucao);
        tPagEsp.field(QStringLiteral("Caixa")).setInt64(aCaixa);
        tPagEsp.post();
    }
}

// Replaces the content of aPagEsp. Credit and debit totals come from the transaction row, the
// lines from tPagEsp. If the transaction is not found, the totals stay as Clear left them and the
// lines are still read.
void TDM::LoadPagEsp(std::int32_t aTranID, TqzPagEspecies &aPagEsp) {
    aPagEsp.Clear();
    if (tAuxTran.indexName() != kIIDPagamentos) tAuxTran.setIndex(kIIDPagamentos);
    if (tAuxTran.findKey({chave(aTranID)})) {
        aPagEsp.SetCreditoAnt(tAuxTran.field(QStringLiteral("CreditoAnt")).asCurrency());
        aPagEsp.SetDebitoAnt(tAuxTran.field(QStringLiteral("DebitoAnt")).asCurrency());
        aPagEsp.SetCredito(tAuxTran.field(QStringLiteral("Credito")).asCurrency());
        aPagEsp.SetDebito(tAuxTran.field(QStringLiteral("Debito")).asCurrency());
        aPagEsp.SetCreditoUsado(tAuxTran.field(QStringLiteral("CreditoUsado")).asCurrency());
        aPagEsp.SetDebitoPago(tAuxTran.field(QStringLiteral("DebitoPago")).asCurrency());
    }
    ViewGuard guarda(tPagEsp);
    faixaDaTran(tPagEsp, aTranID);
    for (tPagEsp.first(); !tPagEsp.eof(); tPagEsp.next()) {
        TqzPagEspecie &linha = *aPagEsp.NewItem();
        linha.peEspecie = std::uint16_t(tPagEsp.field(QStringLiteral("Especie")).asInt());
        // SavePagEsp relies on this ID to recognise the row; a line that lost it would be stored
        // as a new one.
        linha.peID = std::uint32_t(tPagEsp.field(QStringLiteral("ID")).asInt64());
        linha.peTipo = std::uint8_t(tPagEsp.field(QStringLiteral("Tipo")).asInt());
        linha.peValor = tPagEsp.field(QStringLiteral("Valor")).asCurrency();
        linha.peTroco = tPagEsp.field(QStringLiteral("Troco")).asCurrency();
        linha.peDoc = tPagEsp.field(QStringLiteral("Doc")).asString();
        linha.peTEF = tPagEsp.field(QStringLiteral("TEF")).asBool();
        linha.peUID = tPagEsp.field(QStringLiteral("UID")).asGuid();
        linha.peTEF_Info = tPagEsp.field(QStringLiteral("TEF_Info")).asString();
    }
}

// Marks the lines only. Their receivables are cancelled separately by CancelarRecebiveis, which
// takes the transaction's UID instead of its number.
void TDM::CancelarPagEsp(std::int32_t aTranID) {
    ViewGuard guarda(tPagEsp);
    faixaDaTran(tPagEsp, aTranID);
    for (tPagEsp.first(); !tPagEsp.eof(); tPagEsp.next()) {
        tPagEsp.edit();
        tPagEsp.field(QStringLiteral("Cancelado")).setBool(true);
        tPagEsp.post();
    }
}

// Writes the one receivable of a payment line, found by the UIDs of transaction and line. Numeric
// IDs are first turned into UIDs through tbTran and tCaixa. If either row is missing it logs and
// returns without writing, and the caller gets no sign of it.
void TDM::SalvaRecebiveis(bool aNovo, std::int32_t aTran, std::int32_t aEspecie, std::int32_t aTipoEsp,
                          const Guid &aPagEsp, DateTime aDataHora, std::int32_t aCaixa, Currency aValor,
                          bool aCancelado, const Guid &aTranNova) {
    (void)aNovo; // neither changes what is written
    (void)aCancelado;
    // A caller that has just inserted the transaction passes its UID, which saves the lookup in
    // tbTran.
    Guid uidTran = aTranNova;
    if (uidTran.isEmpty()) {
        if (tbTran.indexName() != kIIDPagamentos) tbTran.setIndex(kIIDPagamentos);
        if (!tbTran.findKey({chave(aTran)})) {
            LogDebug(QStringLiteral("TDM.SalvaRecebiveis ") + kTranNaoEncontrada);
            return;
        }
        uidTran = tbTran.field(QStringLiteral("UID")).asGuid();
    }

    // Declared outside the block so that the value outlives the guard, which gives tCaixa its view
    // back at the closing brace.
    Guid uidCaixa;
    {
        ViewGuard guardaCaixa(tCaixa); // back on IAberto
        tCaixa.setIndex(kIIDPagamentos);
        if (!tCaixa.findKey({chave(aCaixa)})) {
            LogDebug(
                QStringLiteral("TDM.SalvaRecebiveis Caixa não encontrado para realizar a inclusão no Fluxo "
                               "de Caixa."));
            return;
        }
        uidCaixa = tCaixa.field(QStringLiteral("UID")).asGuid();
    }

    int dias = 0;
    Currency taxa;
    // Holds a private reader only when FLeiturasPost is not set. It must live as long as the
    // pointer below, which may refer to it.
    std::optional<qz::engine::PostingReads> avulsa;
    qz::engine::PostingReads *leituras = FLeiturasPost ? FLeiturasPost : &avulsa.emplace(FDB);
    // An unknown kind does not stop the save: days and rate stay zero, so the full net amount is
    // expected on the transaction's own date.
    if (const qz::engine::KindTerms *especie = leituras->kind(std::uint32_t(aEspecie))) {
        dias = especie->diasRec;
        taxa = especie->taxaDesc;
    } else {
        LogDebug(QStringLiteral("TDM.SalvaRecebiveis - espécie %1 não encontrada: sem taxa e sem prazo")
                     .arg(aEspecie));
    }

    ViewGuard guarda(tRecebiveis);
    tRecebiveis.setIndex(QStringLiteral("ITranPagEsp"));
    // For a new transaction the search is skipped and a row is always inserted. Otherwise an
    // existing receivable is updated, so repeated saves do not duplicate it.
    if (aTranNova.isEmpty() && tRecebiveis.findKey({chave(uidTran), chave(aPagEsp)}))
        tRecebiveis.edit();
    else
        tRecebiveis.insert();
    tRecebiveis.field(QStringLiteral("Tran")).setGuid(uidTran);
    tRecebiveis.field(QStringLiteral("EspecieID")).setInt64(aEspecie);
    tRecebiveis.field(QStringLiteral("TipoEspecie")).setInt64(aTipoEsp);
    tRecebiveis.field(QStringLiteral("PagEspecie")).setGuid(aPagEsp);
    tRecebiveis.field(QStringLiteral("Caixa")).setGuid(uidCaixa);
    tRecebiveis.field(QStringLiteral("DataTran")).setDateTime(aDataHora);
    tRecebiveis.field(QStringLiteral("ValorLiquido")).setCurrency(aValor);
    tRecebiveis.field(QStringLiteral("Taxa")).setCurrency(taxa); // a double column: the layer writes it
    // With a net amount of 100.00 and a rate of 3.3 percent, the fee is 3.30 and 96.70 is to be
    // received.
    tRecebiveis.field(QStringLiteral("ValorReceber")).setCurrency(aValor - PercentualDe(aValor, taxa));
    tRecebiveis.field(QStringLiteral("DataPrevisao")).setDateTime(aDataHora.addDays(dias));
    // Kinds 0, 2 and 3 set the flag and kind 1 clears it. Any other kind leaves the column
    // untouched, so an edited row keeps its earlier value.
    if (aTipoEsp == 0 || aTipoEsp == 2 || aTipoEsp == 3)
        tRecebiveis.field(QStringLiteral("DinCheq")).setBool(true);
    else if (aTipoEsp == 1)
        tRecebiveis.field(QStringLiteral("DinCheq")).setBool(false);
    tRecebiveis.post();
}

// Must run while the transaction row still exists, because the UID that leads to the receivable is
// read from it. A missing transaction or receivable is only logged.
void TDM::DelRecebiveis(std::int32_t aTran, const Guid &aPagEsp) {
    if (tbTran.indexName() != kIIDPagamentos) tbTran.setIndex(kIIDPagamentos);
    if (!tbTran.findKey({chave(aTran)})) {
        LogDebug(QStringLiteral("TDM.DelRecebiveis ") + kTranNaoEncontrada);
        return;
    }
    const Guid uidTran = tbTran.field(QStringLiteral("UID")).asGuid();
    LogDebug(QStringLiteral("TDM.DelRecebiveis - %1  %2").arg(uidTran.toString(), aPagEsp.toString()));
    ViewGuard guarda(tRecebiveis);
    tRecebiveis.setIndex(QStringLiteral("ITranPagEsp"));
    if (tRecebiveis.findKey({chave(uidTran), chave(aPagEsp)}))
        tRecebiveis.deleteRecord();
    else
        LogDebug(QStringLiteral("TDM.DelRecebiveis - Recebivel nao encontrado %1  %2")
                     .arg(uidTran.toString(), aPagEsp.toString()));
}

// Needs no lookup, since it already receives the UID. Rows are marked and kept, and as Tran is not
// edited they stay within the range while it is walked.
void TDM::CancelarRecebiveis(const Guid &aTran) {
    ViewGuard guarda(tRecebiveis);
    tRecebiveis.setIndex(QStringLiteral("ITran"));
    tRecebiveis.setRange({chave(aTran)}, {chave(aTran)});
    for (tRecebiveis.first(); !tRecebiveis.eof(); tRecebiveis.next()) {
        tRecebiveis.edit();
        tRecebiveis.field(QStringLiteral("Cancelado")).setBool(true);
        tRecebiveis.post();
    }
}

// Gives the lowest ID among kinds of Tipo 0, or 0 when there is none. Inactive kinds are not
// filtered out here.
std::uint16_t TDM::IDDinheiro() {
    qz::db::Query q(FDB, QStringLiteral("SELECT ID FROM Especie WHERE Tipo = :tipo ORDER BY ID"));
    q.setParam(QStringLiteral("tipo"), 0);
    q.open();
    return q.isEmpty() ? 0 : std::uint16_t(q.field(0).asInt());
}
