/*
 * Builds the recovered sale notice on the base alert by setting its message and adding a close
 * button to its row.
 */
#include "sales/panAlertaRecuperarVenda.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

TpanAlertaRecuperarVenda::TpanAlertaRecuperarVenda(QWidget *parent) : TpanAlertaTopo(parent) {
    setObjectName(QStringLiteral("panAlertaRecuperarVenda"));
    panPri->setObjectName(QStringLiteral("panAlertaRecuperarVenda"));
    lbMensagem->setText(
        QStringLiteral("O sistema recuperou uma venda que estava em andamento ao ser fechado."));
    btnFechar = new QPushButton(QStringLiteral("Fechar este aviso"), panPri);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setCursor(Qt::PointingHandCursor);
    // The button joins the panel's first layout item when that is a box layout; panPri is its
    // parent either way.
    if (auto *row = qobject_cast<QBoxLayout *>(panPri->layout()->itemAt(0)->layout()))
        row->addWidget(btnFechar);
    connect(btnFechar, &QPushButton::clicked, this, [this] { Fechar(); });
}
