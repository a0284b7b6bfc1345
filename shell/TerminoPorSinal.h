#pragma once
// SIGTERM and SIGINT end the admin program as its window's close does, also while modal dialogs are open:
// every dialog closes without asking (a new sale's items stay in its recovery file, which the next new sale
// brings back), then the main window closes. A dialog that a closing one opens is closed in turn; what still
// runs after a while ends the event loops.
#include <functional>
#include <memory>

#include <QObject>
#include <QTimer>

namespace qz::os {
class ShutdownSignal;
}

class TTerminoPorSinal : public QObject {
public:
    // aFecha closes the main window (or ends the loop when there is none).
    explicit TTerminoPorSinal(std::function<void()> aFecha);
    ~TTerminoPorSinal() override;

    // What the signal starts; a second signal while it runs changes nothing.
    void Termina();
    bool Terminando() const { return FTerminando; }

private:
    // Closes the modal dialogs open now; true when none is left.
    static bool FechaDialogos();
    void Passo();

    std::function<void()> FFecha;
    std::unique_ptr<qz::os::ShutdownSignal> FSinal;
    QTimer FPasso;
    bool FTerminando = false;
    bool FFechou = false;
    int FPassos = 0;
};
