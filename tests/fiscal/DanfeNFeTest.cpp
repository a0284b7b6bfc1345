// The NF-e reader over a purchase note as the tax authority returns it (nfeProc) and the same note bare:
// identification, issuer, recipient, items by the NF-e layout's paths, totals and duplicates; and texts that
// are no NF-e, which leave the tables empty.
#include <QFile>
#include <gtest/gtest.h>

#include "fiscal/qzDMdanfe_NFE.h"
#include "objects/qzErros.h"

namespace {

using qz::Currency;

// A file that can't be opened gives an empty string, which the first test refuses before it goes
// on.
QString fixture(const char *aNome) {
    QFile f(QStringLiteral(QZ_TEST_DATA_DIR "/") + QLatin1String(aNome));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The NFe element alone, without the authorisation wrapper.
QString nfeSemProtocolo(const QString &aProc) {
    // The search is case-sensitive and "<NFe " includes the blank before the attributes, so
    // neither nfeProc nor a longer tag name matches. The 6 is the length of the closing tag, which
    // keeps it in the result.
    const qsizetype i = aProc.indexOf(QStringLiteral("<NFe ")), f = aProc.indexOf(QStringLiteral("</NFe>"));
    return aProc.mid(i, f + 6 - i);
}

// Expected amounts are built from text, so they are exact to the last decimal and never pass
// through a double.
Currency c(const char *aTexto) {
    return Currency::fromString(QLatin1String(aTexto));
}

// Reads the current record, as do the two helpers below; the caller must first place the table
// with first() or next().
QString s(qz::db::MemTable &t, const char *aCampo) {
    return t.field(QString::fromLatin1(aCampo)).asString();
}
Currency m(qz::db::MemTable &t, const char *aCampo) {
    return t.field(QString::fromLatin1(aCampo)).asCurrency();
}
// Tells a value the note did not carry from one that is zero, which reading it as an amount might
// not show.
bool nulo(qz::db::MemTable &t, const char *aCampo) {
    return t.field(QString::fromLatin1(aCampo)).isNull();
}

TEST(DanfeNFe, ReadsAProcessedNoteAndTheSameNoteBare) {
    const QString proc = fixture("nfeProc-compra.xml");
    ASSERT_FALSE(proc.isEmpty());
    // One list of expectations serves both forms, so the reader has to find the same data whether
    // NFe is the root or sits inside nfeProc. Only the protocol number may differ.
    for (const QString &xml : {proc, nfeSemProtocolo(proc)}) {
        const bool comProtocolo = xml == proc;
        SCOPED_TRACE(comProtocolo ? "nfeProc" : "NFe");
        TdmDanfe_nfe nfe;
        QList<std::pair<int, int>> progresso;
        // The total comes first and the position second, the other way round from the callback of
        // the IBPT import.
        nfe.OnProgresso = [&](int aMax, int aPos) { progresso.append({aMax, aPos}); };
        nfe.LoadXML(xml);

        nfe.mtIDE.first();
        // The bare note has no authorisation part, so the access key has to be found within the
        // NFe element itself.
        EXPECT_EQ(s(nfe.mtIDE, "chNFe"), QStringLiteral("35261112345678000195550010000045211234567890"));
        EXPECT_EQ(nfe.mtIDE.field(QStringLiteral("nNF")).asInt(), 4521);
        EXPECT_EQ(s(nfe.mtIDE, "data_emissao"), QStringLiteral("28/11/2026 14:35:07"));
        EXPECT_EQ(s(nfe.mtIDE, "hora_emissao"), QStringLiteral("14:35:07"));
        EXPECT_EQ(s(nfe.mtIDE, "infCplLinha"), QStringLiteral("Pedido 77\nEntrega em horário comercial"));
        EXPECT_EQ(s(nfe.mtIDE, "DigestValue"), QStringLiteral("q1w2e3r4t5y6u7i8o9p0="));
        // The protocol number belongs to the authorisation wrapper; without it the field reads as
        // empty and the load still succeeds.
        EXPECT_EQ(s(nfe.mtIDE, "nProt"), comProtocolo ? QStringLiteral("135260001234567") : QString());

        nfe.mtEmit.first();
        EXPECT_EQ(s(nfe.mtEmit, "CNPJ"), QStringLiteral("12.345.678/0001-95"));
        EXPECT_EQ(s(nfe.mtEmit, "xNome"), QStringLiteral("Distribuidora São José Ltda"));
        const TqzEmitenteNFe &e = nfe.Emitente();
        // The table holds the CNPJ punctuated for print, while Emitente() gives the bare digits
        // for use as data. Both come from the same load and must name the same issuer.
        EXPECT_EQ(e.CNPJ, QStringLiteral("12345678000195"));
        EXPECT_EQ(e.IE, QStringLiteral("110042490114"));
        EXPECT_EQ(e.fone, QStringLiteral("1133224455"));
        EXPECT_EQ(e.Endereco.enEndereco, QStringLiteral("Rua das Palmeiras"));
        EXPECT_EQ(e.Endereco.enNumero, QStringLiteral("1200"));
        EXPECT_EQ(e.Endereco.enEndereco2, QStringLiteral("Galpão 3"));
        EXPECT_EQ(e.Endereco.enBairro, QStringLiteral("Vila Industrial"));
        EXPECT_EQ(e.Endereco.enCidade, QStringLiteral("São Paulo"));
        EXPECT_EQ(e.Endereco.enCodMun, QStringLiteral("3550308"));
        EXPECT_EQ(e.Endereco.enUF, QStringLiteral("SP"));
        EXPECT_EQ(e.Endereco.enCEP, QStringLiteral("03105000"));

        nfe.mtDest.first();
        EXPECT_EQ(s(nfe.mtDest, "doc"), QStringLiteral("98765432000110"));
        EXPECT_EQ(s(nfe.mtDest, "xMun"), QStringLiteral("Campinas"));
        EXPECT_EQ(s(nfe.mtDest, "email"), QStringLiteral("compras@bompreco.com.br"));

        // An assertion rather than an expectation, since the checks below read both items.
        ASSERT_EQ(nfe.mtItem.recordCount(), 2);
        nfe.mtItem.first();
        EXPECT_EQ(nfe.mtItem.field(QStringLiteral("nItem")).asInt(), 1);
        EXPECT_EQ(s(nfe.mtItem, "xProd"), QStringLiteral("Café Torrado & Moído 500g"));
        // Codigo joins the product's own code and its bar code with " / ". The second item has no
        // bar code and keeps the separator, giving "ACU-1 / ".
        EXPECT_EQ(s(nfe.mtItem, "Codigo"), QStringLiteral("CAF-500 / 7891234567895"));
        EXPECT_EQ(nfe.mtItem.field(QStringLiteral("CFOP")).asInt(), 5102);
        EXPECT_DOUBLE_EQ(nfe.mtItem.field(QStringLiteral("qTrib")).asDouble(), 120.0);
        EXPECT_EQ(m(nfe.mtItem, "vUnCom"), c("123.4568"));
        // The vl fields are texts ready to print, with a decimal comma. The unit price keeps four
        // decimals and the total two, while vUnCom holds the price as an amount.
        EXPECT_EQ(s(nfe.mtItem, "vlUnitario"), QStringLiteral("123,4568"));
        EXPECT_EQ(s(nfe.mtItem, "vlTotal"), QStringLiteral("1234,57"));
        EXPECT_EQ(m(nfe.mtItem, "vFrete"), c("15.55"));
        EXPECT_EQ(m(nfe.mtItem, "vDesc"), Currency());
        EXPECT_EQ(m(nfe.mtItem, "ICMS_vBC"), c("1234.57"));
        EXPECT_EQ(m(nfe.mtItem, "vICMS"), c("222.22"));
        EXPECT_EQ(nfe.mtItem.field(QStringLiteral("cEnq")).asInt(), 999);
        EXPECT_EQ(nfe.mtItem.field(QStringLiteral("IPI_CST")).asInt(), 50);
        // The four decimals stay: rounding to cents would give 61.73 and lose what the note
        // states.
        EXPECT_EQ(m(nfe.mtItem, "vIPI"), c("61.7285"));
        EXPECT_EQ(m(nfe.mtItem, "COFINS_vCOFINS"), c("93.83"));
        EXPECT_EQ(s(nfe.mtItem, "infAdProd"), QStringLiteral("Lote 2611"));

        nfe.mtItem.next();
        EXPECT_EQ(s(nfe.mtItem, "Codigo"), QStringLiteral("ACU-1 / "));
        EXPECT_DOUBLE_EQ(nfe.mtItem.field(QStringLiteral("qCom")).asDouble(), 3.5);
        EXPECT_EQ(m(nfe.mtItem, "vDesc"), c("1.23"));
        EXPECT_EQ(nfe.mtItem.field(QStringLiteral("CSOSN")).asInt(), 500);
        EXPECT_EQ(m(nfe.mtItem, "vICMSSTRet"), c("1.239"));
        // The withheld tax has a value but its base does not. A missing element stays null instead
        // of becoming 0, so a reader of the table can tell the two apart.
        EXPECT_TRUE(nulo(nfe.mtItem, "vBCSTRet"));
        EXPECT_EQ(m(nfe.mtItem, "pST"), c("18"));
        // The first item filled cEnq, IPI_CST and vIPI. Null here also shows that nothing is
        // carried over from one item's record to the next.
        for (const char *campo : {"cEnq", "IPI_CST", "IPI_vBC", "vIPI", "PIS_CST", "vPIS", "COFINS_CST"}) {
            SCOPED_TRACE(campo);
            EXPECT_TRUE(nulo(nfe.mtItem, campo));
        }

        nfe.mtTotal.first();
        EXPECT_EQ(m(nfe.mtTotal, "vNF"), c("1334.52"));
        EXPECT_EQ(m(nfe.mtTotal, "vFrete"), c("15.56"));
        EXPECT_EQ(m(nfe.mtTotal, "vSeg"), c("2.10"));
        EXPECT_EQ(m(nfe.mtTotal, "vOutro"), c("3.33"));
        EXPECT_EQ(s(nfe.mtTotal, "VlTotTrib"), QStringLiteral("321,45"));

        const TCobrancaNFe cobr = nfe.Cobranca();
        EXPECT_EQ(cobr.nFat, QStringLiteral("4521"));
        // The size is asserted before dup[1] is read, because an index past the end of the list is
        // not allowed. The second duplicate is half of the total: 1334.52 / 2 = 667.26.
        ASSERT_EQ(cobr.dup.size(), 2);
        EXPECT_EQ(cobr.dup[1].nDup, QStringLiteral("002"));
        EXPECT_EQ(cobr.dup[1].dVenc, QDate(2027, 1, 27));
        EXPECT_EQ(cobr.dup[1].vDup, c("667.26"));
        // One call per item, with positions starting at 1. The list is new for each form of the
        // note, so the calls of the two loads don't add up.
        EXPECT_EQ(progresso, (QList<std::pair<int, int>>{{2, 1}, {2, 2}}));
    }
}

// A note delivered elsewhere than the recipient's address, by a carrier, paid in two ways (layout 4.00: two
// detPag in one pag); and the older layout's one pag per payment, with the change on the first.
TEST(DanfeNFe, ReadsTheCarrierTheDeliveryPlaceAndEachPayment) {
    TdmDanfe_nfe nfe;
    nfe.LoadXML(fixture("nfeProc-transporte.xml"));
    ASSERT_EQ(nfe.mtEntrega.recordCount(), 1);
    nfe.mtEntrega.first();
    // The fields are joined with a bar so that one comparison also catches two parts of the
    // address that changed places.
    EXPECT_EQ(s(nfe.mtEntrega, "xLgr") + u'|' + s(nfe.mtEntrega, "nro") + u'|' + s(nfe.mtEntrega, "xCpl") +
                  u'|' + s(nfe.mtEntrega, "xBairro") + u'|' + s(nfe.mtEntrega, "xMun") + u'|' +
                  s(nfe.mtEntrega, "UF"),
              QStringLiteral("Rua do Depósito|900|Doca 2|Jardim Nova Europa|Campinas|SP"));
    nfe.mtDest.first();
    // The recipient keeps the address of its own element; the delivery place must not overwrite
    // it.
    EXPECT_EQ(s(nfe.mtDest, "xLgr"), QStringLiteral("Av. Brasil"));

    ASSERT_EQ(nfe.mtTransp.recordCount(), 1);
    nfe.mtTransp.first();
    // The carrier's number is kept twice, as bare digits and punctuated for print.
    EXPECT_EQ(s(nfe.mtTransp, "CNPJ"), QStringLiteral("11222333000181"));
    EXPECT_EQ(s(nfe.mtTransp, "CNPJ_CPF"), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(s(nfe.mtTransp, "xNome"), QStringLiteral("Transportes Rápido Paulista Ltda"));
    EXPECT_EQ(s(nfe.mtTransp, "IE"), QStringLiteral("111222333444"));
    EXPECT_EQ(s(nfe.mtTransp, "xEnder") + u'|' + s(nfe.mtTransp, "xMun") + u'|' + s(nfe.mtTransp, "UF"),
              QStringLiteral("Rod. Anhanguera, km 25|Cajamar|SP"));
    EXPECT_EQ(s(nfe.mtTransp, "qVol") + u'|' + s(nfe.mtTransp, "esp") + u'|' + s(nfe.mtTransp, "marca"),
              QStringLiteral("12|CAIXA|SJ"));
    EXPECT_DOUBLE_EQ(nfe.mtTransp.field(QStringLiteral("pesoL")).asDouble(), 118.5);
    EXPECT_DOUBLE_EQ(nfe.mtTransp.field(QStringLiteral("pesoB")).asDouble(), 124.75);
    EXPECT_EQ(nfe.mtTransp.field(QStringLiteral("modFrete")).asInt(), 1);
    EXPECT_EQ(s(nfe.mtTransp, "modFreteStr"), QStringLiteral("1-DESTINATÁRIO"));

    // Walks the payments in the order they were read. tPag is taken as a number, so the code "01"
    // shows as 1, and the amount is printed with two decimals. The note is a parameter because the
    // same object is loaded three times below.
    const auto pagamentos = [](TdmDanfe_nfe &n) {
        QStringList r;
        for (n.mtPag.first(); !n.mtPag.eof(); n.mtPag.next())
            r << QStringLiteral("%1|%2|%3")
                     .arg(n.mtPag.field(QStringLiteral("tPag")).asInt())
                     .arg(m(n.mtPag, "vPag").toString(2), s(n.mtPag, "NomePag"));
        return r;
    };
    // The two detPag give one record each, and together they make up the total: 334.52 + 1000.00 =
    // 1334.52.
    EXPECT_EQ(pagamentos(nfe), (QStringList{QStringLiteral("1|334.52|Dinheiro"),
                                            QStringLiteral("3|1000.00|Cartão de Crédito")}));

    // The compra note's carrier: the issuer pays the freight, no carrier named; its one payment code has no
    // name of its own.
    nfe.LoadXML(fixture("nfeProc-compra.xml"));
    nfe.mtTransp.first();
    EXPECT_EQ(s(nfe.mtTransp, "modFreteStr"), QStringLiteral("0-EMITENTE"));
    EXPECT_EQ(s(nfe.mtTransp, "CNPJ_CPF"), QString());
    // The object still held the delivery place of the previous note. A load has to clear it, or
    // this note would show Campinas as its place of delivery.
    EXPECT_TRUE(nfe.mtEntrega.field(QStringLiteral("xMun")).isNull());
    // A code without a name in the reader's list is shown as its number, so the payment still
    // appears.
    EXPECT_EQ(pagamentos(nfe), QStringList{QStringLiteral("15|1334.52|tPag: 15")});

    QString antigo = fixture("nfeProc-compra.xml");
    // Rewrites the payment part into the older layout. The search text must match the fixture to
    // the letter: replace() does nothing when it finds no match, and the expectation below would
    // then fail on the single payment 15.
    antigo.replace(QStringLiteral("<pag><detPag><tPag>15</tPag><vPag>1334.52</vPag></detPag></pag>"),
                   QStringLiteral("<pag><tPag>04</tPag><vPag>1000.00</vPag></pag>"
                                  "<pag><tPag>01</tPag><vPag>334.52</vPag></pag>"));
    // The last argument is the change. It is added to the first payment only, 1000.00 + 15.48 =
    // 1015.48, and the second stays at 334.52.
    nfe.LoadXML(antigo, QString(), false, QString(), c("15.48"));
    EXPECT_EQ(pagamentos(nfe), (QStringList{QStringLiteral("4|1015.48|Cartão de Débito"),
                                            QStringLiteral("1|334.52|Dinheiro")}));
}

TEST(DanfeNFe, TextsThatAreNoNoteLeaveTheTablesEmpty) {
    const QString proc = fixture("nfeProc-compra.xml");
    struct Caso {
        const char *nome;
        QString xml;
        const char *mensagem;
    };
    // The messages are the beginnings of the expected texts. QString(proc) makes a copy, since
    // replace() edits in place. The oversized case is a complete note followed by blanks, so its
    // size alone is the reason to refuse it. "9e300" reads as a number but is out of range for
    // money. The freight mode fails after other parts have been read, so tables already filled
    // must be emptied again.
    const Caso casos[] = {
        {"not an NF-e", QStringLiteral("<html><body>nota</body></html>"), "O arquivo não é uma NF-e"},
        {"truncated", proc.left(proc.size() / 2), "O XML da nota não pôde ser lido"},
        {"empty", QString(), "O XML da nota não pôde ser lido"},
        {"a letter in a number",
         QString(proc).replace(QStringLiteral("<cUF>35</cUF>"), QStringLiteral("<cUF>SP</cUF>")),
         "O valor \"SP\" do campo cUF do XML não é um número inteiro."},
        {"larger than 10 MB", proc + QString(10 * 1024 * 1024, u' '), "O XML da nota é grande demais"},
        {"an amount beyond money",
         QString(proc).replace(QStringLiteral("<vICMS>222.22</vICMS></ICMS00>"),
                               QStringLiteral("<vICMS>27777777777777777777777722.22</vICMS></ICMS00>")),
         "O valor \"27777777777777777777777722.22\" do XML está fora do limite de um valor monetário."},
        {"a total beyond money",
         QString(proc).replace(QStringLiteral("<vNF>1334.52</vNF>"), QStringLiteral("<vNF>9e300</vNF>")),
         "O valor \"9e300\" do campo vNF do XML está fora do limite de um valor monetário."},
        {"a code beyond its field",
         QString(proc).replace(QStringLiteral("<CFOP>5102</CFOP>"), QStringLiteral("<CFOP>5102000</CFOP>")),
         "O XML da nota tem um valor que não pôde ser lido: "},
        {"a letter in the freight mode, read after the header",
         QString(proc).replace(QStringLiteral("<modFrete>0</modFrete>"),
                               QStringLiteral("<modFrete>X</modFrete>")),
         "O valor \"X\" do campo modFrete do XML não é um número inteiro."},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        TdmDanfe_nfe nfe;
        // A good note is loaded first. Tables that were never filled would be empty anyway; now
        // the failed load has to clear them.
        nfe.LoadXML(proc);
        try {
            nfe.LoadXML(k.xml);
            // Records the failure without leaving the test, so the tables are still checked when
            // no error comes.
            ADD_FAILURE() << "no error";
        } catch (const EVeltrin &e) {
            EXPECT_TRUE(e.Mensagem().startsWith(QString::fromUtf8(k.mensagem))) << e.what();
        }
        for (qz::db::MemTable *t : {&nfe.mtIDE, &nfe.mtEmit, &nfe.mtDest, &nfe.mtItem, &nfe.mtEntrega})
            EXPECT_TRUE(t->isEmpty()) << t->name().toStdString();
        // The issuer is kept outside the tables and needs its own reset; otherwise a caller would
        // see the previous note's supplier.
        EXPECT_TRUE(nfe.Emitente().CNPJ.isEmpty());
    }
}

} // namespace
