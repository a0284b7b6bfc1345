// The fiscal path reader on small documents: the walk that skips a missing wrapper, the node that stops a tag
// search, attribute selectors, letter case, entities, lists and the field filler.
#include <gtest/gtest.h>

#include "fiscal/LeituraXML.h"
#include "platform/db/MemTable.h"

namespace {

// One document serves most tests, built so that a search straying from its node shows up: xNome
// stands in both emit and dest, xMun sits one level deeper in emit than in dest, and the two det
// items differ in xProd and vDesc. The text of infCpl is escaped twice on purpose.
const QString Nota = QStringLiteral(
    "<nfeProc><NFe><infNFe Id=\"NFe35261112345678000195550010000045211234567890\" versao=\"4.00\">"
    "<emit><xNome>  Emissor &amp; Filhos  </xNome><enderEmit><xMun>Santos</xMun></enderEmit></emit>"
    "<dest><xNome>Destinatário</xNome><xMun>Campinas</xMun></dest>"
    "<det nItem=\"1\"><prod><xProd>Primeiro</xProd><vDesc/></prod></det>"
    "<det nItem=\"2\"><prod><xProd>Segundo</xProd><vDesc>1.50</vDesc></prod>"
    "<imposto><ICMS><ICMS00><vBC>99.90</vBC></ICMS00></ICMS></imposto></det>"
    "<infAdic><infCpl>a &amp;lt; b</infCpl></infAdic></infNFe></NFe></nfeProc>");

// Gives the same NFe without its outer wrapper. QString::remove edits in place, so the work is
// done on a copy and the shared constant stays as it is.
QString semWrapper(const QString &aXML) {
    QString r = aXML;
    return r.remove(QStringLiteral("<nfeProc>")).remove(QStringLiteral("</nfeProc>"));
}

TEST(LeituraXML, TagsAreReadInsideTheirNode) {
    struct Caso {
        const char *nome;
        QString xml, tag, path;
        const char *esperado;
    };
    const QString pathEmit = QStringLiteral("nfeProc,NFe,infNFe,emit");
    // A path lists nodes from the outside in, separated by commas, and a selector may carry an
    // attribute, as in det nItem="2". Decoding runs once: &amp;lt; becomes &lt;, where a second
    // pass would give a bare <. The entrega row has no such node, so the xNome of emit must not
    // leak out. An empty first selector (",emit") finds nothing, while a wholly empty path takes
    // the first xMun of the text, Santos and not Campinas.
    const Caso casos[] = {
        {"issuer, not recipient, trimmed and decoded", Nota, "xNome", pathEmit, "Emissor & Filhos"},
        {"a bare NFe reads the same", semWrapper(Nota), "xNome", pathEmit, "Emissor & Filhos"},
        {"a tag of a child node", Nota, "xMun", pathEmit, "Santos"},
        {"dest has its own", Nota, "xNome", QStringLiteral("nfeProc,NFe,infNFe,dest"), "Destinatário"},
        {"an empty element is empty", Nota, "vDesc",
         QStringLiteral("nfeProc,NFe,infNFe,det nItem=\"1\",prod"), ""},
        {"the attribute selector reaches item 2", Nota, "xProd",
         QStringLiteral("nfeProc,NFe,infNFe,det nItem=\"2\",prod"), "Segundo"},
        {"a reference is decoded once", Nota, "infCpl", QStringLiteral("nfeProc,NFe,infNFe,infAdic"),
         "a &lt; b"},
        {"a closing tag not found gives nothing", Nota, "xNome", QStringLiteral("nfeProc,NFe,infNFe,entrega"),
         ""},
        {"an empty first selector finds nothing", Nota, "xNome", QStringLiteral(",emit"), ""},
        {"an empty path searches the whole text", Nota, "xMun", QString(), "Santos"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The expected text holds accented letters, hence fromUtf8. Qt compares a null and an
        // empty QString as equal, so the rows expecting "" accept either.
        EXPECT_EQ(LeTagXML(c.xml, c.tag, c.path), QString::fromUtf8(c.esperado));
    }
}

TEST(LeituraXML, AttributesNodesAndLetterCase) {
    EXPECT_EQ(LeAtributoXML(Nota, QStringLiteral("Id"), QStringLiteral("nfeProc,NFe,infNFe")),
              QStringLiteral("NFe35261112345678000195550010000045211234567890"));
    // Two det nodes match this path; without an attribute selector the first one answers.
    EXPECT_EQ(LeAtributoXML(Nota, QStringLiteral("nItem"), QStringLiteral("nfeProc,NFe,infNFe,det")),
              QStringLiteral("1"));
    EXPECT_EQ(LeAtributoXML(Nota, QStringLiteral("falta"), QStringLiteral("nfeProc,NFe,infNFe")), QString());
    // The node's content comes back as markup, without the enderEmit tags around it.
    EXPECT_EQ(LeNoXML(Nota, QStringLiteral("nfeProc,NFe,infNFe,emit,enderEmit")),
              QStringLiteral("<xMun>Santos</xMun>"));

    // Document tags are all lower case while the path and tag are mixed. The default comparison
    // still finds nnf; CaixaXML::Exata makes the same call find nothing.
    const QString minusculo = QStringLiteral("<nfe><infnfe><ide><nnf>12</nnf></ide></infnfe></nfe>");
    EXPECT_EQ(LeTagXML(minusculo, QStringLiteral("nNF"), QStringLiteral("NFe,infNFe,ide")),
              QStringLiteral("12"));
    EXPECT_EQ(LeTagXML(minusculo, QStringLiteral("nNF"), QStringLiteral("NFe,infNFe,ide"), CaixaXML::Exata),
              QString());
}

TEST(LeituraXML, TextRoutines) {
    // Here &quot; and &gt; are decoded, while &apos; and the numeric &#38; pass through untouched.
    EXPECT_EQ(DecodificaXML(QStringLiteral("&quot;x&quot; &gt; &apos;y&apos; &#38;")),
              QStringLiteral("\"x\" > &apos;y&apos; &#38;"));
    // A leading blank and an exponent are accepted: -12.5 times 100 is -1250. Empty text reads as
    // zero.
    EXPECT_DOUBLE_EQ(ValorXML(QStringLiteral(" -12.5e2")), -1250.0);
    EXPECT_DOUBLE_EQ(ValorXML(QString()), 0.0);
    EXPECT_EQ(MascaraCNPJ(QStringLiteral("12345678000195")), QStringLiteral("12.345.678/0001-95"));
    // Twelve digits are not a full CNPJ, so the text comes back without a mask.
    EXPECT_EQ(MascaraCNPJ(QStringLiteral("123456789012")), QStringLiteral("123456789012"));
    EXPECT_EQ(MascaraCPF(QStringLiteral("12345678909")), QStringLiteral("123.456.789-09"));
    // The -03:00 offset is dropped, not applied: the hour stays 14.
    EXPECT_EQ(DataHoraXML(QStringLiteral("2026-11-28T14:35:07-03:00")),
              QStringLiteral("28/11/2026 14:35:07"));
    EXPECT_EQ(ChaveEmGrupos(QStringLiteral("1234567890")), QStringLiteral("1234 5678 90"));
}

TEST(LeituraXML, ListsAndFieldsFillMemoryTables) {
    qz::db::MemTable pag;
    pag.addField(QStringLiteral("tPag"), qz::db::FieldType::UInt16);
    pag.addField(QStringLiteral("vPag"), qz::db::FieldType::Money);
    pag.open();
    // Each pag element becomes one record, its fields filled from the tags of the same name. The
    // last record holding 17 shows that document order is kept.
    CarregaListaXML(
        pag, QStringLiteral("infNFe"), QStringLiteral("pag"),
        QStringLiteral("<infNFe><pag><tPag>1</tPag><vPag>10.10</vPag></pag><pag><tPag>3</tPag>"
                       "<vPag>0.05</vPag></pag><pag><tPag>17</tPag><vPag>7</vPag></pag></infNFe>"));
    ASSERT_EQ(pag.recordCount(), 3);
    pag.last();
    EXPECT_EQ(pag.field(QStringLiteral("tPag")).asInt(), 17);
    pag.emptyTable();
    // Records follow pag, not detPag: one pag with two detPag inside gives a single record, and
    // the first values found win, 4 and 1.99 rather than 1 and 2.
    CarregaListaXML(pag, QStringLiteral("infNFe"), QStringLiteral("pag"),
                    QStringLiteral("<infNFe><pag><detPag><tPag>4</tPag><vPag>1.99</vPag></detPag><detPag>"
                                   "<tPag>1</tPag><vPag>2</vPag></detPag></pag></infNFe>"));
    ASSERT_EQ(pag.recordCount(), 1);
    pag.first();
    EXPECT_EQ(pag.field(QStringLiteral("tPag")).asInt(), 4);
    EXPECT_EQ(pag.field(QStringLiteral("vPag")).asCurrency(),
              qz::Currency::fromString(QStringLiteral("1.99")));

    qz::db::MemTable item;
    // The part before the underscore names a node and the rest a tag below it: vBC is found
    // although ICMS00 lies between them.
    item.addField(QStringLiteral("ICMS_vBC"), qz::db::FieldType::Money);
    // The field holds four characters, so "Segundo" is stored as "Segu".
    item.addField(QStringLiteral("xProd"), qz::db::FieldType::WideString, 4);
    item.addField(QStringLiteral("vDesc"), qz::db::FieldType::Double);
    item.open();
    item.append();
    CarregaCamposXML(item, QStringLiteral("nfeProc,NFe,infNFe,det nItem=\"2\""), Nota);
    EXPECT_EQ(item.field(QStringLiteral("ICMS_vBC")).asCurrency(),
              qz::Currency::fromString(QStringLiteral("99.90")));
    EXPECT_EQ(item.field(QStringLiteral("xProd")).asString(), QStringLiteral("Segu"));
    EXPECT_DOUBLE_EQ(item.field(QStringLiteral("vDesc")).asDouble(), 1.5);
}

} // namespace
