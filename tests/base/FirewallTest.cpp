/*
 * Checks that addApplicationToFirewall returns true and leaves exactly one debug line, with the
 * name followed by the path in parentheses. The log goes to a temporary folder and is closed
 * before its text is read.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TempFiles.h"

#include "base/Firewall.h"
#include "base/qzDebugLog.h"

TEST(FirewallTest, RegistrationWritesOneDebugLineAndReportsSuccess) {
    QTemporaryDir home;
    CloseDebugLog();
    SetDebugLogHome(home.path());
    SetDebugLigado(true);

    EXPECT_TRUE(addApplicationToFirewall(QStringLiteral("VuzUruzi"), QStringLiteral("/opt/loja/qeladmin")));
    CloseDebugLog();
    SetDebugLogHome({});

    const QString log = testfiles::debugLogText(home.filePath(QStringLiteral("logs")));
    EXPECT_EQ(log.count(QStringLiteral("addApplicationToFirewall")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("VuzUruzi (/opt/loja/qeladmin)"))) << log.toStdString();
}
