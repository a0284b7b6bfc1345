// The duplicates of a purchase's NF-e filed as payables on a real store: none, one and three, the question
// declined, and XMLs whose amounts, dates or text do not read, which write nothing.
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "TestDatabases.h"
#include "fiscal/ImportaDuplicatas.h"
#include "objects/TipoTran.h"
#include "objects/qzMovEst.h"
#include "platform/core/Guid.h"
#include "platform/widgets/MessageBoxes.h"

namespace qz::test {
namespace {

using widgets::MessageAnswer;
using widgets::MessageRequest;

// A minimal note around the given cobr text. An empty argument leaves the element out altogether,
// which is the case of a purchase without duplicates.
QString nfe(const QString &cobr) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"NFe1\">"
                          "<ide><nNF>123</nNF></ide>") +
           cobr + QStringLiteral("<pag><detPag><vPag>1000.00</vPag></detPag></pag></infNFe></NFe></nfeProc>");
}

// The texts are inserted as given, so a test can pass a number, date or amount that does not read.
QString dup(const char *n, const char *venc, const char *valor) {
    return QStringLiteral("<dup><nDup>%1</nDup><dVenc>%2</dVenc><vDup>%3</vDup></dup>")
        .arg(QLatin1String(n), QLatin1String(venc), QLatin1String(valor));
}

class Duplicatas : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // Stands in for the user: each message is recorded, an information box is answered Ok and
        // everything else Yes or No according to aceita. The answerer reads the flag when the
        // message comes, so a test may change it between imports.
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            if (r.kind == MessageRequest::Kind::Information) return MessageAnswer::Ok;
            return aceita ? MessageAnswer::Yes : MessageAnswer::No;
        });
    }
    // Gives the purchase its type, identity and supplier before the XML, since the payables take
    // Cedente, Fornecedor and Tran from it. The result is the number of payables filed.
    int importa(const QString &xml) {
        me.SetTipo(ttCompra);
        me.CriaUID();
        me.SetCliente(7);
        me.SetNomeCliente(QStringLiteral("Distribuidora Sul Ltda"));
        me.SetXMLCompra(xml);
        return ImportaDuplicatas(dados->Db(), me);
    }
    std::int64_t linhas() { return conta(QStringLiteral("select count(*) from CP")); }

    TqzMovEst me;
    QStringList mensagens;
    bool aceita = true;
};

TEST_P(Duplicatas, EachNumberedDuplicateBecomesAPayableOfTheSupplier) {
    // The three numbered parts add up to the invoice: 333.33 + 333.33 + 333.34 = 1000.00. The
    // fourth has no number and is passed over, so its unreadable amount "x" raises no error.
    const QString tres =
        nfe(QStringLiteral("<cobr><fat><nFat>4521</nFat><vOrig>1000.00</vOrig></fat>") +
            dup("001", "2027-01-15", "333.33") + dup("002", "2027-02-15", "333.33") +
            dup("003", "2027-03-15", "333.34") + dup("", "2027-04-15", "x") + QStringLiteral("</cobr>"));
    EXPECT_EQ(importa(tres), 3);
    // The user is asked once for the whole note, not once for each duplicate.
    EXPECT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens.value(0).startsWith(QStringLiteral("Para esta nota de entrada foram encontradas")));
    EXPECT_EQ(linhas(), 3);
    db::Query q =
        consulta(*db, QStringLiteral("select NumDoc, Vencimento, Valor, TipoDoc, Cedente, Fornecedor, "
                                     "Descr, OBS, Tran, Scan from CP order by ID"));
    // The document number is the invoice number and the duplicate's number with a hyphen: 4521 and
    // 001 give 4521-001. Ordering by ID returns the payables as they were filed, which the loop
    // relies on.
    const char *nums[] = {"4521-001", "4521-002", "4521-003"};
    const char *valores[] = {"333.33", "333.33", "333.34"};
    for (int i = 0; i < 3; ++i, q.next()) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field(0).asString(), QLatin1String(nums[i]));
        EXPECT_EQ(q.field(1).asDateTime().date(), QDate(2027, i + 1, 15));
        EXPECT_EQ(q.field(2).asCurrency(), Currency::fromString(QLatin1String(valores[i])));
        EXPECT_EQ(q.field(3).asInt(), 2);
        EXPECT_EQ(q.field(4).asString(), QStringLiteral("Distribuidora Sul Ltda"));
        EXPECT_EQ(q.field(5).asInt(), 7);
        EXPECT_EQ(q.field(6).asString(), QStringLiteral("Parcela %1").arg(i + 1));
        EXPECT_EQ(q.field(7).asString(), QStringLiteral("Duplicata lançada por NF de Compra - "));
        // Compared as Guids and not as texts, so a difference in the way the two are written does
        // not matter.
        EXPECT_EQ(Guid::parse(q.field(8).asString()), Guid::parse(me.UID()));
        EXPECT_FALSE(q.field(9).isNull());
    }

    // One duplicate; then no cobr at all asks nothing.
    mensagens.clear();
    EXPECT_EQ(importa(nfe(QStringLiteral("<cobr><fat><nFat>88</nFat></fat>") +
                          dup("1", "2027-05-02", "49.9") + QStringLiteral("</cobr>"))),
              1);
    EXPECT_EQ(moeda(QStringLiteral("select Valor from CP where NumDoc = '88-1'")),
              Currency::fromString(QStringLiteral("49.90")));
    mensagens.clear();
    EXPECT_EQ(importa(nfe(QString())), 0);
    EXPECT_TRUE(mensagens.isEmpty());
    // Three from the first note and one from the second; the note without cobr added none.
    EXPECT_EQ(linhas(), 4);
}

TEST_P(Duplicatas, AnUnreadableXmlOrADeclinedQuestionWritesNothing) {
    struct Caso {
        const char *nome;
        QString xml;
        bool aceita;
        const char *mensagem;
    };
    // The closing tag is left out so that a case can add a second duplicate before it. The first
    // is good in each of them, which lets the count at the end show that a bad second one also
    // holds back the first.
    const QString cobrBoa =
        QStringLiteral("<cobr><fat><nFat>9</nFat></fat>") + dup("001", "2027-01-15", "10.00");
    // Each case must give exactly one message. For a bad XML that is the error, so the duplicates
    // are checked before the question is asked. The "broken" note never closes cobr and is cut
    // short as well. The blanks of the last case are no XML either, yet the message is about size,
    // so the size is checked before the text is parsed.
    const Caso casos[] = {
        {"declined", nfe(cobrBoa + QStringLiteral("</cobr>")), false, "Para esta nota de entrada"},
        {"comma amount", nfe(cobrBoa + dup("002", "2027-02-15", "10,50") + QStringLiteral("</cobr>")), true,
         "A duplicata 002 do XML tem um valor inválido: \"10,50\"."},
        {"negative amount", nfe(cobrBoa + dup("002", "2027-02-15", "-1.00") + QStringLiteral("</cobr>")),
         true, "A duplicata 002 do XML tem um valor inválido"},
        {"bad date", nfe(cobrBoa + dup("002", "2027-13-01", "1.00") + QStringLiteral("</cobr>")), true,
         "A duplicata 002 do XML tem um vencimento inválido: \"2027-13-01\"."},
        {"broken xml", nfe(cobrBoa).left(300), true, "O XML da nota não pôde ser lido"},
        {"too large", QString(11 * 1024 * 1024, u' '), true, "O XML da nota é grande demais"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        aceita = c.aceita;
        EXPECT_EQ(importa(c.xml), 0);
        ASSERT_EQ(mensagens.size(), 1);
        EXPECT_TRUE(mensagens.first().startsWith(QString::fromUtf8(c.mensagem)))
            << mensagens.first().toStdString();
    }
    // Counted once after all the cases, so a payable left behind by any of them would show here.
    EXPECT_EQ(linhas(), 0);
}

// Runs every test of the fixture on each of the two backends; dbKindName puts the backend into the
// test's name.
INSTANTIATE_TEST_SUITE_P(Backends, Duplicatas, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
