/*
 * Keeps one progress panel for the whole program. Atualiza creates it on the first call that needs
 * it, updates it on later ones and closes it at stage 4 or on a positive error code. The pointer
 * is a QPointer, so a panel destroyed with its window reads as null and the next call builds
 * another.
 */
#include "shell/panProgressoDepend.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>

#include "base/qzDebugLog.h"
#include "shell/FrmPri.h"

namespace {

QPointer<TpanProgressoDepend> &painel() {
    static QPointer<TpanProgressoDepend> p;
    return p;
}

// The main window's client area; before there is one, the program's first main window.
QWidget *hospedeiro() {
    QMainWindow *janela = TFrmPri::FrmPri();
    if (!janela)
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((janela = qobject_cast<QMainWindow *>(w))) break;
    if (!janela) return nullptr;
    return janela->centralWidget() ? janela->centralWidget() : janela;
}

} // namespace

TpanProgressoDepend::TpanProgressoDepend(QWidget *parent)
    : TpanAlertaTopo(parent), PB(new QProgressBar(panPri)), Img2(new QLabel(panPri)) {
    PB->setObjectName(QStringLiteral("PB"));
    PB->setRange(0, 100);
    PB->setFixedWidth(150);
    Img2->setObjectName(QStringLiteral("Img2"));
    Img2->setFixedWidth(35);
    Img2->setAlignment(Qt::AlignCenter);
    Img2->hide();
    Img->setPixmap(QIcon::fromTheme(QStringLiteral("emblem-downloads")).pixmap(16, 16));
    Img2->setPixmap(QIcon::fromTheme(QStringLiteral("system-software-install")).pixmap(16, 16));
    auto *row = qobject_cast<QBoxLayout *>(panPri->layout()->itemAt(0)->layout());
    // The row now reads Img2, Img, message, and the bar is added at its end.
    row->insertWidget(0, Img2);
    row->addWidget(PB);
}

TpanProgressoDepend *TpanProgressoDepend::Painel() {
    return painel().data();
}

void TpanProgressoDepend::Atualiza(std::uint8_t aEtapa, std::uint8_t aPercent, const QString &aMensagem,
                                   std::int32_t aErro) {
    if (aErro > 0 || aEtapa == 4) {
        if (painel()) painel()->Fechar();
        // Fechar deletes only later; without this line a call arriving before then would update
        // the closing panel.
        painel() = nullptr;
        return;
    }
    if (!painel()) {
        QWidget *host = hospedeiro();
        // The message is only logged, and the next call looks for a window again.
        if (!host) {
            LogDebugClass(QStringLiteral("TpanProgressoDepend"),
                          QStringLiteral("Atualiza - sem janela principal: ") + aMensagem);
            return;
        }
        painel() = new TpanProgressoDepend(host);
        painel()->Mostrar(host);
    }
    TpanProgressoDepend &p = *painel();
    p.lbMensagem->setText(aMensagem);
    // The byte can reach 255, so 130 is shown as 100.
    p.PB->setValue(std::min<int>(aPercent, 100));
    // Stage 3 swaps the picture and removes the bar, which holds until this panel is closed.
    if (aEtapa == 3) {
        p.Img->hide();
        p.Img2->show();
        p.PB->hide();
    }
}
