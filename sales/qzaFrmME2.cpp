/*
 * Runs the transaction editor: Editar ties a borrowed transaction to the item frames, the entry
 * panel and the total panel, then blocks until the window closes. Items come in through LancaItem,
 * and edits and removals come back from the frames through callbacks; these paths update the
 * transaction's totals, spread the discount again, refresh the panels and rewrite the recovery
 * file of a new sale. The transaction must be set in the parts before items are loaded, because
 * the product table, the lines and the totals all read it. Closing goes through done, which undoes
 * card operations of an unsaved transaction and removes the recovery file.
 */
#include "sales/qzaFrmME2.h"
#include "sales/SwitchDados.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "base/qzDebugLog.h"
#include "base/qzVersaoInfo.h"
#include "cloud/qzMetrics.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzDebCredValidator.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzRegistrosTransacao.h"
#include "objects/qzTipoTran.h"
#include "platform/db/Table.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaConfigRecibo.h"
#include "sales/ComandosME2.h"
#include "sales/DireitosVenda.h"
#include "sales/GanchosVendas.h"
#include "sales/GravaME2.h"
#include "sales/LancaItemME.h"
#include "sales/ModosME2.h"
#include "sales/RecuperaVenda.h"
#include "sales/ReescalaCombo.h"
#include "sales/TotalLinha.h"
#include "sales/panAlertaRecuperarVenda.h"
#include "sales/qzaFrmCasasDecimais.h"
#include "sales/qzaFrmEditFunc.h"
#include "sales/qzaFrmIME_Cli.h"
#include "sales/qzaFrmIME_Produtos.h"
#include "sales/qzaFrmIME_Root.h"
#include "sales/qzaFrmIME_Valor.h"
#include "sales/qzaFrmTotal3.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosDados.h"
#include "shell/MostraExcecao.h"
#include "shell/TabelasDados.h"

namespace {

constexpr int AlturaTitulo = 20;
constexpr int AlturaPaineis = 66;
constexpr int EsperaFoco = 50;
constexpr int GapPainel = 7;
constexpr int LarguraTelaPequena = 640;

const QString NomeForm = QStringLiteral("FrmME2");
// Tolerance for treating a stored transaction as fully paid when Editar compares total and
// payment.
const qz::Currency Centavo = qz::Currency::fromRaw(100);

void log(const QString &aTexto) {
    LogDebugClass(QStringLiteral("TFrmME2"), aTexto);
}

// Chooses the 1024 by 700 window instead of the frameless full-screen one, both at construction
// and in Editar.
bool tutoMode() {
    return IniLocal().value(QStringLiteral("tutomode")) == QLatin1String("1");
}

// A field of the fiscal configuration row; false or empty while the store is not open.
qz::Variant campoNF(const char *aCampo) {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) return {};
    try {
        qz::db::Table &t = d->Tab().tNFConfig;
        if (!t.isOpen()) return {};
        // Both ends at once means that the table is empty or not yet positioned. Going to the
        // first row settles it: if it is still at the end, there is no row to read.
        if (t.eof() && t.bof()) t.first();
        if (t.eof()) return {};
        return t.field(QLatin1String(aCampo)).asVariant();
    } catch (const std::exception &) {
        return {};
    }
}

// The store's screen name of the type, or the built-in one when the store's list does not have it.
QString nomeTela(int aTipo) {
    if (const TqzTipoTran *t = gListaTipoTran().GetPorTipo(std::uint8_t(aTipo))) return t->NomeTela();
    TqzTipoTran t;
    t.Tipo = std::uint8_t(aTipo);
    t.Nome = TipoTranStr(std::uint8_t(aTipo));
    return t.NomeTela();
}

// The loyalty points of a customer; 0 for none or while the store is not open.
double pontosCliente(std::int32_t aCliente) {
    TDados *d = TDados::Dados();
    if (aCliente < 1 || !d || !d->DBAberto()) return 0;
    qz::db::Table &cli = d->Tab().tbCli;
    if (!cli.isOpen()) cli.open();
    // The search moves the cursor of the shared customer table, so a caller must not count on its
    // earlier position.
    return cli.findKey({aCliente}) ? cli.field(QStringLiteral("FidPontos")).asDouble() : 0;
}

} // namespace

// --- creation ---

TFrmME2::TFrmME2(QWidget *parent) : BaseDialog(parent) {
    setObjectName(NomeForm);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSwallowEnter(true);
    // Panels and actions come first: the frames below are placed in panRoot, and the callbacks use
    // the actions.
    CriaLayout();
    CriaComandos();

    // 1. The item frames.
    FRoot = std::make_unique<TFrmIME_Root>();
    panRoot->layout()->addWidget(FRoot->panPri);
    FRoot->FRemoveuItem = [this](TqzItemMovEst &it) { TrataItemRemovido(it); };
    FRoot->FAlterouItem = [this](TqzItemMovEst &it) { TrataItemAlterado(it); };
    // Besides refreshing the lines, a discount has to reach the total panel, which payment and
    // saving take it from.
    FRoot->FDesconto->FOnAlterou = [this] {
        FRoot->UpdateTotais();
        if (FME) PassaDescontoAoTotal();
    };
    FRoot->FFrete->FOnAlterou = [this] {
        FRoot->UpdateTotais();
        FTot->Atualiza();
    };
    FRoot->FOutDesp->FOnAlterou = [this] {
        FRoot->UpdateTotais();
        FTot->Atualiza();
    };
    FRoot->FFrete->FOnEditar = [this] {
        Dialogo(GanchosVendas().TFrmEntrega_Editar, "TFrmEntrega.Editar")(*this, 2);
    };
    FRoot->FOutDesp->FOnEditar = [this] { cmOutDesp->trigger(); };
    // The points available matter only in a redemption. In a sale the customer button disappears
    // once a customer is chosen and returns when there is none.
    FRoot->FCli->OnChange = [this] {
        if (!FME) return;
        if (FME->FidResgate()) FTot->SetPontosDisp(pontosCliente(FME->Cliente()));
        if (FME->Tipo() == ttVenda) cmCli->setVisible(FME->Cliente() < 1);
    };

    // 2. PDV mode as the user left it.
    TDados *d = TDados::Dados();
    // A stored true fires the toggled handler connected in CriaComandos. It writes the same value
    // back, and AtualizaBotoes returns at once because there is no transaction yet.
    cmEsconder->setChecked(d && d->LeCfgFormBool(NomeForm, QStringLiteral("esconder_menu"), false));
    // 3.
    const qz::Variant nfStr = campoNF("NFStr");
    cmCupom->setText(nfStr.isEmptyOrNull() ? QStringLiteral("NFC-e") : nfStr.toString());
    // 4.
    if (tutoMode())
        resize(1024, 700);
    else
        setWindowState(windowState() | Qt::WindowMaximized);
    // 5.
    FDCValidator = std::make_unique<TqzDebCredValidator>();
    FOrcamento.clear();
    FCredUsado = qz::Currency();
    // 6. The item-entry panel, when one is built into the program.
    if (GanchosVendas().CriaPanVendaProd) {
        // Without the hook the pointer stays null, which is why the other methods test FPanAddProd
        // before using it.
        FPanAddProd = GanchosVendas().CriaPanVendaProd(this);
        FPanAddProd->LigaLancamento([this](const TParamProdAdd &p) { LancaItem(p); });
        // The transaction's Cliente field holds the supplier here, and 0 tells the panel that
        // there is none. Setting one refreshes the contact line.
        FPanAddProd->LigaFornecedor(
            [this] { return FME && FME->Cliente() > 0 ? std::uint32_t(FME->Cliente()) : 0u; },
            [this](std::uint32_t aFornecedor) {
                if (!FME) return;
                FME->SetCliente(std::int32_t(aFornecedor));
                FRoot->FCli->Update();
            });
        panBuscaProd->layout()->addWidget(FPanAddProd->panVendaProd);
    } else {
        log(QStringLiteral("FormCreate: sem painel de entrada de itens"));
    }
    cmMostrarCod->setChecked(IniLocal().value(QStringLiteral("MostrarCodigo")) == QLatin1String("1"));
    // 7. The discount shows among the item lines, so the panel's own discount row stays hidden.
    FTot = std::make_unique<TFrmTotal3>();
    FTot->SetExibirDesc(false);
    FTot->AlteraParent(panTot);
    // isHidden looks at the panel's own flag, so the result is right even before the window is
    // shown. Hints of 48 and 62 give both labels 62; a hidden row counts as 0.
    FTot->FOnAtualizaTotal = [this] {
        // The discount and tax amounts line up at the wider of the two.
        const int larg = std::max(FTot->panDesconto->isHidden() ? 0 : FTot->lbDesconto->sizeHint().width(),
                                  FTot->panTax->isHidden() ? 0 : FTot->lbTaxTotal->sizeHint().width());
        FTot->lbDesconto->setMinimumWidth(larg);
        FTot->lbTaxTotal->setMinimumWidth(larg);
    };
    // 8.
    FFunc = new TFrmEditFunc(this);
    FFunc->SetPodeAlterar(TemDireitoVenda(drAlterarVendedor));
    auto *funcAcao = new QWidgetAction(this);
    // The action takes ownership of the widget, which from here on is shown and hidden through
    // cmFunc.
    funcAcao->setDefaultWidget(FFunc);
    cmFunc = funcAcao;
    cmFunc->setObjectName(QStringLiteral("cmFunc"));
    // Goes in front of the print box, so acRecibo must already exist.
    bdcTOP->insertAction(acRecibo, cmFunc);
    // 9.
    FShowed = false;
    FCliAnt = 0;
    FDebAnt = qz::Currency();
    FImprimir = false;
    FRes = 0;
    FComandos = new TComandosME2(*this);
}

TFrmME2::~TFrmME2() {
    // The lines before the transaction they show may go.
    FRoot.reset();
    FTot.reset();
}

// Stacks title, toolbar, list and totals. The list is the part that stretches; the title, entry
// panel and totals have fixed heights.
void TFrmME2::CriaLayout() {
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    panTopTitle = new QFrame(this);
    panTopTitle->setObjectName(QStringLiteral("panTopTitle"));
    panTopTitle->setFixedHeight(AlturaTitulo);
    panTopTitle->setStyleSheet(
        QStringLiteral("QFrame#panTopTitle { background:#2B579A } QLabel { color:white }"));
    auto *titulo = new QHBoxLayout(panTopTitle);
    titulo->setContentsMargins(2, 0, 2, 0);
    cmMenu3 = new QToolButton(panTopTitle);
    cmMenu3->setObjectName(QStringLiteral("cmMenu3"));
    cmMenu3->setText(QStringLiteral("Menu"));
    cmMenu3->setPopupMode(QToolButton::InstantPopup);
    lbMasterTitle = new QLabel(panTopTitle);
    lbMasterTitle->setObjectName(QStringLiteral("lbMasterTitle"));
    QFont f = lbMasterTitle->font();
    f.setBold(true);
    lbMasterTitle->setFont(f);
    btnClose = new QToolButton(panTopTitle);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setText(QStringLiteral("Fechar"));
    titulo->addWidget(cmMenu3);
    titulo->addWidget(lbMasterTitle, 1, Qt::AlignCenter);
    titulo->addWidget(btnClose);
    bdcTOP = new QToolBar(this);
    bdcTOP->setObjectName(QStringLiteral("bdcTOP"));
    bdcTOP->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    panLista = new QFrame(this);
    panLista->setObjectName(QStringLiteral("panLista"));
    auto *lista = new QVBoxLayout(panLista);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(0);
    panBuscaProd = new QFrame(panLista);
    panBuscaProd->setObjectName(QStringLiteral("panBuscaProd"));
    panBuscaProd->setFixedHeight(AlturaPaineis);
    panRoot = new QFrame(panLista);
    panRoot->setObjectName(QStringLiteral("panRoot"));
    panTot = new QFrame(this);
    panTot->setObjectName(QStringLiteral("panTot"));
    panTot->setFixedHeight(AlturaPaineis);
    // The parts made later are added through these panels' layouts, so each panel needs one before
    // the frames exist.
    for (QFrame *p : {panBuscaProd, panRoot, panTot}) {
        auto *l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
    }
    lista->addWidget(panBuscaProd);
    lista->addWidget(panRoot, 1);
    lay->addWidget(panTopTitle);
    lay->addWidget(bdcTOP);
    lay->addWidget(panLista, 1);
    lay->addWidget(panTot);
    connect(btnClose, &QToolButton::clicked, this, [this] { FecharPerguntando(); });
}

void TFrmME2::CriaComandos() {
    // Makes an action owned by the editor and named for lookup; it is not placed in a toolbar or
    // menu until added.
    const auto acao = [this](const char *nome, const QString &texto) {
        auto *a = new QAction(texto, this);
        a->setObjectName(QLatin1String(nome));
        return a;
    };
    cmGravar = acao("cmGravar", QStringLiteral("Concluir (F2)"));
    cmConcluirDepois = acao("cmConcluirDepois", QStringLiteral("Concluir Depois"));
    cmCli = acao("cmCli", QStringLiteral("Cliente (F5)"));
    cmDesc = acao("cmDesc", QStringLiteral("Desc (F3)"));
    cmObs = acao("cmObs", QStringLiteral("Obs (F4)"));
    cmEntrega = acao("cmEntrega", QStringLiteral("Entregar (F9)"));
    cmCupom = acao("cmCupom", QStringLiteral("CF-e SAT"));
    cmNFe = acao("cmNFe", QStringLiteral("NF-e"));
    cmObsItem = acao("cmObsItem", QStringLiteral("Editar Item: Observação, Quantidade, Desconto, Preço"));
    cmOutDesp = acao("cmOutDesp", QStringLiteral("Adicionar outras despesas"));
    cmEsconder = acao("cmEsconder", QStringLiteral("Esconder Menu (Modo PDV)"));
    cmEsconder->setCheckable(true);
    cmClose2 = acao("cmClose2", QStringLiteral("Fechar"));
    cmMostrarCod = acao("cmMostrarCod", QStringLiteral("Mostrar Código do Produto na lista de itens"));
    cmMostrarCod->setCheckable(true);
    cmDesativaBuscaAuto =
        acao("cmDesativaBuscaAuto", QStringLiteral("Desativar busca automática de produtos"));
    cmDesativaBuscaAuto->setCheckable(true);
    cmCasasDecimais = acao("cmCasasDecimais", QStringLiteral("Casas decimais para quantidade"));
    btnXML = acao("btnXML", QStringLiteral("Ler XML / NF-e"));

    bdcTOP->addAction(cmGravar);
    bdcTOP->addAction(cmConcluirDepois);
    bdcTOP->addAction(cmCli);
    bdcTOP->addAction(cmDesc);
    bdcTOP->addAction(cmObs);
    bdcTOP->addAction(cmEntrega);
    bdcTOP->addAction(cmCupom);
    bdcTOP->addAction(cmNFe);
    bdcTOP->addAction(btnXML);
    cbRecibo = new QCheckBox(QStringLiteral("Imprimir"), bdcTOP);
    cbRecibo->setObjectName(QStringLiteral("cbRecibo"));
    // A toolbar hides an embedded widget through its action, so visibility is set on acRecibo and
    // the check mark on cbRecibo.
    acRecibo = bdcTOP->addWidget(cbRecibo);
    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    pm->addAction(cmObsItem);
    pm->addAction(cmOutDesp);
    cmMais = acao("cmMais", QStringLiteral("Mais"));
    cmMais->setMenu(pm);
    bdcTOP->addAction(cmMais);
    // The button exists only after the action has been added. With instant popup a plain click
    // opens the menu, as the action itself does nothing when triggered.
    if (auto *b = qobject_cast<QToolButton *>(bdcTOP->widgetForAction(cmMais)))
        b->setPopupMode(QToolButton::InstantPopup);
    bdcTOP->addAction(cmEsconder);
    bdcTOP->addAction(cmClose2);

    auto *personalizar = new QMenu(QStringLiteral("Personalizar"), this);
    personalizar->setObjectName(QStringLiteral("pmPersonalizar"));
    personalizar->addAction(cmMostrarCod);
    personalizar->addAction(cmDesativaBuscaAuto);
    personalizar->addAction(cmCasasDecimais);
    // The same submenu is also added to pmMenu3 below, so its settings stay reachable with the
    // toolbar hidden.
    pm->addMenu(personalizar);
    // In PDV mode the toolbar is hidden: the title bar's menu brings it back and keeps the settings at hand.
    pmMenu3 = new QMenu(this);
    pmMenu3->setObjectName(QStringLiteral("pmMenu3"));
    cmMostrarMenu = pmMenu3->addAction(QStringLiteral("Mostrar Menu"));
    cmMostrarMenu->setObjectName(QStringLiteral("cmMostrarMenu"));
    pmMenu3->addMenu(personalizar);
    cmMenu3->setMenu(pmMenu3);
    // Only unchecks the option; the toggled handler below stores the change and brings the toolbar
    // back.
    connect(cmMostrarMenu, &QAction::triggered, this, [this] { cmEsconder->setChecked(false); });

    if (auto *b = qobject_cast<QAbstractButton *>(bdcTOP->widgetForAction(cmGravar))) setConfirmButton(b);
    // Open popups of the entry panel are closed before saving starts. Errors are caught here
    // because an exception must not leave a slot and enter Qt's event loop.
    connect(cmGravar, &QAction::triggered, this, [this] {
        try {
            if (FPanAddProd) FPanAddProd->ClosePops();
            Dialogo(GanchosVendas().cmGravarClick, "TFrmME2.cmGravarClick")(*this);
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("cmGravar"), e);
        }
    });
    connect(cmClose2, &QAction::triggered, this, [this] { FecharPerguntando(); });
    connect(btnXML, &QAction::triggered, this, [this] { TrataMensagem(MsgXMLCompra); });
    connect(cmCasasDecimais, &QAction::triggered, this, [this] { TfrmCasasDecimais::Mostrar(this); });
    // Uses toggled rather than triggered, so that setChecked from code, as in cmMostrarMenu, has
    // the same effect as a click.
    connect(cmEsconder, &QAction::toggled, this, [this](bool on) {
        if (TDados *d = TDados::Dados())
            d->GravaCfgForm(NomeForm, QStringLiteral("esconder_menu"), on ? "1" : "0");
        AtualizaBotoes();
    });
    // The setting is stored first, and a failed save is only logged. The items' descriptions are
    // then rebuilt before the lines are redrawn from them.
    connect(cmMostrarCod, &QAction::toggled, this, [this](bool on) {
        IniLocal().setValue(QStringLiteral("MostrarCodigo"), on ? QStringLiteral("1") : QStringLiteral("0"));
        try {
            SalvaIniLocal();
        } catch (const std::exception &e) {
            LogDebugClassEx(QStringLiteral("TFrmME2"), QStringLiteral("cmMostrarCod: ") + e.what(), true);
        }
        if (!FME) return;
        for (int i = 0; i < FME->Itens().Count(); ++i)
            AtualizaDescricao(*FME->Itens().GetItem(i));
        FRoot->FProd->Update();
    });

    // The short wait gives lines just added or changed time to get their place before the selected
    // one is scrolled into view. The selection is read when the timer fires, so a line removed
    // meanwhile is not touched.
    TimerVis = new QTimer(this);
    TimerVis->setSingleShot(true);
    TimerVis->setInterval(EsperaFoco);
    connect(TimerVis, &QTimer::timeout, this, [this] {
        if (TFrmIME_Base_Item *l = FRoot->Selected(); l && l->panPri)
            FRoot->sb->ensureWidgetVisible(l->panPri);
    });

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(EsperaFoco);
    connect(Timer1, &QTimer::timeout, this, [this] {
        try {
            if (FPanAddProd) FPanAddProd->FocusProd(QStringLiteral("timer1timer"));
        } catch (const std::exception &) {
            // The focus is a convenience; the editor works without it.
        }
    });
}

// Opened at the first call and kept for the editor's life. The redemption filter is decided at
// that moment, so FME must be set before; otherwise products without points would stay in the
// table.
qz::db::Table &TFrmME2::tPro() {
    if (!FtPro) {
        FtPro = std::make_unique<qz::db::Table>(TDados::Dados()->Db(), QStringLiteral("Produto"),
                                                QStringLiteral("IID"));
        if (FME && FME->FidResgate()) {
            FtPro->setFilter(QStringLiteral("(FidPontos>0)"));
            FtPro->setFiltered(true);
        }
        FtPro->open();
    }
    return *FtPro;
}

// --- opening ---

std::uint8_t TFrmME2::EditarTran(bool aNovo, TqzMovEst &aME, bool aPodeSalvar) {
    // The editor exists for this one call; the transaction belongs to the caller and outlives it.
    TFrmME2 frm;
    return frm.Editar(aNovo, aME, aPodeSalvar);
}

// Prepares the window for the transaction's type, loads stored items or starts from a quote or
// recovered sale, and then runs modally. The steps depend on each other: mode and document type
// come before the totals, and items before the buttons that depend on their count. The result is
// FRes, which starts as 0.
std::uint8_t TFrmME2::Editar(bool aNovo, TqzMovEst &aME, bool aPodeSalvar) {
    TDados *d = TDados::Dados();
    const int tipo = aME.Tipo();
    const TModoME2 modo = ModoME2(tipo, aME.FidResgate());
    // 1.
    FME = &aME;
    FRoot->SetME(FME);
    FTot->SetME(FME);
    if (FPanAddProd) {
        FPanAddProd->SetME(FME);
        FPanAddProd->SetTipoTran(std::uint8_t(tipo));
    }
    FNovo = aNovo;
    FBalcao = aME.PagPend();
    // 3.
    if (!FNovo) FTot->SetTaxCobrado(!aME.TaxIsento());
    // 4.
    cmCli->setVisible(modo.Cliente);
    cmObsItem->setVisible(modo.Cliente);
    // Finishing later makes sense for a new sale that is not already pending.
    cmConcluirDepois->setVisible(FNovo && tipo == ttVenda && !aME.PagPend());
    // The fiscal document may still be chosen while the transaction is new or pending, or when it
    // says itself that the change is allowed. The same answer governs the buttons and the
    // correction in step 5.
    const bool tipoNFAberto = FNovo || aME.PagPend() || aME.PodeAlterarTipoNFE();
    const bool botoesFiscais = tipo == ttVenda && SwitchDadosLigado(&TDados::EscolherTipoDoc) && tipoNFAberto;
    cmCupom->setVisible(botoesFiscais);
    cmNFe->setVisible(botoesFiscais);
    cmOutDesp->setVisible(modo.OutDesp);
    btnXML->setVisible(tipo == ttCompra && ConfigGlobal().PaisBrasil());
    // One XML per purchase: the button is off as soon as the transaction holds one.
    btnXML->setEnabled(aME.XMLCompra().isEmpty());
    // 5.
    if (tipo == ttVenda && SwitchDadosLigado(&TDados::NFAtivo) && tipoNFAberto)
        aME.SetTipoNFE(d->CorrigeTipoNFEVenda(aME.TipoNFE()));
    // 6.
    if (modo.NFePadrao && FNovo && SwitchDadosLigado(&TDados::NFeAtivo)) aME.SetTipoNFE(3);
    // 7.
    if (botoesFiscais && aME.TipoNFE() == 0) {
        // Reached only while the type is still 0. A configured 1 becomes 2 with SAT active and 1
        // otherwise, a configured 2 becomes 3, and another value leaves the type at 0.
        const int padrao = campoNF("tipodoc_padrao").isEmptyOrNull() ? 0 : campoNF("tipodoc_padrao").toInt();
        if (padrao == 1) aME.SetTipoNFE(SwitchDadosLigado(&TDados::SATAtivo) ? 2 : 1);
        if (padrao == 2) aME.SetTipoNFE(3);
    }
    // 8.
    aME.LoadItensAnt();
    // 9.
    cmDesc->setVisible(modo.Desconto || aME.FidResgate());
    // 10. The title bar names the type, except for a sale.
    const QString nome = nomeTela(tipo);
    const bool titulo = tipo != ttVenda && !nome.isEmpty();
    panTopTitle->setVisible(titulo);
    // Set even when the title is hidden, because AtualizaTitulo falls back on this text for the
    // window caption.
    lbMasterTitle->setText(nome);
    // The title bar has its own close button, so the toolbar's appears when there is no title.
    cmClose2->setVisible(!titulo);
    // 11.
    FCredUsado = aME.PagEsp().CreditoUsado();
    // 12.
    if (!tutoMode()) {
        setWindowFlag(Qt::FramelessWindowHint, true);
        if (QScreen *s = QApplication::primaryScreen()) setGeometry(s->geometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // 13.
    if (FPanAddProd) FPanAddProd->SetResgateFid(aME.FidResgate());
    FLabelPreco = modo.LabelPreco;
    // 14.
    IniciaTotais();
    // 15.
    cmEntrega->setVisible(modo.Entrega);
    // 16. The print box of a new sale or order follows the receipt options.
    if (!FNovo || tipo != ttVenda) {
        acRecibo->setVisible(false);
        cbRecibo->setChecked(false);
    } else {
        const std::uint8_t doc = aME.PagPend() ? TipoDocRecibo::Pedido : TipoDocRecibo::Venda;
        TqzConfigRecibo &rec = gRecibo();
        // A pending sale follows the options for orders. A direct sale shows the box only while
        // NFC-e is off and receipts are enabled.
        const bool mostra =
            aME.PagPend() ? rec.Imprimir(TipoDocRecibo::Pedido)
                          : (!SwitchDadosLigado(&TDados::NFCeAtivo) && rec.Imprimir(TipoDocRecibo::Venda));
        acRecibo->setVisible(mostra);
        cbRecibo->setChecked(rec.Imprimir(TipoDocRecibo::Venda) && rec.ImpAuto(doc));
    }
    // 17.
    if (!FNovo)
        FFunc->SetUsername(tipo == ttVenda ? aME.Vendedor() : aME.Func());
    else if (tipo == ttVenda && ConfigGlobal().ExigirVendedor)
        FFunc->SetUsername(QString());
    else
        FFunc->SetUsername(d ? d->UsuarioAtual() : QString());
    // 18-19.
    FRoot->FCli->Update();
    // Taken before the user can change anything, so it records the state at opening.
    SetOldCli();
    // 20.
    cmGravar->setEnabled(aPodeSalvar && (FNovo || TemDireitoVenda(drAlterarTransacoes)));
    // 21.
    FTipoContato = modo.TipoContato;
    // 22.
    AtualizaTitulo();
    if (tipo == ttCompra || tipo == ttAjusteMais) FTot->SetPagEsp(&aME.PagEsp());
    if (FPanAddProd) FPanAddProd->SetTipoTran(std::uint8_t(tipo));
    // 23.
    if (!FNovo) {
        // Totals are summed from the items here, ahead of the comparison with the amount paid
        // below.
        CarregaItens();
        if (!aME.PagPend()) {
            FDCValidator->SetOldDebito(aME.PagEsp().Debito());
            FDCValidator->SetOldCredito(aME.PagEsp().Credito());
        }
        FTot->SetRecebido(aME.Pago());
        // With items of 100, a discount of 10 and 90 paid the difference is 0, under the
        // tolerance, so option 1 is chosen. With 80 paid the difference is 10 and the option is 0.
        const bool pago = (aME.TotalMenosDescItens() - aME.DescRat() - aME.Pago()).abs() < Centavo;
        FTot->SetOpPagto(pago ? 1 : 0);
    } else {
        FTot->SetOpPagto(1);
    }
    // 24.
    if (FNovo && !FOrcamento.isEmpty()) CarregaOrcamento();
    // 25.
    aME.SetQelVersion(TqzVersaoInfo::Get().GetProgShortVer());
    // 26.
    if (FNovo) FRoot->Init(FME);
    // 27.
    aME.SetTaxIsento(!FTot->TaxCobrado());
    // Runs after the items are loaded, since several buttons depend on whether there are items.
    AtualizaBotoes();
    // 28.
    RecuperaVenda();
    // 29.
    runModal();
    return FRes;
}

// Hands the validator the customer's credit and debt together with the credit this transaction
// already uses. With no customer, a closed store or an unknown code both customer amounts stay
// zero.
void TFrmME2::SetOldCli() {
    qz::Currency credito, debito;
    TDados *d = TDados::Dados();
    if (FME->Cliente() > 0 && d && d->DBAberto()) {
        qz::db::Table &cli = d->Tab().tbCli;
        if (!cli.isOpen()) cli.open();
        if (cli.findKey({FME->Cliente()})) {
            credito = cli.field(QStringLiteral("ValorCred")).asCurrency();
            debito = cli.field(QStringLiteral("Debito")).asCurrency();
        }
    }
    FDCValidator->SetOldCli(FME->Cliente(), FME->PagEsp().Credito(), FME->PagEsp().CreditoUsado(), credito,
                            debito);
}

// Types without a caption of their own take the title label's text, so the label must be filled
// first.
void TFrmME2::AtualizaTitulo() {
    const TModoME2 modo = ModoME2(FME->Tipo(), FME->FidResgate());
    QString caption = modo.Caption;
    if (caption.isEmpty()) caption = lbMasterTitle->text();
    setWindowTitle(caption);
}

void TFrmME2::AtualizaBotoes() {
    // Reached without a transaction when the constructor restores the PDV option.
    if (!FME) return;
    const bool pdv = FME->Tipo() == ttVenda && !FME->PagPend();
    cmMenu3->setVisible(pdv);
    cmEsconder->setVisible(pdv);
    const bool itens = FME->Itens().Count() > 0;
    cmObsItem->setEnabled(itens);
    if (pdv) {
        cmConcluirDepois->setEnabled(itens && FNovo);
        // Title bar and toolbar replace each other in PDV mode. Before the window is shown the
        // visibility set by Editar stands.
        if (FShowed || isVisible()) {
            panTopTitle->setVisible(cmEsconder->isChecked());
            bdcTOP->setVisible(!cmEsconder->isChecked());
        }
    }
    // The missing right only switches the button off; it does not turn on what the lines above
    // disabled.
    if (!TemDireitoVenda(drRealizarPedido)) cmConcluirDepois->setEnabled(false);
    // FComandos is made at the end of the constructor, so an earlier call has to do without it.
    if (FComandos) FComandos->AtualizaBotoes();
}

// --- showing and closing ---

void TFrmME2::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // A window can get several show events, for instance after being minimised; the opening steps
    // run once, with FShowed as the mark.
    if (!FShowed) FormShow();
}

void TFrmME2::FormShow() {
    if (!FME) return;
    // 1.
    if (FME->Tipo() == ttVenda)
        TMetrics::Instance().FeatureUsed(FME->PagPend() ? QStringLiteral("fePedido_tela")
                                                        : QStringLiteral("feVenda_tela"));
    // 2.
    FRoot->FCli->Update();
    // Called again because the swap of title bar and toolbar depends on the window being visible.
    AtualizaBotoes();
    // 3. A quote to sell without items closes at once.
    if (!FOrcamento.isEmpty() && FME->Itens().Count() == 0) PostaMensagem(MsgFechar);
    // 4.
    if (FPanAddProd) {
        FPanAddProd->SetTipoTran(std::uint8_t(FME->Tipo()));
        FPanAddProd->SetGap(GapPainel);
    }
    if (!FShowed) Timer1->start();
    // 5.
    if (!FNovo) {
        // Keeps the customer and the debt as they were before editing, the debt rounded to four
        // decimals.
        FCliAnt = FME->Cliente();
        FDebAnt = ArredondaDecimais(4, FME->ValorDebitado());
    }
    // 6.
    FTot->SetPontosDisp(pontosCliente(FME->Cliente()));
    FShowed = true;
    // Refreshed after the available points are set, so that the panel shows them.
    FTot->Atualiza();
    // 7.
    if (QScreen *s = screen(); s && s->geometry().width() == LarguraTelaPequena) showMaximized();
    // 8.
    if (FME->ViaXML()) PostaMensagem(MsgXMLCompra);
    if (FME->ViaArquivo()) PostaMensagem(MsgArquivoTransf);
    // 9.
    cmConcluirDepois->setEnabled(cmConcluirDepois->isEnabled() && TemDireitoVenda(drRealizarPedido));
}

// A zero timer runs the message after the current event, when showing the window has finished.
// With the editor as its context, the call is dropped if the editor is destroyed first.
void TFrmME2::PostaMensagem(int aMsg) {
    QTimer::singleShot(0, this, [this, aMsg] { TrataMensagem(aMsg); });
}

// Messages run from the event loop with no caller to take an exception, so errors are shown here.
void TFrmME2::TrataMensagem(int aMsg) {
    try {
        if (aMsg == MsgFechar)
            Fechar();
        else if (aMsg == MsgXMLCompra) {
            Dialogo(GanchosVendas().AbreXMLCompra, "TFrmLeXML")(*this);
            if (FME) btnXML->setEnabled(FME->XMLCompra().isEmpty());
        } else if (aMsg == MsgArquivoTransf)
            Dialogo(GanchosVendas().AbreArquivoTransf, "TFrmTransfArquivo")(*this);
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("TFrmME2.TrataMensagem"), e);
    }
}

// This is the route of the Esc key: with items in a new transaction it does nothing, so a stray
// key cannot discard them. Deliberate closing avoids this check by calling done.
void TFrmME2::reject() {
    if (FNovo && FME && FME->Itens().Count() > 0) return;
    if (FPanAddProd && !FPanAddProd->CanCloseForm()) return;
    BaseDialog::reject();
}

// Asks only when a new transaction has items to lose; a stored one closes without a question.
void TFrmME2::FecharPerguntando() {
    if (FNovo && FME && FME->Itens().Count() > 0 &&
        !SimNaoWnd(QStringLiteral("Deseja realmente sair? Os itens lançados serão perdidos."), this, true))
        return;
    Fechar();
}

void TFrmME2::Fechar() {
    // Goes straight to done, because reject would refuse to close a new transaction with items.
    done(QDialog::Rejected);
}

// Writes the items once more and sets FGuardaItens before done; without that mark, done would
// delete the file the next sale recovers from.
void TFrmME2::closeForShutdown() {
    if (GravaTemp() && FME->Itens().Count() > 0) {
        SalvaTemp();
        FGuardaItens = true;
        LogDebugClassEx(
            QStringLiteral("TFrmME2"),
            QStringLiteral("Programa encerrado com a venda aberta: itens guardados para a próxima venda"),
            true);
    }
    done(QDialog::Rejected);
}

// A failure to undo the card operations is shown, and one in deleting the recovery file is
// swallowed; neither keeps the window from closing.
void TFrmME2::done(int r) {
    // Closed without storing: card operations paid for it are undone.
    if (r != QDialog::Accepted && FME && GanchosGravaME2().TEF_AposGravar) try {
            GanchosGravaME2().TEF_AposGravar(*FME, false);
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("TEF_AposGravar"), e);
        }
    // Saved or not, the sale in progress is over.
    if (!FGuardaItens) try {
            ApagaArqTempItens();
        } catch (...) {
        }
    BaseDialog::done(r);
}

// --- items ---

bool TFrmME2::SATAtivo() const {
    return SwitchDadosLigado(&TDados::SATAtivo);
}

// Chooses how the total panel starts: points for a redemption, payment and discount for a sale,
// cost for types that record a price, and a bare panel for the rest. That last case returns early,
// as it has no discount to pass on.
void TFrmME2::IniciaTotais() {
    TqzMovEst &me = *FME;
    const int tipo = me.Tipo();
    if (me.FidResgate()) {
        FTot->InitPontos(me.Obs(), panTot, true, 0, 0);
        // Overrides what Editar set shortly before: a redemption offers no discount.
        cmDesc->setVisible(false);
    } else if (tipo == ttVenda) {
        FTot->InitVal(&me.PagEsp(), me.Obs(), true, panTot, me.ObsNF(), me.Pago(), me.Pago(), me.DescRat(),
                      me.TotalMenosDescItens());
    } else if (ModoME2(tipo, false).GravaPreco) {
        FTot->InitCusto(&me.PagEsp(), me.Obs(), true, panTot, me.DescRat(), me.TotalMenosDescItens());
    } else {
        FTot->InitCusto(nullptr, me.Obs(), true, panTot, {}, {});
        return;
    }
    // A stored percentage stays a percentage: the panel is what the payment and the save take it from.
    PassaDescontoAoTotal();
}

// The three values go together. With the amount alone, a discount given as 10% would become a
// fixed sum and no longer follow the items.
void TFrmME2::PassaDescontoAoTotal() {
    FTot->SetDescPorPerc(FME->DescPorPerc());
    FTot->SetDescPerc(FME->DescPerc());
    FTot->SetDesconto(FME->DescRat());
}

void TFrmME2::AtualizaDescricao(TqzItemMovEst &aItem) {
    DescricaoDoProduto(tPro(), aItem, cmMostrarCod->isChecked());
}

// Adds the item to what the panel already holds, so it must run once per item, starting from a
// cleared subtotal. Tax lines are loaded only for an item that has a tax.
void TFrmME2::SomaItem(TqzItemMovEst &aItem) {
    if (FME->FidResgate())
        FTot->SetPontosNec(FTot->PontosNec() + aItem.imFidPontos);
    else
        FTot->SetSubTotal(FTot->SubTotal() + aItem.TotalMenosDescItem());
    if (aItem.imTax_id != 0) {
        TTabelasDados &tab = TDados::Dados()->Tab();
        aItem.imTaxItens.LoadTaxItens(tab.tTax, tab.tTaxItens);
    }
    AtualizaDescricao(aItem);
}

// The items are summed and described first, then FRoot->Init builds their lines from them. The
// last item's line is selected and scrolled to; the elapsed milliseconds go to the log.
void TFrmME2::CarregaItens() {
    log(QStringLiteral("LoadItens 1"));
    QElapsedTimer tempo;
    tempo.start();
    // SomaItem accumulates, so the subtotal has to start at zero.
    FTot->SetSubTotal({});
    for (int i = 0; i < FME->Itens().Count(); ++i)
        SomaItem(*FME->Itens().GetItem(i));
    FRoot->Init(FME);
    if (FME->Itens().Count() > 0)
        if (auto *l = qobject_cast<TFrmIME_Base_Item *>(
                FME->Itens().GetItem(FME->Itens().Count() - 1)->_Ref.get())) {
            // The cast gives null for an item without a line, which then leaves the selection
            // alone.
            l->SelectThis();
            TimerVis->start();
        }
    FTot->SetRecebido(FME->Pago());
    log(QStringLiteral("LoadItens 2 - %1").arg(tempo.elapsed()));
}

// The common way in for items from the entry panel and from a recovered sale. The item enters the
// transaction and the sums first, then the discount is spread, and the line and totals are drawn
// last, so they show final amounts.
void TFrmME2::LancaItem(const TParamProdAdd &p) {
    // 1-6.
    TqzItemMovEst *it = &LancaItemME(*FME, p, !FTot->TaxCobrado(), SATAtivo(), FUID_ComboPai);
    // 7. The item's own discount counts in the transaction's from the start (a recovered line may carry one).
    FME->SetDescItens(FME->DescItens() + it->imDescItem);
    SomaItem(*it);
    // 8. The spread works on the totals with this item in them.
    FME->SetTotalBruto(FME->Itens().calcTotalBruto());
    DescontoSegueItens(*FME);
    // Stored only after the spread, so that the saved discount already includes the new item.
    FME->SalvaDescPago();
    // 9.
    FRoot->FProd->UpdateItem(*it, true);
    FRoot->MakeLastVisible();
    FTot->Atualiza();
    FRoot->UpdateTotais();
    AtualizaBotoes();
    // 10.
    SalvaTemp();
}

// Sums everything from zero, which makes it right after an edit without knowing the old values.
// Combo components are left out of the gross total but count in the discounts and the subtotal:
// items of 50 with a discount of 5 and of 20, plus a component of 10, give a gross total of 70 and
// discounts of 5.
void TFrmME2::RecalculaTotais() {
    qz::Currency bruto, desc, sub;
    for (int i = 0; i < FME->Itens().Count(); ++i) {
        const TqzItemMovEst *it = FME->Itens().GetItem(i);
        if (!it->imComboFilho) bruto += it->imTotalSemDesc;
        desc += it->imDescItem;
        sub += it->TotalMenosDescItem();
    }
    FME->SetTotalBruto(bruto);
    FME->SetDescItens(desc);
    FTot->SetSubTotal(sub);
}

void TFrmME2::TrataItemAlterado(TqzItemMovEst &aItem) {
    if (!FME) return;
    // 1.
    ReescalaFilhosCombo(FME->Itens(), aItem, aItem.imQuantAntPai, FME->Tipo(), SATAtivo());
    // 2.
    RecalculaTotais();
    // The spread needs the new totals, so it comes after RecalculaTotais, which in turn needs the
    // combo's components already rescaled.
    DescontoSegueItens(*FME);
    FME->SalvaDescPago();
    FTot->Atualiza();
    FRoot->UpdateTotais();
    AtualizaBotoes();
    TimerVis->start();
    // An edit changes what a recovered sale would bring back.
    SalvaTemp();
}

// Only a new sale is worth recovering, and a points redemption is excluded. Reads FME, so a
// transaction must be set.
bool TFrmME2::GravaTemp() const {
    return FNovo && FME->Tipo() == ttVenda && !FME->FidResgate();
}

// Writes the whole list each time; a failure is logged and does not interrupt the sale.
void TFrmME2::SalvaTemp() {
    if (!GravaTemp()) return;
    try {
        FME->Itens().SaveTemp();
    } catch (const std::exception &e) {
        // The sale goes on; only its recovery after a crash is lost.
        LogDebugClassEx(QStringLiteral("TFrmME2"), QStringLiteral("SaveTemp: ") + e.what(), true);
    }
}

// Counts on the item being out of the transaction's list already but still readable: its amount is
// taken off the subtotal, while the gross total is summed from the items that remain.
void TFrmME2::TrataItemRemovido(TqzItemMovEst &aItem) {
    // 1.
    if (FME->FidResgate())
        FTot->SetPontosNec(FTot->PontosNec() - aItem.imFidPontos);
    else
        FTot->SetSubTotal(FTot->SubTotal() - aItem.TotalMenosDescItem());
    // 2.
    FME->SetTotalBruto(FME->Itens().calcTotalBruto());
    DescontoSegueItens(*FME);
    FME->SalvaDescPago();
    FTot->Atualiza();
    // 3.
    if (GravaTemp()) {
        // An empty list deletes the file instead of saving it; otherwise the next sale would
        // announce a recovery with nothing in it.
        if (FME->Itens().Count() > 0)
            SalvaTemp();
        else
            ApagaArqTempItens();
    }
    // 4.
    AtualizaBotoes();
    // With no lines left, the cursor goes back to the product entry so that the user can go on
    // typing.
    if (FME->Itens().Count() == 0 && FPanAddProd)
        FPanAddProd->FocusProd(QStringLiteral("onclicouremoveritem"));
}

// Applies to a new sale that is neither a redemption nor made from a quote, and does nothing
// without a recovery file. The lines must already be tied to the transaction, as the items are
// launched and drawn like typed ones.
void TFrmME2::RecuperaVenda() {
    if (!FNovo || FME->Tipo() != ttVenda || FME->FidResgate() || !FOrcamento.isEmpty()) return;
    if (!QFile::exists(ArqTempItens())) return;
    FAlerta = new TpanAlertaRecuperarVenda(this);
    FAlerta->Mostrar(panLista);
    QStringList ignoradas;
    // The file is read completely before the loop because LancaItem saves the sale after each item
    // and so rewrites this same file.
    const std::vector<TItemTemp> linhas = LeArqTempItens(ArqTempItens(), ignoradas);
    for (const QString &motivo : ignoradas)
        LogDebugClassEx(QStringLiteral("TFrmME2"), QStringLiteral("ItensME.temp ignorado: ") + motivo, true);
    qz::db::Table &t = tPro();
    for (const TItemTemp &l : linhas) {
        // A product deleted since then is logged and skipped, and the other lines are still
        // recovered.
        if (!t.findKey({qint64(l.Produto)})) {
            LogDebugClassEx(QStringLiteral("TFrmME2"),
                            QStringLiteral("ItensME.temp: produto %1 não existe mais").arg(l.Produto), true);
            continue;
        }
        TParamProdAdd p;
        p.aProdID = l.Produto;
        const qz::Variant tax = t.field(QStringLiteral("tax_id")).asVariant();
        // The tax comes from the product as it is now, or from the configured default when it has
        // none. Price, total, quantity and discount below come from the file, so the customer
        // keeps what was agreed.
        p.aTaxId = tax.isEmptyOrNull() ? ConfigGlobal().tax_id_def : std::uint32_t(tax.toInt());
        p.aValorUnit = l.Unitario;
        p.aTotal = l.Total;
        p.aDescItem = l.DescItem;
        p.aDescPerc = l.DescPerc;
        p.aDescPorPerc = l.DescPorPerc;
        p.aQuant = l.Quant;
        p.aDescr = t.field(QStringLiteral("Descricao")).asString();
        p.aPermSemEstoque = l.PermSemEstoque;
        LancaItem(p);
    }
}
