// The engine's small routines: the transaction-type table, product suppliers, the receipts NF-e look-up, the
// one-line updates and text cleaning.
#include "EngineTest.h"

using namespace qz;
using qz::test::EngineTest;

namespace {

// Lists the types in the order in which the table hands back its rows, without sorting them. The
// test needs this to tell a row rewritten in place from one deleted and added again.
std::vector<int> tiposNaOrdemGravada(qz::db::Database &db) {
    qz::db::Table t(db, QStringLiteral("tipotran"));
    t.open();
    std::vector<int> tipos;
    for (t.first(); !t.eof(); t.next())
        tipos.push_back(t.field(QStringLiteral("tipo")).asInt());
    return tipos;
}

} // namespace

// These tests need no shop data beyond what they insert themselves, so the plain engine fixture is
// enough.
class RotinasDM : public EngineTest {};

// Starts from a table holding one outdated row and two rows too many, fills it, then checks the
// order, sampled columns and a second run. The outdated type 4 carries user = true and another
// name, so both must be overwritten.
TEST_P(RotinasDM, PopulateTipoTranWritesExactlyTheThirtyTwoTypes) {
    // A stale row of a known type is rewritten in place; rows from 40 on go.
    insere(dm->tTipoTran, {{"tipo", 4}, {"user", true}, {"nome", "velho"}, {"tipocad", 2}});
    // Types 45 and 255 lie well above the limit of 40, 255 being the largest value a byte can
    // hold, so the clean-up must cover the whole range and not just the next few numbers.
    insere(dm->tTipoTran, {{"tipo", 45}, {"nome", "a mais"}});
    insere(dm->tTipoTran, {{"tipo", 255}, {"nome", "a mais"}});
    dm->PopulateTipoTran();

    // This is the order of writing, not numeric order: 27 comes before 25. Sorting the list would
    // break the comparison below.
    const std::vector<int> esperados = {2,  3,  4,  5,  6,  7,  8,  9,  10, 13, 14, 16, 17, 18, 19, 20,
                                        21, 22, 23, 24, 27, 25, 28, 30, 31, 32, 34, 35, 36, 37, 38, 39};
    std::vector<int> gravados = tiposNaOrdemGravada(*db);
    // A wrong count ends the test here, before the comparison of two long lists hides the simpler
    // reason.
    ASSERT_EQ(gravados.size(), esperados.size());
    // Type 4 was already there, so it keeps its place; the rest follow in the order written.
    std::vector<int> semQuatro;
    for (int t : esperados)
        if (t != 4) semQuatro.push_back(t);
    // The expected order becomes 4, 2, 3, 5 and so on. Had type 4 been deleted and written again,
    // it would stand third, after 2 and 3.
    semQuatro.insert(semQuatro.begin(), 4);
    EXPECT_EQ(gravados, semQuatro);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM tipotran WHERE tipo >= 40")), QStringLiteral("0"));

    struct Linha {
        int tipo, tipocad;
        bool entrada, emite, movest, custo, visivel, pagto, endereco, estoque, caixa;
    };
    // A sample of rows chosen so that every flag is true in some and false in others. A column
    // filled with one constant value would therefore fail somewhere.
    const Linha linhas[] = {
        {4, 1, false, true, true, false, true, true, true, true, true},
        {5, 2, true, false, true, true, true, false, false, true, false},
        {9, 0, true, false, false, false, true, false, false, false, true},
        {16, 0, false, false, false, true, false, false, false, true, false},
        {18, 1, true, true, true, false, true, true, false, true, true},
        {23, 1, true, true, true, true, false, false, false, true, false},
        {27, 2, true, true, true, false, false, false, false, true, false},
        {38, 0, false, false, false, false, false, false, false, false, false},
    };
    // The table is read again before the look-ups, so that they see the rows as they are stored
    // now.
    dm->tTipoTran.refresh();
    for (const Linha &l : linhas) {
        // Without a match the fields would not belong to this type, so a missing row stops the
        // test instead of giving misleading differences.
        ASSERT_TRUE(dm->tTipoTran.findKey({Variant(l.tipo)})) << l.tipo;
        auto b = [&](const char *campo) { return dm->tTipoTran.field(QString::fromLatin1(campo)).asBool(); };
        EXPECT_EQ(dm->tTipoTran.field(QStringLiteral("tipocad")).asInt(), l.tipocad) << l.tipo;
        EXPECT_EQ(b("entrada"), l.entrada) << l.tipo;
        EXPECT_EQ(b("emite_nfe"), l.emite) << l.tipo;
        EXPECT_EQ(b("movest"), l.movest) << l.tipo;
        EXPECT_EQ(b("atualiza_custo"), l.custo) << l.tipo;
        EXPECT_EQ(b("visivel"), l.visivel) << l.tipo;
        EXPECT_EQ(b("pagto"), l.pagto) << l.tipo;
        EXPECT_EQ(b("sel_endereco"), l.endereco) << l.tipo;
        EXPECT_EQ(b("estoque"), l.estoque) << l.tipo;
        EXPECT_EQ(b("caixa"), l.caixa) << l.tipo;
        // For type 4 this also proves the rewrite, since its row was inserted with user set to
        // true.
        EXPECT_FALSE(b("user")) << l.tipo;
        EXPECT_FALSE(b("precocusto_nfe")) << l.tipo;
    }
    ASSERT_TRUE(dm->tTipoTran.findKey({Variant(4)}));
    EXPECT_EQ(dm->tTipoTran.field(QStringLiteral("nome")).asString(), QStringLiteral("Venda"));

    // A second run finds all its types present and must leave 32 rows, not 64.
    dm->PopulateTipoTran();
    EXPECT_EQ(tiposNaOrdemGravada(*db).size(), esperados.size());
}

// Pairs reach ProdFor in two ways: one at a time through SalvaProdFor, and in bulk from the
// supplier stored in each product. Neither way may store a pair twice.
TEST_P(RotinasDM, SalvaProdForAddsThePairOnceAndMakesTheFirstSupplierMain) {
    const std::int64_t prod = insere(dm->tProduto, {{"Descricao", "Caneta"}});
    // This product names supplier 9 but has no row in ProdFor, which is the gap that
    // PopulateProdFor fills.
    const std::int64_t outro = insere(dm->tProduto, {{"Descricao", "Lápis"}, {"Fornecedor", 9}});
    dm->SalvaProdFor(std::uint32_t(prod), 5);
    dm->SalvaProdFor(std::uint32_t(prod), 5);
    dm->SalvaProdFor(std::uint32_t(prod), 6);
    const auto pares = [&](std::int64_t p) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ProdFor WHERE Produto = :p"), {{"p", Variant(p)}});
    };
    // Three calls leave two pairs, (product, 5) and (product, 6). The main supplier stays 5,
    // because the later supplier 6 finds that place already taken.
    EXPECT_EQ(pares(prod), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Fornecedor FROM Produto WHERE ID = :p"), {{"p", Variant(prod)}}),
              QStringLiteral("5"));

    // Run twice to show that it can be repeated. The second product gains its pair with 9 once,
    // and the first keeps its two, as its main supplier 5 is already paired.
    dm->PopulateProdFor();
    dm->PopulateProdFor();
    EXPECT_EQ(pares(outro), QStringLiteral("1"));
    EXPECT_EQ(pares(prod), QStringLiteral("2"));
}

// Rows 70 and 71 each miss one condition: 70 has the right type but is cancelled, 71 is not
// cancelled but has type 4. Only 72 meets both, so dropping either condition from the look-up
// fails a check.
TEST_P(RotinasDM, TemNFeCupomFindsOnlyANonCancelledReceiptsNFe) {
    insere(dm->tMovEst, {{"ID_ref", 70}, {"TipoTran", 22}, {"Cancelado", true}});
    insere(dm->tMovEst, {{"ID_ref", 71}, {"TipoTran", 4}, {"Cancelado", false}});
    insere(dm->tMovEst, {{"ID_ref", 72}, {"TipoTran", 22}, {"Cancelado", false}});
    EXPECT_FALSE(dm->TemNFeCupom(70));
    EXPECT_FALSE(dm->TemNFeCupom(71));
    EXPECT_TRUE(dm->TemNFeCupom(72));
}

// Prepares one row for each routine, plus a paid return that must not be credited, and then runs
// the routines one after the other on the same data.
TEST_P(RotinasDM, UpdatesMarkRowsForResendAndCreditUnpaidReturns) {
    const auto dinheiro = [](double v) { return Currency::fromDouble(v); };
    // Two returns that differ in whether they were paid: 30.00 with nothing paid out, and 20.00
    // paid out in full. Both have OpDevValor 0.
    const std::int64_t dev = insere(
        dm->tAuxTran, {{"Tipo", 18}, {"Total", dinheiro(30)}, {"Pago", Currency()}, {"OpDevValor", 0}});
    const std::int64_t paga = insere(
        dm->tAuxTran, {{"Tipo", 18}, {"Total", dinheiro(20)}, {"Pago", dinheiro(20)}, {"OpDevValor", 0}});
    const std::int64_t venda = insere(dm->tAuxTran, {{"Tipo", 4}, {"Total", dinheiro(10)}});
    insere(dm->tProduto, {{"ProdPropria", true}});

    dm->updateDevTran();
    // Reads the credit and the row version together. The version is read as 64 bits because the
    // mark 4294967295, the largest unsigned 32-bit number, does not fit a signed 32-bit integer.
    const auto credito = [&](std::int64_t id) {
        qz::db::Query q(*db, QStringLiteral("SELECT Credito, RecVer FROM Tran WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), Variant(id));
        q.open();
        return std::make_pair(q.field(0).asCurrency(), q.field(1).asInt64());
    };
    // The unpaid return gets its whole total as credit and the version mark. The paid one stays at
    // zero, since its 20.00 already went back to the customer.
    EXPECT_EQ(credito(dev), std::make_pair(dinheiro(30), std::int64_t(4294967295)));
    EXPECT_EQ(credito(paga).first, Currency());
    dm->updateTran();
    EXPECT_EQ(credito(venda).second, std::int64_t(4294967295));
    dm->ProdPropia();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM Produto WHERE ProdPropria = :s"), {{"s", Variant(true)}}),
        QStringLiteral("0"));
    // A statement the database rejects is reported by the return value. An exception escaping from
    // here would fail the test.
    EXPECT_FALSE(dm->ExecuteSQL(QStringLiteral("UPDATE TabelaQueNaoExiste SET x = 1")));
}

QZ_DB_BACKENDS(RotinasDM);

// The method is static, so this runs as a plain test without a database. The flag adds the removal
// of special characters; the replacement of accents happens with it or without it.
TEST(TrocaCaracter, ReplacesAccentsAndRemovesSpecialCharacters) {
    struct Caso {
        const char *texto;
        bool especial;
        const char *esperado;
    };
    // Removing a character does not close the gap around it: "Ação & Cia." gives two spaces. The
    // hyphen survives both modes, the slash only without the flag. Not every accented letter is
    // replaced either: ê and Î stay, while Ñ and Ç become N and C.
    const Caso casos[] = {
        {"São José - ÚNICO/ME", true, "Sao Jose - UNICOME"},
        {"São José - ÚNICO/ME", false, "Sao Jose - UNICO/ME"},
        {"Ação & Cia. (filial) #2", true, "Acao  Cia. filial 2"},
        {"Pêssego ÎÑÇ", false, "Pêssego ÎNC"},
        {"a<b>c!d@e#f$g%h¨i*j_k+l=m{n}o[p]q?r;s:t,u|v\"w~x^y´z`", true, "abcdefghijklmnopqrstuvwxyz"},
        {"æÆøØ£ƒªº¿®½¼ßµþýÝ/\\ok", true, "ok"},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(TDM::TrocaCaracter(QString::fromUtf8(k.texto), k.especial), QString::fromUtf8(k.esperado))
            << k.texto;
}

// The length is a minimum: seven digits padded to eight gain one zero, while three digits asked to
// fit two are returned whole and not cut. An empty text becomes zeros only.
TEST(ZerosEsquerda, PadsToTheLengthAndKeepsLongerTexts) {
    EXPECT_EQ(TDM::ZerosEsquerda(QStringLiteral("1234567"), 8), QStringLiteral("01234567"));
    EXPECT_EQ(TDM::ZerosEsquerda(QStringLiteral("123"), 2), QStringLiteral("123"));
    EXPECT_EQ(TDM::ZerosEsquerda(QString(), 3), QStringLiteral("000"));
}
