/*
 * Shows how a sale was paid as a column of rows, one caption and one amount each. Load empties the
 * column through Clear, then calls Add from the subtotal down to the debt and may end with the
 * edit button. FLinhas keeps a stretch as its last item: Clear stops at it and Add inserts in
 * front of it, which holds the rows at the top. The total to pay is worked out here; the other
 * amounts are shown as passed in, the discount with its sign turned.
 */
#include "sales/qzaFramePagamento.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzBaseNumeros.h"
#include "objects/qzPagEspecie.h"

using qz::Currency;

namespace {
const QColor Verde(0, 128, 0);
const QColor Vermelho(Qt::red);
const QColor AzulTotal(17, 99, 183);
constexpr int AlturaLinha = 30;
} // namespace

TFramePagamento::TFramePagamento(QWidget *AOwner) : QWidget(AOwner) {
    setObjectName(QStringLiteral("TFramePagamento"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panValores = new QWidget(this);
    panValores->setObjectName(QStringLiteral("panValores"));
    FLinhas = new QVBoxLayout(panValores);
    FLinhas->setContentsMargins(0, 0, 0, 0);
    FLinhas->setSpacing(1);
    FLinhas->addStretch();
    layout->addWidget(panValores);
}

void TFramePagamento::Clear() {
    // One item must remain: the stretch added by the constructor.
    while (FLinhas->count() > 1) {
        QLayoutItem *it = FLinhas->takeAt(0);
        // Later: the edit button may be the one whose click reloads the frame.
        if (QWidget *w = it->widget()) {
            // Taking an item out of the layout does not detach its widget, which would stay
            // painted in panValores until the deferred deletion.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt hands the item to the caller, and deleting it does not delete the widget it held.
        delete it;
    }
    // The old button is waiting for deletion. The pointer stays null after a Load with aVq true,
    // so test it before use.
    btnEditar = nullptr;
}

void TFramePagamento::Add(const QString &aPrompt, Currency aValor, const QColor &aCorFonte,
                          const QColor &aCor, int aHeight, bool aTraco, bool aBold) {
    auto *linha = new QFrame(panValores);
    linha->setObjectName(QStringLiteral("linha"));
    linha->setFixedHeight(aHeight);
    linha->setAutoFillBackground(true);
    QPalette p = linha->palette();
    p.setColor(QPalette::Window, aCor);
    linha->setPalette(p);
    if (aTraco) {
        linha->setFrameShape(QFrame::Panel);
        linha->setFrameShadow(QFrame::Sunken);
    }
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(6, 0, 6, 0);
    auto *prompt = new QLabel(aPrompt, linha);
    prompt->setObjectName(QStringLiteral("prompt"));
    auto *valor = new QLabel(MoedaStr(aValor), linha);
    valor->setObjectName(QStringLiteral("valor"));
    valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString cor = QStringLiteral("color: %1;").arg(aCorFonte.name());
    // The caption takes the colour just in bold rows: "Desconto" has a plain caption and a red
    // amount, "Troco" is green in both.
    if (aBold) prompt->setStyleSheet(cor);
    valor->setStyleSheet(cor + (aBold ? QStringLiteral(" font-weight: bold;") : QString()));
    h->addWidget(prompt);
    h->addStretch();
    h->addWidget(valor);
    // Just before the stretch: with three rows the count is 4 and the new row goes in at index 3.
    FLinhas->insertWidget(FLinhas->count() - 1, linha);
}

void TFramePagamento::Load(const TqzPagEspecies &aPagEsp, Currency aTotal, Currency aDesconto,
                           Currency aTax_Incluir, Currency aFrete, Currency aTroco, Currency aCredUsado,
                           Currency aCreditado, Currency aDebitado, bool aVq) {
    setUpdatesEnabled(false);
    Clear();
    const QColor fundo = palette().color(QPalette::Button);
    const QColor texto = palette().color(QPalette::WindowText);
    const Currency zero;
    // The subtotal appears when something separates it from the total. With 100,00, discount 10,00
    // and freight 5,00 the rows read 100,00, -10,00, 5,00 and 95,00; with none of the three, just
    // the total 100,00.
    if (aDesconto > zero || aTax_Incluir > zero || aFrete > zero)
        Add(QStringLiteral("SubTotal"), aTotal, texto, fundo, AlturaLinha, false, false);
    if (aDesconto > zero)
        Add(QStringLiteral("Desconto"), -aDesconto, Vermelho, fundo, AlturaLinha, false, false);
    if (aTax_Incluir > zero)
        Add(QStringLiteral("Taxas"), aTax_Incluir, texto, fundo, AlturaLinha, false, false);
    if (aFrete > zero) Add(QStringLiteral("Tx.Ent/Frete"), aFrete, texto, fundo, AlturaLinha, false, false);
    Add(QStringLiteral("Total à pagar"), aTotal - aDesconto + aTax_Incluir + aFrete, AzulTotal, fundo,
        AlturaLinha, false, true);
    if (aCredUsado > zero)
        Add(QStringLiteral("Crédito Usado"), aCredUsado, Verde, fundo, AlturaLinha, false, false);
    for (int i = 0; i < aPagEsp.Count(); ++i)
        Add(aPagEsp.GetItem(i)->Nome(), aPagEsp.GetItem(i)->peValor, texto, fundo, AlturaLinha, false, true);
    if (aTroco > zero) Add(QStringLiteral("Troco"), aTroco, Verde, fundo, AlturaLinha, false, true);
    if (aCreditado > zero)
        Add(QStringLiteral("Salvar crédito em conta"), aCreditado, Verde, fundo, AlturaLinha, false, true);
    if (aDebitado > zero)
        Add(QStringLiteral("Debitado"), aDebitado, Vermelho, fundo, AlturaLinha, false, true);
    if (!aVq) {
        btnEditar = new QPushButton(QStringLiteral("Editar Pagamento (F2)"), panValores);
        btnEditar->setObjectName(QStringLiteral("btnEditar"));
        btnEditar->setFlat(true);
        QFont f(QStringLiteral("Segoe UI Semibold"), 10);
        btnEditar->setFont(f);
        // The callback is looked up at click time, so it may be assigned after Load; while it is
        // empty the click does nothing.
        connect(btnEditar, &QPushButton::clicked, this, [this] {
            if (FOnClicouPagamento) FOnClicouPagamento(this);
        });
        // This spacer is an item without a widget, which is why Clear tests widget() before using
        // it.
        FLinhas->insertSpacing(FLinhas->count() - 1, 1);
        FLinhas->insertWidget(FLinhas->count() - 1, btnEditar);
    }
    setUpdatesEnabled(true);
    // A frame that is still hidden must stay hidden after loading, hence the test.
    if (isVisible()) {
        hide();
        show();
    }
    update();
}
