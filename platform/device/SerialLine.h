#pragma once
// A serial port, closed when the object goes (on every path): opened for output with the port's default line
// settings, or for both ways with the line settings given (a scale). Each send returns once the port has
// taken every byte; a read waits at most its time-out. A port that cannot open or take its settings, or that
// stops taking bytes, throws DeviceError naming the device.
#include <memory>

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

class QSerialPort;

namespace qz::device {

// The serial devices of this computer that a printer may hang on: the ports the system reports (ttyS, ttyUSB,
// ttyACM, …) and the stable names under /dev/serial/by-id, sorted.
QStringList serialDevices();

// The line settings, numbered as the options store them.
struct SerialSettings {
    int baudRate = 9600;
    int dataBits = 8;    // 5 to 8
    int parity = 0;      // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits = 0;    // 0 one, 1 one and a half, 2 two
    int flowControl = 0; // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 DTR/DSR
};

class SerialLine {
public:
    // The device is a path under /dev (for example /dev/ttyS0 or /dev/ttyUSB0).
    explicit SerialLine(const QString &device);
    // Opened for reading and writing with these settings; bytes that were waiting from before are dropped.
    SerialLine(const QString &device, const SerialSettings &settings);
    ~SerialLine();
    SerialLine(const SerialLine &) = delete;
    SerialLine &operator=(const SerialLine &) = delete;

    void send(const QByteArray &bytes);
    // The bytes that arrive within timeoutMs (what is there as soon as anything is); empty when none came.
    QByteArray read(int timeoutMs);
    const QString &device() const { return m_device; }

private:
    void open(QIODeviceBase::OpenMode mode);
    void applySettings(const SerialSettings &settings);

    QString m_device;
    std::unique_ptr<QSerialPort> m_port;
};

} // namespace qz::device
