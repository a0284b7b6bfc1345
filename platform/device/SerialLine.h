#pragma once
// A serial port opened for output with the port's default line settings, closed when the object goes (on
// every path). Each send returns once the port has taken every byte; a port that cannot open, or that stops
// taking bytes, throws DeviceError naming the device.
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSerialPort;

namespace qz::device {

// The serial devices of this computer that a printer may hang on: the ports the system reports (ttyS, ttyUSB,
// ttyACM, …) and the stable names under /dev/serial/by-id, sorted.
QStringList serialDevices();

class SerialLine {
public:
    // The device is a path under /dev (for example /dev/ttyS0 or /dev/ttyUSB0).
    explicit SerialLine(const QString &device);
    ~SerialLine();
    SerialLine(const SerialLine &) = delete;
    SerialLine &operator=(const SerialLine &) = delete;

    void send(const QByteArray &bytes);
    const QString &device() const { return m_device; }

private:
    QString m_device;
    std::unique_ptr<QSerialPort> m_port;
};

} // namespace qz::device
