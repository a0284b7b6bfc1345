/*
 * Builds two small frames, one that waits with a cancel button and one that reports an error. With
 * a parent they are child widgets centred in it; without one they are frameless tool windows.
 * Neither hides itself on a click, so their user has to act on cancelled() or closed().
 */
#include "platform/widgets/FrmAguarde.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
void centreIn(QWidget *w) {
    // A child's position is relative to its parent: a frame 360 wide in a parent 800 wide goes to
    // x = 220. It needs the final size, so both constructors call it last.
    if (QWidget *p = w->parentWidget())
        w->move((p->width() - w->width()) / 2, (p->height() - w->height()) / 2);
}
} // namespace

TFrmAguarde::TFrmAguarde(QWidget *parent)
    : QFrame(parent, parent ? Qt::Widget : Qt::Tool | Qt::FramelessWindowHint),
      lbMensagem(new QLabel(QStringLiteral("Abrindo site do parceiro. Aguarde ...."), this)),
      btnCancelar(new QPushButton(QStringLiteral("Cancelar"), this)) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbMensagem, 0, Qt::AlignCenter);
    layout->addWidget(btnCancelar, 0, Qt::AlignCenter);
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        // Set before the signal, so a slot that asks cancelado() already gets true.
        m_cancelled = true;
        emit cancelled();
    });
    adjustSize();
    centreIn(this);
}

TFrmErroNav::TFrmErroNav(QWidget *parent)
    : QFrame(parent, parent ? Qt::Widget : Qt::Tool | Qt::FramelessWindowHint),
      lbErro(new QLabel(QStringLiteral("Erro:"), this)),
      lbMensagem(
          new QLabel(QStringLiteral("Não foi possível acessar o site do parceiro. Verifique sua conexão de "
                                    "internet ou o site do parceiro pode estar fora do ar."),
                     this)),
      btnOk(new QPushButton(QStringLiteral("&Ok"), this)) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    lbMensagem->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbErro);
    layout->addWidget(lbMensagem);
    layout->addWidget(btnOk, 0, Qt::AlignCenter);
    connect(btnOk, &QPushButton::clicked, this, &TFrmErroNav::closed);
    resize(360, sizeHint().height());
    centreIn(this);
}
