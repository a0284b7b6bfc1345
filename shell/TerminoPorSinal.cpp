#include "shell/TerminoPorSinal.h"

#include <QApplication>
#include <QDialog>

#include "base/qzDebugLog.h"
#include "platform/os/ShutdownSignal.h"
#include "platform/widgets/BaseDialog.h"

namespace {

constexpr int IntervaloPassoMs = 100;
// Past this, whatever still holds the loops (a dialog that will not close) is left behind.
constexpr int PassosAteSair = 100;

} // namespace

TTerminoPorSinal::TTerminoPorSinal(std::function<void()> aFecha) : FFecha(std::move(aFecha)) {
    FPasso.setInterval(IntervaloPassoMs);
    connect(&FPasso, &QTimer::timeout, this, [this] { Passo(); });
    FSinal = std::make_unique<qz::os::ShutdownSignal>([this](int) { Termina(); });
}

TTerminoPorSinal::~TTerminoPorSinal() = default;

bool TTerminoPorSinal::FechaDialogos() {
    for (int i = 0; i < 20; ++i) {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) return true;
        if (auto *b = qobject_cast<qz::widgets::BaseDialog *>(w))
            b->closeForShutdown();
        else if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
        // One that stays (it refused) is asked again at the next step.
        if (QApplication::activeModalWidget() == w) return false;
    }
    return QApplication::activeModalWidget() == nullptr;
}

void TTerminoPorSinal::Termina() {
    if (FTerminando) return;
    FTerminando = true;
    LogDebug(QStringLiteral("Sinal de término recebido: fechando o programa"));
    FechaDialogos();
    // The dialogs' loops unwind before the window closes.
    FPasso.start();
}

void TTerminoPorSinal::Passo() {
    ++FPassos;
    if (!FechaDialogos() && FPassos < PassosAteSair) return;
    if (!FFechou) {
        FFechou = true;
        if (FFecha) FFecha();
        return;
    }
    // The window was closed; a dialog its close opened, or one that refused, must not keep the program.
    if (FPassos >= PassosAteSair) {
        LogDebug(QStringLiteral("Sinal de término: uma janela não fechou; o programa termina assim mesmo"));
        FPasso.stop();
        QCoreApplication::exit(0);
    }
}
