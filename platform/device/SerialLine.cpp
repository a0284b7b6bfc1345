/*
 * Lists the serial devices and drives one port with blocking calls, so no event loop is needed.
 * Both constructors open the port; the one with settings then applies them and drops old input, so
 * a finished object is ready for use. Failures to open, configure or send throw DeviceError, while
 * a read without data just answers empty.
 */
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
    // Tells the port's latest error, so it has to be called before another operation on the port
    // can change it.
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
    // Keeps to paths that open() accepts, since it refuses names outside /dev/.
    for (const QSerialPortInfo &p : QSerialPortInfo::availablePorts())
        if (p.systemLocation().startsWith(QStringLiteral("/dev/"))) res.append(p.systemLocation());
    const QDir porId(QStringLiteral("/dev/serial/by-id"));
    // The entries are links to character devices, which QDir lists only with the System filter. A
    // missing directory gives an empty list.
    for (const QString &n : porId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        res.append(porId.filePath(n));
    res.sort();
    // Only equal paths are merged: /dev/ttyUSB0 and its by-id link both stay, though they are one
    // device.
    res.removeDuplicates();
    return res;
}

SerialLine::SerialLine(const QString &device) : m_device(device), m_port(std::make_unique<QSerialPort>()) {
    open(QIODevice::WriteOnly);
}

SerialLine::SerialLine(const QString &device, const SerialSettings &settings)
    : m_device(device), m_port(std::make_unique<QSerialPort>()) {
    // If this or the settings throw, ~SerialLine does not run, but m_port is already built and
    // closes the port as it is destroyed.
    open(QIODevice::ReadWrite);
    applySettings(settings);
    // Comes after the settings, so that bytes received at the former speed are dropped too.
    m_port->clear(QSerialPort::Input);
}

void SerialLine::open(QIODeviceBase::OpenMode mode) {
    // Refuses a bare "ttyUSB0" as well as "/dev/../tmp/x", which would lead out of /dev.
    if (!m_device.startsWith(QStringLiteral("/dev/")) || m_device.contains(QStringLiteral("..")))
        throw DeviceError(
            QStringLiteral("A porta serial \"%1\" não é um dispositivo válido.").arg(m_device).toStdString());
    m_port->setPortName(m_device);
    if (!m_port->open(mode))
        throw DeviceError(QStringLiteral("Não foi possível abrir a porta serial \"%1\": %2")
                              .arg(m_device, serialErrorText(*m_port))
                              .toStdString(),
                          m_port->errorString());
}

// Needs the port already open: each setter then acts on the device at once, and its refusal can be
// named in the message.
void SerialLine::applySettings(const SerialSettings &settings) {
    // The tables are needed because the stored numbers differ from Qt's: parity 1 is odd here,
    // while QSerialPort::OddParity has the value 3.
    static constexpr QSerialPort::Parity paridades[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                        QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                        QSerialPort::SpaceParity};
    static constexpr QSerialPort::StopBits paradas[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                        QSerialPort::TwoStop};
    // Closes the port and returns the exception, which the caller throws.
    const auto recusa = [this](const QString &o) {
        m_port->close();
        return DeviceError(
            QStringLiteral("A porta serial \"%1\" não aceita %2.").arg(m_device, o).toStdString());
    };
    if (settings.baudRate <= 0 || !m_port->setBaudRate(settings.baudRate))
        throw recusa(QStringLiteral("a velocidade de %1 baud").arg(settings.baudRate));
    // Qt's values for the data bits are the counts themselves, so a cast is enough once the range
    // is checked.
    if (settings.dataBits < 5 || settings.dataBits > 8 ||
        !m_port->setDataBits(QSerialPort::DataBits(settings.dataBits)))
        throw recusa(QStringLiteral("%1 bits de dados").arg(settings.dataBits));
    // The range test stands first, so a number outside the table is never used as an index; the
    // stop bits follow the same order.
    if (settings.parity < 0 || settings.parity > 4 || !m_port->setParity(paridades[settings.parity]))
        throw recusa(QStringLiteral("a paridade escolhida"));
    if (settings.stopBits < 0 || settings.stopBits > 2 || !m_port->setStopBits(paradas[settings.stopBits]))
        throw recusa(QStringLiteral("os bits de parada escolhidos"));
    // DTR/DSR has no flow control of its own in the serial layer: DTR is raised and left up.
    const QSerialPort::FlowControl fluxo = settings.flowControl == 1   ? QSerialPort::SoftwareControl
                                           : settings.flowControl == 2 ? QSerialPort::HardwareControl
                                                                       : QSerialPort::NoFlowControl;
    // The choice above gives NoFlowControl for 0 and 3 but also for unknown numbers; the range
    // test refuses those.
    if (settings.flowControl < 0 || settings.flowControl > 3 || !m_port->setFlowControl(fluxo))
        throw recusa(QStringLiteral("o controle de fluxo escolhido"));
    if (settings.flowControl == 3) m_port->setDataTerminalReady(true);
}

QByteArray SerialLine::read(int timeoutMs) {
    // Bytes already buffered are taken first, because waitForReadyRead waits for new ones. A
    // message may arrive in pieces, so one call can return only its beginning. A negative time-out
    // waits without limit.
    if (m_port->bytesAvailable() > 0 || m_port->waitForReadyRead(timeoutMs)) return m_port->readAll();
    return {};
}

SerialLine::~SerialLine() {
    if (m_port->isOpen()) m_port->close();
}

void SerialLine::send(const QByteArray &bytes) {
    if (bytes.isEmpty()) return;
    // write() only puts the bytes in the port's buffer; the loop below waits until they have left
    // it.
    bool ok = m_port->write(bytes) == bytes.size();
    // The time-out starts anew at each wait, so a long text on a slow line may take more than 20
    // seconds as long as bytes keep moving.
    while (ok && m_port->bytesToWrite() > 0)
        ok = m_port->waitForBytesWritten(SerialWriteTimeoutMs);
    if (!ok)
        throw DeviceError(QStringLiteral("A impressora da porta serial \"%1\" não recebeu o texto: %2")
                              .arg(m_device, serialErrorText(*m_port))
                              .toStdString(),
                          m_port->errorString());
}

} // namespace qz::device
