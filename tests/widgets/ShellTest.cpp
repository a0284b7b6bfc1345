// Opening programs without a shell, and URL encoding.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/widgets/ShellRoutines.h"

TEST(ShellExecTest, ArgumentsReachTheProgramAsTheyStandWithoutAShell) {
    QTemporaryDir dir;
    const QString source = dir.filePath("nota fiscal; rm -rf x.txt"); // blanks and ";" in one argument
    {
        // The inner scope closes the file, so its text is on disk before cp reads it.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteudo");
    }
    // A shell would replace $(id) with the output of a command; here the literal name must turn up
    // on disk.
    const QString copy = dir.filePath("copia $(id).txt");
    // Waiting, for up to 10 seconds, lets the copy be read right after the call.
    ASSERT_TRUE(ShellExec("/bin/cp", {source, copy}, dir.path(), 10000, true));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "conteudo");
    EXPECT_FALSE(QFile::exists(dir.filePath("x.txt")));

    // The working folder is the one given.
    ASSERT_TRUE(ShellExec("/bin/cp", {"copia $(id).txt", "segunda.txt"}, dir.path(), 10000, true));
    EXPECT_TRUE(QFile::exists(dir.filePath("segunda.txt")));
}

TEST(ShellExecTest, BlankFileDoesNothing) {
    EXPECT_FALSE(ShellExec("   ", {}, {}, 0, true));
    EXPECT_FALSE(ShellOpen(""));
}

TEST(ShellExecTest, WaitEndsAtTheTimeOutWhileTheProgramGoesOn) {
    QElapsedTimer t;
    t.start();
    // The program sleeps 400 ms but the wait ends after 50, and the call still returns true. The
    // bound of 350 ms lies between the two, so waiting for the program's end would fail the test.
    EXPECT_TRUE(ShellExec("/bin/sleep", {"0.4"}, {}, 50, true));
    EXPECT_LT(t.elapsed(), 350);
    QTest::qWait(600); // let it end before the test does
}

TEST(UrlEncodeTest, StandardPercentEncodingOfUtf8) {
    // Encoding works on UTF-8 bytes: ã becomes the two bytes C3 A3, and a blank becomes %20, not a
    // plus sign.
    EXPECT_EQ(UrlEncode("conta=Loja do João & Cia/1"), "conta%3DLoja%20do%20Jo%C3%A3o%20%26%20Cia%2F1");
    EXPECT_EQ(UrlEncode("a-b_c.d~e"), "a-b_c.d~e");
    EXPECT_EQ(UrlEncode(""), "");
}
