/*
 * Edits a discount through two linked boxes, value and percentage, and shows the totals that
 * follow from it. Typing in a box sets FPerc to say which one leads, and Recalcula derives the
 * other from it, refreshes the totals and sets or clears the error state that Salvar checks.
 * Editar must hand over the total, the freight and the tax callback before the first calculation,
 * and writes its reference arguments only after the dialog was accepted.
 */
#include "sales/qzaFrmEditDesc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/CatalogoDireitos.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "sales/CampoValor.h"
#include "sales/DireitosVenda.h"
#include "shell/MostraExcecao.h"

namespace {

// Below this the tax and the freight rows say nothing (0.0090).
const qz::Currency MinimoVisivel = qz::Currency::fromRaw(90);

} // namespace

TFrmEditDesc::TFrmEditDesc(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmEditDesc"));
    setWindowTitle(QStringLiteral("Desconto"));
    setSwallowEnter(true);
    auto *lay = new QVBoxLayout(this);
    FGrade = new QGridLayout;
    edValor = new TCampoValor(4, this);
    edPerc = new TCampoValor(2, this);
    edSubTotal = TCampoValor::SoLeitura(this);
    edTotalLiq = TCampoValor::SoLeitura(this);
    edFrete = TCampoValor::SoLeitura(this);
    edTax = TCampoValor::SoLeitura(this);
    edTotalFinal = TCampoValor::SoLeitura(this);
    Linha(0, QStringLiteral("Desconto"), edValor, "edValor");
    Linha(1, QStringLiteral("Percentual"), edPerc, "edPerc");
    FGrade->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2);
    Linha(2, QStringLiteral("Subtotal"), edSubTotal, "edSubTotal");
    Linha(3, QStringLiteral("Total com Desconto"), edTotalLiq, "edTotalLiq");
    Linha(4, QStringLiteral("Taxa de Entrega / Frete"), edFrete, "edFrete");
    Linha(5, QStringLiteral("Sales Tax"), edTax, "edTax");
    Linha(6, QStringLiteral("Total Final a Pagar"), edTotalFinal, "edTotalFinal");
    QFont negrito = edTotalFinal->font();
    negrito.setBold(true);
    edTotalFinal->setFont(negrito);
    lbErro = new QLabel(QStringLiteral("Desconto não pode ser maior do que"), this);
    lbErro->setObjectName(QStringLiteral("lbErro"));
    lbErro->setWordWrap(true);
    QHBoxLayout *botoes = TCampoValor::LinhaSalvarCancelar(*this, btnSalvar, btnCancelar);
    lay->addLayout(FGrade);
    lay->addWidget(lbErro);
    lay->addLayout(botoes);
    SetErro(false);
    setConfirmButton(btnSalvar);
    connect(btnSalvar, &QPushButton::clicked, this, [this] {
        try {
            Salvar();
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("TFrmEditDesc.Salvar"), e);
        }
    });
    connect(edValor, &TCampoValor::Editado, this, [this] {
        FPerc = false;
        Recalcula();
    });
    connect(edPerc, &TCampoValor::Editado, this, [this] {
        FPerc = true;
        Recalcula();
    });
    // Enter walks from the value to the percentage and on to the save button, passing over a
    // disabled percentage box and never focusing a disabled button.
    connect(edValor, &QLineEdit::returnPressed, this, [this] {
        if (edPerc->isEnabled())
            edPerc->setFocus();
        else if (btnSalvar->isEnabled())
            btnSalvar->setFocus();
    });
    connect(edPerc, &QLineEdit::returnPressed, this, [this] {
        if (btnSalvar->isEnabled()) btnSalvar->setFocus();
    });
}

// The caption goes in column 0 and the field in column 1. Editar depends on this layout when it
// looks up a field's caption to hide both together.
void TFrmEditDesc::Linha(int aLinha, const QString &aCaption, QWidget *aCampo, const char *aNome) {
    aCampo->setObjectName(QLatin1String(aNome));
    auto *l = new QLabel(aCaption, this);
    l->setBuddy(aCampo);
    FGrade->addWidget(l, aLinha, 0);
    FGrade->addWidget(aCampo, aLinha, 1);
}

void TFrmEditDesc::SetErro(bool aErro) {
    FErro = aErro;
    // Hidden in plain sight until the discount goes too far, so that the dialog does not jump.
    lbErro->setStyleSheet(aErro ? QStringLiteral("color: red; font-weight: bold")
                                : QStringLiteral("color: palette(window)"));
}

// The callback works out the tax for the proposed discount; without a callback the tax is zero.
// With a total of 200, a discount of 30, freight of 10 and tax of 5, the net total is 170 and the
// final total 185.
void TFrmEditDesc::MostraTotais(qz::Currency aValor) {
    const qz::Currency liq = FTotal - aValor;
    const qz::Currency tax = FOnGetTax ? FOnGetTax(*this, aValor) : qz::Currency();
    edTotalLiq->setText(MoedaStr(liq));
    edTax->setText(MoedaStr(tax));
    edTotalFinal->setText(MoedaStr(liq + FFrete + tax));
}

void TFrmEditDesc::Recalcula() {
    // Writing to the other box must not start a second calculation inside this one. Fim clears the
    // flag on every way out, including the early returns and an exception from the tax callback;
    // left set, it would block all later calculations.
    if (FCalculando) return;
    FCalculando = true;
    struct Fim {
        bool &f;
        ~Fim() { f = false; }
    } fim{FCalculando};
    if (FPerc) {
        const double perc = edPerc->Numero();
        // Exactly 100 is still accepted. Above it only the error state changes: the value box and
        // the totals keep what they showed before.
        if (perc > 100) return SetErro(true);
        const qz::Currency valor = TruncaDecimais(-1, PercentualDe(FTotal, perc));
        edValor->SetValor(valor);
        MostraTotais(valor);
    } else {
        const qz::Currency valor = edValor->Valor();
        // A discount equal to the total passes, a larger one stops here and leaves the percentage
        // box with its earlier content.
        if (valor > FTotal) return SetErro(true);
        // A zero total gives 0 % instead of a division by zero. Otherwise 30 of 200 is a ratio of
        // 0.15, so 15 goes into the decimal helpers.
        const double perc =
            FTotal.isZero() ? 0.0 : TruncaDecimais(-1, ArredondaDecimais(2, valor.ratio(FTotal) * 100));
        edPerc->SetNumero(perc);
        MostraTotais(valor);
    }
    SetErro(false);
}

void TFrmEditDesc::Salvar() {
    // Both boxes hold no sign, so the values are already their absolute values.
    if (FErro) throw EVeltrin(lbErro->text());
    // The percentage box is in step with the value box whenever FErro is false, so this one check
    // covers a discount typed either way. It has to follow the FErro test, because in the error
    // state the percentage may belong to an earlier value.
    if (!LimiteDescontoOk(edPerc->Numero()))
        throw EVeltrin(QStringLiteral("Desconto acima do percentual máximo permitido"));
    accept();
}

bool TFrmEditDesc::Editar(qz::Currency aTotal, qz::Currency aFrete, qz::Currency &aValor, double &aPerc,
                          bool &aDescPerc, const TOnGetTax &aOnGetTax) {
    TFrmEditDesc dlg;
    dlg.FOnGetTax = aOnGetTax;
    dlg.FTotal = aTotal;
    dlg.FFrete = aFrete;
    // 1.
    dlg.edValor->SetValor(aValor);
    dlg.edSubTotal->setText(MoedaStr(aTotal));
    dlg.edFrete->setText(MoedaStr(aFrete));
    dlg.MostraTotais(aValor);
    // The constructor's text stops before the amount; the total completes the sentence, which
    // Salvar also uses as its exception message.
    dlg.lbErro->setText(dlg.lbErro->text() + QLatin1Char(' ') + MoedaStr(aTotal));
    // 2.
    const qz::Currency tax = aOnGetTax ? aOnGetTax(dlg, aValor) : qz::Currency();
    const bool verTax = tax > MinimoVisivel;
    const bool verFrete = aFrete > MinimoVisivel;
    // A row disappears together with its caption. The total with discount is shown only beside a
    // tax or freight row, since without them it would practically repeat the final total.
    for (auto [campo, ver] : {std::pair<QWidget *, bool>{dlg.edTax, verTax},
                              {dlg.edFrete, verFrete},
                              {dlg.edTotalLiq, verTax || verFrete}}) {
        int linha = 0, coluna = 0, rs = 0, cs = 0;
        dlg.FGrade->getItemPosition(dlg.FGrade->indexOf(campo), &linha, &coluna, &rs, &cs);
        campo->setVisible(ver);
        if (QLayoutItem *l = dlg.FGrade->itemAtPosition(linha, 0); l && l->widget())
            l->widget()->setVisible(ver);
    }
    // 3.
    dlg.FPerc = aDescPerc && aPerc > 0;
    // FPerc starts true only for a percentage above zero. A 10 % discount opened on a total that
    // grew from 200 to 300 is then recalculated from 20 to 30, while otherwise the given value
    // stays and the percentage follows from it.
    dlg.edPerc->SetNumero(aPerc);
    dlg.Recalcula();
    // 4.
    dlg.btnSalvar->setEnabled(TemDireitoVenda(drDarDescontos));
    // Runs after the rows were shown or hidden, so that the size fits what is left.
    dlg.adjustSize();
    if (!dlg.runModal()) return false;
    const qz::Currency novo = dlg.edValor->Valor().rounded(4);
    // Compared with the value passed in, so a discount that Recalcula changed on opening counts as
    // changed too.
    const bool mudou = novo != aValor;
    aValor = novo;
    aPerc = dlg.edPerc->Numero();
    aDescPerc = dlg.FPerc;
    // While the user types, the callback sees mere proposals; this last call gives it the accepted
    // value.
    if (mudou && aOnGetTax) aOnGetTax(dlg, aValor);
    return true;
}
