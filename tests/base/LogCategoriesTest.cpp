/*
 * Checks how a text of signed category names becomes sets of included and excluded categories, and
 * how those sets then decide whether a line passes. Built-in and custom categories are kept apart,
 * and they treat an exclusion next to lcAll differently.
 */
#include <gtest/gtest.h>

#include "PrintQt.h"

#include "base/LogCategories.h"

TEST(LogCategoriesTest, CategoryTextIsNormalisedIntoSets) {
    struct Case {
        const char *text;
        TLogCategories included;
        TLogCategories excluded;
        const char *normalized;
    };
    // Parsing starts from lcExcept and lcInfo, and lcAll replaces that start, even when written
    // with a minus. The normalised text gets a plus where no sign was given, loses blanks and
    // empty items, and keeps the case as typed. An unknown name stays in that text but enters
    // neither set.
    const Case cases[] = {
        {"", {lcExcept, lcInfo}, {}, "+lcExcept"},
        {"[]", {lcExcept, lcInfo}, {}, "+lcExcept"},
        {"[ lcTrace , -lcDebug ]", {lcExcept, lcInfo, lcTrace}, {lcDebug}, "+lcTrace,-lcDebug"},
        {"-lcInfo", {lcExcept, lcInfo}, {lcInfo}, "-lcInfo"},
        {"+LCHTTP_REQ,,lcSeguranca",
         {lcExcept, lcInfo, lcHTTP_req, lcSeguranca},
         {},
         "+LCHTTP_REQ,+lcSeguranca"},
        {"+lcAll,-lcTrace", {lcAll}, {lcTrace}, "+lcAll,-lcTrace"},
        {"-lcAll", {lcAll}, {}, "-lcAll"},
        {"lcNaoExiste", {lcExcept, lcInfo}, {}, "+lcNaoExiste"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto s = TLogCategorySelection::Parse(QString::fromUtf8(c.text), {});
        EXPECT_EQ(s.included.names(), c.included.names());
        EXPECT_EQ(s.excluded.names(), c.excluded.names());
        EXPECT_EQ(s.normalized, QString::fromUtf8(c.normalized));
    }
}

TEST(LogCategoriesTest, ExcludedCategoryIsNotWrittenUnlessAllIsIncluded) {
    const auto minusInfo = TLogCategorySelection::Parse(QStringLiteral("-lcInfo"), {});
    EXPECT_FALSE(minusInfo.Passes(lcInfo));
    // One excluded category is enough to stop a line, even if another of its categories is
    // included.
    EXPECT_FALSE(minusInfo.Passes({lcInfo, lcExcept}));
    EXPECT_TRUE(minusInfo.Passes(lcExcept));
    // lcTrace was never excluded; it fails because it is not among the included ones.
    EXPECT_FALSE(minusInfo.Passes(lcTrace));

    const auto all = TLogCategorySelection::Parse(QStringLiteral("+lcAll,-lcInfo"), {});
    // For built-in categories lcAll outweighs the exclusion of lcInfo.
    EXPECT_TRUE(all.Passes(lcInfo));
    EXPECT_TRUE(all.Passes(lcXlate));
}

TEST(LogCategoriesTest, CustomCategoriesGoToTheirOwnLists) {
    const QStringList custom = {QStringLiteral("lcFoo"), QStringLiteral("lcBar"), QStringLiteral("lcBaz")};
    const auto s = TLogCategorySelection::Parse(QStringLiteral("+lcfoo,-lcBar,lcOutra"), custom);
    // Names match without regard to case but are stored as typed. lcOutra is not among the custom
    // names, so it lands in neither list.
    EXPECT_EQ(s.customIncluded, QStringList{QStringLiteral("lcfoo")});
    EXPECT_EQ(s.customExcluded, QStringList{QStringLiteral("lcBar")});
    EXPECT_TRUE(s.PassesCustom({QStringLiteral("lcFoo")}));
    EXPECT_TRUE(s.PassesCustom({QStringLiteral("lcBaz"), QStringLiteral("lcFoo")}));
    EXPECT_FALSE(s.PassesCustom({QStringLiteral("lcBar")}));
    EXPECT_FALSE(s.PassesCustom({QStringLiteral("lcBaz")}));

    const auto all = TLogCategorySelection::Parse(QStringLiteral("+lcAll,-lcBar"), custom);
    EXPECT_TRUE(all.PassesCustom({QStringLiteral("lcBaz")}));
    // Unlike a built-in category, a custom one stays excluded even with lcAll.
    EXPECT_FALSE(all.PassesCustom({QStringLiteral("lcBar")}));
}

TEST(LogCategoriesTest, NamesAndShortNames) {
    EXPECT_EQ(LogCategoryShortName(lcSeguranca), QStringLiteral("Segurança"));
    EXPECT_EQ(LogCategoryShortName(lcMsgs), QStringLiteral("Messages"));
    // A category without a short name of its own falls back to its full name.
    EXPECT_EQ(LogCategoryShortName(lcXlate), QStringLiteral("lcXlate"));
    EXPECT_EQ(LogCategoryFromName(QStringLiteral("LCDBINTEGRITY")), lcDBIntegrity);
    // Only full names are looked up, not the short labels printed in the log.
    EXPECT_FALSE(LogCategoryFromName(QStringLiteral("Info")).has_value());
    // The lowest follows the order of the categories themselves, not the order in which they were
    // listed.
    EXPECT_EQ(TLogCategories({lcTrace, lcExcept}).lowest(), lcExcept);
}
