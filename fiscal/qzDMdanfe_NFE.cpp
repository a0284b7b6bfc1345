/*
 * Turns the XML text of an NF-e into rows of eight memory tables and, on request, into the list of
 * its duplicates. LoadXML empties everything, then Carrega checks the text and fills the tables in
 * turn, from the identification to the payments. Header groups are copied by CarregaCamposXML,
 * while items follow the CamposItem table, which both creates the item columns and says how to
 * read them. Repeated elements are cut out of the text by elementos and then read one tag at a
 * time. The text stays in FXML, which Cobranca parses again at each call, so LoadXML has to come
 * first.
 */
#include "fiscal/qzDMdanfe_NFE.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "base/qzDebugLog.h"
#include "fiscal/LeituraXML.h"
#include "objects/qzErros.h"

namespace {

using qz::Currency;
using qz::db::FieldType;
using qz::db::MemTable;

// An NF-e is a few hundred kilobytes at most; anything far larger is not one.
constexpr qsizetype MaxXmlNFe = 10 * 1024 * 1024;
// The NF-e layout allows at most 990 items and 120 duplicates.
constexpr int MaxItens = 990;
constexpr int MaxDuplicatas = 120;
// The payment group holds at most 100 detPag.
constexpr int MaxPagamentos = 100;

const QString Classe = QStringLiteral("TdmDanfe_nfe");
const QString PathInfNFe = QStringLiteral("nfeProc,NFe,infNFe");

struct Def {
    const char *nome;
    FieldType tipo;
    int tam = 0;
};

void define(MemTable &aTabela, std::initializer_list<Def> aDefs) {
    for (const Def &d : aDefs)
        aTabela.addField(QString::fromLatin1(d.nome), d.tipo, d.tam);
    aTabela.open();
}

constexpr FieldType W = FieldType::UInt16, I = FieldType::Int32, T = FieldType::WideString,
                    M = FieldType::Money, F = FieldType::Double, Memo = FieldType::WideMemo;

// How an item value is taken from its text: unreadable or empty numbers give 0.
enum class Regra { Texto, Inteiro, Decimal, Trunc2, Positivo };
// The tax groups filled only when their base (or IPI value) is above zero.
enum class Grupo { Nenhum, IPI, PIS, COFINS };

// One row ties a column of mtItem to the element it comes from. The two names differ where groups
// share a tag: vBC feeds ICMS_vBC, IPI_vBC, PIS_vBC and COFINS_vBC, told apart by the path.
struct CampoItem {
    const char *campo;
    FieldType tipo;
    int tam;
    const char *path; // under det
    const char *tag;
    Regra regra;
    Grupo grupo = Grupo::Nenhum;
};

// The constructor creates the mtItem columns from these rows, in this order, and CarregaItem fills
// them from the same rows, so a new column needs just a line here. One tag may feed two columns,
// as CST does for CST and ICMS_CST, and pPIS for pPIS and PIS_pPIS; both then hold the same value.
const CampoItem CamposItem[] = {
    {"cProd", T, 60, "prod", "cProd", Regra::Texto},
    {"cEAN", T, 15, "prod", "cEAN", Regra::Texto},
    {"xProd", T, 120, "prod", "xProd", Regra::Texto},
    {"cEANTrib", T, 20, "prod", "cEANTrib", Regra::Texto},
    {"NCM", T, 8, "prod", "NCM", Regra::Texto},
    {"CEST", T, 20, "prod", "CEST", Regra::Texto},
    {"CFOP", W, 0, "prod", "CFOP", Regra::Inteiro},
    {"uCom", T, 20, "prod", "uCom", Regra::Texto},
    {"qCom", F, 0, "prod", "qCom", Regra::Decimal},
    {"vUnCom", M, 0, "prod", "vUnCom", Regra::Decimal},
    {"vProd", M, 0, "prod", "vProd", Regra::Decimal},
    {"uTrib", T, 20, "prod", "uTrib", Regra::Texto},
    {"qTrib", F, 0, "prod", "qTrib", Regra::Decimal},
    {"vUnTrib", M, 0, "prod", "vUnTrib", Regra::Decimal},
    {"vFrete", M, 0, "prod", "vFrete", Regra::Trunc2},
    {"vDesc", M, 0, "prod", "vDesc", Regra::Trunc2},
    {"vOutro", M, 0, "prod", "vOutro", Regra::Trunc2},
    {"indTot", W, 0, "prod", "indTot", Regra::Inteiro},
    {"xPed", T, 15, "prod", "xPed", Regra::Texto},
    {"infAdProd", Memo, 0, "", "infAdProd", Regra::Texto},
    {"cProdANP", T, 15, "prod,comb", "cProdANP", Regra::Texto},
    {"descANP", T, 95, "prod,comb", "descANP", Regra::Texto},
    {"pGLP", M, 0, "prod,comb", "pGLP", Regra::Decimal},
    {"pGNn", M, 0, "prod,comb", "pGNn", Regra::Decimal},
    {"pGNi", M, 0, "prod,comb", "pGNi", Regra::Decimal},
    {"vPart", M, 0, "prod,comb", "vPart", Regra::Decimal},
    {"vTotTrib", M, 0, "imposto", "vTotTrib", Regra::Decimal},
    {"orig", W, 0, "imposto,ICMS", "orig", Regra::Inteiro},
    {"CST", W, 0, "imposto,ICMS", "CST", Regra::Inteiro},
    {"ICMS_CST", W, 0, "imposto,ICMS", "CST", Regra::Inteiro},
    {"CSOSN", W, 0, "imposto,ICMS", "CSOSN", Regra::Inteiro},
    {"ICMS_vBC", M, 0, "imposto,ICMS", "vBC", Regra::Decimal},
    {"pICMS", M, 0, "imposto,ICMS", "pICMS", Regra::Decimal},
    {"vICMS", M, 0, "imposto,ICMS", "vICMS", Regra::Decimal},
    {"pRedBC", M, 0, "imposto,ICMS", "pRedBC", Regra::Decimal},
    {"pMVAST", M, 0, "imposto,ICMS", "pMVAST", Regra::Decimal},
    {"vBCST", M, 0, "imposto,ICMS", "vBCST", Regra::Decimal},
    {"pICMSST", M, 0, "imposto,ICMS", "pICMSST", Regra::Decimal},
    {"vICMSST", M, 0, "imposto,ICMS", "vICMSST", Regra::Decimal},
    {"vBCFCP", M, 0, "imposto,ICMS", "vBCFCP", Regra::Decimal},
    {"pFCP", M, 0, "imposto,ICMS", "pFCP", Regra::Decimal},
    {"vBCFCPST", M, 0, "imposto,ICMS", "vBCFCPST", Regra::Decimal},
    {"pFCPST", M, 0, "imposto,ICMS", "pFCPST", Regra::Decimal},
    {"vFCPST", M, 0, "imposto,ICMS", "vFCPST", Regra::Decimal},
    {"vBCFCPSTRet", M, 0, "imposto,ICMS", "vBCFCPSTRet", Regra::Decimal},
    {"pFCPSTRet", M, 0, "imposto,ICMS", "pFCPSTRet", Regra::Decimal},
    {"vFCPSTRet", M, 0, "imposto,ICMS", "vFCPSTRet", Regra::Decimal},
    {"vBCSTRet", M, 0, "imposto,ICMS", "vBCSTRet", Regra::Positivo},
    {"pST", M, 0, "imposto,ICMS", "pST", Regra::Positivo},
    {"vICMSSubstituto", M, 0, "imposto,ICMS", "vICMSSubstituto", Regra::Positivo},
    {"vICMSSTRet", M, 0, "imposto,ICMS", "vICMSSTRet", Regra::Positivo},
    {"cEnq", W, 0, "imposto,IPI", "cEnq", Regra::Inteiro, Grupo::IPI},
    {"IPI_CST", W, 0, "imposto,IPI", "CST", Regra::Inteiro, Grupo::IPI},
    {"IPI_vBC", M, 0, "imposto,IPI", "vBC", Regra::Decimal, Grupo::IPI},
    {"pIPI", M, 0, "imposto,IPI", "pIPI", Regra::Decimal, Grupo::IPI},
    {"vIPI", M, 0, "imposto,IPI", "vIPI", Regra::Decimal, Grupo::IPI},
    {"PIS_CST", W, 0, "imposto,PIS", "CST", Regra::Inteiro, Grupo::PIS},
    {"PIS_vBC", M, 0, "imposto,PIS", "vBC", Regra::Decimal, Grupo::PIS},
    {"pPIS", M, 0, "imposto,PIS", "pPIS", Regra::Decimal, Grupo::PIS},
    {"vPIS", M, 0, "imposto,PIS", "vPIS", Regra::Decimal, Grupo::PIS},
    {"PIS_pPIS", M, 0, "imposto,PIS", "pPIS", Regra::Decimal, Grupo::PIS},
    {"PIS_vPIS", M, 0, "imposto,PIS", "vPIS", Regra::Decimal, Grupo::PIS},
    {"COFINS_CST", W, 0, "imposto,COFINS", "CST", Regra::Inteiro, Grupo::COFINS},
    {"COFINS_vBC", M, 0, "imposto,COFINS", "vBC", Regra::Decimal, Grupo::COFINS},
    {"pCofins", M, 0, "imposto,COFINS", "pCOFINS", Regra::Decimal, Grupo::COFINS},
    {"vCofins", M, 0, "imposto,COFINS", "vCOFINS", Regra::Decimal, Grupo::COFINS},
    {"COFINS_pCOFINS", M, 0, "imposto,COFINS", "pCOFINS", Regra::Decimal, Grupo::COFINS},
    {"COFINS_vCOFINS", M, 0, "imposto,COFINS", "vCOFINS", Regra::Decimal, Grupo::COFINS},
};

// Four decimals as the text says; an unreadable text is 0.
Currency decimal(const QString &aTexto) {
    return ValorMoedaXML(aTexto);
}

// Fixed point with up to four decimals, at least two, a comma for the point: 12.5 "12,50", 1.2345 "1,2345".
QString ValorDecimais(Currency aValor) {
    const std::int64_t raw = aValor.raw();
    // Negating the lowest 64-bit value would overflow, so one is added before the sign changes and
    // given back in unsigned arithmetic: -5 becomes -(-4) + 1 = 5.
    const std::uint64_t abs = raw < 0 ? std::uint64_t(-(raw + 1)) + 1 : std::uint64_t(raw);
    // raw counts ten-thousandths. The padding keeps leading zeros: 1.05 is raw 10500, whose rest
    // 500 becomes "0500" and then "05"; without it the result would read 1,50.
    QString frac = QStringLiteral("%1").arg(abs % 10000, 4, 10, QLatin1Char('0'));
    while (frac.size() > 2 && frac.endsWith(u'0'))
        frac.chop(1);
    return (raw < 0 ? QStringLiteral("-") : QString()) + QString::number(abs / 10000) + u',' + frac;
}

// Raises EVeltrin unless the text is within the size limit, well formed to its end and has an
// infNFe element. Carrega calls it first, since elementos merely searches for text and would not
// notice broken markup.
void confereXML(const QString &aXML) {
    if (aXML.size() > MaxXmlNFe)
        throw EVeltrin(QStringLiteral("O XML da nota é grande demais para ser lido."));
    // Trimmed because XML allows no blank before its declaration; the line number reported below
    // therefore counts from the first non-blank line.
    QXmlStreamReader xml(aXML.trimmed());
    bool infNFe = false;
    // The loop goes on after infNFe is found, because an error further down must refuse the note
    // as well.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name().compare(u"infNFe", Qt::CaseInsensitive) == 0) infNFe = true;
    }
    if (xml.hasError())
        throw EVeltrin(QStringLiteral("O XML da nota não pôde ser lido: %1 (linha %2).")
                           .arg(xml.errorString())
                           .arg(xml.lineNumber()));
    if (!infNFe) throw EVeltrin(QStringLiteral("O arquivo não é uma NF-e: não há o grupo infNFe no XML."));
}

// An invalid date stands for failure. The pattern fixes the shape, so "2024-3-5" is refused, and
// fromString refuses days the calendar lacks, such as 2024-02-30.
QDate dataNFe(const QString &aTexto) {
    static const QRegularExpression formato(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!formato.match(aTexto).hasMatch()) return {};
    return QDate::fromString(aTexto, QStringLiteral("yyyy-MM-dd"));
}

// Stricter than decimal, which turns unreadable text into 0: here the caller must be able to tell
// a bad amount from a zero one. One to thirteen digits and at most two decimals pass, so "1500.5"
// is taken while "1500,50", "-10" and "1.234" give nullopt.
std::optional<Currency> valorNFe(const QString &aTexto) {
    static const QRegularExpression formato(QStringLiteral("^\\d{1,13}(\\.\\d{1,2})?$"));
    if (!formato.match(aTexto).hasMatch()) return std::nullopt;
    return Currency::tryFromString(aTexto);
}

// The inner texts of the plain or attributed elements aNome inside aTexto, in order.
QStringList elementos(const QString &aTexto, const QString &aNome, bool aComAtributos) {
    QStringList r;
    const QString fecha = QStringLiteral("</") + aNome + u'>';
    qsizetype pos = 0;
    for (;;) {
        // The closing bracket is part of the search, so looking for det does not stop at detPag.
        // The 2 added on the next line stands for the two brackets.
        qsizetype i = aTexto.indexOf(u'<' + aNome + u'>', pos, Qt::CaseInsensitive);
        qsizetype ini = i < 0 ? -1 : i + aNome.size() + 2;
        if (aComAtributos) {
            const qsizetype j = aTexto.indexOf(u'<' + aNome + u' ', pos, Qt::CaseInsensitive);
            // Whichever form comes first wins, which keeps document order. The slice then starts
            // after the space, with the attributes still in it: a det with nItem="1" yields a text
            // that begins with nItem="1" and not with its first child.
            if (j >= 0 && (i < 0 || j < i)) ini = j + aNome.size() + 2;
        }
        if (ini < 0) break;
        const qsizetype f = aTexto.indexOf(fecha, ini, Qt::CaseInsensitive);
        if (f < 0) break;
        r << aTexto.sliced(ini, f - ini);
        pos = f + fecha.size();
    }
    return r;
}

} // namespace

TdmDanfe_nfe::TdmDanfe_nfe()
    : mtIDE(QStringLiteral("mtIDE")), mtEmit(QStringLiteral("mtEmit")), mtDest(QStringLiteral("mtDest")),
      mtItem(QStringLiteral("mtItem")), mtTotal(QStringLiteral("mtTotal")),
      mtEntrega(QStringLiteral("mtEntrega")), mtTransp(QStringLiteral("mtTransp")),
      mtPag(QStringLiteral("mtPag")) {
    define(mtIDE, {{"cUF", W},
                   {"cNF", I},
                   {"natOp", T, 200},
                   {"indPag", W},
                   {"mod", W},
                   {"serie", W},
                   {"nNF", I},
                   {"dhEmi", T, 30},
                   {"tpNF", W},
                   {"idDest", W},
                   {"cMunFG", I},
                   {"tpImp", W},
                   {"tpEmis", W},
                   {"cDV", W},
                   {"tpAmb", W},
                   {"finNFe", W},
                   {"indFinal", W},
                   {"indPres", W},
                   {"procEmi", W},
                   {"verProc", T, 20},
                   {"id", T, 50},
                   {"chNFe", T, 44},
                   {"DigestValue", T, 100},
                   {"nProt", T, 30},
                   {"dhRecbto", T, 30},
                   {"via", T, 100},
                   {"data_emissao", T, 30},
                   {"hora_emissao", T, 8},
                   {"chave_acesso", T, 100},
                   {"nomefunc", T, 40},
                   {"numtran", T, 20},
                   {"xMsg", T, 150},
                   {"infCpl", Memo},
                   {"infCplLinha", Memo},
                   {"Cancelado", FieldType::Bool}});
    define(mtEmit, {{"CNPJ", T, 19},
                    {"xNome", T, 100},
                    {"xFant", T, 100},
                    {"xLgr", T, 70},
                    {"nro", T, 60},
                    {"xCpl", T, 60},
                    {"xBairro", T, 60},
                    {"cMun", T, 10},
                    {"xMun", T, 70},
                    {"UF", T, 2},
                    {"CEP", T, 9},
                    {"cPais", T, 5},
                    {"xPais", T, 60},
                    {"fone", T, 20},
                    {"IE", T, 20},
                    {"IM", T, 20},
                    {"CRT", W}});
    define(mtDest, {{"CPF", T, 15},
                    {"CNPJ", T, 20},
                    {"idEstrangeiro", T, 30},
                    {"xNome", T, 100},
                    {"xLgr", T, 100},
                    {"nro", T, 60},
                    {"xCpl", T, 60},
                    {"xBairro", T, 60},
                    {"cMun", T, 10},
                    {"xMun", T, 100},
                    {"UF", T, 2},
                    {"CEP", T, 9},
                    {"fone", T, 20},
                    {"email", T, 100},
                    {"indIEDest", W},
                    {"IE", T, 20},
                    {"doc", T, 30},
                    {"id_consumidor", T, 200}});
    // These columns go in before define opens the table; the four columns added after them are
    // worked out by CarregaItem itself.
    for (const CampoItem &c : CamposItem)
        mtItem.addField(QString::fromLatin1(c.campo), c.tipo, c.tam);
    define(mtItem, {{"nItem", W}, {"Codigo", T, 80}, {"vlUnitario", T, 30}, {"vlTotal", T, 30}});
    define(mtTotal, {{"vBC", M},
                     {"vICMS", M},
                     {"vICMSDeson", M},
                     {"vBCST", M},
                     {"vST", M},
                     {"vProd", M},
                     {"vFrete", M},
                     {"vSeg", M},
                     {"vDesc", M},
                     {"vII", M},
                     {"vIPI", M},
                     {"vIPIDevol", M},
                     {"vPIS", M},
                     {"vCOFINS", M},
                     {"vOutro", M},
                     {"vNF", M},
                     {"vTotTrib", M},
                     {"vFCPST", M},
                     {"VlTotTrib", T, 30}});
    define(mtEntrega, {{"xLgr", T, 100},
                       {"nro", T, 60},
                       {"xCpl", T, 60},
                       {"xBairro", T, 60},
                       {"xMun", T, 100},
                       {"UF", T, 2}});
    define(mtTransp, {{"CNPJ", T, 14},
                      {"xNome", T, 100},
                      {"IE", T, 20},
                      {"CPF", T, 11},
                      {"xEnder", T, 100},
                      {"xMun", T, 100},
                      {"UF", T, 2},
                      {"qVol", T, 10},
                      {"esp", T, 30},
                      {"marca", T, 30},
                      {"pesoL", F},
                      {"pesoB", F},
                      {"modFrete", FieldType::UInt8},
                      {"modFreteStr", T, 20},
                      {"CNPJ_CPF", T, 19}});
    define(mtPag, {{"tPag", W}, {"vPag", M}, {"NomePag", T, 50}});
}

// Loads all or nothing: the previous note is dropped first, so after a failure the tables hold
// neither the old note nor part of the new one. aTroco is the change given back and ends up in the
// first payment row; aNomeFunc and aTran are stored in the identification row.
void TdmDanfe_nfe::LoadXML(const QString &aXML, const QString &aNomeFunc, bool aCancelado,
                           const QString &aTran, Currency aTroco) {
    QElapsedTimer relogio;
    relogio.start();
    Esvazia();
    try {
        Carrega(aXML, aNomeFunc, aCancelado, aTran, aTroco);
    } catch (const EVeltrin &) {
        // A value that fails halfway leaves no half-read note behind.
        Esvazia();
        throw;
    } catch (const std::exception &e) {
        // A number a field cannot hold is the note's fault too, told as such.
        Esvazia();
        throw EVeltrin(QStringLiteral("O XML da nota tem um valor que não pôde ser lido: %1")
                           .arg(QString::fromStdString(e.what())));
    }
    LogDebugClass(Classe, QStringLiteral("LoadXML - Ticks: %1").arg(relogio.elapsed()));
}

// Clears rows, text and issuer together, because Cobranca reads FXML and Emitente returns
// FEmitente: leaving either would mix two notes.
void TdmDanfe_nfe::Esvazia() {
    for (MemTable *t : {&mtIDE, &mtEmit, &mtDest, &mtItem, &mtTotal, &mtEntrega, &mtTransp, &mtPag})
        t->emptyTable();
    FXML.clear();
    FEmitente = {};
}

void TdmDanfe_nfe::Carrega(const QString &aXML, const QString &aNomeFunc, bool aCancelado,
                           const QString &aTran, Currency aTroco) {
    confereXML(aXML);
    FXML = aXML;
    FCancelado = aCancelado;

    mtIDE.append();
    CarregaCamposXML(mtIDE, PathInfNFe + QStringLiteral(",ide"), FXML);
    CarregaCamposXML(mtIDE, PathInfNFe + QStringLiteral(",infAdic"), FXML);
    const QString infCpl = mtIDE.field(QStringLiteral("infCpl")).asString();
    // Works on a copy, as replace changes the string in place: "A;B" becomes A and B on two lines
    // while infCpl keeps the text as received.
    mtIDE.field(QStringLiteral("infCplLinha")).setString(QString(infCpl).replace(u';', u'\n'));
    // The Id attribute is "NFe" followed by the 44 digits of the access key; mid(3) drops the
    // prefix.
    const QString chNFe = LeAtributoXML(FXML, QStringLiteral("Id"), PathInfNFe).mid(3).left(44);
    mtIDE.field(QStringLiteral("chNFe")).setString(chNFe);
    mtIDE.field(QStringLiteral("Cancelado")).setBool(aCancelado);
    mtIDE.field(QStringLiteral("DigestValue"))
        .setString(LeTagXML(FXML, QStringLiteral("DigestValue"),
                            PathInfNFe + QStringLiteral(",Signature,SignedInfo,Reference"))
                       .left(100));
    // The protocol sits beside NFe, not inside infNFe, so a bare NFe without the nfeProc wrapper
    // has none of the three values read from it.
    const QString prot = QStringLiteral("nfeProc,protNFe,infProt");
    mtIDE.field(QStringLiteral("nProt")).setString(LeTagXML(FXML, QStringLiteral("nProt"), prot).left(30));
    mtIDE.field(QStringLiteral("dhRecbto"))
        .setString(LeTagXML(FXML, QStringLiteral("dhRecbto"), prot).left(30));
    mtIDE.field(QStringLiteral("xMsg")).setString(LeTagXML(FXML, QStringLiteral("xMsg"), prot).left(150));
    const QString dhEmi = mtIDE.field(QStringLiteral("dhEmi")).asString();
    mtIDE.field(QStringLiteral("via")).setString(QStringLiteral("Via Consumidor"));
    mtIDE.field(QStringLiteral("data_emissao")).setString(DataHoraXML(dhEmi));
    // In 2024-03-15T14:30:00-03:00 the time starts at index 11, after the ten characters of the
    // date and the T, giving 14:30:00 as written, with no time zone conversion. A text with the
    // date alone gives an empty string.
    mtIDE.field(QStringLiteral("hora_emissao")).setString(dhEmi.mid(11, 8));
    mtIDE.field(QStringLiteral("chave_acesso")).setString(ChaveEmGrupos(chNFe));
    mtIDE.field(QStringLiteral("nomefunc")).setString(aNomeFunc.left(40));
    mtIDE.field(QStringLiteral("numtran")).setString(aTran.left(20));
    mtIDE.post();

    mtEmit.append();
    CarregaCamposXML(mtEmit, PathInfNFe + QStringLiteral(",emit"), FXML);
    CarregaCamposXML(mtEmit, PathInfNFe + QStringLiteral(",emit,enderEmit"), FXML);
    // Has to run between the loads above and the mask below: it reads the pending row, and the
    // next line takes the plain digits from FEmitente.
    GuardaEmitente();
    mtEmit.field(QStringLiteral("CNPJ")).setString(MascaraCNPJ(FEmitente.CNPJ));
    mtEmit.post();

    mtDest.append();
    CarregaCamposXML(mtDest, PathInfNFe + QStringLiteral(",dest"), FXML);
    const QString cpf = mtDest.field(QStringLiteral("CPF")).asString(),
                  cnpj = mtDest.field(QStringLiteral("CNPJ")).asString(),
                  estr = mtDest.field(QStringLiteral("idEstrangeiro")).asString();
    // The first one filled in wins: CPF, then CNPJ, then the foreign identity. doc keeps the plain
    // text and id_consumidor the masked one; the foreign identity gets no mask, so both then
    // agree.
    mtDest.field(QStringLiteral("doc")).setString(!cpf.isEmpty() ? cpf : !cnpj.isEmpty() ? cnpj : estr);
    mtDest.field(QStringLiteral("id_consumidor"))
        .setString(!cpf.isEmpty()    ? MascaraCPF(cpf)
                   : !cnpj.isEmpty() ? MascaraCNPJ(cnpj)
                                     : estr);
    mtDest.post();

    mtEntrega.append();
    CarregaCamposXML(mtEntrega, PathInfNFe + QStringLiteral(",entrega"), FXML);
    mtEntrega.post();
    CarregaTransp();

    // elementos looks for a name anywhere in the text it gets, so items and payments are searched
    // within infNFe alone and not in what surrounds it.
    const QString infNFe = LeNoXML(FXML, PathInfNFe);
    CarregaItens(infNFe);

    mtTotal.append();
    CarregaCamposXML(mtTotal, PathInfNFe + QStringLiteral(",total,ICMSTot"), FXML);
    mtTotal.field(QStringLiteral("VlTotTrib"))
        .setString(ValorDecimais(mtTotal.field(QStringLiteral("vTotTrib")).asCurrency()));
    mtTotal.post();
    CarregaPagamentos(infNFe, aTroco);
}

void TdmDanfe_nfe::CarregaTransp() {
    mtTransp.append();
    CarregaCamposXML(mtTransp, PathInfNFe + QStringLiteral(",transp"), FXML);
    const auto s = [&](const char *aCampo) { return mtTransp.field(QString::fromLatin1(aCampo)).asString(); };
    QString modo;
    // A missing modFrete must stay blank and not pass for code 0, which would show as 0-EMITENTE.
    if (!mtTransp.field(QStringLiteral("modFrete")).isNull()) {
        switch (mtTransp.field(QStringLiteral("modFrete")).asInt()) {
        case 0:
            modo = QStringLiteral("0-EMITENTE");
            break;
        case 1:
            modo = QStringLiteral("1-DESTINATÁRIO");
            break;
        case 2:
            modo = QStringLiteral("2-TERCEIROS");
            break;
        case 9:
            modo = QStringLiteral("9-SEM FRETE");
            break;
        default:
            break;
        }
    }
    mtTransp.field(QStringLiteral("modFreteStr")).setString(modo);
    mtTransp.field(QStringLiteral("CNPJ_CPF"))
        .setString(!s("CNPJ").isEmpty()  ? MascaraCNPJ(s("CNPJ"))
                   : !s("CPF").isEmpty() ? MascaraCPF(s("CPF"))
                                         : QString());
    mtTransp.post();
}

void TdmDanfe_nfe::CarregaPagamentos(const QString &aInfNFe, Currency aTroco) {
    // Codes are compared as numbers, so "01" and "1" both give Dinheiro. Codes not listed fall
    // back to the tag text: 17 shows as "tPag: 17".
    static const char *const Nomes[][2] = {{"1", "Dinheiro"},          {"2", "Cheque"},
                                           {"3", "Cartão de Crédito"}, {"4", "Cartão de Débito"},
                                           {"5", "Crédito Loja"},      {"10", "Vale Alimentação"},
                                           {"11", "Vale Refeição"},    {"12", "Vale Presente"},
                                           {"13", "Vale Combustível"}, {"99", "Outros"}};
    // Layout 4.00 writes every payment as a detPag of one pag; older notes, one pag per payment.
    QStringList pagamentos;
    for (const QString &pag : elementos(aInfNFe, QStringLiteral("pag"), false)) {
        const QStringList det = elementos(pag, QStringLiteral("detPag"), false);
        // A pag with no detPag inside is taken as the payment itself. One pag with two detPag adds
        // two entries and not three.
        pagamentos += det.isEmpty() ? QStringList{pag} : det;
    }
    if (pagamentos.size() > MaxPagamentos)
        throw EVeltrin(QStringLiteral("O XML da nota tem mais pagamentos do que uma NF-e permite."));
    for (const QString &p : pagamentos) {
        const QString tPag = LeTagXML(p, QStringLiteral("tPag"), QString());
        const int codigo = tPag.toInt();
        QString nome = QStringLiteral("tPag: ") + tPag;
        for (const auto &n : Nomes)
            if (codigo == QByteArray(n[0]).toInt()) nome = QString::fromUtf8(n[1]);
        mtPag.append();
        // An absent tPag leaves the column unset. Otherwise the code is held within what a UInt16
        // column takes: 70000 is stored as 65535 and -1 as 0, while NomePag still shows the
        // original text.
        if (!tPag.isEmpty()) mtPag.field(QStringLiteral("tPag")).setInt(qBound(0, codigo, 65535));
        mtPag.field(QStringLiteral("vPag"))
            .setCurrency(decimal(LeTagXML(p, QStringLiteral("vPag"), QString())));
        mtPag.field(QStringLiteral("NomePag")).setString(nome.left(50));
        mtPag.post();
    }
    // The change the customer took back was paid too: it goes onto the first payment.
    if (aTroco > Currency::fromString(QStringLiteral("0.001")) && !mtPag.isEmpty()) {
        // The rows are already posted, so the first is reopened with edit: with payments of 50.00
        // and 20.00 and a change of 5.00, the first becomes 55.00 and the second stays. A change
        // of 0.001 or less, the default of zero included, alters nothing.
        mtPag.first();
        mtPag.edit();
        mtPag.field(QStringLiteral("vPag"))
            .setCurrency(mtPag.field(QStringLiteral("vPag")).asCurrency() + aTroco);
        mtPag.post();
    }
}

// Attributes are allowed for because det carries its number in one; nItem is nevertheless counted
// from the position, starting at 1. The limit is checked before a row is written.
void TdmDanfe_nfe::CarregaItens(const QString &aInfNFe) {
    const QStringList dets = elementos(aInfNFe, QStringLiteral("det"), true);
    if (dets.size() > MaxItens)
        throw EVeltrin(QStringLiteral("O XML da nota tem mais itens do que uma NF-e permite."));
    for (int n = 0; n < dets.size(); ++n) {
        CarregaItem(n + 1, dets[n]);
        // Called after the item's row is posted; three items give (3, 1), (3, 2) and (3, 3). It
        // runs inside LoadXML's try block, so a standard exception thrown by the callback also
        // discards the note.
        if (OnProgresso) OnProgresso(int(dets.size()), n + 1);
    }
}

// Reads each tag from the text of this one det, with paths relative to it. The row is filled in
// two passes: first the columns of CamposItem, then the display texts, which are built from the
// columns just stored.
void TdmDanfe_nfe::CarregaItem(int aN, const QString &aDet) {
    auto texto = [&](const char *path, const char *tag) {
        return LeTagXML(aDet, QString::fromLatin1(tag), QString::fromLatin1(path));
    };
    auto acima = [&](const char *path, const char *tag) { return decimal(texto(path, tag)) > Currency(); };
    // IPI also counts when its value alone is above zero: vBC 0 with vIPI 5.00 fills all five IPI
    // columns. PIS and COFINS go by their base alone.
    const bool ipi = acima("imposto,IPI", "vBC") || acima("imposto,IPI", "vIPI");
    const bool pis = acima("imposto,PIS", "vBC");
    const bool cofins = acima("imposto,COFINS", "vBC");
    mtItem.append();
    mtItem.field(QStringLiteral("nItem")).setInt(aN);
    for (const CampoItem &c : CamposItem) {
        // Skipping leaves every column of the group unset, its CST included, so a PIS group with a
        // CST but no base leaves no trace in the row.
        if ((c.grupo == Grupo::IPI && !ipi) || (c.grupo == Grupo::PIS && !pis) ||
            (c.grupo == Grupo::COFINS && !cofins))
            continue;
        const QString v = texto(c.path, c.tag);
        qz::db::Field f = mtItem.field(QString::fromLatin1(c.campo));
        switch (c.regra) {
        case Regra::Texto:
            // An empty text leaves the column unset. A width of 0, as infAdProd has, means no
            // cutting.
            if (!v.isEmpty()) f.setString(c.tam > 0 ? v.left(c.tam) : v);
            break;
        case Regra::Inteiro:
            // toInt gives 0 for empty or unreadable text, so a CST of "00" and a missing one both
            // read 0.
            f.setInt(v.trimmed().toInt());
            break;
        case Regra::Decimal:
            // Only the quantities qCom and qTrib are doubles. They pass through money too, so they
            // carry at most four decimals.
            if (c.tipo == FieldType::Double)
                f.setDouble(decimal(v).toDouble());
            else
                f.setCurrency(decimal(v));
            break;
        case Regra::Trunc2:
            // Cut, not rounded: 10.999 is stored as 10.99.
            f.setCurrency(decimal(v).truncated(2));
            break;
        case Regra::Positivo:
            // Zero, missing and unreadable values leave the column unset, unlike Regra::Decimal,
            // which stores 0.
            if (decimal(v) > Currency()) f.setCurrency(decimal(v));
            break;
        }
    }
    const QString cProd = mtItem.field(QStringLiteral("cProd")).asString();
    const QString cEAN = mtItem.field(QStringLiteral("cEAN")).asString();
    mtItem.field(QStringLiteral("Codigo"))
        .setString(cEAN.trimmed() == cProd.trimmed() ? cProd : cProd + QStringLiteral(" / ") + cEAN);
    // Decimals past the second survive when they are not zero: 3.4567 gives "3,4567" and 3.5 gives
    // "3,50".
    mtItem.field(QStringLiteral("vlUnitario"))
        .setString(ValorDecimais(mtItem.field(QStringLiteral("vUnCom")).asCurrency()));
    mtItem.field(QStringLiteral("vlTotal"))
        .setString(ValorDecimais(mtItem.field(QStringLiteral("vProd")).asCurrency()));
    mtItem.post();
}

void TdmDanfe_nfe::GuardaEmitente() {
    TqzEmitenteNFe &e = FEmitente;
    auto s = [&](const char *nome) { return mtEmit.field(QString::fromLatin1(nome)).asString(); };
    e.CNPJ = s("CNPJ");
    e.IE = s("IE");
    e.xNome = s("xNome");
    e.fone = s("fone");
    e.Endereco.enEndereco = s("xLgr");
    e.Endereco.enNumero = s("nro");
    e.Endereco.enEndereco2 = s("xCpl");
    e.Endereco.enBairro = s("xBairro");
    e.Endereco.enCidade = s("xMun");
    e.Endereco.enCodMun = s("cMun");
    e.Endereco.enUF = s("UF");
    e.Endereco.enCEP = s("CEP");
    // Fixed, whatever cPais and xPais of the note say.
    e.Endereco.enPais = QStringLiteral("BR");
}

// Reads the kept text again at each call and stores nothing, so a note with a bad duplicate still
// loads and the error shows up here. The result is built locally: when one duplicate fails, the
// caller gets an exception and no partial list.
TCobrancaNFe TdmDanfe_nfe::Cobranca() const {
    TCobrancaNFe r;
    const QStringList cobr = elementos(LeNoXML(FXML, PathInfNFe), QStringLiteral("cobr"), false);
    if (cobr.isEmpty()) return r;
    // Only the first cobr block of the note counts.
    r.nFat = LeTagXML(cobr.first(), QStringLiteral("nFat"), QStringLiteral("fat"));
    for (const QString &d : elementos(cobr.first(), QStringLiteral("dup"), false)) {
        TDuplicataNFe dup;
        dup.nDup = LeTagXML(d, QStringLiteral("nDup"), QString());
        // Skipped before its date and amount are looked at, so a dup without a number neither
        // raises an error nor counts towards the limit.
        if (dup.nDup.isEmpty()) continue;
        const QString venc = LeTagXML(d, QStringLiteral("dVenc"), QString());
        dup.dVenc = dataNFe(venc);
        if (!dup.dVenc.isValid())
            throw EVeltrin(QStringLiteral("A duplicata %1 do XML tem um vencimento inválido: \"%2\".")
                               .arg(dup.nDup, venc));
        const QString valorTexto = LeTagXML(d, QStringLiteral("vDup"), QString());
        const auto valor = valorNFe(valorTexto);
        // Tests for the absence of a value and not for zero: "0.00" is accepted.
        if (!valor)
            throw EVeltrin(QStringLiteral("A duplicata %1 do XML tem um valor inválido: \"%2\".")
                               .arg(dup.nDup, valorTexto));
        dup.vDup = *valor;
        // Checked before adding, so 120 duplicates pass and the 121st raises.
        if (r.dup.size() >= MaxDuplicatas)
            throw EVeltrin(QStringLiteral("O XML da nota tem mais duplicatas do que uma NF-e permite."));
        r.dup.append(dup);
    }
    return r;
}
