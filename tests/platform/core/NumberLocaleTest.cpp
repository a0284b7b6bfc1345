// The locale that numbers follow where the system's is C, and the C library's numbers kept in the C form for
// files while a guard lives.
#include "platform/core/NumberLocale.h"

#include <clocale>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string printed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

} // namespace

TEST(NumberLocale, ASystemLocaleWithoutCountryGivesWayToTheStoresCountry) {
    EXPECT_FALSE(qz::systemLocaleHasNumbers(QLocale::c()));
    EXPECT_TRUE(qz::systemLocaleHasNumbers(QLocale(QLocale::Portuguese, QLocale::Brazil)));
    const struct {
        const char *pais;
        QLocale::Territory territorio;
        const char *texto;
    } casos[] = {
        {"BR", QLocale::Brazil, "6.000,25"},
        {"", QLocale::Brazil, "6.000,25"},
        {"ZZ", QLocale::Brazil, "6.000,25"},
        {"US", QLocale::UnitedStates, "6,000.25"},
    };
    for (const auto &c : casos) {
        const QLocale l = qz::countryLocale(QString::fromLatin1(c.pais));
        EXPECT_EQ(l.territory(), c.territorio) << c.pais;
        EXPECT_EQ(l.toString(6000.25, 'f', 2), QString::fromLatin1(c.texto)) << c.pais;
    }
    // Whatever this PC's locale, the program's never is C.
    EXPECT_NE(qz::numberLocale().language(), QLocale::C);
}

TEST(NumberLocale, TheGuardKeepsTheCLibrarysNumbersWithAPointOnItsThread) {
    const std::string antes = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "pt_BR.UTF-8")) GTEST_SKIP() << "pt_BR.UTF-8 is not installed here";
    EXPECT_EQ(printed(65.79), "65,79");
    {
        const qz::CNumericScope numeros;
        EXPECT_EQ(printed(65.79), "65.79");
    }
    EXPECT_EQ(printed(65.79), "65,79");
    std::setlocale(LC_NUMERIC, antes.c_str());
}
