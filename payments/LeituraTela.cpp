/*
 * Minimises the program's window, pictures the primary screen and returns as text the last
 * Interleaved 2 of 5 symbol read from that picture.
 */
#include "payments/LeituraTela.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/report/BarcodeImage.h"
#include "platform/ui/PumpingWait.h"

namespace qz::payments {

QImage FotografaTela(QWidget *aJanela, int aPausaMs) {
    // Minimising a child widget would leave the rest of the program on the screen, so the
    // top-level window that holds it is taken.
    QWidget *janela = aJanela ? aJanela->window() : nullptr;
    const Qt::WindowStates antes = janela ? janela->windowState() : Qt::WindowStates();
    if (janela) janela->setWindowState(antes | Qt::WindowMinimized);
    ui::waitPumping([] { return false; }, aPausaMs);
    QImage foto;
    if (QScreen *tela = QGuiApplication::primaryScreen()) {
        const QRect g = tela->geometry();
        foto = tela->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage();
    }
    ui::waitPumping([] { return false; }, aPausaMs);
    QApplication::processEvents();
    if (janela) {
        // Clears just the minimised bit of the state saved at the start, so a maximised window
        // comes back maximised.
        janela->setWindowState(antes & ~Qt::WindowMinimized);
        janela->raise();
        janela->activateWindow();
    }
    return foto;
}

QString UltimoCodigoITF(const QImage &aImagem) {
    if (aImagem.isNull()) return {};
    const QStringList s = report::BarcodeImage::readAll(aImagem, report::BarcodeKind::Interleaved2of5);
    return s.isEmpty() ? QString() : s.last();
}

} // namespace qz::payments
