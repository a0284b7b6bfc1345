/*
 * Checks the transfer document in both directions: built from a transaction and written as JSON,
 * then read back by the receiving side. Transferencia supplies the transaction and a golden file
 * holds the expected text, which also serves as input for the reading tests. Reading takes two
 * calls, JsonToObjeto for the header and JsonListObjeto for the items. The remaining tests cover
 * accepted spellings, character encoding and documents that must be refused.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/EConvertError.h"
#include "objects/qzMovEst.h"
#include "objects/qzTransfLojas.h"
#include "platform/core/CodePage.h"
#include "tests/support/TestHelpers.h"

using qz::test::M;

namespace {

// Trimmed so that a final newline in the file does not break the exact comparison. If the file
// can't be opened, the failure is recorded and the result is empty.
QByteArray Golden(const char *nome) {
    QFile f(QStringLiteral(QZ_TEST_DATA_DIR "/") + QString::fromLatin1(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll().trimmed();
}

// A transfer out to another store, with one plain item and one that refers to a combo parent.
void Transferencia(TqzMovEst &me) {
    me.SetID(812);
    me.SetNativeUID(qz::Guid::parse(QStringLiteral("{11111111-2222-3333-4444-555555555555}")));
    me.SetTipo(20);
    // The 250 milliseconds are there to show that the JSON date keeps them.
    me.SetDataHora(qz::DateTime::encode(2024, 3, 5, 14, 30, 15, 250));
    me.SetCliente(9);
    me.SetFunc(QStringLiteral("ana"));
    me.SetVendedor(QStringLiteral("bruno"));
    me.SetTotalBruto(M("45.5"));
    me.SetDescItens(M("1.5"));
    me.SetDescRat(M("4"));
    me.SetDescPerc(8.5);
    me.SetPago(M("40"));
    me.SetObs(QStringLiteral("caixa \"frágil\""));
    me.SetExtra(QStringLiteral("modFrete=9"));
    me.SetCaixa(33);
    me.SetMaq(2);
    me.SetNomeCliente(QStringLiteral("Loja Centro"));
    me.SetSessao(4);
    me.SetOperacao(1);
    me.SetEntregar(true);
    me.SetNative_End_Entrega(qz::Guid::parse(QStringLiteral("{ABCDEF01-2345-6789-ABCD-EF0123456789}")));
    me.SetTranspEnt(3);
    me.SetFrete(M("12.3"));
    me.SetTranspPesoL(2.25);
    me.SetTranspVol(5);
    me.SetTranspPesoVol(2);
    me.SetQelVersion(QStringLiteral("5.0"));
    TqzItemMovEst *a = me.NewIME();
    a->imID = 7001;
    a->imUID = qz::Guid::parse(QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}"));
    a->imProduto = 15;
    a->imProdutoDescr = QStringLiteral("Café 500g");
    a->imQuant = 3;
    a->imUnitario = M("12.5");
    a->imTotalSemDesc = M("37.5");
    a->imDescItem = M("1.5");
    a->imItem = 1;
    a->imDataHora = qz::DateTime(45000);
    // Set so that the test can show it is not carried over: the document's item still reads false.
    a->imNaoControlaEstoque = true;
    a->imUnid = QStringLiteral("UN");
    a->imComissao = M("0.75");
    TqzItemMovEst *b = me.NewIME();
    b->imID = 7002;
    b->imUID = qz::Guid::parse(QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000002}"));
    b->imProduto = 16;
    b->imQuant = 0.5;
    b->imUnitario = M("16");
    b->imTotalSemDesc = M("8");
    b->imItem = 2;
    b->imComboFilho = true;
    b->imUID_ComboPai = a->imUID;
}

} // namespace

TEST(TransfLojas, TheDocumentHasItsMembersInOrderAndItsItemsInsideItens) {
    TqzMovEst me;
    Transferencia(me);
    TqzTransfLojas doc;
    // A leftover item: CopyFromME has to clear it, or the size would be 3.
    doc.Itens().push_back(std::make_unique<TqzItemTransfLoja>());
    doc.CopyFromME(me);
    doc.SetDestCNPJ(QStringLiteral("12345678000195"));
    doc.SetDestNome(QStringLiteral("Loja Centro"));
    ASSERT_EQ(doc.Itens().size(), 2u) << "the list is emptied first";
    EXPECT_EQ(doc.Itens()[0]->imUID, QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}"));
    EXPECT_FALSE(doc.Itens()[0]->imNaoControlaEstoque);
    // The transaction never sets a reference, and the document then holds the all-zero GUID text
    // rather than an empty one.
    EXPECT_EQ(doc.FUID_Ref, QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(doc.ObjetoToJson(), Golden("transfLojas.json"));

    TqzTransfLojas vazio;
    vazio.CopyFromME(TqzMovEst());
    EXPECT_TRUE(vazio.ObjetoToJson().endsWith(",\"itens\":{\"items\":[]}}"));
    // An empty array is a valid list, unlike a missing one, which raises an error.
    vazio.JsonListObjeto(vazio.ObjetoToJson());
    EXPECT_TRUE(vazio.Itens().empty());
}

TEST(TransfLojas, TheReceivingStoreReadsHeaderAndItemsBack) {
    // The file as the engine writes it: the document in the ANSI code page.
    const QByteArray json = qz::Win1252::encode(QString::fromUtf8(Golden("transfLojas.json")));
    // In Windows-1252 "á" is the single byte E1, while UTF-8 uses C3 A1. This makes sure the input
    // really is in the code page before decoding is tested.
    ASSERT_TRUE(json.contains("fr\xE1gil"));
    TqzTransfLojas doc;
    doc.JsonToObjeto(json);
    EXPECT_EQ(doc.FID, 812);
    EXPECT_EQ(doc.UID(), QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    EXPECT_EQ(doc.FDataHora, qz::DateTime::encode(2024, 3, 5, 14, 30, 15, 250));
    EXPECT_EQ(doc.FObs, QStringLiteral("caixa \"frágil\""));
    EXPECT_EQ(doc.FFrete, M("12.3"));
    EXPECT_EQ(doc.FTranspPesoVol, 2);
    EXPECT_EQ(doc.DestCNPJ(), QStringLiteral("12345678000195"));
    EXPECT_TRUE(doc.Itens().empty()) << "the header mapping leaves the items to JsonListObjeto";

    doc.JsonListObjeto(json);
    ASSERT_EQ(doc.Itens().size(), 2u);
    const TqzItemTransfLoja &a = *doc.Itens()[0];
    EXPECT_EQ(a.imID, 7001);
    EXPECT_EQ(a.imProdutoDescr, QStringLiteral("Café 500g"));
    EXPECT_EQ(a.imItem, 1);
    EXPECT_DOUBLE_EQ(a.imQuant, 3);
    EXPECT_EQ(a.imUnid, QStringLiteral("UN"));
    EXPECT_EQ(a.imTotalSemDesc, M("37.5"));
    EXPECT_EQ(a.imDescItem, M("1.5"));
    EXPECT_EQ(a.imComissao, M("0.75"));
    EXPECT_EQ(a.imTipoTran, 0) << "the 8-bit type is not taken back";
    EXPECT_EQ(doc.Itens()[1]->imUID_ComboPai, a.imUID);

    // JsonListObjeto does not clear the list, unlike CopyFromME, so 2 + 2 = 4. A caller that wants
    // only the new items needs an empty document.
    doc.JsonListObjeto(json);
    EXPECT_EQ(doc.Itens().size(), 4u) << "reading twice appends";

    // Saved again by another tool as UTF-8, the file says so by its byte-order mark; without it, the bytes
    // are the code page's.
    TqzTransfLojas utf8;
    utf8.JsonToObjeto("\xEF\xBB\xBF" + Golden("transfLojas.json"));
    EXPECT_EQ(utf8.FObs, QStringLiteral("caixa \"frágil\""));
    TqzTransfLojas semMarca;
    semMarca.JsonToObjeto(Golden("transfLojas.json"));
    // Without the mark, the UTF-8 bytes C3 A1 are read as two code page characters, "Ã" and "¡".
    EXPECT_EQ(semMarca.FObs, QStringLiteral("caixa \"frÃ¡gil\""));
}

TEST(TransfLojas, ItemsAreFoundUnderEitherSpellingAndEmptyOnesDropped) {
    // In the first text, the object with only an unknown member, the bare number and the empty
    // object are dropped. The item with imID 4 stays, although it has an unknown member too.
    const char *casos[] = {
        R"({"itens":{"items":[{"imID":1},{"x":2},3,{},{"imID":4,"outro":true}]}})",
        R"({"itens":{"itens":[{"imID":1},{"imID":4}]}})",
        R"({"items":{"items":[{"imID":1},{"imID":4}]}})",
        R"({"itens":[{"imID":1},{"imID":4}]})",
    };
    for (const char *texto : casos) {
        TqzTransfLojas doc;
        doc.JsonListObjeto(QByteArray(texto));
        // An ASSERT, because the lines below index both items.
        ASSERT_EQ(doc.Itens().size(), 2u) << texto;
        EXPECT_EQ(doc.Itens()[0]->imID, 1);
        EXPECT_EQ(doc.Itens()[1]->imID, 4);
    }
}

TEST(TransfLojas, ABadDocumentFailsBeforeAnyItemIsAdded) {
    const struct {
        const char *texto;
        const char *erro;
    } casos[] = {
        {"[1,2]", "The input value is not a valid Object"},
        {"{itens", "The input value is not a valid Object"},
        {R"({"iD":1})", "Value 'itens' not found"},
        {R"({"itens":{"ownsObjects":true}})", "Value 'items' not found"},
        {R"({"itens":{"items":[{"imID":1},{"imID":"dois"}]}})", "\"dois\" não é um inteiro válido para imID"},
        {R"({"itens":{"items":[{"imItem":70000}]}})", "\"70000\" não é um inteiro válido para imItem"},
        {R"({"itens":{"items":[{"imQuant":"x"}]}})", "\"x\" não é um número válido para imQuant"},
        {R"({"itens":{"items":[{"imCancelado":1}]}})", "\"1\" não é um booleano válido para imCancelado"},
    };
    for (const auto &k : casos) {
        TqzTransfLojas doc;
        // One item is there beforehand, so the size check at the end catches both an added item
        // and a cleared list.
        doc.Itens().push_back(std::make_unique<TqzItemTransfLoja>());
        try {
            doc.JsonListObjeto(QByteArray(k.texto));
            ADD_FAILURE() << "no error for " << k.texto;
        } catch (const EConvertError &e) {
            EXPECT_STREQ(e.what(), k.erro) << k.texto;
        }
        // In the fifth text the first item is valid and the second fails, yet the size stays 1.
        // Items therefore join the list only after all of them have been converted.
        EXPECT_EQ(doc.Itens().size(), 1u) << k.texto;
    }

    TqzTransfLojas doc;
    doc.FID = 5;
    // iD is valid and comes before the bad date, but FID stays 5, so values are not assigned one
    // by one as they are read.
    EXPECT_THROW(doc.JsonToObjeto(R"({"iD":9,"dataHora":"ontem"})"), EConvertError);
    EXPECT_EQ(doc.FID, 5) << "a header that fails changes nothing";
    doc.JsonToObjeto(R"({"iD":9,"dataHora":"2024-03-05T14:30:15+03:00","naoExiste":1})");
    EXPECT_EQ(doc.FID, 9);
    // The +03:00 is dropped and the clock time stays 14:30:15. The unknown member naoExiste is
    // ignored without an error.
    EXPECT_EQ(doc.FDataHora, qz::DateTime::encode(2024, 3, 5, 14, 30, 15)) << "no zone conversion";
}
