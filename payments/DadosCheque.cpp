/*
 * Moves one payable document between a DadosCheque object and table CP, and derives the dates and
 * numbers of repeated documents. LeDataset fills the object from a joined query; SaveToDataset
 * appends or edits the row according to dcID, resolving the beneficiary's name to a supplier on
 * the way. Empty dates are held as zero in the object and as null in the table.
 */
#include "payments/DadosCheque.h"

#include "payments/CalculadosCP.h"
#include "payments/CategoriasCP.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

using qz::Currency;
using qz::DateTime;
using qz::Variant;

void DadosCheque::Assign(const DadosCheque &aOutro) {
    // The scan date belongs to this object, so it is set aside while the assignment overwrites the
    // rest.
    const DateTime scan = dcScan;
    *this = aOutro;
    dcScan = scan;
}

bool DadosCheque::LeDataset(qz::db::Database &aDb, std::int64_t aID) {
    // The conditions on category and supplier stand in the joins, not in WHERE: a document whose
    // category is inactive still loads, only with its category columns null.
    qz::db::Query q(aDb,
                    QStringLiteral("SELECT c.TipoDoc, c.ID, c.Fornecedor, c.NumDoc, c.Valor, c.ValorPago, "
                                   "c.Vencimento, c.Pagamento, c.Descr, c.OBS, k.ID, k.Descricao, f.Nome "
                                   "FROM CP c LEFT JOIN CategoriaCP k ON k.ID = c.Categoria AND "
                                   "(k.Inativo IS NULL OR k.Inativo = :n) LEFT JOIN Cliente f ON f.ID = "
                                   "c.Fornecedor AND f.Fornecedor = :s WHERE c.ID = :id"));
    q.setParam(QStringLiteral("n"), false);
    q.setParam(QStringLiteral("s"), true);
    q.setParam(QStringLiteral("id"), aID);
    q.open();
    if (q.isEmpty()) return false;
    // Cleared only once a row is known to exist, so a failed load leaves the object as it was.
    Limpa();
    dcOutras = !q.field(0).isNull() && q.field(0).asInt() == 2;
    dcID = q.field(1).asInt64();
    // Taken from the document itself, so the ID is kept even when the join finds no supplier and
    // the name comes back empty.
    dcFavID = q.field(2).isNull() ? 0 : q.field(2).asInt64();
    dcNum = q.field(3).asString();
    dcValor = q.field(4).asCurrency();
    dcValorPago = q.field(5).asCurrency();
    dcBomPara = qz::payments::DataCampoCP(q.field(6));
    dcDataComp = qz::payments::DataCampoCP(q.field(7));
    dcDescr = q.field(8).asString();
    dcObs = q.field(9).asString();
    if (!q.field(10).isNull()) {
        dcCateg = QString::number(q.field(10).asInt64());
        dcCategNome = q.field(11).asString();
    }
    dcFavorecido = q.field(12).asString();
    return true;
}

void DadosCheque::SaveToDataset(const DadosCheque *aAnterior, qz::db::Database &aDb) {
    qz::db::Table t(aDb, QStringLiteral("CP"), QStringLiteral("IID"));
    t.open();
    // A dcID of 0 means a new document. After the post dcID holds the row's ID, so saving the same
    // object again edits that row.
    if (dcID == 0) {
        t.append();
        t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
    } else {
        if (!t.findKey({Variant(dcID)})) throw std::runtime_error("Documento não encontrado");
        t.edit();
    }
    const auto f = [&t](const char *nome) { return t.field(QLatin1String(nome)); };
    f("TipoDoc").setInt(dcOutras ? 2 : 1);
    f("OBS").setString(dcObs);
    f("NumDoc").setString(dcNum);
    f("Descr").setString(dcDescr);
    f("Valor").setCurrency(dcValor);
    if (dcBomPara.value() > 0)
        f("Vencimento").setDateTime(dcBomPara);
    else
        f("Vencimento").setNull();
    const bool pago = dcDataComp.value() > 0;
    if (pago)
        f("Pagamento").setDateTime(dcDataComp);
    else
        f("Pagamento").setNull();
    // A cleared paid date is no payment any more.
    f("Baixado").setBool(pago);
    // A paid amount is stored only together with a payment date and when above zero; otherwise the
    // column is null.
    if (pago && dcValorPago > Currency())
        f("ValorPago").setCurrency(dcValorPago);
    else
        f("ValorPago").setNull();
    // A zero scan date leaves the stored one untouched, unlike the due and payment dates, which
    // are then set to null.
    if (dcScan.value() > 0) f("Scan").setDateTime(dcScan);
    if (!dcFavorecido.trimmed().isEmpty()) {
        f("Cedente").setString(dcFavorecido);
        // aAnterior gives the name and supplier before the edit, or none for a null pointer. The
        // call may insert a supplier, and its ID has to be known before this row is posted.
        dcFavID = AchaIncluiAlteraFornecedor(aDb, aAnterior ? aAnterior->dcFavorecido : QString(),
                                             aAnterior ? aAnterior->dcFavID : 0, dcFavorecido);
        f("Fornecedor").setInt64(dcFavID);
    } else {
        f("Fornecedor").setNull();
    }
    if (!dcCateg.isEmpty()) {
        // dcCateg must be the category's ID as decimal text, the form LeDataset gives it.
        f("Categoria").setInt64(dcCateg.toLongLong());
        f("Catg").setString(dcCategNome);
    } else {
        f("Categoria").setNull();
        f("Catg").setNull();
    }
    f("UAcesso").setDateTime(DateTime::now());
    t.post();
    dcID = f("ID").asInt64();
}

std::int64_t DadosCheque::AchaIncluiAlteraFornecedor(qz::db::Database &aDb, const QString &aNomeAnt,
                                                     std::int64_t aForAnt, const QString &aNomeNovo) {
    // A name that differs only in case or outer spaces keeps the previous supplier. Any other name
    // is looked up, and a supplier is created when none has it; the previous supplier's row is not
    // renamed.
    if (aForAnt > 0 && aNomeAnt.trimmed().compare(aNomeNovo.trimmed(), Qt::CaseInsensitive) == 0)
        return aForAnt;
    if (const std::int64_t id = qz::payments::AchaFornecedor(aDb, "Nome", aNomeNovo)) return id;
    return qz::payments::NovoFornecedor(aDb, aNomeNovo);
}

namespace qz::payments {

// Months are added to the calendar date alone, and the time of day is carried over unchanged.
DateTime MesesAFrente(DateTime aData, int aMeses) {
    return DateTime::fromParts(aData.date().addMonths(aMeses), aData.time());
}

// Adds j to the number formed by all the digits together and puts the result back between the
// other characters: "1234-5" with j = 1 is read as 12345 and gives "1234-6".
QString NumeroRepetido(const QString &aNumero, int j) {
    QString digitos;
    for (QChar c : aNumero)
        if (c.isDigit()) digitos += c;
    const qlonglong b = digitos.toLongLong();
    // Also covers a number too long for qlonglong, for which toLongLong returns 0.
    if (digitos.isEmpty() || b <= 0) return {};
    // Padding keeps leading zeros: "007" with j = 2 gives "009".
    const QString novo = QString::number(b + j).rightJustified(digitos.size(), u'0');
    QString r;
    int k = 0;
    for (QChar c : aNumero) {
        if (c.isDigit() && k < novo.size())
            r += novo[k++];
        else
            r += c;
    }
    // A result with more digits than the original has its remainder appended: "A-99" with j = 1
    // fills in "10" and then adds "0", giving "A-100".
    return r + novo.mid(k);
}

} // namespace qz::payments
