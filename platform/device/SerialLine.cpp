#include "platform/device/SerialLine.h"

#include <QDir>
#include <QSerialPort>
#include <QSerialPortInfo>

#include "platform/device/DeviceError.h"

namespace qz::device {

namespace {
// How long a printer may hold off taking bytes before the send counts as failed.
constexpr int SerialWriteTimeoutMs = 20000;

// The port's error in Portuguese; QSerialPort's own text is English.
QString serialErrorText(const QSerialPort &port) {
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("o dispositivo não existe neste computador.");
    case QSerialPort::PermissionError:
        return QStringLiteral("o acesso foi negado (a porta está em uso por outro programa ou o usuário "
                              "não tem permissão de usá-la).");
    case QSerialPort::OpenError:
        return QStringLiteral("a porta já está aberta.");
    case QSerialPort::WriteError:
        return QStringLiteral("a escrita na porta falhou.");
    case QSerialPort::TimeoutError:
        return QStringLiteral("a impressora não recebeu os dados a tempo (desligada ou desconectada?).");
    case QSerialPort::ResourceError:
        return QStringLiteral("o dispositivo foi desconectado.");
    default:
        return QStringLiteral("erro de comunicação com a porta.");
    }
}
} // namespace

QStringList serialDevices() {
    QStringList res;
    for (const QSerialPortInfo &p : QSerialPortInfo::availablePorts())
        if (p.systemLocation().startsWith(QStringLiteral("/dev/"))) res.append(p.systemLocation());
    const QDir porId(QStringLiteral("/dev/serial/by-id"));
    for (const QString &n : porId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        res.append(porId.filePath(n));
    res.sort();
    res.removeDuplicates();
    return res;
}

SerialLine::SerialLine(const QString &device) : m_device(device), m_port(std::make_unique<QSerialPort>()) {
    if (!device.startsWith(QStringLiteral("/dev/")) || device.contains(QStringLiteral("..")))
        throw DeviceError(
            QStringLiteral("A porta serial \"%1\" não é um dispositivo válido.").arg(device).toStdString());
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::WriteOnly))
        throw DeviceError(QStringLiteral("Não foi possível abrir a porta serial \"%1\": %2")
                              .arg(device, serialErrorText(*m_port))
                              .toStdString(),
                          m_port->errorString());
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
                              .arg(m_device, serialErrorText(*m_port))
                              .toStdString(),
                          m_port->errorString());
}

} // namespace qz::device
