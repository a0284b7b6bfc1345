/*
 * Edits a quote in a window of its own, over a transaction object that is stored only by the save
 * command. Editar and Novo build the form, have Abre tie the panels to the transaction and fill
 * it, and run the form modally; FRes turns 1 only after the quote has been stored. Adding,
 * changing or removing a line goes through its own method, which brings the subtotal, the gross
 * total and the discount up to date before refreshing the screen. The panels are handed a pointer
 * to the transaction, so it has to outlive them.
 */
#include "sales/qzaFrmOrcamento.h"

#include <algorithm>

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "base/qzDebugLog.h"
#include "cloud/qzMetrics.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "platform/db/Table.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/DireitosVenda.h"
#include "sales/GanchosVendas.h"
#include "sales/GravaOrcamento.h"
#include "sales/LancaItemME.h"
#include "sales/LeOrcamento.h"
#include "sales/ReescalaCombo.h"
#include "sales/qzValidadeOrcamento.h"
#include "sales/qzaFrmEditFunc.h"
#include "sales/qzaFrmEditObs.h"
#include "sales/qzaFrmEditValidade.h"
#include "sales/qzaFrmIME_Cli.h"
#include "sales/qzaFrmIME_Prod.h"
#include "sales/qzaFrmIME_Produtos.h"
#include "sales/qzaFrmIME_Root.h"
#include "sales/qzaFrmTotalOrcamento.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/MostraExcecao.h"
#include "shell/Protegido.h"
#include "shell/TabelasDados.h"

namespace {

constexpr int AlturaPainelOrc = 66;
// The table number the other terminals refresh their quotes list by.
constexpr std::uint8_t TabelaOrcamentos = 2;

void LogOrc(const QString &aTexto) {
    LogDebugClass(QStringLiteral("TFrmOrcamento"), aTexto);
}

} // namespace

TFrmOrcamento::TFrmOrcamento(QWidget *parent)
    : BaseDialog(parent), FME(std::make_unique<TqzMovEst>()),
      FValidade(std::make_unique<TqzValidadeOrcamento>()) {
    setObjectName(QStringLiteral("FrmOrcamento"));
    setWindowTitle(QStringLiteral("Orçamento"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSwallowEnter(true);
    // Creates the empty frames that receive the lines, entry and totals panels below, so it has to
    // run first.
    CriaLayout();

    FRoot = std::make_unique<TFrmIME_Root>();
    panRoot->layout()->addWidget(FRoot->panPri);
    // The lines panel reports removals and edits through these callbacks, since the totals are
    // kept by this form.
    FRoot->FRemoveuItem = [this](TqzItemMovEst &it) { ItemRemovido(it); };
    FRoot->FAlterouItem = [this](TqzItemMovEst &it) { ItemAlterado(it); };
    FRoot->FCli->OnChange = [this] { AtualizaBotoes(); };

    // The entry panel comes from a hook that may be unset. The form then opens without it, which
    // is why later uses of FPanAddProd test for null.
    if (GanchosVendas().CriaPanVendaProd) {
        FPanAddProd = GanchosVendas().CriaPanVendaProd(this);
        FPanAddProd->SetOrcamento(true);
        FPanAddProd->LigaLancamento([this](const TParamProdAdd &p) { LancaItem(p); });
        panBuscaProd->layout()->addWidget(FPanAddProd->panVendaProd);
    } else {
        LogOrc(QStringLiteral("FormCreate: sem painel de entrada de itens"));
    }

    FTot = std::make_unique<TFrmTotalOrcamento>();
    FTot->AlteraParent(panTot);

    FFunc = new TFrmEditFunc(this);
    // Without this right the seller is shown but the box is told not to allow a change.
    FFunc->SetPodeAlterar(TemDireitoVenda(drAlterarVendedor));
    // Runs after FFunc is created, because it places that widget in the toolbar.
    CriaComandos();

    // Validity at creation: the store's default length from today.
    FValidade->DataInicial = qz::DateTime::today();
    const TqzConfig &cfg = ConfigGlobal();
    // A configured length of 0 means that quotes have no expiry by default.
    if (cfg.ValOrc_Tempo != 0) {
        FValidade->Modo = TqzValidadeOrcamento::vmTempo;
        FValidade->UTempo = cfg.ValOrc_UTempo;
        FValidade->Tempo = cfg.ValOrc_Tempo;
        // Asked for once the start date, mode, unit and length are in place.
        FValidade->Data = FValidade->ValidoAte();
    } else {
        FValidade->Modo = TqzValidadeOrcamento::vmSemValidade;
    }
    if (IniLocal().value(QStringLiteral("tutomode")) == QLatin1String("1"))
        resize(1024, 700);
    else {
        // The whole screen also where no window manager maximises it (a till started without a desktop).
        if (const QScreen *tela = screen()) setGeometry(tela->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

TFrmOrcamento::~TFrmOrcamento() {
    // The lines go before the transaction they show.
    FRoot.reset();
    // The totals panel was handed the same transaction, so it is dropped here too and not left to
    // the order in which members are destroyed.
    FTot.reset();
}

void TFrmOrcamento::CriaLayout() {
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    bdcTOP = new QToolBar(this);
    bdcTOP->setObjectName(QStringLiteral("bdcTOP"));
    bdcTOP->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    panValidade = new QFrame(this);
    panValidade->setObjectName(QStringLiteral("panValidade"));
    auto *val = new QHBoxLayout(panValidade);
    val->setContentsMargins(8, 2, 8, 2);
    lbTitValidade = new QLabel(QStringLiteral("Validade (F7):"), panValidade);
    lbValidade = new QLabel(panValidade);
    lbValidade->setObjectName(QStringLiteral("lbValidade"));
    lbValidade->setCursor(Qt::PointingHandCursor);
    lbValidade->setStyleSheet(QStringLiteral("color:#2B579A; text-decoration:underline"));
    // A QLabel has no clicked signal, so mouse presses on both labels are caught in eventFilter.
    lbValidade->installEventFilter(this);
    lbTitValidade->installEventFilter(this);
    val->addWidget(lbTitValidade);
    val->addWidget(lbValidade);
    val->addStretch();
    panBuscaProd = new QFrame(this);
    panBuscaProd->setObjectName(QStringLiteral("panBuscaProd"));
    panBuscaProd->setFixedHeight(AlturaPainelOrc);
    panRoot = new QFrame(this);
    panRoot->setObjectName(QStringLiteral("panRoot"));
    panTot = new QFrame(this);
    panTot->setObjectName(QStringLiteral("panTot"));
    // The constructor adds the panels through layout(), which would be null if these frames had no
    // layout of their own.
    for (QFrame *p : {panBuscaProd, panRoot, panTot}) {
        auto *l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
    }
    lay->addWidget(bdcTOP);
    lay->addWidget(panValidade);
    lay->addWidget(panBuscaProd);
    // The lines take all the spare height; the other rows have no stretch.
    lay->addWidget(panRoot, 1);
    lay->addWidget(panTot);
}

void TFrmOrcamento::CriaComandos() {
    cmSalvar = new QToolButton(bdcTOP);
    cmSalvar->setObjectName(QStringLiteral("cmSalvar"));
    cmSalvar->setText(QStringLiteral("Salvar (F2)"));
    bdcTOP->addWidget(cmSalvar);
    setConfirmButton(cmSalvar);
    // Commands refuse by throwing, so this handler and those made by acao run inside protegido.
    connect(cmSalvar, &QToolButton::clicked, this, [this] { protegido([this] { cmSalvarClick(); }); });

    // Adding the action to the form itself makes its shortcut work even when naBarra keeps it off
    // the toolbar, as with F4, F6 and F7. The handler is captured by value because it runs long
    // after this call has returned.
    const auto acao = [this](const char *nome, const QString &texto, QKeySequence tecla,
                             const std::function<void()> &faz, bool naBarra = true) {
        auto *a = new QAction(texto, this);
        a->setObjectName(QLatin1String(nome));
        if (!tecla.isEmpty()) {
            a->setShortcut(tecla);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        if (naBarra) bdcTOP->addAction(a);
        connect(a, &QAction::triggered, this, [faz] { protegido(faz); });
        return a;
    };
    cmCli = acao("cmCli", QStringLiteral("Cliente (F5)"), Qt::Key_F5, [this] { cmCliClick(); });
    cmDesc = acao("cmDesc", QStringLiteral("Desc (F3)"), Qt::Key_F3, [this] {
        if (!TemDireitoVenda(drDarDescontos))
            throw EVeltrin(QStringLiteral("O Usuário Logado não tem permissão para aplicar desconto."));
        FTot->EditDesc();
        FRoot->UpdateTotais();
    });
    cmObs = acao(
        "cmObs", QStringLiteral("Obs (F4)"), Qt::Key_F4,
        [this] {
            // The save reads the note from the totals panel, so editing starts from that text and
            // the result goes to both the panel and the transaction. Cancelling changes neither.
            QString obs = FTot->Obs();
            bool nf = false;
            if (!TFrmEditObs::Editar(obs, nf, false, true)) return;
            FTot->SetObs(obs);
            FME->SetObs(obs);
        },
        false);
    cmObsItem = acao("cmObsItem", QStringLiteral("Editar Item Obs / Qtd  (F10)"), Qt::Key_F10,
                     [this] { cmObsItemClick(); });
    cmEntrega = acao("cmEntrega", QStringLiteral("Entregar (F9)"), Qt::Key_F9,
                     [this] { Dialogo(Entrega(), "TFrmEntrega.Editar")(*this, 0); });
    auto *funcAcao = new QWidgetAction(this);
    // QWidgetAction takes ownership of its default widget.
    funcAcao->setDefaultWidget(FFunc);
    funcAcao->setObjectName(QStringLiteral("cmFunc"));
    bdcTOP->addAction(funcAcao);
    cmFuncPesq = acao(
        "cmFuncPesq", QString(), Qt::Key_F6, [this] { FFunc->Pesquisa(false); }, false);
    cmValidade = acao(
        "cmValidade", QString(), Qt::Key_F7, [this] { cmValidadeClick(); }, false);
    // The check mark has already flipped when triggered arrives, so isChecked gives the new
    // choice. It is saved to the local settings, and then each line has its description rebuilt
    // and redrawn.
    cmMostrarCod = acao("cmMostrarCod", QStringLiteral("Mostrar Código do Produto"), {}, [this] {
        IniLocal().setValue(QStringLiteral("MostrarCodigo"),
                            cmMostrarCod->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        SalvaIniLocal();
        for (int i = 0; i < FME->Itens().Count(); ++i) {
            AtualizaDescricao(*FME->Itens().GetItem(i));
            FRoot->FProd->UpdateItem(*FME->Itens().GetItem(i), false);
        }
    });
    cmMostrarCod->setCheckable(true);
    // setChecked does not emit triggered, so restoring the stored choice does not run the handler
    // above.
    cmMostrarCod->setChecked(IniLocal().value(QStringLiteral("MostrarCodigo")) == QLatin1String("1"));
}

// A static inside the function is built on first use, so the slot can be filled during start-up
// whatever the order of initialisation.
std::function<void(TFrmOrcamento &, int)> &TFrmOrcamento::Entrega() {
    static std::function<void(TFrmOrcamento &, int)> slot;
    return slot;
}

bool TFrmOrcamento::Editar(const QString &aUID, bool aClone) {
    TFrmOrcamento frm;
    frm.Abre(aUID, aClone);
    frm.runModal();
    return frm.Res() == 1;
}

// Gives the identifier of the stored quote, or an empty string when the form was closed without
// saving.
QString TFrmOrcamento::Novo() {
    TFrmOrcamento frm;
    frm.Abre(QString(), false);
    frm.runModal();
    return frm.Res() == 1 ? frm.UIDSalvo() : QString();
}

// Prepares a freshly built form and has to run before runModal. The panels are tied to the
// transaction first, then the quote is read into that same object, and only then are the totals,
// seller and lines shown from it.
void TFrmOrcamento::Abre(const QString &aUID, bool aClone) {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto"));
    // 1.
    FNovo = aUID.isEmpty();
    // An empty identifier makes a new quote whatever aClone says. A clone passes no validity
    // record to the read, so it keeps the default set in the constructor, counted from today.
    FClone = aClone && !FNovo;
    FUID = aUID;
    FME->SetTipo(ttVenda);
    FME->SetFunc(d->UsuarioAtual());
    FME->SetTipoNFE(3);
    FRoot->SetME(FME.get());
    FTot->SetME(FME.get());
    if (FPanAddProd) {
        FPanAddProd->SetME(FME.get());
        FPanAddProd->SetTipoTran(ttVenda);
    }
    // Only a new quote starts with the store's standard note.
    if (FNovo) FME->SetObs(ConfigGlobal().ObsPadraoOrcamento);
    // 2.
    if (!FNovo)
        LeOrcamento(d->Db()).Le(aUID, FClone ? LeOrcamento::Modo::Clone : LeOrcamento::Modo::Edicao, *FME,
                                FClone ? nullptr : FValidade.get());
    // 3.
    FTot->InitVal(&FME->PagEsp(), FME->Obs(), true, panTot, false, {}, FME->Pago(), FME->DescRat(),
                  FME->TotalMenosDescItens());
    FTot->SetDescPerc(FME->DescPerc());
    FTot->SetDescPorPerc(FME->DescPorPerc());
    // 4.
    FFunc->SetUsername(FNovo || FClone ? d->UsuarioAtual() : FME->Func());
    // 5.
    cmSalvar->setEnabled(FNovo || TemDireitoVenda(drAlterarTransacoes));
    // 6.
    if (!FNovo) {
        LogOrc(QStringLiteral("LoadItens 1"));
        QElapsedTimer tempo;
        tempo.start();
        // SomaItem only adds, so the sum has to start from zero.
        FTot->SetSubTotal({});
        for (int i = 0; i < FME->Itens().Count(); ++i)
            SomaItem(*FME->Itens().GetItem(i));
        LogOrc(QStringLiteral("LoadItens 2 - %1").arg(tempo.elapsed()));
    }
    // 7.
    FRoot->Init(FME.get());
    FRoot->FCli->Update();
    // The transaction stores exemption and the panel tells whether tax is charged, hence the
    // negation.
    FME->SetTaxIsento(!FTot->TaxCobrado());
    FTot->Atualiza();
    AtualizaValidade();
    AtualizaBotoes();
}

void TFrmOrcamento::AtualizaDescricao(TqzItemMovEst &aItem) {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return;
    // The product table is opened at the first description and kept with the form, so going
    // through the lines does not reopen it each time.
    if (!FtPro) {
        FtPro = std::make_unique<qz::db::Table>(d->Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
        FtPro->open();
    }
    DescricaoDoProduto(*FtPro, aItem, cmMostrarCod->isChecked());
}

// Adds the line's net value to the running subtotal: 100 and a line of 25 give 125. It may be
// called only once per line, or the line counts twice.
void TFrmOrcamento::SomaItem(TqzItemMovEst &aItem) {
    FTot->SetSubTotal(FTot->SubTotal() + aItem.TotalMenosDescItem());
    // An identifier of 0 means that the item has no tax to load.
    if (aItem.imTax_id != 0) {
        TTabelasDados &tab = TDados::Dados()->Tab();
        aItem.imTaxItens.LoadTaxItens(tab.tTax, tab.tTaxItens);
    }
    AtualizaDescricao(aItem);
}

// The line enters the transaction and the sums first, because the gross total and the discount
// that follows the items depend on the list of lines. The panels are refreshed after that.
void TFrmOrcamento::LancaItem(const TParamProdAdd &p) {
    TqzItemMovEst &it = LancaItemME(*FME, p, !FTot->TaxCobrado(), false, FUID_ComboPai);
    FME->SetDescItens(FME->DescItens() + it.imDescItem);
    SomaItem(it);
    FME->SetTotalBruto(FME->Itens().calcTotalBruto());
    DescontoSegueItens(*FME);
    FME->SalvaDescPago();
    FRoot->FProd->UpdateItem(it, true);
    FRoot->MakeLastVisible();
    FTot->Atualiza();
    FRoot->UpdateTotais();
    AtualizaBotoes();
}

// Recounts from zero, which an edited line needs because its old amounts are gone.
void TFrmOrcamento::RecalculaTotais() {
    qz::Currency bruto, desc, sub;
    for (int i = 0; i < FME->Itens().Count(); ++i) {
        const TqzItemMovEst *it = FME->Itens().GetItem(i);
        // Components of a combo stay out of the three sums: a parent of 50 with a discount of 5
        // and a component of 20 give a gross of 50 and discounts of 5.
        if (it->imComboFilho) continue;
        bruto += it->imTotalSemDesc;
        desc += it->imDescItem;
        sub += it->TotalMenosDescItem();
    }
    FME->SetTotalBruto(bruto);
    FME->SetDescItens(desc);
    FTot->SetSubTotal(sub);
}

// The components of a combo are rescaled from the parent's previous quantity before anything is
// summed.
void TFrmOrcamento::ItemAlterado(TqzItemMovEst &aItem) {
    ReescalaFilhosCombo(FME->Itens(), aItem, aItem.imQuantAntPai, FME->Tipo(), false);
    RecalculaTotais();
    DescontoSegueItens(*FME);
    FME->SalvaDescPago();
    FTot->Atualiza();
    FRoot->UpdateTotais();
    AtualizaBotoes();
}

// Takes off what SomaItem added. The item has to be out of the list already, since the gross total
// and the count are read from it, but still alive, since its net value is read here.
void TFrmOrcamento::ItemRemovido(TqzItemMovEst &aItem) {
    FTot->SetSubTotal(FTot->SubTotal() - aItem.TotalMenosDescItem());
    FME->SetTotalBruto(FME->Itens().calcTotalBruto());
    DescontoSegueItens(*FME);
    FME->SalvaDescPago();
    FTot->Atualiza();
    AtualizaBotoes();
    if (FME->Itens().Count() == 0 && FPanAddProd)
        FPanAddProd->FocusProd(QStringLiteral("onclicouremoveritem"));
}

void TFrmOrcamento::AtualizaValidade() {
    lbValidade->setText(FValidade->AsString());
    const int larg = std::max(lbTitValidade->sizeHint().width(), lbValidade->sizeHint().width());
    panValidade->setMinimumWidth(larg + lbTitValidade->x() + 10);
}

void TFrmOrcamento::AtualizaBotoes() {
    // With no lines the action is disabled, and its F10 shortcut with it.
    cmObsItem->setEnabled(FME->Itens().Count() > 0);
}

void TFrmOrcamento::cmValidadeClick() {
    if (TFrmEditValidade::Editar(*FValidade, this)) AtualizaValidade();
}

void TFrmOrcamento::cmCliClick() {
    std::int32_t cli = FME->Cliente();
    // The chosen client comes back in a local variable and is set only if the search succeeds.
    if (!Dialogo(GanchosVendas().TFrmEditContato_Pesquisa, "TFrmEditContato.Pesquisa")(*FME, cli)) return;
    FME->SetCliente(cli);
    FRoot->FCli->Update();
}

void TFrmOrcamento::cmObsItemClick() {
    if (FME->Itens().Count() == 0) return;
    // The cast gives null both when nothing is selected and when the selected row is not a product
    // line.
    auto *linha = qobject_cast<TFrmIME_Prod *>(FRoot->Selected());
    if (!linha) throw EVeltrin(QStringLiteral("É necessário selecionar um item para realizar essa operação"));
    linha->EditObsQtd(0);
}

// Discount, note, seller and tax choice live in the panels while the form is open, so they are
// copied into the transaction before it is stored. A new quote or a clone is stored with an empty
// identifier, an edited one with its own.
void TFrmOrcamento::cmSalvarClick() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto"));
    // 1.
    FME->SetDescRat(FTot->Desconto());
    FME->SetDescPerc(FTot->DescPerc());
    FME->SetDescPorPerc(FTot->DescPorPerc());
    FME->SetTotalBruto(FME->Itens().calcTotalBruto());
    FME->SetObs(FTot->Obs());
    FME->SetFunc(FFunc->Username());
    FME->SetTaxIsento(!FTot->TaxCobrado());
    // 2. No delivery panel yet: a quote is saved without delivery.
    FME->SetEntregar(false);
    FME->SetNative_End_Entrega({});
    // 3-6.
    FUIDSalvo = GravaOrcamento(d->Db()).Salva(*FME, *FValidade, FNovo || FClone ? QString() : FUID);
    // 7.
    try {
        d->CM().TableUpdated(TabelaOrcamentos);
    } catch (const std::exception &e) {
        // The quote is stored; the other terminals see it at their next refresh.
        LogOrc(QStringLiteral("TableUpdated: ") + QString::fromUtf8(e.what()));
    }
    TMetrics::Instance().FeatureUsed(QStringLiteral("feOrc_cad"));
    // 8.
    FRes = 1;
    // Ends runModal, so FRes and FUIDSalvo have to be set by now: Editar and Novo read them next.
    accept();
}

// A new quote that has lines does not close this way; it has to be saved or emptied first. An
// existing quote or a clone may close and lose its changes, unless the entry panel objects.
void TFrmOrcamento::reject() {
    if (FNovo && FME->Itens().Count() > 0) return;
    if (FPanAddProd && !FPanAddProd->CanCloseForm()) return;
    BaseDialog::reject();
}

bool TFrmOrcamento::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == lbValidade || watched == lbTitValidade) && event->type() == QEvent::MouseButtonPress) {
        protegido([this] { cmValidadeClick(); });
        return true;
    }
    return BaseDialog::eventFilter(watched, event);
}
