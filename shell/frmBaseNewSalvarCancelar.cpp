/*
 * Stacks a bar with the save button and the cancel label above panPri, which takes the remaining
 * height. The save button is handed to setConfirmButton, while a mouse release on the label
 * reaches eventFilter and rejects the dialog. panPri gets no layout here, which leaves the choice
 * to descendants.
 */
#include "shell/frmBaseNewSalvarCancelar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBaseNewSalvarCancelar::TfrmBaseNewSalvarCancelar(QWidget *AOwner) : TfrmBaseNew(AOwner) {
    setObjectName(QStringLiteral("frmBaseNewSalvarCancelar"));
    auto *layout = new QVBoxLayout(this);
    panTopo = new QWidget(this);
    panTopo->setObjectName(QStringLiteral("panTopo"));
    auto *topo = new QHBoxLayout(panTopo);
    btnSalvar = new QPushButton(QStringLiteral("Salvar (F2)"), panTopo);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSalvar->setStyleSheet(QStringLiteral("QPushButton { background: palette(highlight); color: "
                                            "palette(highlighted-text); padding: 4px 12px; }"));
    btnCancelar = new QLabel(QStringLiteral("Cancelar"), panTopo);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are watched instead.
    btnCancelar->installEventFilter(this);
    topo->addWidget(btnSalvar);
    topo->addWidget(btnCancelar);
    topo->addStretch();
    layout->addWidget(panTopo);
    panPri = new QWidget(this);
    panPri->setObjectName(QStringLiteral("panPri"));
    layout->addWidget(panPri, 1);
    setConfirmButton(btnSalvar);
}

bool TfrmBaseNewSalvarCancelar::eventFilter(QObject *watched, QEvent *event) {
    // Any mouse button counts. Returning true ends the event here; events of other kinds or
    // objects go on to the base class.
    if (watched == btnCancelar && event->type() == QEvent::MouseButtonRelease) {
        reject();
        return true;
    }
    return TfrmBaseNew::eventFilter(watched, event);
}
