// The repair steps of the cash, payments, card-terminal, customer and fiscal families on a real store
// database of either backend: what each step wrote is read back with queries.
#include <QLocale>

#include "LojaTeste.h"
#include "ManutencaoTeste.h"
#include "base/qzUtils.h"
#include "platform/db/SchemaSync.h"

using namespace qz;
using namespace qz::test;

namespace {

// The default locale of the process replaced while this lives.
class LocaleTeste {
public:
    // The member initialiser copies the current default before the body replaces it. Saving it
    // inside the body after setDefault would keep the new locale and restore nothing.
    explicit LocaleTeste(const QLocale &l) : FAntes(QLocale()) { QLocale::setDefault(l); }
    // Being a destructor, this also runs when an ASSERT leaves the test early, so the tests that
    // follow in the process get the earlier locale back.
    ~LocaleTeste() { QLocale::setDefault(FAntes); }
    // A copy would restore the default a second time, at a moment that depends on the copy's
    // lifetime.
    LocaleTeste(const LocaleTeste &) = delete;
    LocaleTeste &operator=(const LocaleTeste &) = delete;

private:
    QLocale FAntes;
};

} // namespace

// Fixture of a Brazilian store with helpers for the NFE table. A test writes raw rows in the state
// a repair step expects, calls the step on dm, and reads the columns back as text or as money.
class ReparosCaixaFiscal : public LojaTeste {
protected:
    // Some steps depend on the country: ReplaceNFE changes the XML here but leaves it alone under
    // PT, which a test below sets for its own scope.
    void configura(TqzConfig &c) override { c.Pais = QStringLiteral("BR"); }

    // Stores one NFE row and returns the number that notaCol and notaDin look up as NumSeq. The
    // caller's fields are appended after the defaults, so a caller that passes TipoDoc puts it in
    // the list twice and relies on the later value being the one stored.
    std::int64_t nota(const Campos &campos) {
        Campos c = {{"UID", Guid::create().toString()}, {"TipoDoc", 3}};
        c.insert(c.end(), campos.begin(), campos.end());
        return insere(dm->tAuxNFE, c);
    }
    // A column name cannot be a bound parameter, so it is pasted into the SQL, while the number is
    // bound. A NULL column comes back as the text <null>.
    QString notaCol(std::int64_t n, const char *col) {
        return valor(QStringLiteral("SELECT %1 FROM NFE WHERE NumSeq = :n").arg(QLatin1String(col)),
                     {{"n", Variant(n)}});
    }
    // Same lookup as notaCol, but read as Currency, so a comparison does not depend on how a
    // backend prints decimals.
    Currency notaDin(std::int64_t n, const char *col) {
        return moeda(QStringLiteral("SELECT %1 FROM NFE WHERE NumSeq = :n").arg(QLatin1String(col)),
                     {{"n", Variant(n)}});
    }
};

TEST_P(ReparosCaixaFiscal, Ajusta_ids_pagtoListsDebtCreditAndTheKindsUsed) {
    // 60 paid and 10 of credit leave 30 of the 100 open. The expected list starts with d for the
    // debt and c for the credit, followed by the payment kinds 1 and 3 stored below.
    const std::int64_t v =
        tran(4, hora(9), {{"Total", din("100")}, {"Pago", din("60")}, {"CreditoUsado", din("10")}});
    insere(dm->tPagEsp, {{"Tran", v}, {"Especie", 1}, {"Valor", din("20")}});
    insere(dm->tPagEsp, {{"Tran", v}, {"Especie", 3}, {"Valor", din("40")}});
    // Paid in full, with no credit and no PagEsp row: there is nothing to list, so the old x has
    // to go rather than stay.
    const std::int64_t paga =
        tran(4, hora(9), {{"Total", din("10.01")}, {"Pago", din("10.01")}, {"ids_pagto", "x"}});
    // Tipo 2 is not a sale, so its text must survive the step as it was.
    const std::int64_t outra = tran(2, hora(9), {{"ids_pagto", "y"}});
    dm->Ajusta_ids_pagto();
    EXPECT_EQ(valor(QStringLiteral("SELECT ids_pagto FROM Tran WHERE ID = :id"), {{"id", Variant(v)}}),
              "d,c,1,3");
    EXPECT_EQ(valor(QStringLiteral("SELECT ids_pagto FROM Tran WHERE ID = :id"), {{"id", Variant(paga)}}),
              "<null>")
        << "an empty text";
    EXPECT_EQ(valor(QStringLiteral("SELECT ids_pagto FROM Tran WHERE ID = :id"), {{"id", Variant(outra)}}),
              "y")
        << "only sales";
}

TEST_P(ReparosCaixaFiscal, Add_Especie_VqAddsThePaymentLinkKindOnce) {
    // Called twice in a row: the second call has to find the kind stored by the first and add
    // nothing.
    dm->Add_Especie_Vq();
    dm->Add_Especie_Vq();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Especie WHERE Tipo = 4")), "1");
    db::Query q =
        consulta(*db, QStringLiteral("SELECT ID, Nome, TipoPagNFE, Img, PermiteTroco, PermiteVarios, "
                                     "PermiteCred FROM Especie WHERE Tipo = 4"));
    // The store starts with two kinds, as the count of 3 at the end shows, yet the new ID is 4.
    // The next ID therefore comes from the highest one stored, 3, and not from the number of rows,
    // which would also give 3 and collide.
    EXPECT_EQ(q.field(0).asInt(), 4) << "the highest ID + 1";
    EXPECT_EQ(q.field(1).asString(), "Link de Pagamento");
    EXPECT_EQ(q.field(2).asInt(), 3);
    EXPECT_EQ(q.field(3).asInt(), 7);
    // Fields 4 to 6 are PermiteTroco, PermiteVarios and PermiteCred: the new kind starts with all
    // three switched off.
    for (int i = 4; i <= 6; ++i)
        EXPECT_FALSE(q.field(i).asBool()) << i;

    // Any kind of Tipo 4, whatever its name, is the store's payment link.
    dm->ExecQuery(QStringLiteral("UPDATE Especie SET Nome = 'Pix por link' WHERE Tipo = 4"));
    // The kind was just renamed, so a search by name would miss it and add a fourth row. The
    // unchanged total of 3 shows that Tipo decides.
    dm->Add_Especie_Vq();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Especie")), "3");
}

TEST_P(ReparosCaixaFiscal, CardTerminalAcquirersAreNamedFromTheirCode) {
    QStringList eventos;
    // The progress callback receives a text, a position and a total. Joining them into one string
    // lets a single comparison check the three.
    dm->CriaTefCredenciadora([&](const QString &t, std::uint32_t p, std::uint32_t n) {
        eventos << QStringLiteral("%1 %2/%3").arg(t).arg(p).arg(n);
    });
    // One event for each acquirer stored. ASSERT is used because first() and last() on an empty
    // list would crash the test. The announced total is 70, so the position ends at 44/70.
    ASSERT_EQ(eventos.size(), 44);
    EXPECT_EQ(eventos.first(), "Corrige TEF 1/70");
    EXPECT_EQ(eventos.last(), "Corrige TEF 44/70");
    db::Query q = consulta(*db, QStringLiteral("SELECT Nome FROM TefCredenciadora ORDER BY ID"));
    QStringList nomes;
    for (q.first(); !q.eof(); q.next())
        nomes << q.field(0).asString();
    EXPECT_EQ(nomes.mid(0, 3), QStringList({"VISANET", "REDECARD", "BANRISUL"}));
    // mid without a length takes the rest of the list. Four names from position 40 on mean exactly
    // 44 rows, matching the 44 events.
    EXPECT_EQ(nomes.mid(40), QStringList({"PAGSEG", "BEBLUE", "MERCPAG", "HIPERCARD"}));

    // Every row starts as ANTIGA, so that name in the result means the step left the row alone, as
    // for 30 and 70. The neighbours 69 and 70 mark the upper end of the known codes, and a text
    // that is no number, such as abc, ends at VISANET.
    const struct {
        const char *indice;
        const char *adquirente;
    } casos[] = {{"57", "BANRISUL"}, {"abc", "VISANET"}, {"30", "ANTIGA"}, {"69", "MERCPAG"},
                 {"70", "ANTIGA"},   {"44", "VISANET"},  {"", "VISANET"}};
    // The IDs are collected in the order of casos, so position i names both the stored row and its
    // expected acquirer in the check below.
    std::vector<std::int64_t> ids;
    for (const auto &c : casos)
        ids.push_back(insere(
            dm->tTEF,
            {{"UID", Guid::create().toString()}, {"IndiceBandeira", c.indice}, {"Adquirente", "ANTIGA"}}));
    dm->AcertaTefCredenciadora();
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(valor(QStringLiteral("SELECT Adquirente FROM TEF_Tran WHERE ID = :id"),
                        {{"id", Variant(ids[i])}}),
                  QString::fromLatin1(casos[i].adquirente))
            << casos[i].indice;
}

TEST_P(ReparosCaixaFiscal, consultaQtdRejIsTrueFromTheTwentiethRejection) {
    // 19 and 20 sit on both sides of the limit, so a comparison with > in place of >= would fail
    // on the second one.
    const Guid g19 = Guid::create(), g20 = Guid::create();
    insere(dm->tTran, {{"UID", g19.toString()}, {"Tipo", 4}, {"ContRej", 19}});
    insere(dm->tTran, {{"UID", g20.toString()}, {"Tipo", 4}, {"ContRej", 20}});
    EXPECT_FALSE(dm->consultaQtdRej(g19));
    EXPECT_TRUE(dm->consultaQtdRej(g20));
    // A UID that belongs to no transaction answers false instead of failing.
    EXPECT_FALSE(dm->consultaQtdRej(Guid::create()));
}

TEST_P(ReparosCaixaFiscal, CorrigeTotalNFReadsTheXmlTotalWithAPointWhateverTheLocale) {
    // This locale writes decimals with a comma. A conversion that followed the process default
    // would not read 123.45 as that amount, so the test fails if the step depends on it.
    LocaleTeste brasil(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Valor differs from the XML on purpose of the check: a result of 99 would mean that the
    // fallback was used although the XML has a total.
    const std::int64_t a =
        nota({{"XMLdest", "<NFe><total><vNF>123.45</vNF></total></NFe>"}, {"Valor", din("99")}});
    // The total element is there but holds no vNF, and the stored TotalNF is 0. Zero counts as not
    // filled in, so Valor replaces it.
    const std::int64_t b =
        nota({{"XMLdest", "<NFe><total/></NFe>"}, {"TotalNF", din("0")}, {"Valor", din("87.65")}});
    // Here the XML is in XMLtrans and XMLdest is missing, so the step must look in both columns.
    // The blanks around 10.5 must not stop the number from being read.
    const std::int64_t c = nota({{"XMLtrans", "<vNF> 10.5 </vNF>"}, {"Valor", din("1")}});
    // If the comma were accepted the total would be 1.5, and if reading stopped at it the total
    // would be 1. Both differ from the fallback of 2.22.
    const std::int64_t d = nota({{"XMLdest", "<vNF>1,5</vNF>"}, {"Valor", din("2.22")}});
    // A readable vNF and a Valor are both present, so only TipoDoc 2 can be the reason why TotalNF
    // stays NULL.
    const std::int64_t e = nota({{"TipoDoc", 2}, {"XMLdest", "<vNF>5</vNF>"}, {"Valor", din("3")}});
    dm->CorrigeTotalNF();
    EXPECT_EQ(notaDin(a, "TotalNF"), din("123.45"));
    EXPECT_EQ(notaDin(b, "TotalNF"), din("87.65")) << "no total in the XML: the document's value";
    EXPECT_EQ(notaDin(c, "TotalNF"), din("10.5"));
    EXPECT_EQ(notaDin(d, "TotalNF"), din("2.22")) << "a comma is not the XML's decimal separator";
    EXPECT_EQ(notaCol(e, "TotalNF"), "<null>") << "only NF-e documents";
}

TEST_P(ReparosCaixaFiscal, SincrNFEPreparesOnlyDocumentsWithAFullKey) {
    // In a 44-digit key the issuer's CNPJ takes the 14 digits after the first six. After 352403
    // comes 12345678000190, the value expected in the CNPJ column below.
    const QString chave = QStringLiteral("35240312345678000190550010000001231000001234");
    ASSERT_EQ(chave.size(), 44);
    const QString xml = QStringLiteral("<?xml version=\"1.0\"?><NFe><DigestValue>abc=</DigestValue></NFe>");
    const std::int64_t n = nota(
        {{"Chave", chave}, {"Status", 100}, {"XMLtrans", xml}, {"XMLdest", xml}, {"IdMongoSincr", "velho"}});
    // One digit short of a full key. The old identifier must stay, and no synchronisation status
    // may be written.
    const std::int64_t curta = nota({{"Chave", chave.left(43)}, {"Status", 100}, {"IdMongoSincr", "velho"}});
    dm->SincrNFE();
    EXPECT_EQ(notaCol(n, "StatusMongoSincr"), "230");
    EXPECT_EQ(notaCol(n, "IdMongoSincr"), "<null>") << "an empty text";
    EXPECT_EQ(notaCol(n, "CNPJ"), "12345678000190");
    // The expected digest comes from the same helper applied to the same XML. This checks that the
    // result is stored in the row, not how the digest is extracted.
    EXPECT_EQ(notaCol(n, "Digest"), TUtils::Get().DigestFromXml(xml));
    EXPECT_EQ(notaCol(curta, "StatusMongoSincr"), "<null>");
    EXPECT_EQ(notaCol(curta, "IdMongoSincr"), "velho");
}

TEST_P(ReparosCaixaFiscal, AddUFWritesTheStatesOfDifalAndFcp) {
    db::Query ins(*db, QStringLiteral("INSERT INTO NCM (NCM, Descricao) VALUES (:n, 'X')"));
    // Two rows, so that the count at the end proves the step fills the whole table and not just
    // the first record. One query runs twice with a new parameter value.
    for (const char *n : {"12345678", "87654321"}) {
        ins.setParam(QStringLiteral("n"), n);
        ins.exec();
    }
    dm->AddUF();
    // The text has one line per state, separated by CRLF. A separator after the last line would
    // produce a 28th, empty entry and break the count of 27, which is 26 states and the Federal
    // District.
    const QStringList linhas =
        valor(QStringLiteral("SELECT Difal FROM NCM WHERE NCM = '87654321'")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 27);
    EXPECT_EQ(linhas.first(), "AC=0");
    EXPECT_EQ(linhas.at(6), "DF=0");
    EXPECT_EQ(linhas.last(), "TO=0");
    // A comparison with NULL is not true in SQL, so a count of 2 shows that both columns were
    // filled in both rows, and with the same text.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NCM WHERE Difal = FCP")), "2");
}

TEST_P(ReparosCaixaFiscal, ImportNewDocMergesTheDeliveredTemplatesByVersionThenDeletesTheFile) {
    QTemporaryDir pasta;
    // The step looks for newDoc.db in FPastaDados. A temporary folder keeps the test away from
    // real data and is removed when the test ends.
    dm->FPastaDados = pasta.path();
    const Guid a = Guid::create(), b = Guid::create(), c = Guid::create(), d = Guid::create();
    // Works on both the shop's Doc and the delivered newDoc, since the two tables share these
    // columns.
    const auto doc = [&](db::Table &t, std::int64_t id, const Guid &uid, int ver, const char *nome) {
        insere(t, {{"ID", id}, {"UID", uid.toString()}, {"SRECVER", ver}, {"Nome", nome}, {"Tipo", 2}});
    };
    // The shop's IDs are 10, 11 and 13. The gap at 12 makes the rule for new IDs visible: C gets
    // 14, the highest plus one, and neither 12 nor its delivered ID 3.
    doc(dm->tDoc, 10, a, 5, "A guardado");
    doc(dm->tDoc, 11, b, 3, "B guardado");
    // Custom is what protects this template: its version 1 is older than the delivered 2, which by
    // version alone would replace it.
    insere(dm->tDoc, {{"ID", 13},
                      {"UID", d.toString()},
                      {"SRECVER", 1},
                      {"Nome", "D da loja"},
                      {"Tipo", 2},
                      {"Custom", true}});
    const QString arquivo = pasta.filePath(QStringLiteral("newDoc.db"));
    {
        // The delivered file is SQLite whichever backend the store uses. The block closes the
        // table and the database before the import, which has to open the file and then delete it.
        auto entrega = db::Database::open(QStringLiteral("sqlite:") + arquivo);
        entrega->setSchema(&newDocSchema());
        db::SchemaSync::apply(*entrega, newDocSchema());
        db::Table t(*entrega, QStringLiteral("newDoc"));
        t.open();
        doc(t, 1, a, 5, "A igual");
        doc(t, 2, b, 4, "B novo");
        doc(t, 3, c, 1, "C");
        doc(t, 4, d, 2, "D novo");
    }
    dm->ImportNewDoc();
    // ID, version and name are read as one text, so each check below sees whether any of the three
    // changed.
    const auto linha = [&](const Guid &g) {
        return valor(QStringLiteral("SELECT ID || ' ' || SRECVER || ' ' || Nome FROM Doc WHERE UID = :u"),
                     {{"u", Variant(g.toString())}});
    };
    EXPECT_EQ(linha(a), "10 5 A guardado") << "an equal version keeps the stored template";
    EXPECT_EQ(linha(b), "11 4 B novo") << "a newer version updates it and keeps its ID";
    EXPECT_EQ(linha(c), "14 1 C") << "a new template gets the next ID";
    EXPECT_EQ(linha(d), "13 1 D da loja") << "a template the shop changed keeps its changes";
    EXPECT_FALSE(QFile::exists(arquivo));

    // A file that cannot be read stays for the next run, and the failure is logged.
    LogTeste log;
    {
        // The block closes the file, which also flushes it, so the import meets the complete text
        // and not an empty file.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto não é um banco de dados");
    }
    dm->ImportNewDoc();
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_TRUE(log.texto().contains(QStringLiteral("TDM.ImportNewDoc - Exception: ")));
    // Three templates of the shop plus C from the first import: the failed run added nothing.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Doc")), "4");
}

// The steps whose rule is one change of a few rows, each on a small fixture of its own.
TEST_P(ReparosCaixaFiscal, SimpleStepsPutTheirRowsRight) {
    // One repair step: prepara stores the faulty rows, roda calls the step, and sql must then give
    // esperado as text. passo names the case in a failure message.
    struct Caso {
        const char *passo;
        std::function<void()> prepara;
        std::function<void()> roda;
        QString sql;
        QString esperado;
    };
    const Guid uidT = Guid::create();
    // The cases run in this order on one database, so rows of earlier ones remain.
    // AcertaNomeTranNfe even needs the transaction stored by AjustaCP_Nro_Caixa, so these two must
    // keep their order.
    const std::vector<Caso> casos = {
        {"Corrige_Quebra_Cx",
         [&] {
             tran(3, hora(9), {{"Total", din("7.77")}, {"Troco", din("1")}});
         },
         [&] { dm->Corrige_Quebra_Cx(); },
         QStringLiteral(
             "SELECT COUNT(*) FROM Tran WHERE Tipo = 3 AND Total = 0 AND Troco = 0 AND TotLiq = 0"),
         QStringLiteral("1")},
        {"CorrigeErroCancelamentoPagEsp",
         [&] {
             // The sale is cancelled but its payment is not. The query counts payments that
             // disagree with their sale, so 0 means the flag was carried over.
             const std::int64_t t = tran(4, hora(9), {{"Cancelado", true}});
             insere(dm->tPagEsp, {{"Tran", t}, {"Especie", 1}, {"Cancelado", false}});
         },
         [&] { dm->CorrigeErroCancelamentoPagEsp(); },
         QStringLiteral(
             "SELECT COUNT(*) FROM PagEspecies P JOIN Tran T ON T.ID = P.Tran WHERE P.Cancelado <> "
             "T.Cancelado"),
         QStringLiteral("0")},
        {"AjustaCP_Nro_Caixa",
         [&] {
             // CP refers to its transaction by UID, not by ID. The number 42 can reach the CP row,
             // stored with 1, only through that link.
             insere(dm->tTran, {{"UID", uidT.toString()}, {"Tipo", 5}, {"Caixa", 42}});
             insere(dm->tCP, {{"UID", Guid::create().toString()}, {"Tran", uidT.toString()}, {"Caixa", 1}});
         },
         [&] { dm->AjustaCP_Nro_Caixa(); }, QStringLiteral("SELECT MAX(Caixa) FROM CP"),
         QStringLiteral("42")},
        {"CorrigeFor_Categ_CP",
         [&] {
             // The apostrophe in the name would end a string literal early if the step pasted the
             // name into its SQL.
             const std::int64_t f = insere(dm->tCli, {{"Nome", "Papelaria O'Neil"}, {"Fornecedor", true}});
             const std::int64_t g = insere(dm->tCategoriaCP, {{"Descricao", "Aluguel"}});
             insere(dm->tCP, {{"UID", Guid::create().toString()}, {"Fornecedor", f}, {"Categoria", g}});
         },
         [&] { dm->CorrigeFor_Categ_CP(); },
         QStringLiteral("SELECT Cedente || '/' || Catg FROM CP WHERE Cedente IS NOT NULL"),
         QStringLiteral("Papelaria O'Neil/Aluguel")},
        {"AjustaCod_Cli",
         [&] {
             // The customers already stored share the code 41. Two more follow, one without a code
             // and one with an empty code, and they must receive 42 and 43. Codes of equal length
             // make MIN and MAX on text agree with numeric order.
             dm->ExecQuery(QStringLiteral("UPDATE Cliente SET Codigo = '41'"));
             insere(dm->tCli, {{"Nome", "Bia"}});
             insere(dm->tCli, {{"Nome", "Caio"}, {"Codigo", ""}});
         },
         [&] { dm->AjustaCod_Cli(); },
         QStringLiteral(
             "SELECT MIN(Codigo) || ' ' || MAX(Codigo) || ' ' || COUNT(DISTINCT Codigo) FROM Cliente"),
         QStringLiteral("41 43 3")},
        {"AcertaErroUPDATE442",
         [&] {
             // The protocol decides: the row with one goes to StatusCanc 5, the row without one to
             // NULL. The query counts both outcomes together, hence 2.
             nota({{"Protocolo", "135240000000001"}, {"StatusCanc", 1}});
             nota({{"StatusCanc", 2}});
         },
         [&] { dm->AcertaErroUPDATE442(); },
         QStringLiteral(
             "SELECT COUNT(*) FROM NFE WHERE (Protocolo IS NOT NULL AND StatusCanc = 5) OR (Protocolo "
             "IS NULL AND StatusCanc IS NULL)"),
         QStringLiteral("2")},
        {"AcertaNomeTranNfe",
         [&] {
             // uidT is the Tipo 5 transaction stored in the AjustaCP_Nro_Caixa case, which is
             // where the expected TranTipo of 5 comes from.
             nota({{"Tran", uidT.toString()}, {"TipoDoc", 2}});
         },
         [&] { dm->AcertaNomeTranNfe(); }, QStringLiteral("SELECT TranTipo FROM NFE WHERE TipoDoc = 2"),
         QStringLiteral("5")},
        {"ReplaceNFE",
         [&] {
             // A UTF-8 byte order mark stands before the XML declaration and must go, while the
             // entity &amp; has to stay escaped or the XML would no longer be valid.
             nota({{"TipoDoc", 4},
                   {"XMLdest", "\xef\xbb\xbf<?xml version=\"1.0\"?><NFe Id=\"x\">&amp;</NFe>"}});
         },
         [&] { dm->ReplaceNFE(); }, QStringLiteral("SELECT XMLdest FROM NFE WHERE TipoDoc = 4"),
         QStringLiteral("<?xml version=\"1.0\"?><NFe Id=\"x\">&amp;</NFe>")},
        {"ZerarDF",
         [&] {
             insere(dm->tDF, {{"UID", Guid::create().toString()}});
         },
         [&] { dm->ZerarDF(); }, QStringLiteral("SELECT COUNT(*) FROM DadosFiscais"), QStringLiteral("0")},
    };
    // Each fixture is stored right before its own step, so a step does not see the rows of later
    // cases.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.passo);
        c.prepara();
        c.roda();
        EXPECT_EQ(valor(c.sql), c.esperado);
    }
}

TEST_P(ReparosCaixaFiscal, ReplaceNFEOutsideBrazilOnlyWritesItsMarker) {
    // Replaces the fixture's BR while this object lives, here until the end of the test.
    ConfigTeste portugal([](TqzConfig &c) { c.Pais = QStringLiteral("PT"); });
    // Text before the XML declaration is what the step removes in the Brazilian case above, so an
    // unchanged column shows that the XML was not touched.
    const std::int64_t n = nota({{"XMLdest", "lixo<?xml version=\"1.0\"?><NFe/>"}});
    dm->ReplaceNFE();
    EXPECT_EQ(notaCol(n, "XMLdest"), "lixo<?xml version=\"1.0\"?><NFe/>");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE Info = 'ReplaceNFE'")), "1");
}

TEST_P(ReparosCaixaFiscal, CriaMoedasSeedsEachDefaultSetOnceAndKeepsTheStoresRows) {
    // Gives the row count of each country as one sorted text, so a missing, extra or doubled set
    // shows up in a single comparison.
    const auto porPais = [this] {
        db::Query q =
            consulta(*db, QStringLiteral("SELECT Pais, COUNT(*) FROM Moedas GROUP BY Pais ORDER BY Pais"));
        QStringList s;
        for (q.first(); !q.eof(); q.next())
            s << q.field(0).asString() + u' ' + q.field(1).asString();
        return s.join(u',');
    };
    dm->CriaMoedas();
    EXPECT_EQ(porPais(), "BR 13,QELEN 12,QELES 15,QELPT 15");
    // The name carries the amount in Brazilian form, with a comma, while the amount is looked up
    // as a bound money value.
    EXPECT_EQ(valor(QStringLiteral("SELECT Descricao FROM Moedas WHERE Pais = 'BR' AND Valor = :v"),
                    {{"v", Variant(din("0.25"))}}),
              "Moeda R$ 0,25");
    // The count alone would accept twelve wrong amounts; the sum ties it to their values.
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(Valor) FROM Moedas WHERE Pais = 'QELEN'")), din("188.91"));
    // A store's own name stays, and a second run adds nothing.
    dm->ExecQuery(
        QStringLiteral("UPDATE Moedas SET Descricao = 'Nota de cem' WHERE Pais = 'BR' AND Valor = 100"));
    // The renamed row still has its country and its value of 100. A match by Descricao would miss
    // it and bring BR to 14 rows.
    dm->CriaMoedas();
    EXPECT_EQ(porPais(), "BR 13,QELEN 12,QELES 15,QELPT 15");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Moedas WHERE Descricao = 'Nota de cem'")), "1");
}

// Supplies the backends as parameters; a TEST_P body does not run without an instantiation.
QZ_DB_BACKENDS(ReparosCaixaFiscal);
