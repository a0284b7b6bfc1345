/*
 * Checks how the version strings are read out of an ELF program file. Most tests build a small ELF
 * image in memory, write it to a temporary folder and pass its path to VersionBlock::read, which
 * either returns name and value pairs or throws an OsError naming the file. One test reads the
 * block of the running test binary instead, which it finds through programFilePath. That path can
 * be overridden for the process, so the test that sets it also clears it.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../../support/ElfFixture.h"
#include "platform/os/ElfSection.h"
#include "platform/os/OsError.h"
#include "platform/os/ProgramFile.h"
#include "platform/os/VersionBlock.h"

namespace {

// Returns void because ASSERT_TRUE leaves the function with a bare return. The QFile destructor
// closes the file, so the bytes are written out before the caller reads the path.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(VersionBlockTest, ReadsNamesWithoutCaseAndKeepsEqualsSignsInValues) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("qeladmin"));
    // The text mixes both line ends and holds a blank line, UTF-8 values, blanks around a name and
    // its value, and a last line without an equals sign.
    writeFile(program, elffixture::program("CompanyName=Loja Exemplo\r\n"
                                           "FileVersion=5.0.1988.468\n"
                                           "\n"
                                           "Comments=a=b\n"
                                           "LegalCopyright=\xc2\xa9 2024 Ol\xc3\xa1\n"
                                           "  ProductName  =  VuzUruzi  \n"
                                           "sem separador\n"));

    const auto block = qz::os::VersionBlock::read(program);
    EXPECT_EQ(block.value(QStringLiteral("companyname")), QStringLiteral("Loja Exemplo"));
    EXPECT_EQ(block.value(QStringLiteral("FileVersion")), QStringLiteral("5.0.1988.468"));
    // Only the first equals sign separates: "Comments=a=b" gives the name Comments and the value
    // a=b.
    EXPECT_EQ(block.value(QStringLiteral("Comments")), QStringLiteral("a=b"));
    EXPECT_EQ(block.value(QStringLiteral("LegalCopyright")), QStringLiteral("© 2024 Olá"));
    EXPECT_EQ(block.value(QStringLiteral("ProductName")), QStringLiteral("VuzUruzi"));
    EXPECT_FALSE(block.contains(QStringLiteral("SpecialBuild")));
    // A missing name gives an empty value and no error, so contains() is the way to tell it from a
    // name that is present but empty.
    EXPECT_EQ(block.value(QStringLiteral("SpecialBuild")), QString());
    // Seven lines went in; the blank one and the one without an equals sign leave no entry.
    EXPECT_EQ(block.entries().size(), 5);
}

// Programs without a block, and files that are not sound programs: each raises naming the file, none crashes
// or reads outside the file.
TEST(VersionBlockTest, FilesWithoutABlockOrMalformedRaiseNamingTheFile) {
    QTemporaryDir dir;
    const QByteArray sound = elffixture::program("FileVersion=1.2.3.4\n");
    // Each call starts from a new copy of the sound program and overwrites one field of the given
    // width, so a case has a single defect. For example, the section header offset becomes 2^40,
    // far beyond the end of this small file.
    auto damaged = [&](int field, quint64 value, int width) {
        QByteArray b = sound;
        elffixture::put(b, field, value, width);
        return b;
    };
    const QByteArray oversized = elffixture::image({{".qzversion", QByteArray(70 * 1024, 'x')}});
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"ELF without the section", elffixture::image({{".text", "abc"}})},
        {"a text file", "FileVersion=1.2.3.4\n"},
        {"only the magic", "\x7f"
                           "ELF"},
        {"empty", ""},
        {"cut inside the section headers", sound.left(sound.size() - 10)},
        {"section headers beyond the end", damaged(elffixture::shoffField(true), 1ull << 40, 8)},
        {"a huge section count", damaged(elffixture::shnumField(true), 0xfff0, 2)},
        {"a block too large to be one", oversized},
        {"a 64-bit file that calls itself 32-bit", damaged(4, 1, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case text also serves as the file name, so each case has its own path: "a text file"
        // is written as a_text_file.
        const QString program = dir.filePath(QString::fromLatin1(c.what).replace(u' ', u'_'));
        writeFile(program, c.bytes);
        try {
            qz::os::VersionBlock::read(program);
            ADD_FAILURE() << "no error";
        } catch (const qz::os::OsError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(program)) << e.what();
        }
    }
    // A path that does not exist raises the same error type and does not pass for an empty block.
    EXPECT_THROW(qz::os::VersionBlock::read(dir.filePath(QStringLiteral("nao_existe"))), qz::os::OsError);
}

TEST(VersionBlockTest, ThirtyTwoBitProgramsAreReadToo) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("antigo"));
    // The false asks the fixture for a 32-bit image, whose ELF header has narrower address and
    // offset fields and so places later fields elsewhere than the 64-bit one.
    writeFile(program, elffixture::program("FileVersion=5.0.1.470\n", false));
    EXPECT_EQ(qz::os::VersionBlock::read(program).value(QStringLiteral("FileVersion")),
              QStringLiteral("5.0.1.470"));
}

// The block the build compiled into this test's binary with qz_version_block; a copy of the file alone, with
// no other file beside it, carries the same block.
TEST(VersionBlockTest, TheBuildCompilesTheTwelveStringsIntoTheProgram) {
    const QString program = qz::os::programFilePath();
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copia"));
    ASSERT_TRUE(QFile::copy(program, copy));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("copia")});
    const auto fromCopy = qz::os::VersionBlock::read(copy);
    const auto block = qz::os::VersionBlock::read(program);
    EXPECT_EQ(block.entries().size(), 12);
    const QStringList names = {QStringLiteral("CompanyName"),      QStringLiteral("FileDescription"),
                               QStringLiteral("FileVersion"),      QStringLiteral("InternalName"),
                               QStringLiteral("LegalCopyright"),   QStringLiteral("LegalTrademarks"),
                               QStringLiteral("OriginalFileName"), QStringLiteral("ProductName"),
                               QStringLiteral("ProductVersion"),   QStringLiteral("Comments"),
                               QStringLiteral("PrivateBuild"),     QStringLiteral("SpecialBuild")};
    // Names are compared by position, so the order of the entries is fixed here as well as their
    // spelling.
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(block.entries().at(i).first, names[i]);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+\.\d+$)"))
                    .match(block.value(QStringLiteral("FileVersion")))
                    .hasMatch());
    EXPECT_EQ(block.value(QStringLiteral("ProductVersion")), block.value(QStringLiteral("FileVersion")));
    EXPECT_EQ(block.value(QStringLiteral("InternalName")), QStringLiteral("qz_platform_os_tests"));
    // This compares with the file name on disk, so renaming the test binary without rebuilding its
    // block fails here.
    EXPECT_EQ(block.value(QStringLiteral("OriginalFileName")), QFileInfo(program).fileName());
    EXPECT_EQ(block.value(QStringLiteral("FileDescription")), QStringLiteral("Testes da camada do sistema"));
    EXPECT_EQ(fromCopy.entries(), block.entries());
}

// The path set here names a file that was never created, so setting it must not depend on the file
// existing. Clearing has to bring back the real path, because other tests in this process read
// their own binary through it.
TEST(ProgramFileTest, SetPathStandsForTheRunningProgramUntilCleared) {
    const QString running = qz::os::programFilePath();
    EXPECT_TRUE(QFileInfo(running).isExecutable());
    QTemporaryDir dir;
    qz::os::setProgramFilePath(dir.filePath(QStringLiteral("qelserv")));
    EXPECT_EQ(qz::os::programFilePath(), dir.filePath(QStringLiteral("qelserv")));
    qz::os::setProgramFilePath({});
    EXPECT_EQ(qz::os::programFilePath(), running);
}
