/*
 * Compares the diagnostic texts about the operating system, the processor and the network adapters
 * with exact strings. Most objects are built from facts filled in by hand, so the result does not
 * depend on the computer that runs the tests. Objects built without arguments describe the real
 * computer, and for them only loose properties are checked. Line breaks are CR LF and the labels
 * are part of the expected format.
 */
#include <gtest/gtest.h>

#include "PrintQt.h"

#include "base/NetworkInfo.h"
#include "base/NomeComputador.h"
#include "base/ProcessorInfo.h"
#include "base/WindowsInfo.h"

TEST(DiagnosticsTest, OperatingSystemText) {
    // The three numbers are joined with dots after the name: 6, 1 and 76 give 6.1.76.
    EXPECT_EQ(TWindowsInfo({QStringLiteral("Debian GNU/Linux 12 (bookworm)"), 6, 1, 76}).AsString(),
              QStringLiteral("Debian GNU/Linux 12 (bookworm) Version 6.1.76"));
    EXPECT_TRUE(TWindowsInfo().AsString().contains(QStringLiteral(" Version ")));
}

TEST(DiagnosticsTest, ProcessorTextWithAndWithoutCpuid) {
    qz::os::ProcessorFacts f;
    f.vendor = QStringLiteral("GenuineIntel");
    // The four values are printed as eight upper-case hexadecimal digits each, keeping leading
    // zeros: 0x000906EA becomes 000906EA.
    f.leaf1 = std::array<std::uint32_t, 4>{0x000906EA, 0x00100800, 0x7FFAFBBF, 0xBFEBFBFF};
    f.count = 8;
    f.architecture = qz::os::ProcessorArchitecture::Intel;
    f.type = 8664;
    f.model = 158;
    f.stepping = 10;
    f.level = 6;
    EXPECT_EQ(TProcessorInfo(f).AsString(), QStringLiteral("Processador: GenuineIntel\r\n"
                                                           "CPUID: 000906EA-00100800-7FFAFBBF-BFEBFBFF\r\n"
                                                           "8 Intel Processor Architecture\r\n"
                                                           "Type: 8664 Model: 158 Stepping: 10 Level: 6"));

    // Without leaf1 the CPUID line becomes "Sem CPUID", and the numbers that were not set print as
    // 0.
    qz::os::ProcessorFacts none;
    none.count = 4;
    none.architecture = qz::os::ProcessorArchitecture::Other;
    // Other leaves nothing after the count and its space, whereas Unknown has a text of its own.
    EXPECT_EQ(TProcessorInfo(none).AsString(), QStringLiteral("Processador: \r\nSem CPUID\r\n4 \r\n"
                                                              "Type: 0 Model: 0 Stepping: 0 Level: 0"));
    none.architecture = qz::os::ProcessorArchitecture::Unknown;
    EXPECT_TRUE(TProcessorInfo(none).AsString().contains(QStringLiteral("4 Unknown Processor Architecture")));
}

TEST(DiagnosticsTest, NetworkTextListsEachAdapterAndAddress) {
    qz::os::NetworkAdapter eth{QStringLiteral("eth0"),
                               QStringLiteral("eth0"),
                               QStringLiteral("00:1A:2B:3C:4D:5E"),
                               2,
                               6,
                               {{QStringLiteral("192.168.0.10"), QStringLiteral("255.255.255.0")},
                                {QStringLiteral("10.0.0.5"), QStringLiteral("255.0.0.0")}}};
    // Has an empty description, no addresses and type 71, so the description and address lines are
    // left out and the type is printed as a bare number, where type 6 gives ETHERNET.
    qz::os::NetworkAdapter wifi{
        QStringLiteral("wlan0"), QString(), QStringLiteral("AA:BB:CC:DD:EE:FF"), 3, 71, {}};
    const TNetworkInfo info{TIPInfo({eth, wifi})};

    // Adapters are numbered by their place in the list, not by the 2 and 3 in their data, and
    // addresses count from 1 within their adapter.
    EXPECT_EQ(info.AsString(), QStringLiteral("Adaptadores : 2\r\n"
                                              "Adaptador 1: eth0\r\n"
                                              "Tipo: ETHERNET\r\n"
                                              "Descrição: eth0\r\n"
                                              "Endereço MAC: 00:1A:2B:3C:4D:5E\r\n"
                                              "  Endereço IP 1: 192.168.0.10\r\n"
                                              "   Máscara IP 1: 255.255.255.0\r\n"
                                              "  Endereço IP 2: 10.0.0.5\r\n"
                                              "   Máscara IP 2: 255.0.0.0\r\n"
                                              "Adaptador 2: wlan0\r\n"
                                              "Tipo: 71\r\n"
                                              "Endereço MAC: AA:BB:CC:DD:EE:FF\r\n"));
    EXPECT_EQ(info.Adaptadores(), 2);
    EXPECT_TRUE(info.IPAssigned());
    // The list follows the addresses, not the adapters: eth0 has two and appears twice, wlan0 has
    // none and is absent.
    EXPECT_EQ(info.NetAdaptersMAC(),
              (QStringList{QStringLiteral("00:1A:2B:3C:4D:5E"), QStringLiteral("00:1A:2B:3C:4D:5E")}));
    EXPECT_EQ(info.NetAdapter1Name(), QStringLiteral("eth0"));
    EXPECT_EQ(info.NetAdapter1MAC(), QStringLiteral("00:1A:2B:3C:4D:5E"));
    EXPECT_EQ(info.NetAdapter1MACNumbers(), QStringLiteral("001A2B3C4D5E"));
    EXPECT_EQ(info.Adapters().at(0).FAddressList.at(1).AsString(), QStringLiteral("10.0.0.5/255.0.0.0"));
    // An empty address gives an empty text, without the slash that normally separates address and
    // mask.
    EXPECT_EQ(TInfoIPAddress{}.AsString(), QString());
}

TEST(DiagnosticsTest, NoAdapterAndOnlyZeroAddresses) {
    // An explicit empty list stands for a computer without adapters; a TNetworkInfo built without
    // arguments would look at the real one.
    const TNetworkInfo none{TIPInfo(QList<qz::os::NetworkAdapter>{})};
    EXPECT_EQ(none.AsString(), QStringLiteral("Não há adaptadores de rede presentes."));
    EXPECT_EQ(none.Adaptadores(), 0);
    EXPECT_EQ(none.NetAdapter1MACNumbers(), QString());

    qz::os::NetworkAdapter down{QStringLiteral("eth1"),
                                {},
                                QStringLiteral("00:00:00:00:00:01"),
                                4,
                                6,
                                {{QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0")}}};
    EXPECT_FALSE(TNetworkInfo{TIPInfo({down})}.IPAssigned());
}

// These checks must hold on any computer, so they test mostly for absent words and a length limit,
// not for exact texts.
TEST(DiagnosticsTest, LiveTextsHaveNoDhcpOrWinsLines) {
    const QString text = TNetworkInfo().AsString();
    EXPECT_FALSE(text.contains(QStringLiteral("DHCP")));
    EXPECT_FALSE(text.contains(QStringLiteral("WINS")));
    EXPECT_FALSE(text.contains(QStringLiteral("LOOPBACK")));
    EXPECT_FALSE(NomeComputador().isEmpty());
    EXPECT_LE(NomeComputador().size(), 250);
}
