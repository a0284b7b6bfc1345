#include "platform/device/SerialLine.h"

#include <QSerialPort>

#include "platform/device/DeviceError.h"

namespace qz::device {

namespace {
// How long a printer may hold off taking bytes before the send counts as failed.
constexpr int SerialWriteTimeoutMs = 20000;
} // namespace

SerialLine::SerialLine(const QString &device) : m_device(device), m_port(std::make_unique<QSerialPort>()) {
    if (!device.startsWith(QStringLiteral("/dev/")) || device.contains(QStringLiteral("..")))
        throw DeviceError(
            QStringLiteral("A porta serial \"%1\" não é um dispositivo válido.").arg(device).toStdString());
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::WriteOnly))
        throw DeviceError(QStringLiteral("Não foi possível abrir a porta serial \"%1\": %2")
                              .arg(device, m_port->errorString())
                              .toStdString());
}

SerialLine::~SerialLine() {
    if (m_port->isOpen()) m_port->close();
}

void SerialLine::send(const QByteArray &bytes) {
    if (bytes.isEmpty()) return;
    bool ok = m_port->write(bytes) == bytes.size();
    while (ok && m_port->bytesToWrite() > 0)
        ok = m_port->waitForBytesWritten(SerialWriteTimeoutMs);
    if (!ok)
        throw DeviceError(QStringLiteral("A impressora da porta serial \"%1\" não recebeu o texto: %2")
                              .arg(m_device, m_port->errorString())
                              .toStdString());
}

} // namespace qz::device
