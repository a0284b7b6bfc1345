#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/os/OsError.h"
#include "platform/os/ProgramFile.h"
#include "platform/os/VersionBlock.h"

namespace {

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(VersionBlockTest, ReadsNamesWithoutCaseAndKeepsEqualsSignsInValues) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("qeladmin"));
    writeFile(program + QStringLiteral(".version"), "CompanyName=Loja Exemplo\r\n"
                                                    "FileVersion=5.0.1988.468\n"
                                                    "\n"
                                                    "Comments=a=b\n"
                                                    "LegalCopyright=\xc2\xa9 2024 Ol\xc3\xa1\n"
                                                    "  ProductName  =  VuzUruzi  \n"
                                                    "sem separador\n");

    const auto block = qz::os::VersionBlock::read(program);
    EXPECT_EQ(block.value(QStringLiteral("companyname")), QStringLiteral("Loja Exemplo"));
    EXPECT_EQ(block.value(QStringLiteral("FileVersion")), QStringLiteral("5.0.1988.468"));
    EXPECT_EQ(block.value(QStringLiteral("Comments")), QStringLiteral("a=b"));
    EXPECT_EQ(block.value(QStringLiteral("LegalCopyright")), QStringLiteral("© 2024 Olá"));
    EXPECT_EQ(block.value(QStringLiteral("ProductName")), QStringLiteral("VuzUruzi"));
    EXPECT_FALSE(block.contains(QStringLiteral("SpecialBuild")));
    EXPECT_EQ(block.value(QStringLiteral("SpecialBuild")), QString());
    EXPECT_EQ(block.entries().size(), 5);
}

TEST(VersionBlockTest, FileWithoutBlockRaisesNamingTheFile) {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("sem_versao"));
    writeFile(program, "\x7f"
                       "ELF");
    try {
        qz::os::VersionBlock::read(program);
        FAIL() << "no error";
    } catch (const qz::os::OsError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(program)) << e.what();
    }
}

// The block the build wrote beside this test's binary with qz_version_block.
TEST(VersionBlockTest, BuildWritesTheTwelveStringsBesideTheProgram) {
    const QString program = qz::os::programFilePath();
    ASSERT_TRUE(QFileInfo::exists(qz::os::VersionBlock::pathFor(program))) << program.toStdString();
    const auto block = qz::os::VersionBlock::read(program);
    EXPECT_EQ(block.entries().size(), 12);
    const QStringList names = {QStringLiteral("CompanyName"),      QStringLiteral("FileDescription"),
                               QStringLiteral("FileVersion"),      QStringLiteral("InternalName"),
                               QStringLiteral("LegalCopyright"),   QStringLiteral("LegalTrademarks"),
                               QStringLiteral("OriginalFileName"), QStringLiteral("ProductName"),
                               QStringLiteral("ProductVersion"),   QStringLiteral("Comments"),
                               QStringLiteral("PrivateBuild"),     QStringLiteral("SpecialBuild")};
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(block.entries().at(i).first, names[i]);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+\.\d+$)"))
                    .match(block.value(QStringLiteral("FileVersion")))
                    .hasMatch());
    EXPECT_EQ(block.value(QStringLiteral("ProductVersion")), block.value(QStringLiteral("FileVersion")));
    EXPECT_EQ(block.value(QStringLiteral("InternalName")), QStringLiteral("qz_platform_os_tests"));
    EXPECT_EQ(block.value(QStringLiteral("OriginalFileName")), QFileInfo(program).fileName());
    EXPECT_EQ(block.value(QStringLiteral("FileDescription")), QStringLiteral("Testes da camada do sistema"));
}

TEST(ProgramFileTest, SetPathStandsForTheRunningProgramUntilCleared) {
    const QString running = qz::os::programFilePath();
    EXPECT_TRUE(QFileInfo(running).isExecutable());
    QTemporaryDir dir;
    qz::os::setProgramFilePath(dir.filePath(QStringLiteral("qelserv")));
    EXPECT_EQ(qz::os::programFilePath(), dir.filePath(QStringLiteral("qelserv")));
    qz::os::setProgramFilePath({});
    EXPECT_EQ(qz::os::programFilePath(), running);
}
