// Quotes: the validity's own date arithmetic, the save of a working transaction into Orcamento and
// IOrcamento in one database transaction, and the placeholders and total lines the documents read.
#include <gtest/gtest.h>

#include <QDate>

#include "TestDatabases.h"
#include "engine/qzSchema.h"
#include "objects/TipoTran.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "sales/GravaOrcamento.h"
#include "sales/qzValidadeOrcamento.h"
#include "sales/qzaDmOrc.h"

namespace qz::test {
namespace {

// Expected amounts are written as decimal text, so a value such as 54.70 is not first rounded to a
// binary double on its way into the comparison.
Currency dinOrc(const char *texto) {
    return Currency::fromString(QString::fromLatin1(texto));
}

// The hour defaults to 0, so a date written without one is midnight; a row that gives an hour
// checks whether the arithmetic keeps or drops it.
DateTime dia(int a, int m, int d, int h = 0) {
    return DateTime::encode(a, m, d, h);
}

// Runs one table of cases through ValidoAte, setting the five fields it may read. Negative lengths
// count backwards (two months before 15/01/2025 is 15/11/2024), and a unit outside the three
// constants, such as 7, counts as days.
TEST(ValidadeOrcamento, ValidoAteFollowsTheModeAndUnit) {
    struct Caso {
        std::uint8_t modo;
        int tempo;
        std::uint8_t unidade;
        DateTime inicio;
        DateTime esperado;
    };
    using V = TqzValidadeOrcamento;
    // A rolled month works like this: 31/01/2025 plus one month is day 31 of February, which has
    // 28 days, so the 3 left over give 03/03. In 2024 February has 29, so 2 are left and the
    // result is 02/03. Clamping, as years do, would give 28/02 and 29/02 instead.
    const Caso casos[] = {
        // Months roll a day past the end of the month over, and drop the time of day.
        {V::vmTempo, 1, V::vuMeses, dia(2025, 1, 31, 15), dia(2025, 3, 3)},
        {V::vmTempo, 1, V::vuMeses, dia(2024, 1, 31), dia(2024, 3, 2)},
        {V::vmTempo, 3, V::vuMeses, dia(2025, 11, 30), dia(2026, 3, 2)},
        {V::vmTempo, 14, V::vuMeses, dia(2025, 5, 10), dia(2026, 7, 10)},
        {V::vmTempo, -2, V::vuMeses, dia(2025, 1, 15), dia(2024, 11, 15)},
        // Years clamp to the month's last day and keep the time; days keep it too.
        {V::vmTempo, 1, V::vuAnos, dia(2024, 2, 29, 9), dia(2025, 2, 28, 9)},
        {V::vmTempo, 10, V::vuDias, dia(2025, 12, 25, 18), dia(2026, 1, 4, 18)},
        {V::vmTempo, 10, 7, dia(2025, 12, 25), dia(2026, 1, 4)},
        {V::vmData, 10, V::vuDias, dia(2025, 1, 1), dia(2025, 6, 30)},
        {V::vmSemValidade, 10, V::vuDias, dia(2025, 1, 1), DateTime()},
    };
    for (const Caso &c : casos) {
        V v;
        v.Modo = c.modo;
        v.Tempo = c.tempo;
        v.UTempo = c.unidade;
        v.DataInicial = c.inicio;
        // The same Data goes into all the rows although just the vmData row expects it back. The
        // vmTempo rows must work from DataInicial and vmSemValidade must give an empty DateTime,
        // so a mode that wrongly returned Data would show here.
        v.Data = dia(2025, 6, 30);
        // Mode and unit are cast to int for the message because a stream prints a uint8_t as a
        // character.
        EXPECT_EQ(v.ValidoAte(), c.esperado)
            << int(c.modo) << " " << c.tempo << " " << int(c.unidade) << " from "
            << c.inicio.format(QStringLiteral("dd/mm/yyyy hh:nn")).toStdString() << " gave "
            << v.ValidoAte().format(QStringLiteral("dd/mm/yyyy hh:nn")).toStdString();
    }
}

// AsString prints the Data field as it stands and does not work the date out: 1 month, 30 days and
// 3 years all show 03/03/2025 here. Whoever fills the object must therefore set Data first, as
// validade() does. In vmTempo the length leads, in vmData the date leads, and vmSemValidade gives
// an empty text.
TEST(ValidadeOrcamento, AsStringNamesTheLengthWithTheDate) {
    using V = TqzValidadeOrcamento;
    // The singular serves 0 as well as 1 ("0 dia", "1 ano"); the plural starts at 2.
    const struct {
        std::uint8_t modo;
        int tempo;
        std::uint8_t unidade;
        const char *esperado;
    } casos[] = {
        {V::vmTempo, 1, V::vuMeses, "1 mês - 03/03/2025"},
        {V::vmTempo, 2, V::vuMeses, "2 meses - 03/03/2025"},
        {V::vmTempo, 0, V::vuDias, "0 dia - 03/03/2025"},
        {V::vmTempo, 30, V::vuDias, "30 dias - 03/03/2025"},
        {V::vmTempo, 1, V::vuAnos, "1 ano - 03/03/2025"},
        {V::vmTempo, 3, V::vuAnos, "3 anos - 03/03/2025"},
        {V::vmData, 12, V::vuDias, "03/03/2025 - 12 dias"},
        {V::vmSemValidade, 1, V::vuDias, ""},
    };
    for (const auto &c : casos) {
        V v;
        v.Modo = c.modo;
        v.Tempo = c.tempo;
        v.UTempo = c.unidade;
        v.Data = dia(2025, 3, 3);
        // The expected texts hold accented letters in UTF-8, so fromLatin1 would turn "mês" into
        // two wrong characters and fail the comparison.
        EXPECT_EQ(v.AsString(), QString::fromUtf8(c.esperado));
    }
    // A new object means one day counted from its start date. validade() leans on this default: it
    // sets no unit and expects its 15 to be days.
    const V nova;
    EXPECT_EQ(nova.Modo, V::vmTempo);
    EXPECT_EQ(nova.Tempo, 1);
    EXPECT_EQ(nova.UTempo, V::vuDias);
}

// Gives the tests an upgraded store database with one customer, plus builders for a working
// transaction and its validity. The tests save through GravaOrcamento and then read the tables
// directly, so what is checked is the stored rows and not the object in memory.
class Orcamentos : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Without a database from the base SetUp, dereferencing db below would crash the run.
        if (!db) return;
        // The schema is brought up to date before a table is opened, because the customer insert
        // below and the tests' queries rely on it.
        upgradeStoreDatabase(*db);
        db::Table c(*db, QStringLiteral("Cliente"));
        c.open();
        c.insert();
        c.field(QStringLiteral("Nome")).setString(QStringLiteral("Ana Souza"));
        c.field(QStringLiteral("Email")).setString(QStringLiteral("ana@loja.test"));
        c.post();
        // The code sets no ID of its own, so it is read back from the row after post. quote() puts
        // it in the transaction and the header check compares with it.
        cliente = c.field(QStringLiteral("ID")).asInt64();
    }

    // Appends one line and returns it by reference, so that the caller can add a discount or a kit
    // flag in the same statement. The total is passed in and not computed: it must agree with
    // quantity times unit price, as in 2 × 12.35 = 24.70.
    static TqzItemMovEst &linha(TqzMovEst &me, std::uint32_t produto, double quant, const char *unit,
                                const char *total) {
        TqzItemMovEst &it = *me.Itens().NewItem();
        it.imProduto = produto;
        it.imProdutoDescr = QStringLiteral("Produto %1").arg(produto);
        it.imQuant = quant;
        it.imUnitario = dinOrc(unit);
        it.imTotalSemDesc = dinOrc(total);
        return it;
    }

    // 2 × 12.35 with 1.10 off; a kit of 30.00 with its two components; 2.37 off the quote.
    void quote(TqzMovEst &me) {
        me.SetTipo(ttVenda);
        me.SetCliente(std::int32_t(cliente));
        me.SetFunc(QStringLiteral("maria"));
        me.SetObs(QStringLiteral("Entrega em 5 dias"));
        linha(me, 10, 2, "12.35", "24.70").imDescItem = dinOrc("1.10");
        // The kit goes in before its components, and its 30.00 equals theirs: 1 × 10.00 + 2 ×
        // 10.00. The check of the saved lines relies on meeting the kit first.
        linha(me, 20, 1, "30", "30").imComboPai = true;
        linha(me, 21, 1, "10", "10").imComboFilho = true;
        linha(me, 22, 2, "10", "20").imComboFilho = true;
        me.Itens().GetItem(3)->imObs = QStringLiteral("cor azul");
        // Needs the lines in place. The kit counts and its components do not: 24.70 + 30.00 =
        // 54.70, where adding the components too would give 84.70.
        me.SetTotalBruto(me.Itens().calcTotalBruto());
        // This repeats the 1.10 set on the first line. The two must change together, or the
        // header's line discount no longer matches the lines.
        me.SetDescItens(dinOrc("1.10"));
        me.SetDescRat(dinOrc("2.37"));
    }

    TqzValidadeOrcamento validade() {
        TqzValidadeOrcamento v;
        v.Modo = TqzValidadeOrcamento::vmTempo;
        v.Tempo = 15;
        v.DataInicial = dia(2025, 3, 1);
        // Worked out last, from the fields set above: 01/03/2025 plus 15 days is 16/03/2025, the
        // date the header must store in ValData.
        v.Data = v.ValidoAte();
        return v;
    }

    // Returns the first column of the first row, or an empty Variant when there is no row. The
    // parameter is bound just when a UID is given, since the COUNT queries have no :u.
    Variant um(const QString &sql, const QString &uid = {}) {
        db::Query q(*db, sql);
        if (!uid.isEmpty()) q.setParam(QStringLiteral("u"), uid);
        q.open();
        return q.eof() ? Variant() : q.field(0).asVariant();
    }
    // Ordered by Item, so two lists taken at different times can be compared position by position.
    QStringList uidsLinhas(const QString &uid) {
        db::Query q(*db, QStringLiteral("SELECT UID FROM IOrcamento WHERE Orcamento_UID = :u ORDER BY Item"));
        q.setParam(QStringLiteral("u"), uid);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next())
            r << q.field(0).asString();
        return r;
    }

    std::int64_t cliente = 0;
};

TEST_P(Orcamentos, ASaveWritesTheHeaderAndEveryLineWithKitComponentsLinked) {
    TqzMovEst me;
    quote(me);
    // An empty third argument asks for a new quote; the returned UID is the key for the lookups
    // that follow. The database is fresh, so the first number is 1.
    const QString uid = GravaOrcamento(*db).Salva(me, validade(), QString());
    ASSERT_FALSE(uid.isEmpty());

    EXPECT_EQ(um(QStringLiteral("SELECT IDSeq FROM Orcamento WHERE UID = :u"), uid).toInt64(), 1);
    EXPECT_EQ(um(QStringLiteral("SELECT Status FROM Orcamento WHERE UID = :u"), uid).toInt64(), 0);
    EXPECT_EQ(um(QStringLiteral("SELECT Cliente FROM Orcamento WHERE UID = :u"), uid).toInt64(), cliente);
    EXPECT_EQ(um(QStringLiteral("SELECT Func FROM Orcamento WHERE UID = :u"), uid).toString(),
              QStringLiteral("maria"));
    db::Table h(*db, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
    h.open();
    ASSERT_TRUE(h.findKey({uid}));
    // The header keeps the discounts apart and summed: 1.10 on lines plus 2.37 on the quote is
    // 3.47, and 54.70 - 3.47 = 51.23.
    EXPECT_EQ(h.field(QStringLiteral("Total")).asCurrency(), dinOrc("54.70"));
    EXPECT_EQ(h.field(QStringLiteral("DescItens")).asCurrency(), dinOrc("1.10"));
    EXPECT_EQ(h.field(QStringLiteral("DescRat")).asCurrency(), dinOrc("2.37"));
    EXPECT_EQ(h.field(QStringLiteral("Desconto")).asCurrency(), dinOrc("3.47"));
    EXPECT_EQ(h.field(QStringLiteral("TotalFinal")).asCurrency(), dinOrc("51.23"));
    EXPECT_EQ(h.field(QStringLiteral("ValModo")).asInt(), 1);
    EXPECT_EQ(h.field(QStringLiteral("ValTempo")).asInt(), 15);
    EXPECT_EQ(h.field(QStringLiteral("ValData")).asDateTime(), dia(2025, 3, 16));
    EXPECT_FALSE(h.field(QStringLiteral("CriadoEm")).isNull());

    db::Query q(*db,
                QStringLiteral("SELECT Item, Produto, ComboPai, ComboFilho, UID, UID_ComboPai, Desconto, "
                               "TotalFinal, Obs FROM IOrcamento WHERE Orcamento_UID = :u ORDER BY Item"));
    q.setParam(QStringLiteral("u"), uid);
    q.open();
    std::vector<std::vector<Variant>> linhas;
    for (; !q.eof(); q.next()) {
        std::vector<Variant> l;
        // The 9 is the number of columns in the SELECT above; Item is index 0 and Obs index 8, the
        // two positions read further down.
        for (int i = 0; i < 9; ++i)
            l.push_back(q.field(i).asVariant());
        linhas.push_back(l);
    }
    // Fatal on purpose, because the checks below index four rows without looking at the size
    // again.
    ASSERT_EQ(linhas.size(), 4u);
    Currency descontos, finais;
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(linhas[i][0].toInt64(), std::int64_t(i + 1));
    // Checked with money read as money: the line discounts add up to the quote's, components carry none.
    db::Table t(*db, QStringLiteral("IOrcamento"), QStringLiteral("IOrcamento_UID"));
    t.open();
    t.setRange({uid}, {uid});
    QString uidKit;
    for (t.first(); !t.eof(); t.next()) {
        const bool filho = t.field(QStringLiteral("ComboFilho")).asBool();
        // The kit's UID is picked up as the loop passes it and compared in the component rows that
        // follow, so this depends on the index returning the kit first.
        if (t.field(QStringLiteral("ComboPai")).asBool()) uidKit = t.field(QStringLiteral("UID")).asString();
        if (filho) {
            EXPECT_EQ(t.field(QStringLiteral("UID_ComboPai")).asString(), uidKit);
            // A component's final total is zero because the kit's own row carries the price.
            // Otherwise the sum below would count the 30.00 twice.
            EXPECT_EQ(t.field(QStringLiteral("TotalFinal")).asCurrency(), Currency());
        } else {
            EXPECT_TRUE(t.field(QStringLiteral("UID_ComboPai")).isNull());
        }
        descontos += t.field(QStringLiteral("Desconto")).asCurrency();
        finais += t.field(QStringLiteral("TotalFinal")).asCurrency();
    }
    // Shows that a kit row was met; without this, missing links could compare equal as two empty
    // texts.
    EXPECT_FALSE(uidKit.isEmpty());
    // The 2.37 given on the whole quote is spread over the lines, and the shares must add back
    // exactly, with no cent lost to rounding: 1.10 + 2.37 = 3.47, and 23.60 + 30.00 - 2.37 =
    // 51.23.
    EXPECT_EQ(descontos, dinOrc("3.47"));
    EXPECT_EQ(finais, dinOrc("51.23"));
    EXPECT_EQ(linhas[3][8].toString(), QStringLiteral("cor azul"));
}

// Passing an existing UID to Salva edits that quote. A second quote is stored first as a control,
// to show that replacing the lines touches those of the edited quote alone.
TEST_P(Orcamentos, AReSaveReplacesTheLinesWithNewUidsAndKeepsTheNumberAndCreation) {
    TqzMovEst me;
    quote(me);
    const QString uid = GravaOrcamento(*db).Salva(me, validade(), QString());
    TqzMovEst outro;
    quote(outro);
    const QString uidOutro = GravaOrcamento(*db).Salva(outro, validade(), QString());
    const QStringList antes = uidsLinhas(uid);
    const QStringList doOutro = uidsLinhas(uidOutro);
    const Variant criado = um(QStringLiteral("SELECT CriadoEm FROM Orcamento WHERE UID = :u"), uid);
    EXPECT_EQ(um(QStringLiteral("SELECT IDSeq FROM Orcamento WHERE UID = :u"), uidOutro).toInt64(), 2);

    me.Itens().GetItem(0)->imQuant = 3;
    // Quantity and line total are changed together because nothing recomputes the total: 3 × 12.35
    // = 37.05, and with the kit the new gross is 67.05.
    me.Itens().GetItem(0)->imTotalSemDesc = dinOrc("37.05");
    me.SetTotalBruto(me.Itens().calcTotalBruto());
    EXPECT_EQ(GravaOrcamento(*db).Salva(me, validade(), uid), uid);

    const QStringList depois = uidsLinhas(uid);
    ASSERT_EQ(depois.size(), 4);
    for (const QString &u : depois)
        EXPECT_FALSE(antes.contains(u)) << u.toStdString();
    EXPECT_EQ(uidsLinhas(uidOutro), doOutro) << "another quote's lines stay";
    // Still two headers: the edit updated its row and did not add a third.
    EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM Orcamento")).toInt64(), 2);
    EXPECT_EQ(um(QStringLiteral("SELECT IDSeq FROM Orcamento WHERE UID = :u"), uid).toInt64(), 1);
    EXPECT_EQ(um(QStringLiteral("SELECT CriadoEm FROM Orcamento WHERE UID = :u"), uid).toString(),
              criado.toString());
    db::Table h(*db, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
    h.open();
    ASSERT_TRUE(h.findKey({uid}));
    EXPECT_EQ(h.field(QStringLiteral("Total")).asCurrency(), dinOrc("67.05"));
}

// Runs the failure once as a new quote and once as an edit of the stored one, comparing a dump of
// both tables with the dump taken before.
TEST_P(Orcamentos, AFailureAfterTheHeaderLeavesBothTablesUnchanged) {
    TqzMovEst me;
    quote(me);
    const QString uid = GravaOrcamento(*db).Salva(me, validade(), QString());
    const QStringList tabelas{QStringLiteral("Orcamento"), QStringLiteral("IOrcamento")};
    const QString antes = dumpTables(*db, tabelas);
    for (const QString &alvo : {QString(), uid}) {
        GravaOrcamento g(*db);
        // Throwing from this hook stops Salva partway. The exception must reach the caller with
        // its own type, after the work so far is rolled back.
        g.AposCabecalho = [] { throw std::runtime_error("disco cheio"); };
        TqzMovEst novo;
        quote(novo);
        EXPECT_THROW(g.Salva(novo, validade(), alvo), std::runtime_error);
        // A transaction left open would swallow the next pass of the loop, and the dump could then
        // show rows that were not committed.
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(dumpTables(*db, tabelas), antes) << (alvo.isEmpty() ? "new" : "edit");
    }
}

// The order of the checks shows because the first two cases also clear the customer: the message
// that comes out tells which check ran first. A null message marks the case that must save.
TEST_P(Orcamentos, TheChecksRefuseInTheirOrderAndAnEqualDiscountSaves) {
    struct Caso {
        const char *mensagem;
        std::function<void(TqzMovEst &)> muda;
    };
    const Caso casos[] = {
        {"É necessário haver itens para salvar",
         [](TqzMovEst &me) {
             while (me.Itens().Count() > 0)
                 me.Itens().Delete(0);
             me.SetCliente(0);
         }},
        {"Desconto não pode ser maior que o valor total",
         [](TqzMovEst &me) {
             // With the 1.10 on the lines this makes 54.7011 against a gross of 54.70, which is
             // 0.0011 over and refused. The last case, 53.6009, makes 54.7009: 0.0009 over, and it
             // still counts as equal.
             me.SetDescRat(dinOrc("53.6011"));
             me.SetCliente(0);
         }},
        {"É necessário informar o cliente", [](TqzMovEst &me) { me.SetCliente(0); }},
        {nullptr, [](TqzMovEst &me) { me.SetDescRat(dinOrc("53.6009")); }},
    };
    for (const Caso &c : casos) {
        TqzMovEst me;
        quote(me);
        c.muda(me);
        // Counted anew for each case, so the expected number does not depend on which earlier
        // cases saved a row.
        const std::int64_t antes = um(QStringLiteral("SELECT COUNT(*) FROM Orcamento")).toInt64();
        try {
            GravaOrcamento(*db).Salva(me, validade(), QString());
            EXPECT_EQ(c.mensagem, nullptr);
            EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM Orcamento")).toInt64(), antes + 1);
        } catch (const EVeltrin &e) {
            ASSERT_NE(c.mensagem, nullptr) << e.Mensagem().toStdString();
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.mensagem));
            EXPECT_EQ(um(QStringLiteral("SELECT COUNT(*) FROM Orcamento")).toInt64(), antes);
        }
    }
}

TEST_P(Orcamentos, PlaceholdersTakeTheQuoteAndCustomerValuesAndLeaveTheRestAsText) {
    TqzMovEst me;
    quote(me);
    // Saved twice so that the quote under test is number 2; a placeholder that took the first
    // quote by mistake would print 1.
    GravaOrcamento(*db).Salva(me, validade(), QString());
    const QString uid = GravaOrcamento(*db).Salva(me, validade(), QString());
    TdmOrc dm(*db);
    ASSERT_TRUE(dm.Localiza(uid));
    EXPECT_FALSE(dm.Localiza(Guid::create().toString()));
    // Located again after the lookup that failed, so the cases below do not depend on what a miss
    // leaves selected.
    ASSERT_TRUE(dm.Localiza(uid));
    // Table and field names match in either case, and a name without a table is looked up in the
    // one passed as second argument. Whatever does not resolve keeps its brackets. In "[[numero]"
    // the name starts after the first bracket and so reads "[numero", which is no field.
    const struct {
        const char *texto, *esperado;
    } casos[] = {
        {"Orçamento #[numero]", "Orçamento #2"},
        {"[Cliente.Nome] <[cliente.email]>", "Ana Souza <ana@loja.test>"},
        {"[orcamento.Func]: [Obs]", "maria: Entrega em 5 dias"},
        {"[NaoExiste] e [Venda.Total]", "[NaoExiste] e [Venda.Total]"},
        {"[[x]", "[[x]"},
        {"[[numero]", "[[numero]"},
        {"fim [numero", "fim [numero"},
        {"] [numero][numero]", "] 22"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(dm.TranslateFields(QString::fromUtf8(c.texto), QStringLiteral("orcamento")),
                  QString::fromUtf8(c.esperado))
            << c.texto;
}

TEST_P(Orcamentos, TheDocumentHasOneTotalLineWithoutADiscountAndThreeWithOne) {
    TqzMovEst com;
    quote(com);
    const QString uidCom = GravaOrcamento(*db).Salva(com, validade(), QString());
    TqzMovEst sem;
    quote(sem);
    // The discount lives in three places: the line, the header's sum of line discounts and the
    // quote's own discount. All three are cleared, since one left over would still make a
    // discount.
    sem.Itens().GetItem(0)->imDescItem = Currency();
    sem.SetDescItens(Currency());
    sem.SetDescRat(Currency());
    const QString uidSem = GravaOrcamento(*db).Salva(sem, validade(), QString());

    TdmOrc dm(*db);
    ASSERT_TRUE(dm.Localiza(uidSem));
    const auto uma = dm.LinhasTotal();
    ASSERT_EQ(uma.size(), 1u);
    EXPECT_EQ(uma[0].first, QStringLiteral("Total"));
    EXPECT_EQ(uma[0].second, dinOrc("54.70"));
    // The same object moves to the other quote, and LinhasTotal follows the last one located.
    ASSERT_TRUE(dm.Localiza(uidCom));
    const auto tres = dm.LinhasTotal();
    ASSERT_EQ(tres.size(), 3u);
    EXPECT_EQ(tres[0], std::make_pair(QStringLiteral("Subtotal"), dinOrc("54.70")));
    EXPECT_EQ(tres[1], std::make_pair(QStringLiteral("Desconto"), dinOrc("3.47")));
    EXPECT_EQ(tres[2], std::make_pair(QStringLiteral("Total Final"), dinOrc("51.23")));
}

// TEST_P bodies run just for a suite that is instantiated, so this line is what makes the tests
// above run.
QZ_DB_BACKENDS(Orcamentos);

} // namespace
} // namespace qz::test
