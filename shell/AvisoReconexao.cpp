/*
 * Shows the number of the reconnection attempt in a frameless tool window holding one label.
 * Mostra can be called again for each attempt: it rewrites the text, sizes and places the notice
 * anew and shows it if it is hidden. Hiding or freeing the notice is left to its owner.
 */
#include "shell/AvisoReconexao.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

TAvisoReconexao::TAvisoReconexao()
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("AvisoReconexao"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and border off the label, which is a QWidget too.
    setStyleSheet(
        QStringLiteral("QWidget#AvisoReconexao { background: #fff4c2; border: 1px solid #c9a400; }"));
    auto *l = new QHBoxLayout(this);
    lbReconectando = new QLabel(this);
    lbReconectando->setObjectName(QStringLiteral("lbReconectando"));
    QFont f = lbReconectando->font();
    f.setBold(true);
    lbReconectando->setFont(f);
    l->addWidget(lbReconectando);
}

void TAvisoReconexao::Mostra(int aTentativa) {
    lbReconectando->setText(
        QStringLiteral("Sem conexão com o servidor da loja. Reconectando… (tentativa %1)").arg(aTentativa));
    // The new text may need another width, and the centring below uses width().
    adjustSize();
    // At the top of the window being worked on (or of the screen).
    QWidget *ativa = QApplication::activeModalWidget();
    if (!ativa) ativa = QApplication::activeWindow();
    const QRect area =
        ativa ? ativa->frameGeometry()
              : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                               : QRect(0, 0, 800, 600));
    // With the 800x600 fallback and a notice 300 wide, x is 399 - 150 = 249 and y is 8.
    move(area.center().x() - width() / 2, area.top() + 8);
    if (!isVisible()) show();
    raise();
}

QString TAvisoReconexao::Texto() const {
    return lbReconectando->text();
}
