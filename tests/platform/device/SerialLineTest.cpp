// A serial port opened on a pseudo-terminal sends bytes as given; a device that cannot open is an error
// naming it.
#include <gtest/gtest.h>

#include "PseudoTerminalTeste.h"
#include "platform/device/DeviceError.h"
#include "platform/device/SerialLine.h"

namespace {

TEST(SerialLine, SendsEveryByteUnchanged) {
    qz::test::PseudoTerminalTeste pty;
    ASSERT_TRUE(pty.pronto());
    const QByteArray dados("\x1b\x74\x08"
                           "A\r\nB\n\x8c\x00",
                           10);
    {
        qz::device::SerialLine linha(pty.dispositivo());
        linha.send(dados);
    }
    EXPECT_EQ(pty.le(dados.size()), dados);
}

TEST(SerialLine, ADeviceThatCannotOpenIsAnErrorNamingIt) {
    for (const QString &disp : {QStringLiteral("/dev/qz-nao-existe"), QStringLiteral("/tmp/arquivo"),
                                QStringLiteral("/dev/../etc/passwd")}) {
        try {
            qz::device::SerialLine linha(disp);
            ADD_FAILURE() << "opened " << disp.toStdString();
        } catch (const qz::device::DeviceError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(disp)) << e.what();
        }
    }
}

} // namespace
