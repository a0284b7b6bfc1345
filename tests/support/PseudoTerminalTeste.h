#pragma once
// A pseudo-terminal that stands in for a serial device (a printer, a scale): the program opens the device
// (the slave side) as its serial port, the test reads what was sent and answers from the other side.
#include <QByteArray>
#include <QString>

namespace qz::test {

class PseudoTerminalTeste {
public:
    PseudoTerminalTeste();
    ~PseudoTerminalTeste();
    PseudoTerminalTeste(const PseudoTerminalTeste &) = delete;
    PseudoTerminalTeste &operator=(const PseudoTerminalTeste &) = delete;

    bool pronto() const { return m_master >= 0; }
    // The device path a serial port opens (/dev/pts/N).
    const QString &dispositivo() const { return m_dispositivo; }
    // Everything sent so far that arrives within the bound; stops early once n bytes are there.
    QByteArray le(int n, int timeoutMs = 5000);
    // Sends the bytes to the program's side, as a device answering; false when they did not all go.
    bool escreve(const QByteArray &bytes);

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_dispositivo;
};

} // namespace qz::test
