/*
 * Cuts an NF-e into its items, turns one item into name=value text and stores that text in
 * DadosFiscais. No state is kept between calls: the caller fills a TItemDadosFiscais with a raw
 * det element and the product's data, gets the text from Memo and hands it to Grava, which stores
 * it as given. QuantFator must be set before either of these two calls, because Memo divides
 * amounts by it and Grava divides the cost by it. A table drives most of the tax lines, so a plain
 * new field needs only a new entry there.
 */
#include "purchases/DadosFiscaisXML.h"

#include <cstring>

#include <QRegularExpression>

#include "base/qzDebugLog.h"
#include "fiscal/LeituraXML.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzErros.h"
#include "platform/core/DateTime.h"
#include "platform/core/Decimal.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace {

// How a memo value is written: as the text stands, a number, a number per product unit, a number only
// when above zero.
enum class DFForma { Texto, Numero, PorUnidade, Positivo };

// The memo name and the XML tag are kept apart because the same tag occurs in several groups: CST
// is read under ICMS, IPI, PIS and COFINS and must end up under four different names.
struct DFLinha {
    const char *nome;
    const char *path; // under det
    const char *tag;
    DFForma forma;
};

const char *const DFProd = "prod";
const char *const DFICMS = "imposto,ICMS";
const char *const DFIPI = "imposto,IPI";
const char *const DFPIS = "imposto,PIS";
const char *const DFCOFINS = "imposto,COFINS";

// From cEANTrib on; the lines before it need the item's quantities.
const DFLinha DFLinhasImposto[] = {
    {"cEANTrib", DFProd, "cEANTrib", DFForma::Texto},
    {"uTrib", DFProd, "uTrib", DFForma::Texto},
    {"qTrib", DFProd, "qTrib", DFForma::Numero},
    {"vUnTrib", DFProd, "vUnTrib", DFForma::PorUnidade}, // vProd per unit, see below
    {"indTot", DFProd, "indTot", DFForma::Texto},
    {"orig", DFICMS, "orig", DFForma::Texto},
    {"modBC", DFICMS, "modBC", DFForma::Texto},
    {"ICMS_CST", DFICMS, "CST", DFForma::Texto},
    {"CSOSN", DFICMS, "CSOSN", DFForma::Texto},
    {"ICMS_vBC", DFICMS, "vBC", DFForma::PorUnidade},
    {"pICMS", DFICMS, "pICMS", DFForma::Numero},
    {"vICMS", DFICMS, "vICMS", DFForma::Numero},
    {"pRedBC", DFICMS, "pRedBC", DFForma::Numero},
    {"pFCP", DFICMS, "pFCP", DFForma::Numero},
    {"vFCP", DFICMS, "vFCP", DFForma::PorUnidade},
    {"vBCFCP", DFICMS, "vBCFCP", DFForma::PorUnidade},
    {"vBCFCPSTRet", DFICMS, "vBCFCPSTRet", DFForma::PorUnidade},
    {"pFCPSTRet", DFICMS, "pFCPSTRet", DFForma::Numero},
    {"vFCPSTRet", DFICMS, "vFCPSTRet", DFForma::PorUnidade},
    {"pRedBCEfet", DFICMS, "pRedBCEfet", DFForma::Numero},
    {"vBCEfet", DFICMS, "vBCEfet", DFForma::PorUnidade},
    {"pICMSEfet", DFICMS, "pICMSEfet", DFForma::Numero},
    {"vICMSEfet", DFICMS, "vICMSEfet", DFForma::PorUnidade},
    {"vBCFCPST", DFICMS, "vBCFCPST", DFForma::PorUnidade},
    {"pFCPST", DFICMS, "pFCPST", DFForma::Numero},
    {"vFCPST", DFICMS, "vFCPST", DFForma::PorUnidade},
    {"modBCST", DFICMS, "modBCST", DFForma::Texto},
    {"pMVAST", DFICMS, "pMVAST", DFForma::Numero},
    {"vBCST", DFICMS, "vBCST", DFForma::PorUnidade},
    {"pICMSST", DFICMS, "pICMSST", DFForma::Numero},
    {"vICMSST", DFICMS, "vICMSST", DFForma::Numero},
    {"vBCSTRet", DFICMS, "vBCSTRet", DFForma::PorUnidade},
    {"pST", DFICMS, "pST", DFForma::Numero},
    {"vICMSSubstituto", DFICMS, "vICMSSubstituto", DFForma::Numero},
    {"vICMSSTRet", DFICMS, "vICMSSTRet", DFForma::Numero},
    {"cEnq", DFIPI, "cEnq", DFForma::Texto},
    {"IPI_CST", DFIPI, "CST", DFForma::Texto},
    {"vIPI", DFIPI, "vIPI", DFForma::Numero},
    {"pIPI", DFIPI, "pIPI", DFForma::Numero},
    {"IPI_vBC", DFIPI, "vBC", DFForma::PorUnidade},
    {"PIS_CST", DFPIS, "CST", DFForma::Texto},
    {"PIS_vBC", DFPIS, "vBC", DFForma::PorUnidade},
    {"pPIS", DFPIS, "pPIS", DFForma::Positivo},
    {"vPIS", DFPIS, "vPIS", DFForma::Positivo},
    {"COFINS_CST", DFCOFINS, "CST", DFForma::Texto},
    {"COFINS_vBC", DFCOFINS, "vBC", DFForma::PorUnidade},
    {"pCofins", DFCOFINS, "pCOFINS", DFForma::Positivo},
    {"vCofins", DFCOFINS, "vCOFINS", DFForma::Positivo},
    {"vOutro", DFProd, "vOutro", DFForma::Positivo},
    {"vFrete", DFProd, "vFrete", DFForma::Positivo},
};

// An empty result is what Memo takes as "the item has no such tag".
QString dfTag(const QString &aDet, const char *aPath, const char *aTag) {
    return LeTagXML(aDet, QString::fromLatin1(aTag), QString::fromLatin1(aPath));
}

} // namespace

QStringList TDadosFiscaisXML::Itens(const QString &aXML) {
    // The character after "det" must be a space or ">", which keeps detPag from matching. The lazy
    // match ends at the first closing tag, so each item is captured separately, and the dot has to
    // match line breaks because an item may span lines.
    static const QRegularExpression det(QStringLiteral("<det[\\s>].*?</det>"),
                                        QRegularExpression::DotMatchesEverythingOption |
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList r;
    for (auto it = det.globalMatch(aXML); it.hasNext();)
        r << it.next().captured(0);
    return r;
}

QDate TDadosFiscaisXML::DataEmissao(const QString &aDhEmi) {
    // Only the leading date is read, with no time zone conversion: 2024-03-05T23:10:00-03:00 gives
    // 5 March. Digits that form no real date, such as month 13, still match here but come out as
    // an invalid QDate.
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4}-\\d{2}-\\d{2})"));
    const auto m = iso.match(aDhEmi);
    if (!m.hasMatch()) return {};
    return QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
}

QString TDadosFiscaisXML::Memo(const TItemDadosFiscais &aItem) {
    const QString &det = aItem.Det;
    const double q = aItem.QuantFator;
    QStringList l;
    // Drops empty values, so a tag missing from the XML leaves no line in the memo instead of a
    // blank one.
    const auto linha = [&](const char *aNome, const QString &aValor) {
        if (!aValor.isEmpty()) l << QString::fromLatin1(aNome) + u'=' + aValor;
    };
    // With vProd 120.00 and a quantity of 24 the result is 5; a zero quantity gives 0 rather than
    // a division by zero.
    const auto porUnidade = [&](const QString &aTexto) {
        return FloatToStrPonto(q != 0 ? ValorXML(aTexto) / q : 0);
    };

    linha("ChaveNfe", aItem.Chave);
    linha("CNPJ_Emitente", aItem.CNPJEmitente);
    for (const char *t : {"cProd", "cEAN", "xProd", "NCM", "CFOP", "uCom"})
        linha(t, dfTag(det, DFProd, t));
    linha("cest", dfTag(det, DFProd, "CEST"));
    const QString uCom = dfTag(det, DFProd, "uCom");
    const QString qCom = dfTag(det, DFProd, "qCom");
    // With equal units, ignoring case and outer spaces, the converted quantity is the invoice's
    // own. Otherwise it is QuantFator: 2 boxes entered as 24 units give qCom 2 and qComConv 24.
    if (uCom.trimmed().compare(aItem.UnidProd.trimmed(), Qt::CaseInsensitive) == 0) {
        if (ValorXML(qCom) == 0) throw EVeltrin(QStringLiteral("Quantidade comercial não pode ser zero"));
        l << QStringLiteral("qComConv=") + FloatToStrPonto(ValorXML(qCom));
    } else {
        l << QStringLiteral("qComConv=") + FloatToStrPonto(q);
    }
    if (!qCom.isEmpty()) linha("qCom", FloatToStrPonto(ValorXML(qCom)));
    const QString vProd = dfTag(det, DFProd, "vProd");
    // The vUnCom tag only decides whether the line is written; its value is vProd over the product
    // quantity, because the invoice's price is per commercial unit, which may differ from the
    // product's.
    if (!dfTag(det, DFProd, "vUnCom").isEmpty()) linha("vUnCom", porUnidade(vProd));
    if (!vProd.isEmpty()) linha("vProd", porUnidade(vProd));
    const QString vDesc = dfTag(det, DFProd, "vDesc");
    // Unlike the optional values, the discount line is always present, with 0 when the item has
    // none.
    l << QStringLiteral("vDesc=") + (vDesc.isEmpty() ? QStringLiteral("0") : porUnidade(vDesc));
    // The order of the table is the order of these lines in the memo.
    for (const DFLinha &d : DFLinhasImposto) {
        const QString v = dfTag(det, d.path, d.tag);
        // Absent tags must be skipped before conversion, or the numeric forms would write a 0 the
        // invoice never stated.
        if (v.isEmpty()) continue;
        switch (d.forma) {
        case DFForma::Texto:
            linha(d.nome, v);
            break;
        case DFForma::Numero:
            linha(d.nome, FloatToStrPonto(ValorXML(v)));
            break;
        case DFForma::PorUnidade:
            // The unit value of the taxable unit is the item's value per product unit too.
            linha(d.nome, porUnidade(std::strcmp(d.nome, "vUnTrib") == 0 ? vProd : v));
            break;
        case DFForma::Positivo:
            // A tag present with 0.00 leaves no line here, while the Numero form would write it.
            if (ValorXML(v) > 0) linha(d.nome, FloatToStrPonto(ValorXML(v)));
            break;
        }
    }
    return l.join(QStringLiteral("\r\n"));
}

void TDadosFiscaisXML::Grava(qz::db::Database &aDb, const TItemDadosFiscais &aItem, const QString &aMemo) {
    LogDebug(
        QStringLiteral("AlimentaDadosFiscais - Chave: %1 - nItem: %2").arg(aItem.Chave).arg(aItem.nItem));
    // The key and item number identify the row, so storing the same item again updates it instead
    // of adding a second one.
    qz::db::Query achou(aDb,
                        QStringLiteral("SELECT ID FROM DadosFiscais WHERE ChaveNFE = :c AND nItem = :n"));
    achou.setParam(QStringLiteral("c"), aItem.Chave);
    achou.setParam(QStringLiteral("n"), int(aItem.nItem));
    achou.open();
    const bool existe = !achou.eof();
    qz::db::Query w(
        aDb, existe ? QStringLiteral("UPDATE DadosFiscais SET NomeFor = :nf, Produto = :p, DataNF = :d, "
                                     "CNPJFor = :cf, Quant = :q, QuantOrig = :qo, DadosFiscais = :m, "
                                     "CustoU = :cu WHERE ID = :id")
                    : QStringLiteral("INSERT INTO DadosFiscais (ChaveNFE, nItem, NomeFor, Produto, DataNF, "
                                     "CNPJFor, Quant, QuantOrig, DadosFiscais, CustoU) VALUES (:c, :n, "
                                     ":nf, :p, :d, :cf, :q, :qo, :m, :cu)"));
    // The two statements name different parameters: the update finds its row by ID and leaves key
    // and item number alone, the insert has to supply both. The parameters set after this branch
    // are common to both.
    if (existe) {
        w.setParam(QStringLiteral("id"), achou.field(0).asInt64());
    } else {
        w.setParam(QStringLiteral("c"), aItem.Chave);
        w.setParam(QStringLiteral("n"), int(aItem.nItem));
    }
    w.setParam(QStringLiteral("nf"), aItem.NomeFor.left(50));
    w.setParam(QStringLiteral("p"), std::int64_t(aItem.Produto));
    if (aItem.DataNF.isValid())
        w.setParam(QStringLiteral("d"), qz::DateTime::fromDate(aItem.DataNF));
    else
        w.setNull(QStringLiteral("d"));
    // Memo writes the CNPJ as it came, whereas the column receives digits only.
    QString cnpj = aItem.CNPJEmitente;
    cnpj.remove(QRegularExpression(QStringLiteral("\\D")));
    w.setParam(QStringLiteral("cf"), cnpj.left(19));
    w.setParam(QStringLiteral("q"), aItem.QuantFator);
    // QuantOrig keeps the quantity as invoiced, next to Quant in the product's unit.
    w.setParam(QStringLiteral("qo"),
               ValorXML(LeTagXML(aItem.Det, QStringLiteral("qCom"), QStringLiteral("prod"))));
    w.setParam(QStringLiteral("m"), aMemo);
    // The unit cost is cut to two places, not rounded: 20.00 over 3 gives 6.66. A zero quantity
    // skips the division and stores a default Currency.
    const qz::Currency custo =
        aItem.QuantFator != 0
            ? aItem.TotalLiq.dividedBy(qz::Decimal::fromDouble(aItem.QuantFator), qz::Rounding::Cut, 2)
            : qz::Currency();
    w.setParam(QStringLiteral("cu"), custo);
    w.exec();
}
