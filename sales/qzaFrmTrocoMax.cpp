/*
 * Compares a change amount with the configured maximum and, when it is too high, shows a modal
 * dialog from which that maximum can be raised. TrocoOk is the entry: it runs the dialog and then
 * compares again. The limit is read from ConfigGlobal each time, so a value raised while the
 * dialog is open counts at once.
 */
#include "sales/qzaFrmTrocoMax.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "sales/qzaFrmConfigEspecies.h"

TFrmTrocoMax::TFrmTrocoMax(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("TFrmTrocoMax"));
    setWindowTitle(QStringLiteral("Troco Máximo"));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Troco acima do permitido"), this);
    QFont f = titulo->font();
    f.setPointSize(14);
    f.setBold(true);
    titulo->setFont(f);
    layout->addWidget(titulo);
    layout->addWidget(new QLabel(QStringLiteral("O valor de troco ficou acima do permitido:"), this));
    lbTroco = new QLabel(QStringLiteral("Troco"), this);
    lbTroco->setObjectName(QStringLiteral("lbTroco"));
    lbMax = new QLabel(QStringLiteral("Máximo permitido"), this);
    lbMax->setObjectName(QStringLiteral("lbMax"));
    layout->addWidget(lbTroco);
    layout->addWidget(lbMax);
    auto *botoes = new QHBoxLayout;
    lkAumentar = new QPushButton(QStringLiteral("Aumentar o troco permitido"), this);
    lkAumentar->setObjectName(QStringLiteral("lkAumentar"));
    lkAumentar->setFlat(true);
    lkAumentar->setAutoDefault(false);
    lkAumentar->setCursor(Qt::PointingHandCursor);
    lkAumentar->setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    botoes->addWidget(lkAumentar);
    botoes->addStretch();
    botoes->addWidget(btnOk);
    layout->addLayout(botoes);
    setConfirmButton(btnOk);
    // The bare captions are kept as prefixes, so each redraw builds the label from them instead of
    // adding to the last text.
    sTroco = lbTroco->text();
    sMax = lbMax->text();
    connect(btnOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(lkAumentar, &QPushButton::clicked, this, [this] { Aumentar(); });
}

bool TFrmTrocoMax::TrocoOk(qz::Currency aTroco) {
    if (ConfigGlobal().TrocoMax >= aTroco) return true;
    TFrmTrocoMax dlg;
    dlg.Mostrar(aTroco);
    // How the dialog was closed does not count, only the limit as it now stands; a change equal to
    // the limit passes.
    return aTroco <= ConfigGlobal().TrocoMax;
}

void TFrmTrocoMax::Mostrar(qz::Currency aTroco) {
    FTroco = aTroco;
    lbTroco->setText(sTroco + QStringLiteral(": ") + MoedaStr(aTroco));
    MostraMax();
    runModal();
}

void TFrmTrocoMax::MostraMax() {
    lbMax->setText(sMax + QStringLiteral(": ") + MoedaStr(ConfigGlobal().TrocoMax));
}

void TFrmTrocoMax::Aumentar() {
    TFrmConfigEspecies::Mostrar(false, true);
    MostraMax();
    // With 10.00 of change, a limit raised to 8.00 keeps the dialog open and one of 10.00 closes
    // it.
    if (FTroco <= ConfigGlobal().TrocoMax) accept();
}
