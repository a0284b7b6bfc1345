/*
 * Saves a quote in one pass: the checks, the spreading of the discount, then the header row and
 * its lines inside one database transaction. The same route serves a new quote and a rewrite. They
 * differ in how the header row is obtained and in whether old lines are deleted first. The lines
 * are always written anew from the working transaction, so nothing should hold on to a line's UID
 * across saves. Salva changes the transaction it receives before any row is written.
 */
#include "sales/GravaOrcamento.h"

#include "base/qzDebugLog.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "sales/LeOrcamento.h"
#include "sales/TransacaoDB.h"
#include "sales/qzValidadeOrcamento.h"

namespace {

// The comparison in Valida is strict, so an excess of exactly 0.001 still passes and 0.0011 is
// refused.
const qz::Currency ToleranciaDesconto = qz::Currency::fromRaw(10); // 0.001

// One above the highest number in the table: with 41 as the maximum the new quote gets 42, and
// gaps lower down are not refilled. Salva calls it while its own new row is still unposted.
std::uint32_t ProximoIDSeq(qz::db::Database &aDB) {
    qz::db::Query q(aDB, QStringLiteral("SELECT MAX(IDSeq) FROM Orcamento"));
    q.open();
    const std::int64_t atual = q.eof() ? 0 : q.field(0).asInt64();
    q.close();
    return std::uint32_t(atual + 1);
}

// The range on the quote's UID keeps the deletion to this quote's lines. The loop has no next()
// because it counts on deleteRecord leaving the cursor on the following row; a next() here would
// skip lines.
void ApagaItens(qz::db::Database &aDB, const QString &aUID) {
    qz::db::Table t(aDB, QStringLiteral("IOrcamento"), QStringLiteral("IOrcamento_UID"));
    t.open();
    const QString uid = qz::Guid::parse(aUID).toString();
    t.setRange({uid}, {uid});
    t.first();
    while (!t.eof())
        t.deleteRecord();
}

// Relies on the list order: a kit line must come before its components, since comboPai holds the
// last kit line met.
void GravaItens(qz::db::Database &aDB, const TqzMovEst &aME, const QString &aUID) {
    qz::db::Table t(aDB, QStringLiteral("IOrcamento"));
    t.open();
    const qz::Guid orc = qz::Guid::parse(aUID);
    qz::Guid comboPai;
    int item = 0;
    for (int i = 0; i < aME.Itens().Count(); ++i) {
        const TqzItemMovEst &it = *aME.Itens().Itens(i);
        if (it._Operacao == opItemRemovido) continue;
        // Every save writes new line UIDs; a kit's components point at the UID its kit line got here.
        const qz::Guid uid = qz::Guid::create();
        if (it.imComboPai) comboPai = uid;
        t.insert();
        t["UID"].setGuid(uid);
        t["Orcamento_UID"].setGuid(orc);
        // Counts the lines written, not the list position: with the second of three lines removed,
        // the others are stored as 1 and 2.
        t["Item"].setInt(++item);
        t["Produto"].setInt64(it.imProduto);
        t["Descr"].setString(it.imProdutoDescr);
        t["Obs"].setString(it.imObs);
        t["Quant"].setDouble(it.imQuant);
        t["Unitario"].setCurrency(it.imUnitario);
        t["Total"].setCurrency(it.imTotalSemDesc);
        t["DescItem"].setCurrency(it.imDescItem);
        t["Desconto"].setCurrency(it.DescTot());
        t["TotalFinal"].setCurrency(it.TotalFinal());
        t["ComboPai"].setBool(it.imComboPai);
        t["ComboFilho"].setBool(it.imComboFilho);
        if (it.imComboFilho)
            t["UID_ComboPai"].setGuid(comboPai);
        else
            t["UID_ComboPai"].setNull();
        t["tax_id"].setInt64(it.imTax_id);
        t["tax_incluido"].setCurrency(it.imTax_incluido);
        t["tax_incluir"].setCurrency(it.imTax_incluir);
        t["tax_isento"].setBool(it.imTaxIsento);
        t.post();
    }
}

} // namespace

// The first failing check throws and hides the later ones. The spread discount is compared with
// the total left after the line discounts: on 100.00, a discount of 100.00 passes and 100.01 is
// refused.
void GravaOrcamento::Valida(const TqzMovEst &aME) {
    if (aME.Itens().Count() == 0) throw EVeltrin(QStringLiteral("É necessário haver itens para salvar"));
    if (aME.DescRat() - aME.TotalMenosDescItens() > ToleranciaDesconto)
        throw EVeltrin(QStringLiteral("Desconto não pode ser maior que o valor total"));
    if (aME.Cliente() <= 0) throw EVeltrin(QStringLiteral("É necessário informar o cliente"));
}

QString GravaOrcamento::Salva(TqzMovEst &aME, const TqzValidadeOrcamento &aValidade, const QString &aUID) {
    // Runs before the database transaction opens, so a refused quote touches no table and leaves
    // aME unchanged.
    Valida(aME);
    aME.SalvaDescPago();
    aME.SalvaTipoTran();

    // A separate copy, because aUID must stay empty for a new quote: it is tested again after uid
    // has been filled in.
    QString uid = aUID;
    EmTransacaoDB(FDB, {QStringLiteral("Orcamento"), QStringLiteral("IOrcamento")}, [&] {
        qz::db::Table h(FDB, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
        h.open();
        const qz::DateTime agora = qz::DateTime::now();
        if (uid.isEmpty()) {
            uid = qz::Guid::create().toString();
            h.insert();
            h["UID"].setGuid(qz::Guid::parse(uid));
            h["IDSeq"].setInt64(ProximoIDSeq(FDB));
            h["CriadoEm"].setDateTime(agora);
            // Status, sale number, IDSeq and creation time are set only on insertion, so a rewrite
            // keeps the stored ones.
            h["Status"].setInt(0);
            h["IDVenda"].setInt(0);
        } else {
            if (!h.findKey({qz::Guid::parse(uid).toString()}))
                throw EVeltrin(LeOrcamento::MsgNaoEncontrado(uid));
            h.edit();
        }
        h["AtualizadoEm"].setDateTime(agora);
        h["Func"].setString(aME.Func());
        h["Cliente"].setInt64(aME.Cliente());
        h["Total"].setCurrency(aME.TotalBruto());
        h["DescItens"].setCurrency(aME.DescItens());
        h["DescRat"].setCurrency(aME.DescRat());
        // Kept so that a percentage stays one when the quote is edited or sold.
        h["DescPerc"].setDouble(aME.DescPerc());
        h["DescPorPerc"].setBool(aME.DescPorPerc());
        h["Desconto"].setCurrency(aME.DescTot());
        h["Obs"].setString(aME.Obs());
        h["Extra"].setString(aME.Extra());
        h["ValModo"].setInt(aValidade.Modo);
        h["ValTempo"].setInt(aValidade.Tempo);
        h["ValUTempo"].setInt(aValidade.UTempo);
        h["ValData"].setDateTime(aValidade.Data);
        h["Entregar"].setBool(aME.Entregar());
        // Turning delivery off writes null and so clears an address stored by an earlier save.
        if (aME.Entregar() && !aME.Native_End_Entrega().isEmpty())
            h["endereco_entrega"].setGuid(aME.Native_End_Entrega());
        else
            h["endereco_entrega"].setNull();
        h["TranspEnt"].setInt64(aME.TranspEnt());
        h["TranspVol"].setInt(aME.TranspVol());
        h["TranspPesoB"].setDouble(aME.TranspPesoB());
        h["TranspPesoL"].setDouble(aME.TranspPesoL());
        h["TranspPesoVol"].setInt(aME.TranspPesoVol());
        h["TranspEsp"].setString(aME.TranspEsp());
        h["TranspMarca"].setString(aME.TranspMarca());
        h["Frete"].setCurrency(aME.Frete());
        h["tax_isento"].setBool(aME.TaxIsento());
        h["tax_incluido"].setCurrency(aME.tax_incluido());
        h["tax_incluir"].setCurrency(aME.tax_incluir());
        // Kept for the browser, the documents and the subject, which show it.
        h["TotalFinal"].setCurrency(aME.TotalBruto() - aME.DescTot() + aME.Frete() + aME.tax_incluir());
        h.post();
        // The header is already posted here, so the callback can count on the row; an exception
        // from it stops the lines from being written.
        if (AposCabecalho) AposCabecalho();

        // Must come before GravaItens, which writes under the same quote UID: in the other order
        // the fresh lines would be deleted too.
        if (!aUID.isEmpty()) ApagaItens(FDB, uid);
        GravaItens(FDB, aME, uid);
    });
    return uid;
}
