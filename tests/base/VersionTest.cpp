/*
 * Checks how version texts are read out of a program file and turned into the strings shown to
 * users. The fixture tests write a small file into a temporary directory, holding either a block
 * of Name=value lines or a single byte, and hand its path to the readers. The test of
 * TqzVersaoInfo with a case table works on version strings alone. The path of the running program
 * is kept outside the fixture, so it has to be cleared after each test.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../support/ElfFixture.h"
#include "PrintQt.h"
#include "TempFiles.h"

#include "base/EXEVersionData.h"
#include "base/VersionInfo.h"
#include "base/qzVersaoInfo.h"
#include "platform/os/OsError.h"
#include "platform/os/ProgramFile.h"

namespace {

class VersionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // One test points the running program's path at its temporary file, which disappears with the
    // fixture. Resetting here keeps that dead path from reaching later tests.
    void TearDown() override { qz::os::setProgramFilePath({}); }

    // A program file with the block the build would compile into it.
    QString program(const QByteArray &block) {
        const QString path = dir.filePath(QStringLiteral("qeladmin"));
        // An EXPECT, because a fatal gtest assertion needs a function that returns void. After a
        // failed write the path is returned all the same.
        EXPECT_TRUE(testfiles::writeBytes(path, elffixture::program(block)));
        return path;
    }

    QTemporaryDir dir;
};

// The escapes are the UTF-8 bytes of "çã"; the "o" after them is no hex digit, so it ends the last
// escape. Comments is blank on purpose, while PrivateBuild and SpecialBuild have values: the
// listing test needs all three to be absent from its text.
const QByteArray FullBlock = "CompanyName=Loja\n"
                             "FileDescription=Administra\xc3\xa7\xc3\xa3o\n"
                             "FileVersion=5.0.1988.468\n"
                             "InternalName=qeladmin\n"
                             "LegalCopyright=(c) 2024\n"
                             "LegalTrademarks=Marca\n"
                             "OriginalFileName=qeladmin\n"
                             "ProductName=VuzUruzi\n"
                             "ProductVersion=5.0.1988.468\n"
                             "Comments=\n"
                             "PrivateBuild=pb\n"
                             "SpecialBuild=sb\n";

} // namespace

TEST_F(VersionTest, LeDadosVersaoExeFillsTheTwelveStrings) {
    TEXEVersionData d;
    LeDadosVersaoExe(program(FullBlock), d);
    EXPECT_EQ(d.CompanyName, QStringLiteral("Loja"));
    EXPECT_EQ(d.FileDescription, QStringLiteral("Administração"));
    EXPECT_EQ(d.FileVersion, QStringLiteral("5.0.1988.468"));
    EXPECT_EQ(d.InternalName, QStringLiteral("qeladmin"));
    EXPECT_EQ(d.LegalCopyright, QStringLiteral("(c) 2024"));
    EXPECT_EQ(d.LegalTrademarks, QStringLiteral("Marca"));
    EXPECT_EQ(d.OriginalFileName, QStringLiteral("qeladmin"));
    EXPECT_EQ(d.ProductName, QStringLiteral("VuzUruzi"));
    EXPECT_EQ(d.ProductVersion, QStringLiteral("5.0.1988.468"));
    // A blank value in the block compares equal to a null QString, since QString equality does not
    // tell null from empty.
    EXPECT_EQ(d.Comments, QString());
    EXPECT_EQ(d.PrivateBuild, QStringLiteral("pb"));
    EXPECT_EQ(d.SpecialBuild, QStringLiteral("sb"));
}

TEST_F(VersionTest, MissingBlockRaisesAndLeavesTheRecord) {
    const QString path = dir.filePath(QStringLiteral("outro"));
    ASSERT_TRUE(testfiles::writeBytes(path, "x"));
    TEXEVersionData d;
    // A value set beforehand shows that the failed read throws without having touched this field.
    d.FileVersion = QStringLiteral("antes");
    EXPECT_THROW(LeDadosVersaoExe(path, d), qz::os::OsError);
    EXPECT_EQ(d.FileVersion, QStringLiteral("antes"));
    // The same file without a block gives an empty string here, where LeDadosVersaoExe throws.
    EXPECT_EQ(LeVersaoArquivo(path), QString());
}

TEST_F(VersionTest, LeVersaoArquivoOfNoNameIsTheRunningProgram) {
    const QString path = program("FileVersion=1.2.3.4\n");
    EXPECT_EQ(LeVersaoArquivo(path), QStringLiteral("1.2.3.4"));
    // With no argument the file name comes from this setting, so the same file must give the same
    // answer as when it is named.
    qz::os::setProgramFilePath(path);
    EXPECT_EQ(LeVersaoArquivo(), QStringLiteral("1.2.3.4"));
}

TEST_F(VersionTest, VersionInfoListsTheNonBlankValuesOfTheTenNames) {
    TVersionInfo info(program(FullBlock));
    EXPECT_TRUE(info.TemInformacoes());
    // The listing spells LegalTradeMarks its own way and still finds the block's LegalTrademarks.
    // Every line, the last one too, ends in CR LF.
    EXPECT_EQ(info.AsString(), QStringLiteral("CompanyName = Loja\r\n"
                                              "FileDescription = Administração\r\n"
                                              "FileVersion = 5.0.1988.468\r\n"
                                              "InternalName = qeladmin\r\n"
                                              "LegalCopyright = (c) 2024\r\n"
                                              "LegalTradeMarks = Marca\r\n"
                                              "OriginalFileName = qeladmin\r\n"
                                              "ProductName = VuzUruzi\r\n"
                                              "ProductVersion = 5.0.1988.468\r\n"));
    EXPECT_EQ(info.ExeName(), dir.filePath(QStringLiteral("qeladmin")));
    EXPECT_EQ(info.ExePath(), dir.path() + QDir::separator());
}

TEST_F(VersionTest, VersionInfoWithoutBlockSaysSo) {
    const QString path = dir.filePath(QStringLiteral("semversao"));
    ASSERT_TRUE(testfiles::writeBytes(path, "x"));
    TVersionInfo info(path);
    EXPECT_FALSE(info.TemInformacoes());
    EXPECT_EQ(info.AsString(), QStringLiteral("Não há informações de versão disponíveis."));
}

TEST(TqzVersaoInfoTest, ShortAndProgramVersionsFromTheFileVersion) {
    struct Case {
        const char *fileVersion;
        const char *verPrograma;
        int release;
        const char *progShort;
    };
    // The third number is dropped, so 5.0.1988.468 becomes 5.0.0.468. Blanks and leading zeros do
    // not count: " 0470 " is release 470. Missing or non-numeric parts become 0, as "5.0" and
    // "a.b.c.d" show.
    const Case cases[] = {
        {"5.0.1988.468", "5.0.0.468", 468, "C468"},
        {" 5 . 1 . 2 . 0470 ", "5.1.0.470", 470, "C470"},
        {"5.0", "5.0.0.0", 0, "C0"},
        {"", "0.0.0.0", 0, "C0"},
        {"a.b.c.d", "0.0.0.0", 0, "C0"},
    };
    for (const Case &c : cases) {
        const TqzVersaoInfo v{QString::fromLatin1(c.fileVersion)};
        SCOPED_TRACE(c.fileVersion);
        EXPECT_EQ(v.GetVerPrograma(), QString::fromLatin1(c.verPrograma));
        EXPECT_EQ(v.GetVersaoRelease(), c.release);
        EXPECT_EQ(v.GetWProgShortVer(), c.release);
        EXPECT_EQ(v.GetVersaoReleaseStr(), QString::number(c.release));
        EXPECT_EQ(v.GetSelfShortVer(), QString::number(c.release));
        EXPECT_EQ(v.GetProgShortVer(), QString::fromLatin1(c.progShort));
    }
}

TEST_F(VersionTest, VersaoInfoIsReadFromTheProgramsBlock) {
    EXPECT_EQ(TqzVersaoInfo::FromFile(program(FullBlock)).GetProgShortVer(), QStringLiteral("C468"));
    // No file of this name was written. The result is the C0 of an empty version string, not an
    // exception.
    EXPECT_EQ(TqzVersaoInfo::FromFile(dir.filePath(QStringLiteral("nada"))).GetProgShortVer(),
              QStringLiteral("C0"));
}
