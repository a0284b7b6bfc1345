/*
 * Builds the panel panPri and lends it to a host window. Mostrar runs prepara and moves the panel
 * into the host; Fechar takes it back and schedules the frame's deletion, so a frame serves for
 * one showing. Subclasses add their widgets to the row built in the constructor.
 */
#include "shell/panAlertaTopo.h"

#include <QBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor kAlertBackground(255, 255, 191);
} // namespace

TpanAlertaTopo::TpanAlertaTopo(QWidget *parent)
    : QWidget(parent), panPri(new QFrame(this)), Img(new QLabel(panPri)), lbMensagem(new QLabel(panPri)),
      strip(new QFrame(panPri)) {
    hide(); // the frame itself never shows: only panPri, inside its host
    panPri->setObjectName(QStringLiteral("panPri"));
    panPri->setFixedHeight(34);
    panPri->setAutoFillBackground(true);
    QPalette p = panPri->palette();
    p.setColor(QPalette::Window, kAlertBackground);
    panPri->setPalette(p);
    Img->setFixedWidth(35);
    Img->setAlignment(Qt::AlignCenter);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setWordWrap(true);
    strip->setFixedHeight(3);
    strip->setStyleSheet(QStringLiteral("background:#e0c060;"));
    auto *outer = new QVBoxLayout(panPri);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 4, 0);
    row->addWidget(Img);
    row->addWidget(lbMensagem, 1, Qt::AlignVCenter);
    // The row must stay the first item of the outer layout, because subclasses fetch it with
    // itemAt(0).
    outer->addLayout(row, 1);
    outer->addWidget(strip);
}

void TpanAlertaTopo::Mostrar(QWidget *host) {
    prepara();
    m_host = host;
    if (auto *box = qobject_cast<QBoxLayout *>(host->layout())) {
        box->insertWidget(0, panPri);
    } else {
        // Without a box layout the panel lies over the host's top 34 pixels, with the width the
        // host has at this moment.
        panPri->setParent(host);
        panPri->setGeometry(0, 0, host->width(), panPri->height());
    }
    // Needed after the move, since Qt hides a widget when its parent changes.
    panPri->show();
}

void TpanAlertaTopo::Fechar() {
    if (panPri && panPri->parentWidget() != this) {
        // m_host is a QPointer and reads as null once the host has been destroyed.
        if (m_host && m_host->layout()) m_host->layout()->removeWidget(panPri);
        panPri->setParent(this);
    }
    m_host = nullptr;
    // Deferred because the call can come from a signal of lbFechar, which is deleted along with
    // the frame.
    deleteLater();
}

TpanAlertaClonarProduto::TpanAlertaClonarProduto(QWidget *parent)
    : TpanAlertaTopo(parent), lbClonando(new QLabel(QStringLiteral("Clonando produto: "), panPri)),
      lbFechar(new QLabel(QStringLiteral("<a href=\"#\">Fechar</a>"), panPri)) {
    lbMensagem->setText(
        QStringLiteral("Esta opção serve para facilitar o cadastro de produtos com dados semelhantes "
                       "evitando que tenha que redigitar informações repetidas."));
    lbFechar->setObjectName(QStringLiteral("lbFechar"));
    auto *row = qobject_cast<QBoxLayout *>(panPri->layout()->itemAt(0)->layout());
    // Index 1 puts the label between Img and the message.
    row->insertWidget(1, lbClonando);
    row->addWidget(lbFechar);
    connect(lbFechar, &QLabel::linkActivated, this, [this] { Fechar(); });
}

void TpanAlertaClonarProduto::setProduto(const QString &name) {
    lbClonando->setText(QStringLiteral("Clonando produto: ") + name);
}

void TpanAlertaClonarProduto::prepara() {
    Img->hide();
}
