/*
 * Edits the store's default for automatic sale prices and its markup percentage. The constructor
 * builds the controls, Ler fills them from the shared ConfigGlobal(), Alterou compares them with
 * it and Salvar copies them back. Salvar changes only that object and has nothing to refuse, since
 * the boxes limit the input themselves. Ler has to run before Alterou or Salvar, otherwise the
 * controls still hold their initial values.
 */
#include "products/qzaFrmConfigPrecoAuto.h"

#include <cmath>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "objects/FormatSettings.h"
#include "objects/qzConfig.h"
#include "platform/widgets/DecimalSpinBox.h"

TFrmConfigPrecoAuto::TFrmConfigPrecoAuto(QWidget *AOwner) : TFrmBaseOpcaoImgTxt(AOwner) {
    setObjectName(QStringLiteral("TFrmConfigPrecoAuto"));
    setWindowTitle(QStringLiteral("Margem de lucro"));
    auto *layout = new QVBoxLayout(panConteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    cbPrecoAuto = new QCheckBox(QStringLiteral("Calcular preço de venda automaticamente."), panConteudo);
    cbPrecoAuto->setObjectName(QStringLiteral("cbPrecoAuto"));
    // Only the check box depends on the administrator; the markup box stays open to other users.
    cbPrecoAuto->setEnabled(UsuarioAdmin());
    layout->addWidget(cbPrecoAuto);
    auto *linha = new QHBoxLayout;
    lbMargem = new QLabel(QStringLiteral("Markup padrão %"), panConteudo);
    lbMargem->setObjectName(QStringLiteral("lbMargem"));
    // The box takes its decimal separator from the program's format settings.
    edMargem = new qz::widgets::DecimalSpinBox(qz::programFormat().decimalSeparator, panConteudo);
    edMargem->setObjectName(QStringLiteral("edMargem"));
    edMargem->setDecimals(2);
    edMargem->setRange(0, 999.99);
    edMargem->setSuffix(QStringLiteral("%"));
    linha->addWidget(lbMargem);
    linha->addWidget(edMargem);
    linha->addStretch();
    layout->addLayout(linha);
    lbDescr->setText(QStringLiteral(
        "Utilize as opções acima para que o preço de venda dos seus produtos seja determinado "
        "automaticamente "
        "adicionando o percentual de markup ao preço de custo. Ex: Se o preço de custo for R$ 100 e o markup "
        "50%, o preço de venda será R$150.\n\nEssas opções representam o padrão geral mas poderão ser "
        "ajustadas "
        "produto a produto."));
}

void TFrmConfigPrecoAuto::Ler() {
    cbPrecoAuto->setChecked(ConfigGlobal().PrecoAuto);
    edMargem->setValue(ConfigGlobal().Margem);
}

// The two-decimal value on screen is what gets stored: a markup of 33.333 becomes 33.33 even when
// only the check box was changed.
void TFrmConfigPrecoAuto::Salvar() {
    ConfigGlobal().PrecoAuto = cbPrecoAuto->isChecked();
    ConfigGlobal().Margem = edMargem->value();
}

// Half of the last visible decimal is the limit. A stored 33.333 is shown as 33.33, a difference
// of 0.003, so nothing changed; typing 33.34 gives 0.007 and counts as a change.
bool TFrmConfigPrecoAuto::Alterou() {
    // The box shows two decimals: a stored markup with more counts as unchanged.
    return cbPrecoAuto->isChecked() != ConfigGlobal().PrecoAuto ||
           std::abs(edMargem->value() - ConfigGlobal().Margem) >= 0.005;
}

void TFrmConfigPrecoAuto::Renumera() {
    NumeraCheckBox(cbPrecoAuto, 0);
    NumeraLabel(lbMargem, 1);
}
