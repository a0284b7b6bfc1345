/*
 * Builds the totals panel and keeps it in step with the transaction and its payment split. Values
 * enter through the Init methods and setters; Atualiza then recomputes the discount, rewrites the
 * labels, picks the visible rows and resizes the panel with its host. The subtotal lives in the
 * split FPagEsp, and tax, freight and expenses in the transaction FME, so both must stay alive
 * while the panel refers to them. SetME only stores its pointer, so a new transaction shows at the
 * next refresh. Clicks on the labels arrive through eventFilter, which opens the dialogs or
 * toggles the tax box.
 */
#include "sales/qzaFrmTotal3.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include "objects/FormatSettings.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzTaxDescr.h"
#include "sales/GanchosVendas.h"
#include "sales/qzaFrmEditObs.h"
#include "sales/qzaFrmIME_Base.h"
#include "shell/DialogosDados.h"
#include "shell/MostraExcecao.h"

using qz::Currency;

namespace {

// Money is "zero" below 0.0001 and a tax shows from 0.001.
const Currency DescontoMinimo = Currency::fromRaw(1);
const Currency TaxMinimo = Currency::fromRaw(10);
// Room around a row's texts, and around the column.
constexpr int FolgaTotais = 16;
constexpr int FolgaColuna = 32;
constexpr int TamFonteTotal = 14;

// Keeps the configured decimals within the four that a Currency carries, so the discount is never
// cut at an impossible place.
int casasMoeda() {
    return std::clamp(qz::programFormat().currencyDecimals, 0, 4);
}

QLabel *rotulo(QWidget *aPai, const char *aNome, const QString &aTexto = {}) {
    auto *l = new QLabel(aTexto, aPai);
    l->setObjectName(QLatin1String(aNome));
    return l;
}

// The leading stretch pushes whatever is added later to the right edge, so callers add their
// widgets in left-to-right order.
QFrame *linha(QWidget *aPai, const char *aNome, int aAltura) {
    auto *f = new QFrame(aPai);
    f->setObjectName(QLatin1String(aNome));
    f->setFixedHeight(aAltura);
    auto *l = new QHBoxLayout(f);
    l->setContentsMargins(0, 0, 4, 0);
    l->setSpacing(4);
    l->addStretch();
    return f;
}

// Measures with the label's own font, so bold, size and text must be final before the width is
// taken.
int largura(const QLabel *aLabel) {
    return QFontMetrics(aLabel->font()).horizontalAdvance(aLabel->text());
}

} // namespace

// CriaLayout must come first, because Atualiza writes to the labels and reads the tax box it
// creates. With no split yet, this first refresh shows a zero total.
TFrmTotal3::TFrmTotal3() : FTaxDescr(std::make_unique<TqzTaxDescr>()) {
    CriaLayout();
    Atualiza();
}

// Once moved, the panel is a child of the host. If the host was destroyed first, Qt has already
// deleted the panel and the QPointer is null, so the delete does nothing.
TFrmTotal3::~TFrmTotal3() {
    delete panTot.data();
}

void TFrmTotal3::CriaLayout() {
    panTot = new QFrame;
    panTot->setObjectName(QStringLiteral("panTot"));
    auto *lay = new QHBoxLayout(panTot);
    lay->setContentsMargins(4, 0, 0, 0);
    lay->setSpacing(0);
    panObs = new QFrame(panTot);
    panObs->setObjectName(QStringLiteral("panObs"));
    auto *obs = new QVBoxLayout(panObs);
    obs->setContentsMargins(0, 4, 8, 4);
    lbDisplayObs = rotulo(panObs, "lbDisplayObs");
    lbDisplayObs->setWordWrap(true);
    lbDisplayObs->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbDisplayObs->setCursor(Qt::PointingHandCursor);
    obs->addWidget(lbDisplayObs, 1);
    panValores = new QFrame(panTot);
    panValores->setObjectName(QStringLiteral("panValores"));
    auto *valores = new QVBoxLayout(panValores);
    valores->setContentsMargins(0, 0, 0, 0);
    valores->setSpacing(0);

    panDesconto = linha(panValores, "panDesconto", AlturaLinha);
    lbPromptDesconto = rotulo(panDesconto, "lbPromptDesconto", QStringLiteral("Desconto ="));
    lbDesconto = rotulo(panDesconto, "lbDesconto");
    for (QLabel *l : {lbPromptDesconto, lbDesconto}) {
        l->setStyleSheet(QStringLiteral("color:red"));
        l->setCursor(Qt::PointingHandCursor);
        panDesconto->layout()->addWidget(l);
    }
    lbDesconto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    panTax = linha(panValores, "panTax", AlturaLinha);
    ckTaxIsento = new QCheckBox(panTax);
    ckTaxIsento->setObjectName(QStringLiteral("ckTaxIsento"));
    // Ticked before toggled is connected at the end of this method, so building the panel does not
    // run TaxAlterado.
    ckTaxIsento->setChecked(true);
    lbTax = rotulo(panTax, "lbTax");
    lbTaxTotal = rotulo(panTax, "lbTaxTotal");
    lbTaxTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panTax->layout()->addWidget(ckTaxIsento);
    for (QWidget *w : std::initializer_list<QWidget *>{ckTaxIsento, lbTax, lbTaxTotal}) {
        w->setToolTip(QStringLiteral("Isentar Tax"));
        if (w != ckTaxIsento) {
            w->setCursor(Qt::PointingHandCursor);
            panTax->layout()->addWidget(w);
        }
    }
    panTax->setVisible(false);

    panTotal = linha(panValores, "panTotal", AlturaTotal);
    lbTotal = rotulo(panTotal, "lbTotal", QStringLiteral("Total = R$ 0,00"));
    QFont f = lbTotal->font();
    f.setBold(true);
    f.setPointSize(TamFonteTotal);
    lbTotal->setFont(f);
    panTotal->layout()->addWidget(lbTotal);

    panPontos = new QFrame(panValores);
    panPontos->setObjectName(QStringLiteral("panPontos"));
    panPontos->setFixedHeight(2 * AlturaLinha);
    auto *pontos = new QVBoxLayout(panPontos);
    pontos->setContentsMargins(0, 0, 4, 0);
    pontos->setSpacing(0);
    lbPontosNec = rotulo(panPontos, "lbPontosNec");
    lbPontosDisp = rotulo(panPontos, "lbPontosDisp");
    for (QLabel *l : {lbPontosNec, lbPontosDisp}) {
        QFont b = l->font();
        b.setBold(true);
        l->setFont(b);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pontos->addWidget(l);
    }

    for (QWidget *w : std::initializer_list<QWidget *>{panDesconto, panTax, panTotal, panPontos})
        valores->addWidget(w);
    valores->addStretch();
    lay->addWidget(panObs, 1);
    lay->addWidget(panValores);
    // The tax box is left out on purpose: eventFilter consumes the mouse press, and the box needs
    // it to toggle by itself.
    for (QWidget *w :
         std::initializer_list<QWidget *>{lbPromptDesconto, lbDesconto, lbTax, lbTaxTotal, lbDisplayObs})
        w->installEventFilter(this);
    connect(ckTaxIsento, &QCheckBox::toggled, this, [this] { TaxAlterado(); });
}

// --- starting ---

void TFrmTotal3::InitVal(TqzPagEspecies *aPagEsp, const QString &aObs, bool, QWidget *aParent, bool aObsNF,
                         Currency, Currency, Currency aDesconto, Currency aSubTotal) {
    // The split must be in place first: without it SetSubTotal does nothing and SetObs has nowhere
    // to copy the note.
    FPagEsp = aPagEsp;
    AlteraParent(aParent);
    FFidResgate = false;
    SetSubTotal(aSubTotal);
    SetDesconto(aDesconto);
    SetObsNF(aObsNF);
    SetObs(aObs);
}

void TFrmTotal3::InitCusto(TqzPagEspecies *aPagEsp, const QString &aObs, bool, QWidget *aParent,
                           Currency aDesconto, Currency aSubTotal) {
    FPagEsp = aPagEsp;
    AlteraParent(aParent);
    SetObs(aObs);
    SetSubTotal(aSubTotal);
    SetDesconto(aDesconto);
    // Brings the money total back if the panel last showed a redemption.
    SetFidResgate(false);
}

void TFrmTotal3::InitPontos(const QString &aObs, QWidget *aParent, bool, double aPontosDisp,
                            double aPontosNec) {
    // Dropping the split makes the subtotal and total zero and keeps SetObs below from writing
    // this note into the previous transaction's split.
    FPagEsp = nullptr;
    AlteraParent(aParent);
    // Fields are set directly, leaving the refresh to SetObs, once all of them are in place.
    FFidResgate = true;
    FPontosDisp = aPontosDisp;
    FPontosNec = aPontosNec;
    SetObs(aObs);
}

void TFrmTotal3::AlteraParent(QWidget *aParent) {
    // A null parent keeps the present host, so an Init call can refill the panel without moving
    // it.
    if (!aParent || panTot->parentWidget() == aParent) return;
    panTot->setParent(aParent);
    if (QLayout *l = aParent->layout()) l->addWidget(panTot);
    // In Qt, setParent hides the widget, so it has to be shown again.
    panTot->show();
    AjustaTamanho();
}

// --- values ---

void TFrmTotal3::SetDesconto(Currency v) {
    // Holds only in value mode: while FDescPorPerc is on, the refresh replaces this amount with
    // the percent of the subtotal.
    FDesconto = v;
    Atualiza();
}

void TFrmTotal3::SetDescPerc(double v) {
    // An unchanged percent is dropped without a refresh, so FOnAtualizaTotal is not raised either.
    if (v == FDescPerc) return;
    FDescPerc = v;
    Atualiza();
}

void TFrmTotal3::SetDescPorPerc(bool v) {
    if (v == FDescPorPerc) return;
    FDescPorPerc = v;
    Atualiza();
}

void TFrmTotal3::SetExibirDesc(bool v) {
    if (v == FExibirDesc) return;
    FExibirDesc = v;
    Atualiza();
}

void TFrmTotal3::SetFidResgate(bool v) {
    FFidResgate = v;
    Atualiza();
}

void TFrmTotal3::SetObs(const QString &v) {
    FObs = v;
    // The split carries its own copy of the note, and this keeps both equal.
    if (FPagEsp) FPagEsp->SetObs(v);
    Atualiza();
}

void TFrmTotal3::SetObsNF(bool v) {
    FObsNF = v;
    Atualiza();
}

void TFrmTotal3::SetOutDesp(Currency v) {
    FOutDesp = v;
    Atualiza();
}

void TFrmTotal3::SetPagEsp(TqzPagEspecies *v) {
    FPagEsp = v;
    Atualiza();
}

void TFrmTotal3::SetPontosDisp(double v) {
    FPontosDisp = v;
    Atualiza();
}

void TFrmTotal3::SetPontosNec(double v) {
    FPontosNec = v;
    Atualiza();
}

Currency TFrmTotal3::SubTotal() const {
    return FPagEsp ? FPagEsp->Produtos() : Currency();
}

void TFrmTotal3::SetSubTotal(Currency v) {
    if (!FPagEsp) return;
    FPagEsp->SetProdutos(v);
    Atualiza();
}

bool TFrmTotal3::TaxCobrado() const {
    return ckTaxIsento->isChecked();
}

void TFrmTotal3::SetTaxCobrado(bool v) {
    // setChecked emits toggled only on a change, so an equal value calls TaxAlterado directly.
    // Either way the transaction receives the flag and the panel is refreshed.
    if (ckTaxIsento->isChecked() == v)
        TaxAlterado();
    else
        ckTaxIsento->setChecked(v);
}

void TFrmTotal3::TaxAlterado() {
    // The box says the tax is charged while the transaction stores the exemption, hence the
    // negation here and in Atualiza.
    if (FME) FME->SetTaxIsento(!ckTaxIsento->isChecked());
    Atualiza();
}

// --- arithmetic ---

Currency TFrmTotal3::calcDesconto() const {
    // In value mode FDesconto is the source; in percent mode it is derived. With two decimals, 10%
    // of 33,39 is 3,339 and is cut to 3,33, where rounding would give 3,34.
    if (!FDescPorPerc) return FDesconto;
    // The same cut as the transaction's own percent discount.
    return SubTotal().percent(qz::Decimal::fromDouble(FDescPerc), qz::Rounding::Cut, casasMoeda());
}

double TFrmTotal3::calcPerc() const {
    if (!FPagEsp) return 0;
    if (FDescPorPerc) return FDescPerc;
    const Currency sub = SubTotal();
    // A zero or negative subtotal gives 0 instead of a division. For example, 5,00 off 40,00 gives
    // 12,5.
    return sub > Currency() ? FDesconto.ratio(sub) * 100 : 0;
}

Currency TFrmTotal3::Total() const {
    if (!FPagEsp) return {};
    // For example, 100,00 less 10,00 plus 5,00 of added tax and 8,00 of freight gives 103,00.
    // Without a transaction only the subtotal and the discount count.
    Currency r = SubTotal() - calcDesconto();
    if (FME) r += FME->tax_incluir() + FME->Frete() + FME->OutDesp();
    return r;
}

QString TFrmTotal3::PontosStr(double aPontos) {
    return NumeroAtivo(TruncaDecimais(1, aPontos));
}

// --- refresh ---

void TFrmTotal3::Atualiza() {
    // 1.
    FDesconto = calcDesconto();
    // 2.
    lbPontosNec->setText(QStringLiteral("Pontos Necessários") + QStringLiteral(" = ") +
                         PontosStr(FPontosNec));
    lbPontosDisp->setText(QStringLiteral("Pontos Disponíveis") + QStringLiteral(" = ") +
                          PontosStr(FPontosDisp));
    // Having exactly the points needed counts as enough.
    lbPontosDisp->setStyleSheet(FPontosDisp >= FPontosNec
                                    ? QStringLiteral("color:") + CorSistema(CorPontosOk).name()
                                    : QStringLiteral("color:red"));
    // 3.
    lbPromptDesconto->setText(QStringLiteral("Desconto") + QStringLiteral(" (") + PercStr(calcPerc()) +
                              QStringLiteral(") ="));
    // Step 1 has overwritten FDesconto with the computed amount, so turning percent mode off later
    // keeps the last amount as a fixed discount.
    lbDesconto->setText(MoedaStr(FDesconto));
    // 4.
    lbDisplayObs->setText(FObsNF ? QStringLiteral("CONSTAR NA NF: ") + FObs : FObs);
    // The row heights alone set the panel's height, so a long note can be clipped; the tooltip
    // gives it whole, without the NF prefix.
    lbDisplayObs->setToolTip(FObs);
    const bool temObs = !FObs.isEmpty();
    lbDisplayObs->setVisible(temObs);
    lbDisplayObs->setFrameStyle(temObs ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    lbDisplayObs->setLineWidth(1);
    lbDisplayObs->setStyleSheet(temObs ? QStringLiteral("color:black") : QStringLiteral("color:grey"));
    // 5.
    panDesconto->setVisible(FDesconto > DescontoMinimo && FExibirDesc);
    // 6.
    panPontos->setVisible(FFidResgate);
    // Points and money exclude each other: exactly one of these two rows is shown.
    panTotal->setVisible(!FFidResgate);
    // 7.
    if (FME)
        FME->Itens().UpdateTaxDescr(*FTaxDescr);
    else
        FTaxDescr->Limpa();
    // The descriptions were just updated from the items or emptied, so no tax of an earlier
    // transaction lingers when FME is null.
    const Currency tax = FTaxDescr->TotalValorTax();
    // The comparison is strict: a tax of 10 raw units stays hidden and one of 11 shows.
    panTax->setVisible(tax > TaxMinimo);
    lbTax->setText(FTaxDescr->Descr() + QStringLiteral(" ="));
    lbTaxTotal->setText(MoedaStr(tax));
    // Passed on before Total() below, which asks the transaction for the tax to add.
    if (FME) FME->SetTaxIsento(!ckTaxIsento->isChecked());
    // 8.
    lbTotal->setText(QStringLiteral("Total") + QStringLiteral(" = ") + MoedaStr(Total()));
    // 9.
    for (QLabel *l : {lbTax, lbTaxTotal}) {
        // An exempted tax is struck out rather than removed by the box, so its label can still be
        // clicked to charge it again. The fonts must be set before AjustaTamanho, which measures
        // the texts with them.
        QFont f = l->font();
        f.setBold(true);
        f.setStrikeOut(!ckTaxIsento->isChecked());
        l->setFont(f);
    }
    // 10.
    AjustaTamanho();
    // 11.
    if (FOnAtualizaTotal) FOnAtualizaTotal();
}

void TFrmTotal3::AjustaTamanho() {
    int altura = 0;
    // Tests isHidden because isVisible is also false while the panel or its host is not yet on
    // screen, which would give a height of 0. With the discount and total rows showing, the height
    // is 24 + 36 = 60.
    for (QFrame *p : {panDesconto, panTax, panTotal, panPontos})
        if (!p->isHidden()) altura += p->height();
    int larg = 0;
    if (FFidResgate) {
        larg = std::max(largura(lbPontosNec), largura(lbPontosDisp));
    } else {
        // All three rows are measured, visible or not, and the widest sets the column. The tax row
        // also needs room for its box.
        larg = std::max({FolgaTotais + largura(lbPromptDesconto) + largura(lbDesconto),
                         FolgaTotais + ckTaxIsento->sizeHint().width() + largura(lbTax) + largura(lbTaxTotal),
                         FolgaTotais + largura(lbTotal)});
    }
    panValores->setFixedWidth(larg + FolgaColuna);
    panTot->setFixedHeight(altura);
    // The host follows the panel.
    if (QWidget *host = panTot->parentWidget()) host->setFixedHeight(altura);
}

// --- dialogs ---

void TFrmTotal3::EditDesc() {
    if (!FME) return;
    // The dialog edits the transaction, so the panel's three values are copied into it first. On
    // cancel the panel's own fields stay as they were.
    FME->SetDescRat(FDesconto);
    FME->SetDescPerc(FDescPerc);
    FME->SetDescPorPerc(FDescPorPerc);
    if (!Dialogo(GanchosVendas().TFrmEditDesc_Editar, "TFrmEditDesc.Editar")(*FME)) return;
    FDesconto = FME->DescRat();
    FDescPerc = FME->DescPerc();
    FDescPorPerc = FME->DescPorPerc();
    // Runs before the refresh, so that Atualiza reads taxes and total from a transaction that
    // already has the new discount.
    FME->SalvaDescPago();
    Atualiza();
}

void TFrmTotal3::EditObs() {
    // The dialog works on copies, so a cancelled edit changes neither the note nor its flag.
    QString obs = FObs;
    bool nf = FObsNF;
    const bool venda = FME && FME->Tipo() == ttVenda;
    if (!TFrmEditObs::Editar(obs, nf, venda, false)) return;
    // Set directly because the refresh inside SetObs then picks the "CONSTAR NA NF" prefix from
    // it.
    FObsNF = nf;
    SetObs(obs);
}

bool TFrmTotal3::eventFilter(QObject *watched, QEvent *event) {
    // Only presses are handled, with whichever mouse button; other events go on to the label. A
    // press on either tax label toggles the box, whose signal then runs TaxAlterado.
    if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
    // Qt does not support exceptions passing through its event loop, so an error from a dialog or
    // a refresh is shown here.
    try {
        if (watched == lbPromptDesconto || watched == lbDesconto)
            EditDesc();
        else if (watched == lbDisplayObs)
            EditObs();
        else if (watched == lbTax || watched == lbTaxTotal)
            ckTaxIsento->toggle();
    } catch (const std::exception &e) {
        MostraExcecao(panTot, QStringLiteral("TFrmTotal3"), e);
    }
    // The press is consumed even when the action failed or was cancelled.
    return true;
}
