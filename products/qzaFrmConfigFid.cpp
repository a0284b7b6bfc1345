/*
 * Edits the loyalty points settings: how many points a given amount spent earns, and the credit
 * granted automatically when enough points are gathered. Ler fills the controls from
 * ConfigGlobal(), Salvar checks and writes them back, and Alterou compares the two sides. Two
 * checkboxes form a hierarchy that AtualizaEstado applies: cbAtivo opens both groups, and
 * cbAutoPremiar opens the award fields inside the second one. Amounts leave the spin boxes as
 * Currency through spinBoxMoney, so doubles are not used for comparing or storing.
 */
#include "products/qzaFrmConfigFid.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "objects/FormatSettings.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "platform/core/Currency.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "platform/widgets/SpinBoxMoney.h"

namespace {
// Uses the program's own decimal separator, whatever the system locale says. The spin box clamps
// what setValue gives it to this range, so a stored amount outside the range would show as the
// nearest bound and count as a change in Alterou.
QDoubleSpinBox *caixaValor(QWidget *pai, const char *nome) {
    auto *ed = new qz::widgets::DecimalSpinBox(qz::programFormat().decimalSeparator, pai);
    ed->setObjectName(QLatin1String(nome));
    ed->setDecimals(2);
    ed->setRange(0, 999999999);
    return ed;
}
// The range has to be set before Ler fills the box, since a QSpinBox stops at 99 by default and
// would cut larger point counts. The arrows move by 10, but any whole number can be typed.
QSpinBox *caixaPontos(QWidget *pai, const char *nome) {
    auto *ed = new QSpinBox(pai);
    ed->setObjectName(QLatin1String(nome));
    ed->setRange(0, 99999999);
    ed->setSingleStep(10);
    return ed;
}
} // namespace

TFrmConfigFid::TFrmConfigFid(QWidget *AOwner) : TFrmBaseOpcao(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigFid"));
    setWindowTitle(QStringLiteral("Opções de Fidelidade"));
    auto *layout = new QVBoxLayout(panPri);
    cbAtivo = new QCheckBox(QStringLiteral("Ativar sistema de fidelização de clientes por pontos"), panPri);
    cbAtivo->setObjectName(QStringLiteral("cbAtivo"));
    layout->addWidget(cbAtivo);

    gbAcumulo = new QGroupBox(QStringLiteral("Regras para acúmulo de pontos"), panPri);
    gbAcumulo->setObjectName(QStringLiteral("gbAcumulo"));
    auto *g1 = new QGridLayout(gbAcumulo);
    lbAcumular = new QLabel(QStringLiteral("Acumular"), gbAcumulo);
    edPontos = caixaPontos(gbAcumulo, "edPontos");
    edPontos->setValue(1);
    g1->addWidget(lbAcumular, 0, 0);
    g1->addWidget(edPontos, 0, 1);
    g1->addWidget(new QLabel(QStringLiteral("pontos"), gbAcumulo), 0, 2);
    lbACada = new QLabel(QStringLiteral("A cada"), gbAcumulo);
    edValor = caixaValor(gbAcumulo, "edValor");
    g1->addWidget(lbACada, 1, 0);
    g1->addWidget(edValor, 1, 1);
    g1->addWidget(new QLabel(QStringLiteral("gastos (e pagos)"), gbAcumulo), 1, 2);
    cbParcial = new QCheckBox(
        QStringLiteral("Pontuação proporcional quando valor for menor do que o indicado acima"), gbAcumulo);
    cbParcial->setObjectName(QStringLiteral("cbParcial"));
    g1->addWidget(cbParcial, 2, 0, 1, 3);
    layout->addWidget(gbAcumulo);

    gbPremiacao = new QGroupBox(QStringLiteral("Regras para premiação dos clientes"), panPri);
    gbPremiacao->setObjectName(QStringLiteral("gbPremiacao"));
    auto *g2 = new QGridLayout(gbPremiacao);
    cbAutoPremiar = new QCheckBox(
        QStringLiteral("Premiar clientes automaticamente com valor em crédito para usar na loja"),
        gbPremiacao);
    cbAutoPremiar->setObjectName(QStringLiteral("cbAutoPremiar"));
    g2->addWidget(cbAutoPremiar, 0, 0, 1, 3);
    lbPremiarPontos = new QLabel(QStringLiteral("Premiar automaticamente ao acumular"), gbPremiacao);
    edPremiarPontos = caixaPontos(gbPremiacao, "edPremiarPontos");
    g2->addWidget(lbPremiarPontos, 1, 0);
    g2->addWidget(edPremiarPontos, 1, 1);
    g2->addWidget(new QLabel(QStringLiteral("pontos"), gbPremiacao), 1, 2);
    lbPremiarValor =
        new QLabel(QStringLiteral("Valor do prêmio a ser creditado na conta do cliente"), gbPremiacao);
    edPremiarValor = caixaValor(gbPremiacao, "edPremiarValor");
    g2->addWidget(lbPremiarValor, 2, 0);
    g2->addWidget(edPremiarValor, 2, 1);
    layout->addWidget(gbPremiacao);

    // Uses clicked, which only a user action raises, so that setChecked in Ler does not move the
    // focus. The state is updated first because a disabled box cannot take the focus.
    connect(cbAtivo, &QCheckBox::clicked, this, [this] {
        AtualizaEstado();
        if (cbAtivo->isChecked()) edPontos->setFocus();
    });
    connect(cbAutoPremiar, &QCheckBox::clicked, this, [this] {
        AtualizaEstado();
        // The box is enabled only when both switches are on, so unticking the award leaves the
        // focus where it is.
        if (edPremiarPontos->isEnabled()) edPremiarPontos->setFocus();
    });
    AtualizaEstado();
}

// Disabling a group box disables everything inside it, so cbAtivo needs no list of controls. A
// cbAtivo that is itself disabled counts as off, even if ticked.
void TFrmConfigFid::AtualizaEstado() {
    const bool ativo = cbAtivo->isChecked() && cbAtivo->isEnabled();
    gbAcumulo->setEnabled(ativo);
    gbPremiacao->setEnabled(ativo);
    const bool premiar = ativo && cbAutoPremiar->isChecked();
    // These four need a condition of their own: with the loyalty system on and the automatic award
    // off, cbAutoPremiar must stay clickable while its fields are grey.
    HabilitaControles({lbPremiarPontos, edPremiarPontos, lbPremiarValor, edPremiarValor}, premiar);
}

void TFrmConfigFid::Ler() {
    const TqzConfig &c = ConfigGlobal();
    cbAtivo->setChecked(c.FidAtivo);
    edPontos->setValue(c.FidVendaPontos);
    // QDoubleSpinBox takes a binary double; the amounts have 2 decimals, which it shows exactly.
    edValor->setValue(c.FidVendaValor.toDouble());
    cbParcial->setChecked(c.FidParcial);
    cbAutoPremiar->setChecked(c.FidAutoPremiar);
    edPremiarPontos->setValue(c.FidAutoPremiarPontos);
    edPremiarValor->setValue(c.FidAutoPremiarValor.toDouble());
    // Needed because setChecked does not raise clicked, so the handlers set up in the constructor
    // do not run during a load.
    AtualizaEstado();
}

// The points and the amount are checked only while the system is on, and before the first write,
// so a refusal changes nothing in the configuration. With the system off, all the fields are still
// stored as they stand.
void TFrmConfigFid::Salvar() {
    if (cbAtivo->isChecked()) {
        // The text is tested as well because a spin box whose text has been erased can still
        // answer its last accepted number from value().
        if (edPontos->text().trimmed().isEmpty() || edPontos->value() < 100) {
            edPontos->setFocus();
            throw EVeltrin(QStringLiteral("É necessário informar a quantidade de pontos"));
        }
        if (qz::widgets::spinBoxMoney(edValor) < qz::Currency::fromRaw(100)) {
            edValor->setFocus();
            throw EVeltrin(QStringLiteral("É necessário informar o valor"));
        }
    }
    TqzConfig &c = ConfigGlobal();
    c.FidAtivo = cbAtivo->isChecked();
    c.FidVendaPontos = edPontos->value();
    c.FidVendaValor = qz::widgets::spinBoxMoney(edValor);
    c.FidParcial = cbParcial->isChecked();
    c.FidAutoPremiar = cbAutoPremiar->isChecked();
    c.FidAutoPremiarPontos = edPremiarPontos->value();
    c.FidAutoPremiarValor = qz::widgets::spinBoxMoney(edPremiarValor);
}

// Reads the amounts through spinBoxMoney just as Salvar does, so rounding in a double cannot make
// a saved page look changed.
bool TFrmConfigFid::Alterou() {
    const TqzConfig &c = ConfigGlobal();
    return cbAtivo->isChecked() != c.FidAtivo || edPontos->value() != c.FidVendaPontos ||
           qz::widgets::spinBoxMoney(edValor) != c.FidVendaValor || cbParcial->isChecked() != c.FidParcial ||
           cbAutoPremiar->isChecked() != c.FidAutoPremiar ||
           edPremiarPontos->value() != c.FidAutoPremiarPontos ||
           qz::widgets::spinBoxMoney(edPremiarValor) != c.FidAutoPremiarValor;
}

// The numbers run from 0 to 6 in the order the settings appear on the page, from top to bottom. A
// setting inserted in the middle shifts those after it.
void TFrmConfigFid::Renumera() {
    NumeraCheckBox(cbAtivo, 0);
    NumeraLabel(lbAcumular, 1);
    NumeraLabel(lbACada, 2);
    NumeraCheckBox(cbParcial, 3);
    NumeraCheckBox(cbAutoPremiar, 4);
    NumeraLabel(lbPremiarPontos, 5);
    NumeraLabel(lbPremiarValor, 6);
}

// Gives the focused checkbox the palette's button colour as background. The rule is set on cbAtivo
// alone, so the other checkboxes of the page are not affected.
void TFrmConfigFid::DisableColorStyleFocused() {
    cbAtivo->setStyleSheet(QStringLiteral("QCheckBox:focus { background-color: palette(button); }"));
}
