/*
 * Asks for a percentage and a direction and returns them as one signed Currency value. OkClick
 * validates the input and only then accepts; ObtemPerc afterwards reads the result through
 * Percentual. Both round the box value the same way, so the figure checked is the figure returned.
 * No price is changed here.
 */
#include "products/qzaFrmReajustePreco.h"

#include "platform/core/Currency.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "objects/qzCompCliente.h"
#include "objects/qzErros.h"
#include "objects/qzUsuario.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

TFrmReajustePreco::TFrmReajustePreco(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("TFrmReajustePreco"));
    setWindowTitle(QStringLiteral("Atualizar preço de venda"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Informe o percentual a ser alterado para o preço de venda:"), this));
    auto *linha = new QHBoxLayout;
    edMargem = new QDoubleSpinBox(this);
    edMargem->setObjectName(QStringLiteral("edMargem"));
    edMargem->setDecimals(2);
    edMargem->setRange(0, 999999);
    edMargem->setValue(0);
    lbPerc = new QLabel(QStringLiteral("%"), this);
    // Hidden until the box has the focus; eventFilter switches it.
    lbPerc->setVisible(false);
    linha->addWidget(edMargem);
    linha->addSpacing(5);
    linha->addWidget(lbPerc);
    linha->addStretch();
    layout->addLayout(linha);
    cxAumentar = new QRadioButton(QStringLiteral("Aumentar preço de venda"), this);
    cxAumentar->setObjectName(QStringLiteral("cxAumentar"));
    cxDiminuir = new QRadioButton(QStringLiteral("Diminuir preço de venda"), this);
    cxDiminuir->setObjectName(QStringLiteral("cxDiminuir"));
    layout->addWidget(cxAumentar);
    layout->addWidget(cxDiminuir);
    auto *nota = new QLabel(
        QStringLiteral(
            "* O ajuste de preço será aplicado em todos os produtos, EXCETO naqueles que estejam com a "
            "opção AUTOMÁTICO (de preço de venda) ativada. Nesses casos serão respeitados o custo e a "
            "margem de lucro configurados."),
        this);
    nota->setWordWrap(true);
    layout->addWidget(nota);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btnOk);
    setMinimumWidth(420);

    TDados *d = TDados::Dados();
    // The tests run left to right, so a missing TDados or an inactive CM() ends them before the
    // current user is asked for. Anyone who fails them still sees the dialog, with Ok disabled.
    btnOk->setEnabled(d && d->CM().Ativo() && d->CM().UsuarioAtual().Admin());
    edMargem->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, &TFrmReajustePreco::OkClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmReajustePreco::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edMargem && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        lbPerc->setVisible(event->type() == QEvent::FocusIn);
    // The base class still gets the event, so the box handles its focus change as usual.
    return BaseDialog::eventFilter(watched, event);
}

qz::Currency TFrmReajustePreco::Percentual() const {
    // The box holds a binary double with 2 decimals, read back at those decimals.
    const qz::Currency p = qz::Currency::fromDecimal(qz::Decimal::fromDouble(edMargem->value())).rounded(2);
    if (cxAumentar->isChecked()) return p;
    // Lowering negates by subtracting from zero: 12.5 with cxDiminuir gives -12.50. With no
    // direction chosen the result is 0.
    if (cxDiminuir->isChecked()) return qz::Currency() - p;
    return {};
}

void TFrmReajustePreco::OkClick() {
    try {
        // Turns text still being typed into the box value before it is tested.
        edMargem->interpretText();
        // The limit is one raw unit of Currency, so after rounding to two decimals 0.00 is refused
        // and 0.01 passes.
        if (qz::Currency::fromDecimal(qz::Decimal::fromDouble(edMargem->value())).rounded(2) <
            qz::Currency::fromRaw(1))
            throw EVeltrin(QStringLiteral("O percentual a ser aplicado deve ser maior que zero"));
        if (!cxAumentar->isChecked() && !cxDiminuir->isChecked())
            throw EVeltrin(
                QStringLiteral("Deve ser escolhido uma das opções para o reajuste do preõ de venda"));
        accept();
    } catch (const std::exception &e) {
        // Both refusals end here as a message, and the dialog stays open for correction.
        MostraExcecao(this, QStringLiteral("TFrmReajustePreco"), e);
    }
}

qz::Currency TFrmReajustePreco::ObtemPerc(QWidget *parent) {
    TFrmReajustePreco f(parent);
    // A 0 can be read as not confirmed, because OkClick refuses both a zero percentage and a
    // missing direction.
    return f.runModal() ? f.Percentual() : qz::Currency();
}
