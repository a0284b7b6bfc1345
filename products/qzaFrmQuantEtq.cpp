/*
 * Asks how many labels to make for a product and whether they show the promotional price.
 * ObtemQuant runs the dialog and returns the count, while the checkbox choice travels separately
 * through a flag shared by the whole process, which callers read with UltimoPromo.
 */
#include "products/qzaFrmQuantEtq.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Returned by reference so that callers can assign to it; it starts false and lasts until the
// program ends.
bool &ultimoPromo() {
    static bool valor = false;
    return valor;
}

} // namespace

TFrmQuantEtq::TFrmQuantEtq(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("TFrmQuantEtq"));
    setWindowTitle(QStringLiteral("Quantidade"));
    auto *layout = new QVBoxLayout(this);
    lbProduto = new QLabel(this);
    lbProduto->setObjectName(QStringLiteral("lbProduto"));
    QFont f = lbProduto->font();
    f.setBold(true);
    lbProduto->setFont(f);
    lbProduto->setWordWrap(true);
    layout->addWidget(lbProduto);

    auto *linha = new QHBoxLayout;
    edQuant = new QSpinBox(this);
    edQuant->setObjectName(QStringLiteral("edQuant"));
    // The minimum of 1 leaves 0 free for ObtemQuant to report a cancelled dialog.
    edQuant->setRange(1, 9999);
    edQuant->setValue(1);
    linha->addWidget(new QLabel(QStringLiteral("Gerar"), this));
    linha->addWidget(edQuant);
    linha->addWidget(new QLabel(QStringLiteral("etiquetas"), this));
    linha->addStretch();
    layout->addLayout(linha);

    cbPromo = new QCheckBox(QStringLiteral("Imprimir preço promocional"), this);
    cbPromo->setObjectName(QStringLiteral("cbPromo"));
    cbPromo->setChecked(ultimoPromo());
    layout->addWidget(cbPromo);

    std::tie(btnOk, btnCancelar) = addConfirmRow(layout, QStringLiteral("&Ok"), QStringLiteral("btnOk"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(320);
}

int TFrmQuantEtq::ObtemQuant(const QString &aDescricao, QWidget *AOwner) {
    TFrmQuantEtq f(AOwner);
    f.lbProduto->setText(aDescricao);
    f.edQuant->selectAll();
    if (!f.runModal()) return 0;
    // A text the box could not read as a number leaves its last valid value.
    f.edQuant->interpretText();
    // Stored only after confirmation, so cancelling keeps the earlier choice.
    ultimoPromo() = f.cbPromo->isChecked();
    return f.edQuant->value();
}

bool TFrmQuantEtq::UltimoPromo() {
    return ultimoPromo();
}

void TFrmQuantEtq::SetUltimoPromo(bool aValor) {
    ultimoPromo() = aValor;
}
