/*
 * Shows a modal message and keeps the pressed button in one process-wide flag. The constructor
 * clears the flag and hides "Cancelar"; mostrarMensagemCanc() shows that button before runModal()
 * and then answers from the flag, not from the dialog's result. Since making another dialog resets
 * the flag, cancelled() has to be read before that.
 */
#include "platform/widgets/FrmMensagemQel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
bool g_cancelled = false;
} // namespace

TfrmMensagemQel::TfrmMensagemQel(QWidget *parent)
    : BaseDialog(parent), lbIcone(new QLabel(this)), lbMensagem(new QLabel(this)),
      btnOk(new QPushButton(QStringLiteral("Ok"), this)),
      btnCancelar(new QPushButton(QStringLiteral("Cancelar"), this)) {
    g_cancelled = false;
    setWindowTitle(QStringLiteral("Mensagem Qel"));
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setWordWrap(true);
    lbMensagem->setMinimumWidth(280);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(lbIcone, 0, Qt::AlignTop);
    top->addWidget(lbMensagem, 1);
    layout->addLayout(top);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);
    btnCancelar->hide();
    btnOk->setDefault(true);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // Written before accept() ends the dialog, so the flag is settled when runModal() returns.
        g_cancelled = false;
        accept();
    });
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        g_cancelled = true;
        reject();
    });
}

void TfrmMensagemQel::setMessage(const QString &text, int kind) {
    lbMensagem->setText(text);
    const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                            QStyle::SP_MessageBoxCritical};
    // The kind is an index into icons, so the range test also guards the array: -1 or 3 clears the
    // icon.
    if (kind >= 0 && kind <= 2)
        lbIcone->setPixmap(style()->standardIcon(icons[kind]).pixmap(32, 32));
    else
        lbIcone->clear();
    // A hidden label takes no room in the layout, which leaves the full width to the text.
    lbIcone->setVisible(kind >= 0 && kind <= 2);
}

void TfrmMensagemQel::mostrarMensagem(const QString &text, int kind, QWidget *parent) {
    TfrmMensagemQel d(parent);
    d.setMessage(text, kind);
    d.runModal();
}

bool TfrmMensagemQel::mostrarMensagemCanc(const QString &text, int kind, QWidget *parent) {
    TfrmMensagemQel d(parent);
    d.setMessage(text, kind);
    d.btnCancelar->show();
    d.runModal();
    return !g_cancelled;
}

bool TfrmMensagemQel::cancelled() {
    return g_cancelled;
}
