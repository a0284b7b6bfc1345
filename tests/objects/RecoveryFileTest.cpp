/*
 * Covers the recovery file that keeps a movement's items as text, one line of eight
 * semicolon-separated fields per item. The tests parse single lines, compare a saved file byte for
 * byte with a stored sample, and load that sample back into a movement. A scratch folder replaces
 * the program folder in the tests that touch the disk, so it has to be set up before the file's
 * path is asked for.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestUtil.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzRegistrosTransacao.h"
#include "tests/support/TestHelpers.h"

using qz::test::M;

namespace {

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty one.
QByteArray LeArquivo(const QString &nome) {
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// The program folder moved to a scratch folder while it lives.
class PastaTemp {
public:
    PastaTemp() { SetDebugLogHome(m_dir.path()); }
    // The log is closed and the home reset while the folder still exists; the folder member is
    // removed only after this body has run.
    ~PastaTemp() {
        CloseDebugLog();
        SetDebugLogHome(QString());
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(RecoveryFile, ALineReadsAsTheItemItDescribes) {
    TqzItemMovEst i;
    i.imProduto = 99;
    i.imCategoria = QStringLiteral("fica");
    // The fields are product, quantity, unit price, total before discount, discount, discount
    // percentage, the percentage flag and the flag allowing a sale without stock.
    i.SetTempStr(QStringLiteral("15; 2.00000000000000E+0000; 3.50000000000000E+0000; 7.00000000000000E+0000; "
                                "0.00000000000000E+0000; 0.00000000000000E+0000;0;1"));
    EXPECT_EQ(i.imProduto, 15u);
    EXPECT_DOUBLE_EQ(i.imQuant, 2);
    EXPECT_EQ(i.imUnitario, M("3.5"));
    EXPECT_EQ(i.imTotalSemDesc, M("7"));
    EXPECT_EQ(i.imDescItem, qz::Currency());
    EXPECT_DOUBLE_EQ(i.imDescPerc, 0);
    EXPECT_FALSE(i.imDescPorPerc);
    EXPECT_TRUE(i.imPermSemEstoque);
    EXPECT_EQ(i.imCategoria, QStringLiteral("fica")) << "only the eight fields of the line are set";

    // An unreadable or negative product becomes 0, missing fields count as 0 or false, and a ninth
    // field is ignored. Blanks around the line do no harm, but a flag with a blank before the 1 is
    // false.
    const struct {
        const char *linha;
        std::uint32_t produto;
        bool porPerc, semEstoque;
    } casos[] = {
        {"  abc;1;1;1;1;1;1;1  ", 0, true, true},
        {"7;;;;;;1", 7, true, false},
        {"8;1;1;1;1;1;1;1;extra", 8, true, false},
        {"-5;1;1;1;1;1; 1;0", 0, false, false},
    };
    for (const auto &k : casos) {
        TqzItemMovEst t;
        t.SetTempStr(QString::fromLatin1(k.linha));
        EXPECT_EQ(t.imProduto, k.produto) << k.linha;
        EXPECT_EQ(t.imDescPorPerc, k.porPerc) << k.linha;
        EXPECT_EQ(t.imPermSemEstoque, k.semEstoque) << k.linha;
    }
}

TEST(RecoveryFile, SaveTempWritesOneLinePerItemButComboChildren) {
    PastaTemp pasta;
    EXPECT_EQ(ArqTempItens(), QDir::toNativeSeparators(pasta.path() + QStringLiteral("/ItensME.temp")));
    TqzMovEst me;
    TqzItemMovEst *a = me.NewIME();
    a->imProduto = 15;
    a->imQuant = 2;
    a->imUnitario = M("3.5");
    a->imTotalSemDesc = M("7");
    a->imPermSemEstoque = true;
    // The combo child sits between the two ordinary items, so leaving it out must not stop the
    // writing or disturb the order.
    TqzItemMovEst *filho = me.NewIME();
    filho->imProduto = 16;
    filho->imComboFilho = true;
    TqzItemMovEst *b = me.NewIME();
    b->imProduto = 22;
    b->imQuant = 1.5;
    b->imUnitario = M("10");
    b->imTotalSemDesc = M("15");
    b->imDescItem = M("1.5");
    b->imDescPerc = 10;
    b->imDescPorPerc = true;

    // The old file is longer than the new one, so a save that overwrote without truncating would
    // leave its tail behind and fail the comparison.
    QFile velho(ArqTempItens());
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("um arquivo antigo bem mais longo que o novo\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    velho.close();
    me.Itens().SaveTemp();
    EXPECT_EQ(LeArquivo(ArqTempItens()), LeArquivo(QStringLiteral(QZ_TEST_DATA_DIR "/ItensME.temp")));

    ApagaArqTempItens();
    EXPECT_FALSE(QFile::exists(ArqTempItens()));
    // Deleting again with no file there must pass quietly.
    ApagaArqTempItens();
}

TEST(RecoveryFile, LoadTempAppendsAnItemPerLineAndTellsTheEditor) {
    PastaTemp pasta;
    TqzMovEst me;
    me.Itens().LoadTemp();
    EXPECT_EQ(me.Itens().Count(), 0) << "no file, no items";

    ASSERT_TRUE(QFile::copy(QStringLiteral(QZ_TEST_DATA_DIR "/ItensME.temp"), ArqTempItens()));
    // Already present before loading, so it stays first and the loaded items follow it.
    me.NewIME()->imProduto = 1;
    std::vector<std::uint32_t> avisados;
    me.Itens().OnLoadTempItem = [&](TqzItemMovEst &i) { avisados.push_back(i.imProduto); };
    me.Itens().LoadTemp();
    ASSERT_EQ(me.Itens().Count(), 3);
    // Each loaded item is announced in file order with its product already filled in, and the item
    // that was there before is not announced.
    EXPECT_EQ(avisados, (std::vector<std::uint32_t>{15, 22}));
    // Index 2 is the second line of the file, after the existing item and the first line.
    const TqzItemMovEst &b = *me.Itens().GetItem(2);
    EXPECT_EQ(b.MovEst(), &me);
    EXPECT_DOUBLE_EQ(b.imQuant, 1.5);
    EXPECT_EQ(b.imDescItem, M("1.5"));
    EXPECT_DOUBLE_EQ(b.imDescPerc, 10);
    EXPECT_TRUE(b.imDescPorPerc);
    EXPECT_FALSE(b.imPermSemEstoque);
    EXPECT_TRUE(QFile::exists(ArqTempItens())) << "reading keeps the file";
}
