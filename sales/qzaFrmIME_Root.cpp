/*
 * Builds the widget tree of the transaction editor's lines and holds what the lines share: the
 * sample fonts of the zoom, the two text column widths and the selected line. Lines measure their
 * texts with LarguraTexto and report the result; a width that grows starts TimerU, whose Update
 * lets the lines take the new columns. Init must be given the transaction before there is anything
 * to show, while the zoom is already loaded at construction. Item changes and removals pass
 * through here to the owner's callbacks.
 */
#include "sales/qzaFrmIME_Root.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "objects/qzLocalIni.h"
#include "sales/qzaFrmIME_Cli.h"
#include "sales/qzaFrmIME_Produtos.h"
#include "sales/qzaFrmIME_Valor.h"

namespace {

const QString ChaveZoom = QStringLiteral("FrmIME_Root.Zoom");
const QString ChaveFonteGrid = QStringLiteral("panItensVendaGrid.Grid.Font.Size");
// Milliseconds for both single-shot timers; each new start restarts the wait, so a burst of
// requests ends in one pass.
constexpr int EsperaRoot = 50;
constexpr int GapMinimo = 31;

// The zero-margin layout lets the hosted frame fill the whole strip; the constructor reaches it
// later through layout().
QWidget *host(QWidget *pai, const char *nome) {
    auto *w = new QWidget(pai);
    w->setObjectName(QLatin1String(nome));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return w;
}

// The label stays hidden: it serves as a holder of a font that LarguraTexto and the lines read.
// Its point size comes from LoadZoom and SetZoom.
QLabel *amostra(QWidget *pai, const char *nome, QFont::Weight peso) {
    auto *l = new QLabel(QStringLiteral("0"), pai);
    l->setObjectName(QLatin1String(nome));
    QFont f(QStringLiteral("Segoe UI"));
    f.setWeight(peso);
    l->setFont(f);
    l->setVisible(false);
    return l;
}

} // namespace

TFrmIME_Root::TFrmIME_Root() : TFrmIME_Base(nullptr) {
    panPri->setObjectName(QStringLiteral("FrmIME_Root"));
    // The selector carries the object name so that the white background does not spread to the
    // frames inside.
    panPri->setStyleSheet(QStringLiteral("QFrame#FrmIME_Root { background:white }"));
    auto *lay = new QVBoxLayout(panPri);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    panCliFor = new QFrame(panPri);
    panCliFor->setObjectName(QStringLiteral("panCliFor"));
    auto *layCli = new QVBoxLayout(panCliFor);
    layCli->setContentsMargins(0, 0, 0, 0);
    lbCliFor = new QLabel(panCliFor);
    lbCliFor->setObjectName(QStringLiteral("lbCliFor"));
    lbCliFor->setVisible(false);
    lbFontB = amostra(panPri, "lbFontB", QFont::Bold);
    lbFontN = amostra(panPri, "lbFontN", QFont::Normal);
    lbFontS = amostra(panPri, "lbFontS", QFont::DemiBold);
    sb = new QScrollArea(panPri);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setWidgetResizable(true);
    sb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sb->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget below hands its ownership to the scroll area.
    auto *conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("sbConteudo"));
    conteudo->setAutoFillBackground(true);
    QPalette branco = conteudo->palette();
    branco.setColor(QPalette::Window, Qt::white);
    conteudo->setPalette(branco);
    FLayScroll = new QVBoxLayout(conteudo);
    FLayScroll->setContentsMargins(0, 0, 0, 0);
    FLayScroll->setSpacing(0);
    panEntrega = host(conteudo, "panEntrega");
    panProd = host(conteudo, "panProd");
    panTotalProd = host(conteudo, "panTotalProd");
    panDesc = host(conteudo, "panDesc");
    panSubTotal = host(conteudo, "panSubTotal");
    panFrete = host(conteudo, "panFrete");
    panOutDesp = host(conteudo, "panOutDesp");
    panTotal = host(conteudo, "panTotal");
    panTax = host(conteudo, "panTax");
    panPagtos = host(conteudo, "panPagtos");
    panObs = host(conteudo, "panObs");
    panTotalFinal = host(conteudo, "panTotalFinal");
    // Stacked from the top; the other expenses keep their place between freight and total.
    for (QWidget *w : {panEntrega, panProd, panTotalProd, panDesc, panSubTotal, panFrete, panOutDesp,
                       panTotal, panTax, panTotalFinal, panPagtos, panObs})
        FLayScroll->addWidget(w);
    // Takes up the spare height, so a short list stays at the top instead of spreading over the
    // box.
    FLayScroll->addStretch(1);
    sb->setWidget(conteudo);
    // Wheel events reach the viewport rather than the scroll area, so the filter has to sit there.
    sb->viewport()->installEventFilter(this);
    lay->addWidget(panCliFor);
    lay->addWidget(sb, 1);
    TimerU = new QTimer(this);
    TimerU->setSingleShot(true);
    TimerU->setInterval(EsperaRoot);
    connect(TimerU, &QTimer::timeout, this, [this] { Update(); });
    TimerPos = new QTimer(this);
    TimerPos->setSingleShot(true);
    TimerPos->setInterval(EsperaRoot);
    connect(TimerPos, &QTimer::timeout, this, [this] { UpdatePos(); });

    FCli = new TFrmIME_Cli(this);
    FEntrega = new TFrmIME_Entrega(this);
    FProd = new TFrmIME_Produtos(this);
    // FFilhos owns the frames; FCli, FProd and the other pointers only refer to them.
    FFilhos.emplace_back(FCli);
    FFilhos.emplace_back(FEntrega);
    FFilhos.emplace_back(FProd);
    layCli->addWidget(FCli->panPri);
    panEntrega->layout()->addWidget(FEntrega->panPri);
    panProd->layout()->addWidget(FProd->panPri);
    // Both arrays follow the numbers of TTipoValor. For k = 3 (tvFrete) the line goes to FFrete
    // and into panFrete; a new kind needs its place in both.
    TFrmIME_Valor **linhas[] = {&FTotalProd, &FDesconto, &FSubTotal,  &FFrete,
                                &FOutDesp,   &FTotal,    &FTotalFinal};
    QWidget *hosts[] = {panTotalProd, panDesc, panSubTotal, panFrete, panOutDesp, panTotal, panTotalFinal};
    for (std::uint8_t k = tvTotalProd; k <= tvTotalFinal; ++k) {
        auto *v = new TFrmIME_Valor(this);
        v->Init(k);
        *linhas[k] = v;
        FFilhos.emplace_back(v);
        hosts[k]->layout()->addWidget(v->panPri);
        // Hidden until its first refresh asks Mostrar whether the transaction calls for it.
        v->panPri->setVisible(false);
    }
    LoadZoom();
}

TFrmIME_Root::~TFrmIME_Root() {
    FSelected = nullptr;
    // The item lines first, while their container and this root still stand.
    for (auto it = FFilhos.rbegin(); it != FFilhos.rend(); ++it)
        if (it->get() == FProd) it->reset();
    FFilhos.clear();
}

// UpdateItemLarg sets both columns back to zero before the totals are drawn, so widths of an
// earlier transaction do not remain.
void TFrmIME_Root::Init(TqzMovEst *aME) {
    FME = aME;
    FProd->Init(aME);
    UpdateItemLarg();
    UpdateTotais();
}

// The layout is activated at the end because each total line may have shown or hidden itself.
void TFrmIME_Root::UpdateTotais() {
    FEntrega->Update();
    for (TFrmIME_Valor *v : {FTotalProd, FDesconto, FSubTotal, FFrete, FOutDesp, FTotal, FTotalFinal})
        v->Update();
    UpdatePos();
}

void TFrmIME_Root::UpdateOutDesp() {
    FOutDesp->UpdateOutDesp();
}

void TFrmIME_Root::UpdatePos() {
    FLayScroll->activate();
}

void TFrmIME_Root::ItemAlterado(TqzItemMovEst &aItem) {
    if (FAlterouItem) FAlterouItem(aItem);
}

// The owner's callback runs first: it recomputes the transaction's totals, which UpdateTotais then
// reads.
void TFrmIME_Root::ItemRemovido(TqzItemMovEst &aItem) {
    if (FRemoveuItem) FRemoveuItem(aItem);
    UpdateTotais();
}

// Walks backwards from the last node. Total lines count as items too, so a visible total can be
// the line scrolled to.
void TFrmIME_Root::MakeLastVisible() {
    for (TFrmIME_Base *f = LastNode(); f; f = f->FindPrior())
        if (f->IsItem() && f->Visible()) {
            sb->ensureWidgetVisible(f->panPri);
            return;
        }
}

// The same zoom or one below -7 is ignored, which keeps the fonts at 5 points or more. Without a
// transaction only the fonts and the setting change.
void TFrmIME_Root::SetZoom(int Value) {
    if (Value == FZoom || Value < ZoomMinimo) return;
    FZoom = Value;
    for (QLabel *l : {lbFontB, lbFontN, lbFontS}) {
        QFont f = l->font();
        f.setPointSize(FonteBase + Value);
        l->setFont(f);
    }
    SaveZoom();
    if (FME) {
        UpdateChildren();
        Update();
    }
}

void TFrmIME_Root::SetFontSize(int aSize) {
    SetZoom(aSize - FonteBase);
}

// The editor's own key wins; without it the item grid's font size is converted. A grid size of 16
// becomes zoom 4 and is saved by SetZoom, so the next start finds the key; size 12 means zoom 0
// and saves nothing. Text that is not a number falls back to zoom 0.
void TFrmIME_Root::LoadZoom() {
    // The samples start at the base size, so that a zoom of 0 (nothing to change) still sets them.
    for (QLabel *l : {lbFontB, lbFontN, lbFontS}) {
        QFont f = l->font();
        f.setPointSize(FonteBase + FZoom);
        l->setFont(f);
    }
    const QString z = IniLocal().value(ChaveZoom).trimmed();
    if (!z.isEmpty()) {
        bool ok = false;
        const int v = z.toInt(&ok);
        SetZoom(ok ? v : 0);
        return;
    }
    bool ok = false;
    const int tam = IniLocal().value(ChaveFonteGrid, QStringLiteral("12")).trimmed().toInt(&ok);
    SetFontSize(ok ? tam : FonteBase);
}

void TFrmIME_Root::SaveZoom() {
    IniLocal().setValue(ChaveZoom, QString::number(FZoom));
    try {
        SalvaIniLocal();
    } catch (const std::exception &) {
        // The zoom stays for this run; the settings file is only a convenience here.
    }
}

// The pointer changes before either line's timer starts. Null clears the selection.
void TFrmIME_Root::SetSelected(TFrmIME_Base_Item *Value) {
    if (Value == FSelected) return;
    TFrmIME_Base_Item *antes = FSelected;
    FSelected = Value;
    if (antes) antes->IniciaTimerSel();
    if (Value) Value->IniciaTimerSel();
}

// FSelected does not own the line; left in place, it would make the next SetSelected call into a
// destroyed object.
void TFrmIME_Root::Esquece(TFrmIME_Base_Item *aLinha) {
    if (FSelected == aLinha) FSelected = nullptr;
}

int TFrmIME_Root::LarguraTexto(const QString &aTexto, const QLabel *aAmostra) const {
    return QFontMetrics(aAmostra->font()).horizontalAdvance(QLatin1Char(' ') + aTexto);
}

// Columns only grow here. A repaint that measures the same width does not start the timer again,
// which ends the cycle of measuring and updating.
void TFrmIME_Root::UpdateLargTextoL(int aLargura) {
    if (aLargura <= FLargTextoL) return;
    FLargTextoL = aLargura;
    TimerU->start();
}

void TFrmIME_Root::UpdateLargTextoR(int aLargura) {
    if (aLargura <= FLargTextoR) return;
    FLargTextoR = aLargura;
    TimerU->start();
}

// The one place where the columns can shrink: they start again from zero.
void TFrmIME_Root::UpdateItemLarg() {
    FLargTextoL = 0;
    FLargTextoR = 0;
    TFrmIME_Base::UpdateItemLarg();
}

// Scales 31 pixels at 18 points. At 12 points the result is 20 and the minimum of 31 applies; at
// 24 points it is 41.
int TFrmIME_Root::DefaultGapSpace() const {
    const int g = int(double(lbFontB->font().pointSize()) / 18.0 * 31.0);
    return g <= 30 ? GapMinimo : g;
}

int TFrmIME_Root::DefaultPanelHeight() const {
    return QFontMetrics(lbFontB->font()).height() + 9;
}

// With a gap of 31 and columns of 100 and 80 the result is 31 + 100 + 80 + 31 = 242.
int TFrmIME_Root::WidthPanelRight() const {
    return DefaultGapSpace() + FLargTextoL + FLargTextoR + 31;
}

// Must match the cases of GetChild, 0 to 8. FTotalFinal is not among them; UpdateTotais refreshes
// it directly.
int TFrmIME_Root::ChildrenCount() {
    return 9;
}

TFrmIME_Base *TFrmIME_Root::GetChild(int aIndex) {
    switch (aIndex) {
    case 0:
        return FCli;
    case 1:
        return FEntrega;
    case 2:
        return FProd;
    case 3:
        return FTotalProd;
    case 4:
        return FDesconto;
    case 5:
        return FSubTotal;
    case 6:
        return FFrete;
    case 7:
        return FOutDesp;
    case 8:
        return FTotal;
    default:
        return nullptr;
    }
}

bool TFrmIME_Root::IsItem() {
    return false;
}

// The wheel moves the focus between lines instead of scrolling: turning towards the user goes to
// the next one. The event is consumed even when no line has the focus.
bool TFrmIME_Root::eventFilter(QObject *watched, QEvent *event) {
    if (watched == sb->viewport() && event->type() == QEvent::Wheel) {
        TFrmIME_Base *f = FocusedItem();
        if (!f) return true;
        if (static_cast<QWheelEvent *>(event)->angleDelta().y() < 0)
            f->FocusNext();
        else
            f->FocusPrior();
        return true;
    }
    return TFrmIME_Base::eventFilter(watched, event);
}
