/*
 * Checks how the terminal id is created, read back, kept and renewed in qel.ini. The fixture
 * points two process-wide settings, the machine data folder and the debug-log home, at temporary
 * folders and resets them afterwards. Tests then start the id through IniciaTermID or GetTermID
 * and compare the value in memory (TermIDAtual) with the stored one (LeTermID).
 */
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PrintQt.h"
#include "TempFiles.h"

#include "base/TermID.h"
#include "base/qzDebugLog.h"
#include "platform/os/MachineDataDir.h"

namespace {

const QRegularExpression
    GuidRe(QStringLiteral(R"(^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$)"));

class TermIDTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(machine.isValid() && home.isValid());
        // Only the path is set; "dados" does not exist yet, so a test that plants a file must
        // create the folder first.
        qz::os::setMachineDataDir(machine.filePath(QStringLiteral("dados")));
        CloseDebugLog();
        SetDebugLogHome(home.path());
    }
    void TearDown() override {
        qz::os::setMachineDataDir({});
        // The log is closed while its folder still exists: the temporary folders go when the
        // fixture is destroyed, after TearDown.
        CloseDebugLog();
        SetDebugLogHome({});
    }
    QString iniPath() const { return machine.filePath(QStringLiteral("dados/qel.ini")); }
    QString iniText() const { return QString::fromLatin1(testfiles::readBytes(iniPath())); }

    QTemporaryDir machine;
    QTemporaryDir home;
};

} // namespace

TEST_F(TermIDTest, FirstStartCreatesTheFileAndLaterStartsKeepTheId) {
    EXPECT_EQ(ArqTermID(), iniPath());
    EXPECT_EQ(LeTermID(), QString());

    IniciaTermID({});
    const QString id = TermIDAtual();
    EXPECT_TRUE(GuidRe.match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(iniText().trimmed(), QStringLiteral("TermID=") + id);

    // "novoterminal2" shows that the whole argument must match; a mere prefix does not renew the
    // id.
    for (const QString &arg : {QString(), QStringLiteral("afterinst"), QStringLiteral("novoterminal2")}) {
        IniciaTermID(arg);
        EXPECT_EQ(TermIDAtual(), id) << arg.toStdString();
    }
    EXPECT_EQ(LeTermID(), id);
}

TEST_F(TermIDTest, NovoTerminalInAnyCaseRenewsTheId) {
    GetTermID();
    QString previous = TermIDAtual();
    for (const QString &arg :
         {QStringLiteral("NOVOTERMINAL"), QStringLiteral("novoterminal"), QStringLiteral("NovoTerminal")}) {
        IniciaTermID(arg);
        EXPECT_NE(TermIDAtual(), previous) << arg.toStdString();
        EXPECT_TRUE(GuidRe.match(TermIDAtual()).hasMatch());
        EXPECT_EQ(LeTermID(), TermIDAtual());
        // Moving previous forward makes each spelling produce another new id, not just one unlike
        // the first.
        previous = TermIDAtual();
    }
}

TEST_F(TermIDTest, KeyIsFoundAmongOtherLinesAndRenewingLeavesOnlyIt) {
    QDir().mkpath(machine.filePath(QStringLiteral("dados")));
    const QString stored = QStringLiteral("{0123ABCD-0000-1111-2222-333344445555}");
    // The key differs in case, has blanks around '=' and sits between other lines, yet must be
    // found.
    ASSERT_TRUE(testfiles::writeBytes(iniPath(), "; terminal\r\nOutro=1\r\ntermid = " + stored.toLatin1() +
                                                     "\r\nMais=x\r\n"));
    GetTermID();
    EXPECT_EQ(TermIDAtual(), stored);

    RenewTermID();
    EXPECT_NE(TermIDAtual(), stored);
    const QStringList lines = iniText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList{QStringLiteral("TermID=") + TermIDAtual()});
}

TEST_F(TermIDTest, FileWithoutTheKeyGetsANewId) {
    QDir().mkpath(machine.filePath(QStringLiteral("dados")));
    ASSERT_TRUE(testfiles::writeBytes(iniPath(), "Outro=1\r\n"));
    GetTermID();
    EXPECT_TRUE(GuidRe.match(TermIDAtual()).hasMatch());
    EXPECT_EQ(LeTermID(), TermIDAtual());
}

// A folder that cannot be written: the id lives for this run, and the failure is forced into the debug log.
TEST_F(TermIDTest, UnwritableFolderKeepsTheNewIdInMemoryAndLogsForced) {
    // A regular file stands where a parent folder is needed, so creating "dados" fails whatever
    // the user's permissions.
    const QString blocker = machine.filePath(QStringLiteral("arquivo"));
    ASSERT_TRUE(testfiles::writeBytes(blocker, "x"));
    qz::os::setMachineDataDir(blocker + QStringLiteral("/dados"));
    // With debug switched off, a line in the log can only come from a forced write.
    SetDebugLigado(false);

    GetTermID();
    EXPECT_TRUE(GuidRe.match(TermIDAtual()).hasMatch());
    const QString log = testfiles::debugLogText(home.filePath(QStringLiteral("logs")));
    EXPECT_TRUE(log.contains(QStringLiteral(" - RenewTermID - Exception: "))) << log.toStdString();
}
