/*
 * Sets how many digits an automatically generated product code has. Ler shows the stored length,
 * while Alterou and Salvar both read the typed text through tamDigitado, so they judge the same
 * number. Salvar throws before touching ConfigGlobal() when the length is not accepted.
 */
#include "products/qzaFrmConfig_TamCodigoAuto.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "objects/qzConfig.h"
#include "objects/qzErros.h"

namespace {
// The typed text as a whole number; 0 when it is not one.
int tamDigitado(QSpinBox *ed) {
    // The text is parsed instead of asking for value(), so an emptied box counts as 0 and is not
    // replaced by its last valid number.
    bool ok = false;
    const int n = ed->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}
} // namespace

TFrmConfig_TamCodigoAuto::TFrmConfig_TamCodigoAuto(QWidget *AOwner) : TFrmBaseOpcaoImgTxt(AOwner) {
    setObjectName(QStringLiteral("TFrmConfig_TamCodigoAuto"));
    setWindowTitle(QStringLiteral("Geração automática de código de produto"));
    auto *linha = new QHBoxLayout(panConteudo);
    linha->setContentsMargins(0, 0, 0, 0);
    lbGerar = new QLabel(QStringLiteral("Gerar códigos de produtos com "), panConteudo);
    lbGerar->setObjectName(QStringLiteral("lbGerar"));
    edTam = new QSpinBox(panConteudo);
    edTam->setObjectName(QStringLiteral("edTam"));
    // The range is wider than the accepted 2 to 6, so a length such as 8 can be typed and Salvar
    // answers it with a message.
    edTam->setRange(0, 99);
    edTam->setSingleStep(1);
    lbDigitos = new QLabel(QStringLiteral("dígitos."), panConteudo);
    linha->addWidget(lbGerar);
    linha->addWidget(edTam);
    linha->addWidget(lbDigitos);
    linha->addStretch();
    lbDescr->setText(QStringLiteral(
        "Informe a quantidade de dígitos que o QEL deve utilizar para a geração de código automático para "
        "produtos. O código do produto é gerado automaticamente sempre que o campo CÓDIGO for deixado em "
        "branco."));
}

void TFrmConfig_TamCodigoAuto::Ler() {
    edTam->setValue(ConfigGlobal().TamCodigoAuto);
}

void TFrmConfig_TamCodigoAuto::Salvar() {
    const int n = tamDigitado(edTam);
    if (n < 2 || n > 6) {
        edTam->setFocus();
        throw EVeltrin(QStringLiteral(
            "O código gerado automaticamente pelo programa QEL deve no mínimo 2 e no máximo 6 dígitos"));
    }
    // The check above keeps n between 2 and 6, so narrowing it to eight bits loses nothing.
    ConfigGlobal().TamCodigoAuto = std::uint8_t(n);
}

// An emptied box gives 0, which differs from a stored 4 and so counts as a change; Salvar then
// refuses it.
bool TFrmConfig_TamCodigoAuto::Alterou() {
    return tamDigitado(edTam) != ConfigGlobal().TamCodigoAuto;
}

void TFrmConfig_TamCodigoAuto::Renumera() {
    NumeraLabel(lbGerar, 0);
}
