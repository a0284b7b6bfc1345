// The money format rule: which objects it formats, and the text a formatted memo prints.
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/report/MoneyFormatRule.h"
#include "platform/report/Report.h"

using namespace qz::report;

// Each row prints one object whose value is 12.5, so the printed text shows whether the rule took
// hold: "12,500" when it did, the plain "12,5" when it did not. The rows fix the name match for
// each tag. A Memo needs a name starting with "money" in either case, so "MONEYx" passes and
// "mone" fails. A DotMatrixMemo needs "Tmoney" in exactly that case, so "TMONEY1" fails.
TEST(MoneyFormatRule, FormatsOnlyMoneyTextMemosAndTmoneyDotMatrixMemos) {
    struct Caso {
        const char *tag;
        const char *nome;
        const char *impresso; // the value 12.5 with fmt_decimais 3 and ","
    };
    const Caso casos[] = {
        {"Memo", "moneyTotal", "12,500"},
        {"Memo", "MONEYx", "12,500"},
        {"Memo", "Money", "12,500"},
        {"Memo", "Tmoney1", "12,5"},
        {"Memo", "mone", "12,5"},
        {"Memo", "Total", "12,5"},
        {"DotMatrixMemo", "Tmoney1", "12,500"},
        {"DotMatrixMemo", "moneyTotal", "12,5"},
        {"DotMatrixMemo", "TMONEY1", "12,5"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.nome);
        ReportFixture fx;
        // The raw amount counts 1/10000, so 125000 is 12.5.
        fx.itens({{"x", 125000, ""}});
        Report r;
        r.load(QStringLiteral(R"(<Report Name="dinheiro"><Page PaperWidth="80" PaperHeight="0">
            <Band Kind="MasterData" Name="B" DataSet="dbITran" Height="5">
              <%1 Name="%2" Width="30" Height="5" Text="[dbITran.&#34;Valor&#34;]"/>
            </Band></Page></Report>)")
                   .arg(QString::fromLatin1(c.tag), QString::fromLatin1(c.nome))
                   .toUtf8());
        fx.attachAll(r);
        r.setBeforePrint(MoneyFormatRule::hook(3, u','));
        const PreparedReport &p = r.prepare();
        // ASSERT guards the index below, but it also leaves the whole test, so the cases after a
        // failing one do not run.
        ASSERT_EQ(p.pages.at(0).items.size(), 1u);
        EXPECT_EQ(p.pages[0].items[0].text, QString::fromUtf8(c.impresso));
    }
}

TEST(MoneyFormatRule, LeavesPicturesAndBarcodesAsTheyAre) {
    // The name would match on a Memo, so only the kind can keep these objects unformatted.
    for (ObjectKind kind : {ObjectKind::Picture, ObjectKind::Barcode, ObjectKind::Line}) {
        ReportObject o;
        o.kind = kind;
        o.name = QStringLiteral("money");
        MoneyFormatRule::apply(o, 3, u',');
        EXPECT_FALSE(o.format.numeric);
    }
    ReportObject m;
    m.kind = ObjectKind::Memo;
    m.name = QStringLiteral("moneyTotal");
    MoneyFormatRule::apply(m, 3, u'.');
    EXPECT_TRUE(m.format.numeric);
    // The 3 passed to apply() becomes the precision in the format string.
    EXPECT_EQ(m.format.formatString, "%2.3m");
    EXPECT_EQ(m.format.decimalSeparator, u'.');
}
