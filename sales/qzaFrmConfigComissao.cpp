/*
 * Option page for the default commission, with a percentage box and a choice of what the
 * percentage is taken on. Ler copies both settings from ConfigGlobal into the controls, Alterou
 * compares them and Salvar writes them back to that same object in memory. Salvar and Alterou both
 * read the percentage through Percentual, so what is compared is what gets stored.
 */
#include "sales/qzaFrmConfigComissao.h"

#include <cmath>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>

#include "objects/FormatSettings.h"
#include "objects/qzConfig.h"
#include "platform/widgets/DecimalSpinBox.h"

TFrmConfigComissao::TFrmConfigComissao(QWidget *AOwner) : TFrmBaseOpcaoImgTxt(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigComissao"));
    setWindowTitle(QStringLiteral("Comissão Padrão"));
    lbDescr->setText(QStringLiteral("Percentual padrão de comissão a ser pago para vendedores."));
    auto *layout = new QHBoxLayout(panConteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    lbComissao = new QLabel(QStringLiteral("Comissão:"), panConteudo);
    lbComissao->setObjectName(QStringLiteral("lbComissao"));
    edComissao = new qz::widgets::DecimalSpinBox(qz::programFormat().decimalSeparator, panConteudo);
    edComissao->setObjectName(QStringLiteral("edComissao"));
    edComissao->setDecimals(2);
    // The box itself keeps the percentage within 0 to 100, and Salvar relies on that without a
    // check of its own.
    edComissao->setRange(0, 100);
    edComissao->setSuffix(QStringLiteral("%"));
    edComissao->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edComissao->setAlignment(Qt::AlignRight);
    lbSobre = new QLabel(QStringLiteral("sobre"), panConteudo);
    cbSobre = new QComboBox(panConteudo);
    cbSobre->setObjectName(QStringLiteral("cbSobre"));
    // The order matters: index 1, the profit, is what Ler, Salvar and Alterou map to ComissaoLucro
    // being true.
    cbSobre->addItems({QStringLiteral("Preço de Venda"), QStringLiteral("Lucro")});
    lbComissao->setBuddy(edComissao);
    layout->addWidget(lbComissao);
    layout->addWidget(edComissao);
    layout->addWidget(lbSobre);
    layout->addWidget(cbSobre);
    layout->addStretch();
}

// The percentage as the box shows it, 2 decimals; the stored value is the schema's double.
double TFrmConfigComissao::Percentual() const {
    // Works in whole hundredths: 7.25 becomes 725, is rounded and divided back to 7.25. This gives
    // the double nearest to the two-decimal figure.
    return std::round(edComissao->value() * 100.0) / 100.0;
}

void TFrmConfigComissao::Ler() {
    edComissao->setValue(ConfigGlobal().ComissaoPerc);
    cbSobre->setCurrentIndex(ConfigGlobal().ComissaoLucro ? 1 : 0);
}

void TFrmConfigComissao::Salvar() {
    ConfigGlobal().ComissaoPerc = Percentual();
    ConfigGlobal().ComissaoLucro = cbSobre->currentIndex() == 1;
}

bool TFrmConfigComissao::Alterou() {
    // An exact comparison of doubles works for a percentage stored with two decimals, because
    // Percentual yields the same double for the same figure.
    return Percentual() != ConfigGlobal().ComissaoPerc ||
           (cbSobre->currentIndex() == 1) != ConfigGlobal().ComissaoLucro;
}

void TFrmConfigComissao::Renumera() {
    NumeraLabel(lbComissao, 0);
}
