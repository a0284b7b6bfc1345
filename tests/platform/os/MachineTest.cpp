/*
 * Asks the qz::os functions about the machine the tests run on: its data folder, system identity,
 * processor and network adapters. Most results differ from host to host, so the checks look at
 * shapes and lower bounds instead of exact values. The data folder is the exception: an override
 * points it at a temporary path and is cleared before the test ends.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/os/MachineDataDir.h"
#include "platform/os/NetworkAdapters.h"
#include "platform/os/Processor.h"
#include "platform/os/SystemInfo.h"

TEST(MachineDataDirTest, SetFolderIsCreatedOnlyWhenAsked) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b/"));
    qz::os::setMachineDataDir(folder);
    // The folder was set as "a/b/" and comes back without the closing slash.
    EXPECT_EQ(qz::os::machineDataDir(false), dir.filePath(QStringLiteral("a/b")));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(qz::os::machineDataDir(true), dir.filePath(QStringLiteral("a/b")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // An empty path drops the override. The default is then asked for with false, so the test does
    // not ask for a real folder to be created.
    qz::os::setMachineDataDir({});
    EXPECT_NE(qz::os::machineDataDir(false), dir.filePath(QStringLiteral("a/b")));
    EXPECT_TRUE(qz::os::machineDataDir(false).endsWith(QStringLiteral("vuzuruzi")));
}

TEST(SystemInfoTest, ComputerNameAndKernelVersionAreRead) {
    EXPECT_FALSE(qz::os::computerName().isEmpty());
    const qz::os::OsVersion v = qz::os::osVersion();
    EXPECT_FALSE(v.productName.isEmpty());
    EXPECT_GT(v.major, 0);
    EXPECT_GT(qz::os::processId(), 0);
}

TEST(ProcessorTest, X86HasVendorAndLeafOne) {
    const qz::os::ProcessorFacts f = qz::os::processorFacts();
    EXPECT_GE(f.count, 1);
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_EQ(f.vendor.size(), 12);
    // Fatal, because the stepping check dereferences this optional.
    ASSERT_TRUE(f.leaf1.has_value());
    // Stepping and family come from leaf 1's EAX.
    EXPECT_EQ(f.stepping, int((*f.leaf1)[0] & 0xF));
    EXPECT_GT(f.level, 0);
    EXPECT_EQ(f.architecture, qz::os::ProcessorArchitecture::Intel);
#endif
}

TEST(NetworkAdaptersTest, LoopbackIsLeftOutAndAddressesAreIPv4) {
    for (const qz::os::NetworkAdapter &a : qz::os::networkAdapters()) {
        EXPECT_NE(a.type, 24) << a.name.toStdString();
        EXPECT_NE(a.name, QStringLiteral("lo"));
        for (const qz::os::AdapterAddress &addr : a.addresses) {
            // Three dots fit a dotted IPv4 text. With no adapters reported, the loops do nothing
            // and the test passes.
            EXPECT_EQ(addr.address.count(u'.'), 3) << addr.address.toStdString();
            EXPECT_EQ(addr.netmask.count(u'.'), 3) << addr.netmask.toStdString();
        }
    }
}
