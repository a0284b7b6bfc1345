/*
 * Turns typed text, a scale label or a picked list row into one line of a transaction. The event
 * filter sends keys to a handler per field; these settle the product with SetIDProd, then the
 * quantity and the price, and lead to LancarItemTry, which checks, totals and hands the line to
 * DoAddProd. They share FProd, a copy of the product's row, with FQuant and FUnitario, and the
 * labels are redrawn from these. A launch ends with Clear, so work that needs the item must come
 * before it. Steps belonging to other screens go through the GanchosPanVenda hooks.
 */
#include "sales/qzaPanVendaProd3.h"

#include <cmath>

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "base/qzDebugLog.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzErros.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "platform/core/Decimal.h"
#include "platform/db/Table.h"
#include "products/RegrasProduto.h"
#include "products/qzaFrmProdPesq.h"
#include "products/qzaFrmProdSemFid.h"
#include "sales/DireitosVenda.h"
#include "sales/TotalLinha.h"
#include "sales/qzaFrmSemEstoque.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

using qz::Currency;
using qz::Decimal;

// One set of hooks for the whole program, created on first use and returned by reference so that
// other code can fill the slots. A slot may still be empty, so callers here test it before
// calling.
TGanchosPanVenda &GanchosPanVenda() {
    static TGanchosPanVenda g;
    return g;
}

namespace {

constexpr double kQuantMax = 999999;
const QString kAmarelo = QStringLiteral("background-color: rgb(255, 255, 206)");

QString naoDisponivel(const char *aTela) {
    return QStringLiteral("%1 ainda não está disponível neste programa.").arg(QLatin1String(aTela));
}

bool iniFlag(const char *aChave, const char *aValor) {
    return IniLocal().value(QLatin1String(aChave)) == QLatin1String(aValor);
}

// The keys are named for the opposite of the setting, so on is stored as "0" and off as "1".
// SetPassarQtd(true) writes NaoPassarQtd=0, and PassarQtd, which looks for "1", then answers true.
void gravaIni(const char *aChave, bool aLigado) {
    IniLocal().setValue(QLatin1String(aChave), aLigado ? QStringLiteral("0") : QStringLiteral("1"));
    SalvaIniLocal();
}

// A typed number in the program's format; nothing when it is not one.
std::optional<double> numeroDigitado(const QString &aTexto) {
    QString t = aTexto.trimmed();
    // Points are thousand separators only when a comma is present: "1.234,5" becomes "1234,5",
    // while "1.5" keeps its point.
    if (t.contains(u',')) t.remove(u'.');
    const auto d = Decimal::tryFromString(t);
    if (!d) return std::nullopt;
    return d->toDouble();
}

TDados *dadosAtuais() {
    return TDados::Dados();
}

bool altP(const QKeyEvent &k) {
    return k.key() == Qt::Key_P && k.modifiers().testFlag(Qt::AltModifier);
}

} // namespace

// The chosen product's row, as the launch reads it.
struct TFrmPanVendaProd3::Produto {
    std::uint32_t ID = 0;
    QString UID, Descricao, Unid, NCM;
    Currency Preco, PrecoPromo, Custo;
    bool PromoAtiva = false, PodeAlterarPreco = false, Fracionada = false, NaoControlaEstoque = false;
    // BalPrecoNulo keeps a null column apart from false, since only null makes CalcBalPreco use
    // the store's default.
    bool Fidelidade = false, NoTax = false, Combo = false, TaxIdNulo = true, BalPrecoNulo = true,
         BalPreco = false;
    double Estoque = 0, FidPontos = 0;
    std::uint32_t TaxId = 0, BrTrib = 0;

    // Copies the table's current row, so a successful findKey must come first. The copy does not
    // follow later changes, which is why LancarItemTry reads it again after TFrmProdSemFid.
    static Produto le(qz::db::Table &t) {
        const auto f = [&t](const char *n) { return t.field(QLatin1String(n)); };
        const auto dia = [&f](const char *n) { return f(n).isNull() ? QDate() : f(n).asDateTime().date(); };
        Produto p;
        p.ID = std::uint32_t(f("ID").asInt64());
        p.UID = f("UID").asString();
        p.Descricao = f("Descricao").asString();
        p.Unid = f("Unid").asString();
        p.NCM = f("NCM").asString();
        p.Preco = f("Preco").asCurrency();
        p.PrecoPromo = f("PrecoPromo").asCurrency();
        p.Custo = f("CustoUnitario").asCurrency();
        p.PromoAtiva = qz::products::promocaoAtiva(f("Promocional").asBool(), p.PrecoPromo, dia("ProDtIni"),
                                                   dia("ProDtFim"), QDate::currentDate());
        p.PodeAlterarPreco = f("PodeAlterarPreco").asBool();
        p.Fracionada = f("PermiteVendaFracionada").asBool();
        p.NaoControlaEstoque = f("NaoControlaEstoque").asBool();
        p.Fidelidade = f("Fidelidade").asBool();
        p.NoTax = f("NoTax").asBool();
        p.Combo = f("Combo").asBool();
        p.TaxIdNulo = f("tax_id").isNull();
        p.TaxId = std::uint32_t(f("tax_id").asInt64());
        p.BalPrecoNulo = f("BalPreco").isNull();
        p.BalPreco = f("BalPreco").asBool();
        p.Estoque = f("EstoqueAtual").asDouble();
        p.FidPontos = f("FidPontos").asDouble();
        p.BrTrib = std::uint32_t(f("brtrib").asInt64());
        return p;
    }
};

// Creates the widgets without placing them: the closing Clear lays them out through AplicaOrdem
// and gives the panel its empty state.
TFrmPanVendaProd3::TFrmPanVendaProd3(qz::db::Database &aDb, QWidget *parent)
    : TFrmPanVendaProdBase(parent), FDb(aDb) {
    setObjectName(QStringLiteral("FrmPanVendaProd3"));
    auto *lay = new QHBoxLayout(panVendaProd);
    lay->setContentsMargins(6, 6, 6, 6);
    lbQtd = new QLabel(QStringLiteral("Quant:"), panVendaProd);
    edQtd = new QLineEdit(panVendaProd);
    edQtd->setObjectName(QStringLiteral("edQtd"));
    edQtd->setToolTip(QStringLiteral("Quantidade"));
    edQtd->setMinimumWidth(80);
    edQtd->setAlignment(Qt::AlignRight);
    lbUnidade = new QLabel(panVendaProd);
    edProd = new QLineEdit(panVendaProd);
    edProd->setObjectName(QStringLiteral("edProd"));
    edProd->setMinimumWidth(260);
    edProd->setPlaceholderText(QStringLiteral("Código, Nome ou use o leitor de código de barras"));
    // The field draws its own placeholder while empty; the label only carries the text and stays hidden,
    // since shown outside the layout it painted over the field.
    lbDigiteProduto = new QLabel(edProd->placeholderText(), panVendaProd);
    lbDigiteProduto->hide();
    btnProd = new QToolButton(panVendaProd);
    btnProd->setText(QStringLiteral("…"));
    btnProd->setFocusPolicy(Qt::NoFocus);
    lbPreco = new QLabel(QStringLiteral("Preço:"), panVendaProd);
    edUnit = new QLineEdit(panVendaProd);
    edUnit->setObjectName(QStringLiteral("edUnit"));
    edUnit->setMinimumWidth(90);
    edUnit->setAlignment(Qt::AlignRight);
    edUnit->setEnabled(false);
    lbTotal = new QLabel(QStringLiteral("Total: "), panVendaProd);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbTotal->setMinimumWidth(120);
    btnLancar = new QPushButton(QStringLiteral("Lançar"), panVendaProd);
    btnLancar->setObjectName(QStringLiteral("btnLancar"));
    btnLancar->setEnabled(false);
    btnLancar->setFocusPolicy(Qt::NoFocus);
    if (iniFlag("tutomode", "1")) edProd->setPlaceholderText(QString());

    auto timer = [this](int ms) {
        auto *t = new QTimer(this);
        t->setSingleShot(true);
        t->setInterval(ms);
        return t;
    };
    TimerAutoPop = timer(1000);
    TimerFocoProd = timer(50);
    TimerClosePesq = timer(50);
    TimerSelectAllProd = timer(50);
    connect(TimerAutoPop, &QTimer::timeout, this, [this] {
        if (!edProd->hasFocus() || Popped()) return;
        // SetPopped clears FAbertaPeloTimer, so the flag can only be set after it. It makes Enter
        // search the typed text instead of taking the list's row.
        SetPopped(true);
        FAbertaPeloTimer = true;
    });
    connect(TimerSelectAllProd, &QTimer::timeout, edProd, &QLineEdit::selectAll);
    connect(TimerFocoProd, &QTimer::timeout, this, [this] {
        try {
            Foca(edProd, QStringLiteral("TimerFocoProd"));
        } catch (const std::exception &e) {
            LogDebug(QStringLiteral("TimerFocoProd: %1").arg(QString::fromStdString(e.what())));
        }
    });

    tPro = std::make_unique<qz::db::Table>(FDb, QStringLiteral("Produto"), QStringLiteral("IID"));
    tPro->open();
    // Owned by the panel, shown as a window of its own under the product field, without taking the focus.
    FPesqProd = std::make_unique<TFrmProdPesq>(*this, FDb, this);
    FPesqProd->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    FPesqProd->setAttribute(Qt::WA_ShowWithoutActivating);
    FPesqProd->SetTipoTran(TipoTran());
    FPesqProd->FiltraCombo();
    FPesqProd->installEventFilter(this);

    for (QLineEdit *e : {edProd, edQtd, edUnit})
        e->installEventFilter(this);
    connect(edProd, &QLineEdit::textChanged, this, [this] { edProdChange(); });
    // textEdited comes only from the user's typing, so the text SetQuant writes is not parsed
    // back. Text that is no number counts as 0, a quantity neither edQtdKeyDown nor _Lancar goes
    // on with.
    connect(edQtd, &QLineEdit::textEdited, this, [this](const QString &t) {
        FQuant = numeroDigitado(t).value_or(0);
        AtualizaDetalhes();
    });
    connect(edUnit, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (edUnit->hasFocus()) FUnitario = qz::products::moedaDoTexto(t).value_or(Currency());
        AtualizaTotal();
    });
    connect(btnLancar, &QPushButton::clicked, this, [this] { LancarItem(); });
    connect(btnProd, &QToolButton::clicked, this, [this] { SetPopped(!Popped()); });
    LimpaInfoBal(FCBBInfo);
    Clear();
    FIDProdPopped = -1;
}

// Defined here because unique_ptr must see the full Produto to delete it, and that type is
// completed only above.
TFrmPanVendaProd3::~TFrmPanVendaProd3() = default;

// --- settings ---

bool TFrmPanVendaProd3::ComecarPorQtd() const {
    return iniFlag("ComecarPorProd", "0");
}
void TFrmPanVendaProd3::SetComecarPorQtd(bool v) {
    gravaIni("ComecarPorProd", v);
    AplicaOrdem();
}
bool TFrmPanVendaProd3::PassarQtd() const {
    return !iniFlag("NaoPassarQtd", "1");
}
void TFrmPanVendaProd3::SetPassarQtd(bool v) {
    gravaIni("NaoPassarQtd", v);
}
bool TFrmPanVendaProd3::BuscaAuto() const {
    return !iniFlag("DesligaBuscaAuto", "1");
}
void TFrmPanVendaProd3::SetBuscaAuto(bool v) {
    gravaIni("DesligaBuscaAuto", v);
}

// --- layout ---

void TFrmPanVendaProd3::AplicaOrdem() {
    auto *lay = static_cast<QHBoxLayout *>(panVendaProd->layout());
    while (lay->count() > 0)
        lay->takeAt(0);
    // Only the positions are rebuilt; the widgets keep their text and connections, so the order
    // can change while the panel is in use. Quantity first gives quantity, product, price;
    // otherwise product, quantity, price, and the Tab order follows the screen.
    const bool porQtd = ComecarPorQtd();
    const auto qtd = [&] {
        lay->addWidget(lbQtd);
        lay->addWidget(edQtd);
        lay->addWidget(lbUnidade);
    };
    if (porQtd) qtd();
    lay->addWidget(edProd, 1);
    lay->addWidget(btnProd);
    if (!porQtd) qtd();
    lay->addWidget(lbPreco);
    lay->addWidget(edUnit);
    lay->addWidget(lbTotal);
    lay->addWidget(btnLancar);
    if (porQtd) {
        setTabOrder(edQtd, edProd);
        setTabOrder(edProd, edUnit);
    } else {
        setTabOrder(edProd, edQtd);
        setTabOrder(edQtd, edUnit);
    }
    // Start by quantity: price and total only while a product is chosen.
    const bool precos = !porQtd || FIDProd > 0;
    lbPreco->setVisible(precos);
    edUnit->setVisible(precos);
    lbTotal->setVisible(precos);
}

void TFrmPanVendaProd3::SetGap(int) {
    if (QWidget *p = panVendaProd->parentWidget()) p->setMinimumHeight(panVendaProd->sizeHint().height());
}

// Paints the target yellow and the other fields plain, then selects its text so that the next key
// typed replaces it.
void TFrmPanVendaProd3::Foca(QWidget *w, const QString &aLog) {
    LogDebug(aLog + QStringLiteral(" - SetFocus"));
    for (QLineEdit *e : {edProd, edQtd, edUnit})
        e->setStyleSheet(e == w ? kAmarelo : QString());
    // Back from the list's own window, the editor's window must be the active one again.
    if (QWidget *janela = w->window(); janela && !janela->isActiveWindow()) janela->activateWindow();
    w->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(w)) e->selectAll();
}

void TFrmPanVendaProd3::FocusProd(const QString &aFrom) {
    try {
        AplicaOrdem();
        Foca(ComecarPorQtd() ? static_cast<QWidget *>(edQtd) : edProd,
             QStringLiteral("FocusProd - SetFocus - aFrom: ") + aFrom);
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("FocusProd: %1").arg(QString::fromStdString(e.what())));
    }
}

void TFrmPanVendaProd3::EnableTimerFocoProd(const QString &aFrom) {
    LogDebug(QStringLiteral("EnableTimerFocoProd - ") + aFrom);
    TimerFocoProd->start();
}

// --- state ---

void TFrmPanVendaProd3::Clear() {
    // Emptying edProd fires textChanged; with this set, edProdChange does not take it for typing.
    FIgnoreChange = true;
    // Digits typed for the item just launched open no list over the next one.
    TimerAutoPop->stop();
    LimpaInfoBal(FCBBInfo);
    // The product goes before SetQuant, whose AtualizaDetalhes then takes its empty branch instead
    // of totalling the old item. FPed is kept, so the next item can start from the same order
    // number.
    FIDProd = 0;
    FProd.reset();
    FIDProdPopped = 0;
    edProd->clear();
    SetQuant(1);
    FUnitario = Currency();
    FTotal = Currency();
    FPromocao = false;
    edUnit->clear();
    edUnit->setEnabled(false);
    lbTotal->setText(QStringLiteral("Total: "));
    lbUnidade->clear();
    btnLancar->setEnabled(false);
    AplicaOrdem();
    if (FPesqProd) {
        FPesqProd->Reset();
        FPesqProd->TimerSinc->stop();
    }
    FIgnoreChange = false;
}

void TFrmPanVendaProd3::SetTipoTran(std::uint8_t aTipo) {
    TFrmPanVendaProdBase::SetTipoTran(aTipo);
    Tipo_Tran = aTipo;
    if (FPesqProd) {
        FPesqProd->SetTipoTran(aTipo);
        FPesqProd->FiltraCombo();
    }
    lbPreco->setText(aTipo == ttTransfSaida || aTipo == ttTransfEntrada ? QStringLiteral("Custo:")
                                                                        : QStringLiteral("Preço:"));
}

void TFrmPanVendaProd3::SetQuant(double aQuant) {
    FQuant = aQuant;
    edQtd->setText(NumeroAtivo(aQuant));
    AtualizaDetalhes();
}

void TFrmPanVendaProd3::SetUnitario(Currency aValor) {
    FUnitario = aValor;
    edUnit->setText(MoedaStr(aValor));
    AtualizaTotal();
}

void TFrmPanVendaProd3::SetProdText(const QString &aTexto) {
    // The earlier value is restored rather than false, so a call made inside another suppressed
    // stretch does not end that one early.
    const bool antes = FIgnoreChange;
    FIgnoreChange = true;
    edProd->setText(aTexto);
    FIgnoreChange = antes;
}

QString TFrmPanVendaProd3::TextoProd() const {
    return edProd->text();
}

bool TFrmPanVendaProd3::ProdTemFoco() const {
    return edProd->hasFocus();
}

void TFrmPanVendaProd3::UpdateProdEdit(bool aSelectAll) {
    // The list calls this for a row the user picked: the list's row is the choice from now on.
    FAbertaPeloTimer = false;
    if (FProd) SetProdText(FProd->Descricao);
    if (aSelectAll) TimerSelectAllProd->start();
}

std::uint32_t TFrmPanVendaProd3::TaxIDNorm(const Produto &p) const {
    // The store has no default tax of its own: a product without one carries none.
    return (!p.TaxIdNulo || p.NoTax) ? p.TaxId : 0;
}

// Says how a price label is read: true sells 1 unit at the label's amount, false works out the
// weight that amount buys. The product's own setting wins over the store's default.
bool TFrmPanVendaProd3::CalcBalPreco(const Produto &p) const {
    return p.BalPrecoNulo ? ConfigGlobal().CodBarBalPrecoDef : p.BalPreco;
}

// Empty unless the last code decoded was a label whose value is a price. edProdKeyDown can use it
// as the unit price, and LancarItemTry passes it to TotalLinha.
std::optional<Currency> TFrmPanVendaProd3::ValorEtiqueta() const {
    if (InfoBalVazia(FCBBInfo) || !FCBBInfo.ValorPreco) return std::nullopt;
    // The label's digits were read into a double; its shortest text is the amount printed on it.
    return Currency::fromDecimal(Decimal::fromDouble(FCBBInfo.Valor));
}

// Loads the product, takes the unit price the transaction type calls for and redraws the panel. An
// ID of 0, or one not in the table, leaves the panel without a product. The same ID again does
// nothing, so a price the user has typed survives a repeated search.
void TFrmPanVendaProd3::SetIDProd(std::uint32_t aID) {
    if (aID == FIDProd && (aID == 0 || FProd)) return;
    FIDProd = 0;
    FProd.reset();
    if (aID > 0 && tPro->findKey({qz::Variant(std::int64_t(aID))})) {
        FIDProd = aID;
        FProd = std::make_unique<Produto>(Produto::le(*tPro));
        // Remembers a product chosen while the list was open, for the Enter that may come after
        // the list has closed.
        FIDProdPopped = Popped() ? aID : 0;
        const int tipo = TipoTran();
        edUnit->setEnabled(true);
        // Sales and other outputs take an active promotional price: 10.00 with a promotion at 8.00
        // gives 8.00. The next group takes the plain price, and purchases, transfers and supplier
        // returns take the cost.
        if (tipo == ttVenda || tipo == ttOutrasSaidas) {
            FPromocao = FProd->PromoAtiva;
            SetUnitario(FPromocao ? FProd->PrecoPromo : FProd->Preco);
        } else if (tipo == ttEstornoVenda || tipo == ttRemessaConserto || tipo == ttRemessaDemo ||
                   tipo == ttBonificacao || tipo == ttUsoConsumo) {
            FPromocao = false;
            SetUnitario(FProd->Preco);
        } else if (tipo == ttCompra || tipo == ttTransfEntrada || tipo == ttDevFornecedor ||
                   tipo == ttTransfSaida) {
            FPromocao = false;
            SetUnitario(FProd->Custo);
        } else {
            SetUnitario(FUnitario);
        }
    }
    AplicaOrdem();
    AtualizaDetalhes();
}

void TFrmPanVendaProd3::AtualizaDetalhes() {
    btnLancar->setEnabled(QuantValida());
    if (!FProd) {
        edUnit->setEnabled(false);
        FUnitario = Currency();
        FTotal = Currency();
        lbTotal->setText(QStringLiteral("Total: "));
        lbUnidade->clear();
        return;
    }
    const int tipo = TipoTran();
    // The price opens through the product's permission plus the user's right, or by the
    // transaction type alone. The next step overrides both: a user who is no administrator and
    // holds drNaoAlterarPreco cannot type a price even in a purchase.
    bool preco = (FProd->PodeAlterarPreco && TemDireitoVenda(drPrecoProdutos)) || tipo == ttCompra ||
                 tipo == ttTransfEntrada || tipo == ttOutrasSaidas;
    if (preco && !UsuarioAtualAdmin() && TemDireitoVenda(drNaoAlterarPreco)) preco = false;
    edUnit->setEnabled(preco);
    lbUnidade->setText(FProd->Unid);
    lbUnidade->setVisible(!FProd->Unid.isEmpty());
    AtualizaTotal();
}

void TFrmPanVendaProd3::AtualizaTotal() {
    if (!FProd) return;
    TDados *d = dadosAtuais();
    const bool sat = d && d->SATAtivo();
    try {
        FTotal = TotalLinha(TipoTran(), sat, FQuant, FUnitario);
    } catch (const std::exception &) {
        FTotal = Currency(); // a quantity beyond money's range: the launch refuses it
    }
    lbTotal->setText(QStringLiteral("Total: ") + MoedaStr(FTotal));
}

// --- the popup ---

bool TFrmPanVendaProd3::Popped() const {
    return FPesqProd && FPesqProd->isVisible();
}

// Does nothing when the list is already as asked, which leaves FAbertaPeloTimer as it was; each
// real change clears it.
void TFrmPanVendaProd3::SetPopped(bool aPopped) {
    if (aPopped == Popped()) return;
    FAbertaPeloTimer = false;
    if (!aPopped) {
        FPesqProd->hide();
        return;
    }
    AbrePesq();
}

void TFrmPanVendaProd3::AbrePesq() {
    FPesqProd->SetTextoBusca(edProd->text());
    FPesqProd->AfterPopup();
    FPesqProd->move(panVendaProd->mapToGlobal(QPoint(0, panVendaProd->height())));
    FPesqProd->show();
    // Runs after show, because SetIDProd records FIDProdPopped only while the list is visible.
    // With blank text nothing is selected, or merely opening the list would choose its current
    // row.
    if (FIDProd == 0 && !edProd->text().trimmed().isEmpty()) SetIDProd(FPesqProd->ProdutoAtual());
}

void TFrmPanVendaProd3::ClosePops() {
    SetPopped(false);
}

// --- product field ---

bool TFrmPanVendaProd3::AjustaQuantFromText(const QString &aTexto) {
    // Reads a quantity typed before a star: "2,5*" sets 2.5, and a star with nothing before it
    // moves to the quantity field. True means the text was used up, and edProdChange then empties
    // the field, including what followed the star.
    const QString t = aTexto.trimmed();
    const qsizetype estrela = t.indexOf(u'*');
    if (estrela < 0) return false;
    QString resto = t.left(estrela).trimmed();
    if (resto.isEmpty()) {
        Foca(edQtd, QStringLiteral("AjustaQuantFromText"));
        return true;
    }
    const qsizetype virgula = resto.indexOf(u',');
    if (virgula >= 0) resto[virgula] = u'.';
    // Digits with one optional decimal point: "1e9", "--3" and "3.5,1" are not quantities.
    const auto d = Decimal::tryFromString(resto);
    if (!d || resto.contains(u',')) return false;
    SetQuant(d->toDouble());
    return true;
}

void TFrmPanVendaProd3::edProdChange() {
    if (!edProd->hasFocus() || FIgnoreChange) return;
    if (edProd->text() == QLatin1String("*")) {
        SetProdText(QString());
        SetIDProd(0);
        Foca(edQtd, QStringLiteral("edProdChange"));
        return;
    }
    if (AjustaQuantFromText(edProd->text())) {
        SetProdText(QString());
        SetIDProd(0);
        return;
    }
    if (Popped()) {
        FPesqProd->SetTextoBusca(edProd->text());
        // While the list is open, the choice follows its current row with each change. Blank text
        // is left to edProdKeyUp, which drops the product.
        if (!edProd->text().trimmed().isEmpty()) SetIDProd(FPesqProd->ProdutoAtual());
    }
}

// Decides when to open the list if the automatic search is on. A letter opens it at once; digits
// start a one-second wait that each new digit restarts, so a bar code read quickly and ended by
// Enter is searched without this wait opening the list.
void TFrmPanVendaProd3::edProdKeyUp(int aKey) {
    // Enter and Tab acted when they went down; what they wrote into the field is no typing.
    if (aKey == Qt::Key_Return || aKey == Qt::Key_Enter || aKey == Qt::Key_Tab) return;
    const QString texto = edProd->text();
    if (texto == FSaveSt) return;
    if (texto.trimmed().isEmpty()) {
        SetIDProd(0);
    } else if (BuscaAuto()) {
        const bool letra = std::any_of(texto.begin(), texto.end(), [](QChar c) {
            return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        });
        if (letra)
            SetPopped(true);
        else if (texto != FProdTexto && !Popped())
            TimerAutoPop->start();
    }
    FProdTexto = texto;
}

void TFrmPanVendaProd3::EnterProd() {
    edProdKeyDown(Qt::Key_Return);
}

// Returns true for a key it has dealt with, which eventFilter then keeps from the field. Enter is
// the main path: decode a label, find the product, set the quantity, then launch or move on.
bool TFrmPanVendaProd3::edProdKeyDown(int aKey) {
    FPesqProd->SetTipoTran(Tipo_Tran);
    FPesqProd->FiltraCombo();
    // At the left end the key goes back to the quantity, which stands on that side only in this
    // order. With text selected, Backspace must still delete it.
    if (edProd->cursorPosition() == 0 && (aKey == Qt::Key_Backspace || aKey == Qt::Key_Left) &&
        ComecarPorQtd() && edProd->selectedText().isEmpty()) {
        SetPopped(false);
        Foca(edQtd, QStringLiteral("edProdKeyDown"));
        return true;
    }
    // Kept for edProdKeyUp, which compares it with the text at release to see whether the key
    // typed something.
    FSaveSt = edProd->text();
    const bool estavaAberta = Popped();
    if (estavaAberta && FPesqProd->InCadRapido() &&
        (aKey == Qt::Key_Return || aKey == Qt::Key_Enter || aKey == Qt::Key_Down || aKey == Qt::Key_Tab)) {
        // The list is a window of its own: it must be the active one for its field to take the keys.
        FPesqProd->activateWindow();
        FPesqProd->edCadCodigo->setFocus();
        return true;
    }
    if (aKey == Qt::Key_Return || aKey == Qt::Key_Enter) {
        // Enter acts on the text as it stands, whatever the timers were about to do.
        TimerAutoPop->stop();
        TimerSelectAllProd->stop();
        LimpaInfoBal(FCBBInfo);
        const bool etiqueta = ConfigGlobal().DecodeCodBarBalanca(edProd->text(), FCBBInfo);
        // From here on the field holds only the label's product code, so that the search below
        // looks for the product and not for the whole label.
        if (etiqueta) SetProdText(FCBBInfo.Codigo);
        // The list's row is the choice only when the user has been at the list; a list the timer opened
        // over typed digits, or a label's code, is searched now, as if it were closed.
        const bool listaEscolhe = estavaAberta && !FAbertaPeloTimer && !etiqueta;
        if (!listaEscolhe) {
            // The product picked in the list before it closed launches again without reopening it.
            const std::int64_t escolhido = estavaAberta ? -1 : FIDProdPopped;
            // FIDProdPopped had to be read before SetIDProd, which resets it when it loads another
            // product with the list closed. Say product 42 was picked in the list, which then
            // closed: if the search gives 42 again, Enter goes on to launch. Another inexact hit,
            // say 43, opens the list for the user to confirm.
            FPesqProd->SetTextoBusca(edProd->text());
            const std::uint32_t exato = FPesqProd->ProdutoExato();
            if (etiqueta) {
                // Only the label's own product: a code that merely begins like it is another product.
                SetIDProd(exato);
                if (!FProd) return true;
            } else {
                SetIDProd(exato ? exato : FPesqProd->ProdutoAtual());
                if (!exato && (FIDProd == 0 || std::int64_t(FIDProd) != escolhido)) {
                    FAbertaPeloTimer = false;
                    SetPopped(true);
                    return true;
                }
            }
        }
        // A price label of 12.50 gives 1 unit at 12.50 when CalcBalPreco says so; otherwise, with
        // a unit price of 25.00, it gives 12.50 / 25.00 = 0.5, passed through PrecisaoBalanca. A
        // value that is not a price is the quantity itself.
        if (etiqueta && FProd) {
            if (FCBBInfo.ValorPreco && CalcBalPreco(*FProd)) {
                SetQuant(1);
                SetUnitario(*ValorEtiqueta());
            } else if (FCBBInfo.ValorPreco) {
                // The weight that costs the label's amount; a product without price gives none.
                if (FUnitario <= Currency()) {
                    MostraExcecao(
                        this, QStringLiteral("edProdKeyDown"),
                        EVeltrin(QStringLiteral("O produto não tem preço de venda para calcular o peso "
                                                "da etiqueta.")));
                    return true;
                }
                SetQuant(ConfigGlobal().PrecisaoBalanca(FCBBInfo.Valor / FUnitario.toDouble()));
            } else {
                SetQuant(FCBBInfo.Valor);
            }
        }
        if (listaEscolhe && !FProd && FPesqProd->ProdutoAtual() > 0) SetIDProd(FPesqProd->ProdutoAtual());
        if (FProd) {
            SetPopped(false);
            SetProdText(FProd->Descricao);
            // The quantity is asked here only when the product comes first and PassarQtd is on;
            // with quantity first its field came before this one.
            if (ComecarPorQtd() || !PassarQtd())
                _Lancar();
            else
                Foca(edQtd, QStringLiteral("edProdKeyDown"));
        }
        return true;
    }
    if (estavaAberta && (aKey == Qt::Key_Up || aKey == Qt::Key_Down)) {
        // Moving in the list makes it the user's choice, so the next Enter takes its row instead
        // of searching the text.
        FAbertaPeloTimer = false;
        FPesqProd->Navega(aKey == Qt::Key_Up ? -1 : 1);
        return true;
    }
    return false;
}

void TFrmPanVendaProd3::TabPressed() {
    if (!FProd || !edProd->hasFocus() || (Popped() && FPesqProd->InCadRapido())) return;
    // The wait is tied to the panel and is dropped if the panel is destroyed first. The product
    // may be gone by then, so _Lancar checks it again.
    QTimer::singleShot(100, this, [this] {
        SetPopped(false);
        if (ComecarPorQtd() || !PassarQtd()) {
            FIgnoreChange = true;
            _Lancar();
            FIgnoreChange = false;
        }
    });
}

// --- quantity and price fields ---

bool TFrmPanVendaProd3::edQtdKeyDown(int aKey) {
    if ((aKey == Qt::Key_Backspace || aKey == Qt::Key_Left) && edQtd->cursorPosition() == 0 &&
        !ComecarPorQtd()) {
        Foca(edProd, QStringLiteral("edQtdKeyDown"));
        return true;
    }
    // Goes to the next field that needs something: the product if none is chosen or quantity comes
    // first, then the price if its box is open, and otherwise straight to the launch.
    if ((aKey == Qt::Key_Return || aKey == Qt::Key_Enter || aKey == Qt::Key_F1) && FQuant > 0) {
        if (ComecarPorQtd() || !FProd)
            Foca(edProd, QStringLiteral("edQtdKeyDown"));
        else if (edUnit->isEnabled()) {
            edUnit->show();
            Foca(edUnit, QStringLiteral("edQtdKeyDown"));
        } else if (QuantValida())
            LancarItem();
        return true;
    }
    return false;
}

// Enter launches through LancarItem and not _Lancar, which in a sale would send an administrator
// back to this box whenever the product's price may be changed.
bool TFrmPanVendaProd3::edUnitKeyDown(QKeyEvent *k) {
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && QuantValida()) {
        LancarItem();
        return true;
    }
    if (altP(*k)) {
        getCalcPeso();
        return true;
    }
    return false;
}

// Claims just the key that edUnitKeyDown reserves for getCalcPeso; both go through altP and must
// change together.
bool TFrmPanVendaProd3::TeclaPropria(const QObject *aAlvo, const QKeyEvent &aTecla) const {
    return aAlvo == edUnit && altP(aTecla);
}

void TFrmPanVendaProd3::FocaQuant() {
    SetPopped(false);
    Foca(edQtd, QStringLiteral("FocaQuant"));
}

// Returning true keeps an event from its widget. The list's events are only watched, so that
// branch returns false, and key presses in the three fields end in their handlers without reaching
// the base class's filter.
bool TFrmPanVendaProd3::eventFilter(QObject *o, QEvent *e) {
    if (o == FPesqProd.get()) {
        // The list is a window of its own: where showing or clicking it activates it, the keyboard goes back
        // to the field, as the list follows the field's keys (its quick registration takes them itself).
        if (e->type() == QEvent::WindowActivate && !FPesqProd->InCadRapido()) {
            if (QWidget *janela = edProd->window(); janela && janela != FPesqProd.get())
                janela->activateWindow();
            edProd->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    if (e->type() == QEvent::FocusIn && o == edProd) {
        // The text found on entering counts as already seen by edProdKeyUp. Selecting waits 50 ms,
        // as a mouse press that gave the focus goes on to place the cursor and would drop the
        // selection.
        FProdTexto = edProd->text();
        TimerSelectAllProd->start();
    } else if (e->type() == QEvent::FocusOut && o == edProd) {
        TimerAutoPop->stop();
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // A key typed before the field selected its text would be replaced with everything else: a reader's
        // first digits would be cut off its code.
        if (o == edProd) TimerSelectAllProd->stop();
        // Tab is taken over only with a product chosen; without one it goes through edProdKeyDown,
        // which hands it to the quick registration or lets it change field.
        if (o == edProd && k->key() == Qt::Key_Tab && FProd) {
            TabPressed();
            return true;
        }
        if (o == edProd) return edProdKeyDown(k->key());
        if (o == edQtd) return edQtdKeyDown(k->key());
        if (o == edUnit) return edUnitKeyDown(k);
    } else if (e->type() == QEvent::KeyRelease && o == edProd) {
        edProdKeyUp(static_cast<QKeyEvent *>(e)->key());
    }
    return TFrmPanVendaProdBase::eventFilter(o, e);
}

// --- launch ---

void TFrmPanVendaProd3::_Lancar() {
    // Sends the focus to whatever is still missing, be it the product, the quantity or a price to
    // confirm, and launches only when nothing is.
    if (!FProd) {
        Foca(edProd, QStringLiteral("_Lancar"));
        return;
    }
    if (FQuant <= 0) {
        Foca(edQtd, QStringLiteral("_Lancar"));
        return;
    }
    const int tipo = TipoTran();
    if (tipo == ttVenda) {
        // The price waits only for a user the price box is open to (right 15, not held back by right 87).
        const bool admin = UsuarioAtualAdmin();
        if (edUnit->isEnabled() && FProd->PodeAlterarPreco && (admin || !edUnit->hasFocus())) {
            edUnit->show();
            Foca(edUnit, QStringLiteral("_Lancar"));
            return;
        }
    } else if (tipo == ttCompra && !edUnit->hasFocus()) {
        edUnit->show();
        Foca(edUnit, QStringLiteral("_Lancar"));
        return;
    }
    LancarItem();
}

// Errors thrown along the launch become a message here instead of escaping into Qt's event loop. A
// refused item stays in the fields to be corrected, as Clear runs only after the item was added.
void TFrmPanVendaProd3::LancarItem() {
    try {
        LancarItemTry();
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("LancarItem"), e);
    }
}

// Each check can stop the launch, by returning when a dialog says no or by throwing with a
// message, and nothing is added until all of them have passed.
void TFrmPanVendaProd3::LancarItemTry() {
    if (!FProd) return;
    // Fiscal data of an earlier item must not travel with this one; only the steps below fill it
    // in.
    FDadosFiscaisXML.clear();
    const int tipo = TipoTran();
    TDados *d = dadosAtuais();
    // Redeeming needs a product marked Fidelidade with points above 0. TFrmProdSemFid gets the
    // table on the product's row, which is read again because it may have changed meanwhile. If it
    // still does not qualify, the launch ends quietly.
    if (ResgateFid() && (!FProd->Fidelidade || FProd->FidPontos <= 0)) {
        if (!tPro->findKey({qz::Variant(std::int64_t(FIDProd))})) return;
        TFrmProdSemFid::Mostrar(*tPro, this);
        tPro->refresh();
        if (!tPro->findKey({qz::Variant(std::int64_t(FIDProd))})) return;
        *FProd = Produto::le(*tPro);
        if (!FProd->Fidelidade || FProd->FidPontos <= 0) return;
    }
    // 2.5 of a product sold whole is cut to 2 and the launch stops with the focus on the quantity,
    // so the user sees the new value before launching again.
    if (!FProd->Fracionada && FQuant != std::trunc(FQuant)) {
        SetQuant(std::trunc(FQuant));
        Foca(edQtd, QStringLiteral("LancarItem"));
        throw EVeltrin(QStringLiteral("Este produto não permite a sua venda fracionada!"));
    }
    if (FQuant > kQuantMax) {
        SetQuant(0);
        Foca(edQtd, QStringLiteral("LancarItem"));
        throw EVeltrin(QStringLiteral("A quantidade do item ultrapassou o limite de 999999 unidades."));
    }
    bool permSemEstoque = false;
    if (!FProd->NaoControlaEstoque && ME()) {
        if (!TFrmSemEstoque::QuantOk(*ME(), permSemEstoque, FIDProd, FQuant, FProd->Estoque,
                                     FProd->Descricao))
            return;
    }
    const std::uint32_t fornecedor = Fornecedor();
    // The order number belongs to the party it was given for.
    if (fornecedor != FPedFornecedor) setPedido(QString(), 0);
    if (tipo == ttVenda && fornecedor > 0) {
        qz::db::Table cli(FDb, QStringLiteral("Cliente"), QStringLiteral("IID"));
        cli.open();
        if (cli.findKey({qz::Variant(std::int64_t(fornecedor))}) &&
            cli.field(QStringLiteral("SolicitaPedidoVenda")).asBool()) {
            auto &slot = GanchosPanVenda().TfrmInfPedCompra_ObtemDados;
            if (!slot) throw EVeltrin(naoDisponivel("O pedido de compra do cliente"));
            // Copies that start from the last number given, so a cancelled dialog leaves the
            // stored one untouched.
            QString ped = FPed;
            int item = FItemPed;
            if (!slot(ped, item)) return;
            setPedido(ped, item);
        }
    }
    // With NF-e active a return must name the purchase it undoes, and the supplier can come from
    // that purchase; this is why a missing supplier is an error only in the other branch.
    if (tipo == ttDevFornecedor) {
        if (d && d->NFeAtivo()) {
            if (!CompraDevolvida(fornecedor)) return;
        } else if (fornecedor == 0) {
            throw EVeltrin(QStringLiteral("É necessário informar o Fornecedor"));
        }
    }
    if (tipo == ttTransfSaida) SetUnitario(FProd->Custo);
    const bool nfeCompra = tipo == ttCompra && ME() && ME()->EmitirNFeCompra();
    if (nfeCompra && d && d->NFeAtivo()) {
        if (fornecedor == 0) throw EVeltrin(QStringLiteral("É necessário informar o Fornecedor"));
        if (!DadosFiscaisItem(GanchosPanVenda().TfrmDadosItemOutrasEntradas_ObtemDadosFiscais,
                              "Os dados fiscais do item (TfrmDadosItemOutrasEntradas)"))
            return;
    }
    if (tipo == ttOutrasSaidas && d && d->NFeAtivo() &&
        !DadosFiscaisItem(GanchosPanVenda().TfrmDadosItemOutrasSaidas_ObtemDadosFiscais,
                          "Os dados fiscais do item (TfrmDadosItemOutrasSaidas)"))
        return;
    if (tipo == ttVenda && d && d->NFAtivo() && !ConfereNCM(true)) return;
    if (nfeCompra && d && d->NFAtivo() && !ConfereNCM(false)) return;
    const bool sat = d && d->SATAtivo();
    // Computed only now, because the return and the transfer above may have replaced FUnitario.
    const Currency total = TotalLinha(tipo, sat, FQuant, FUnitario, ValorEtiqueta());
    // A copy, as FProd is destroyed when another product is loaded or the panel is cleared, and
    // Filhos still needs the kit after DoAddProd has run.
    const Produto kit = *FProd;
    const bool promo = FPromocao;
    const QString xPed = FPed;
    const int iItemPed = FItemPed;
    DoAddProd(kit.ID, TaxIDNorm(kit), FUnitario, total, Currency(), 0, false, FQuant, kit.Descricao,
              permSemEstoque, kit.FidPontos, QString(), FDadosFiscaisXML, xPed, iItemPed, kit.Combo, false,
              promo, false);
    // Filhos reads FQuant, FPromocao and FDadosFiscaisXML directly, so it has to run before Clear,
    // which puts the quantity back to 1.
    if (kit.Combo) Filhos(kit, xPed, iItemPed);
    Clear();
    Foca(ComecarPorQtd() ? static_cast<QWidget *>(edQtd) : edProd, QStringLiteral("btnLancarClick"));
}

// Takes the cost and fiscal data of the purchase being returned; false means the hook gave none.
// Its answers land in local variables until they are checked: returning 5 from a purchase of 3 is
// refused, returning 3 is accepted.
bool TFrmPanVendaProd3::CompraDevolvida(std::uint32_t aFornecedor) {
    auto &slot = GanchosPanVenda().TFrmPesqDadosFiscais_ObtemDadosFiscais;
    if (!slot) throw EVeltrin(naoDisponivel("A escolha da compra a devolver"));
    std::uint32_t fornecedor = aFornecedor;
    double quantCompra = 0;
    Currency custo;
    QString dados;
    if (!slot(FProd->ID, fornecedor, quantCompra, custo, dados)) return false;
    // Checked before anything changes: a refused item leaves the price and the supplier as they were.
    if (dados.trimmed().isEmpty())
        throw EVeltrin(
            QStringLiteral("Não é possível fazer devolução de compras sem o XML/dados fiscais de compra."));
    if (FQuant > quantCompra)
        throw EVeltrin(QStringLiteral(
            "Quantidade informada para devolver é maior que a quantidade da NF-e de entrada."));
    SetUnitario(custo);
    FDadosFiscaisXML = dados;
    if (fornecedor != 0 && fornecedor != aFornecedor && OnSetFornecedor) OnSetFornecedor(fornecedor);
    return true;
}

bool TFrmPanVendaProd3::DadosFiscaisItem(const TGanchosPanVenda::TObtemDadosFiscais &aDialogo,
                                         const char *aTela) {
    if (!aDialogo) throw EVeltrin(naoDisponivel(aTela));
    QStringList linhas;
    if (!aDialogo(linhas, FUltDadosFiscais, TotalLinha(TipoTran(), false, FQuant, FUnitario))) return false;
    FDadosFiscaisXML = linhas.join(QLatin1String("\r\n"));
    return true;
}

// A product is complete with NCM, unit and tax rule. Lacking only the rule, it still passes when
// the store has exactly one; in the other cases the hook's answer decides whether the launch goes
// on.
bool TFrmPanVendaProd3::ConfereNCM(bool aVenda) {
    const bool semTrib = FProd->BrTrib == 0;
    if (!FProd->NCM.trimmed().isEmpty() && !FProd->Unid.trimmed().isEmpty() && !semTrib) return true;
    if (semTrib && !FProd->NCM.trimmed().isEmpty() && !FProd->Unid.trimmed().isEmpty()) {
        // One tax rule in the store serves every product without its own.
        qz::db::Table br(FDb, QStringLiteral("BRTrib"));
        br.open();
        if (br.recordCount() == 1) return true;
    }
    auto &slot = GanchosPanVenda().TFrmNCMEdit_ObtemNCM;
    if (!slot) throw EVeltrin(naoDisponivel("Os dados fiscais do produto"));
    return slot(FIDProd, aVenda);
}

// Adds a line for each component found in the product table. The unit price comes from ItensCombo,
// not from the product, and no stock question is asked. A component that is itself a kit is not
// opened further.
void TFrmPanVendaProd3::Filhos(const Produto &kit, const QString &xPed, int iItemPed) {
    TDados *d = dadosAtuais();
    const bool sat = d && d->SATAtivo();
    qz::db::Table itens(FDb, QStringLiteral("ItensCombo"), QStringLiteral("IProdutoPai"));
    qz::db::Table filho(FDb, QStringLiteral("Produto"), QStringLiteral("IUID"));
    itens.open();
    filho.open();
    const qz::Variant pai(kit.UID);
    itens.setRange({pai}, {pai});
    // Quantities are doubles; a kit quantity times a component's is kept to 4 decimals, as money is.
    const Currency quantKit = Currency::fromDouble(FQuant);
    for (itens.first(); !itens.eof(); itens.next()) {
        // 2 kits with 0.5 of a component each give 1 of it.
        const double q =
            quantKit.times(Decimal::fromDouble(itens.field(QStringLiteral("Qtd")).asDouble())).toDouble();
        if (!filho.findKey({qz::Variant(itens.field(QStringLiteral("ProdutoFilho")).asString())})) continue;
        const Produto p = Produto::le(filho);
        TParamProdAdd a;
        a.Sender = this;
        a.aProdID = p.ID;
        a.aTaxId = TaxIDNorm(p);
        a.aValorUnit = itens.field(QStringLiteral("Unitario")).asCurrency();
        a.aTotal = TotalLinha(TipoTran(), sat, q, a.aValorUnit);
        a.aQuant = q;
        a.aDescr = p.Descricao;
        a.aPermSemEstoque = true;
        a.aFidPontos = p.FidPontos;
        a.aDadosFiscais = FDadosFiscaisXML;
        a.xPed = xPed;
        a.iItemPed = iItemPed;
        a.aComboFilho = true;
        a.aPromo = FPromocao;
        a.aNaoTaxaProduto = p.NoTax;
        DoAddProd2(a);
    }
}

// Records the party together with the number, as LancarItemTry drops the number once Fornecedor()
// answers another one.
void TFrmPanVendaProd3::setPedido(const QString &xPedido, int iItem) {
    FPed = xPedido;
    FItemPed = iItem;
    FPedFornecedor = Fornecedor();
}

// --- weights ---

void TFrmPanVendaProd3::getPeso() {
    auto &g = GanchosPanVenda();
    if (!g.TfrmBalanca_pegaPeso) {
        MostraExcecao(this, QStringLiteral("getPeso"), EVeltrin(naoDisponivel("A balança")));
        return;
    }
    try {
        // The hook answers in ten-thousandths, so 12500 becomes a quantity of 1.25.
        SetQuant(double(g.TfrmBalanca_pegaPeso()) / 10000);
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("getPeso - %1").arg(QString::fromStdString(e.what())));
        MostraExcecao(
            this, QStringLiteral("getPeso"),
            EVeltrin(QStringLiteral("Houve um erro de comunicação com a balança. \r\n\r\nCertifique-se "
                                    "que tenha instalado e configurado corretamente sua balança.\r\n\r\n"
                                    "Erro: \"%1\"")
                         .arg(QString::fromStdString(e.what()))));
    }
}

// Turns an amount typed in the price box into the quantity it buys. The division gives only a
// starting point, which is then moved step by step until TotalLinha's result meets the amount.
void TFrmPanVendaProd3::getCalcPeso() {
    if (!FProd) return;
    const Currency valor = qz::products::moedaDoTexto(edUnit->text()).value_or(Currency());
    const Currency preco = FProd->Preco;
    if (preco <= Currency() || valor <= Currency()) {
        MostraExcecao(
            this, QStringLiteral("getCalcPeso"),
            EVeltrin(QStringLiteral("Informe um valor e um produto com preço para calcular a quantidade.")));
        return;
    }
    TDados *d = dadosAtuais();
    const bool sat = d && d->SATAtivo();
    // Quantities in steps of 0.0001, as a count of ten-thousandths, from amount / price; a price above 100
    // can jump over the amount, and then the quantity just below it is kept. The walk is bounded.
    const auto total = [&](std::int64_t q) { return TotalLinha(TipoTran(), sat, double(q) / 10000, preco); };
    // 10.00 at a price of 30.00 starts at 3333, that is 0.3333. Should TotalLinha turn the 9.999
    // into 9.99, the walk goes up to 0.3334, which makes 10.002. Starting no lower than 1 keeps
    // the quantity from being 0.
    std::int64_t q =
        std::max<std::int64_t>(1, valor.dividedBy(preco.toDecimal(), qz::Rounding::HalfEven, 4).raw());
    if (total(q) < valor) {
        // At a price of 250.00 one step is worth 0.025, so the total can go from below the amount
        // to above it without meeting it.
        for (int passos = 0; passos < 100000 && total(q) < valor; ++passos)
            ++q;
        if (total(q) > valor) --q; // jumped over the amount: the quantity just below it
    } else {
        for (int passos = 0; passos < 100000 && q > 1 && total(q) > valor; ++passos)
            --q;
    }
    SetQuant(double(q) / 10000);
    // The box held the amount, and FUnitario had followed it as typed; both go back to the price.
    // SetQuant has already drawn a total from the old FUnitario, so it is drawn again.
    edUnit->setText(MoedaStr(preco));
    FUnitario = preco;
    AtualizaTotal();
    edUnit->selectAll();
}
