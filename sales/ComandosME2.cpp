/*
 * Connects the sale editor's menu, toolbar and keys to its commands. Clicks arrive through QAction
 * and keys through the application's event filter, and both end in Executa, which shows a
 * command's exception to the user. The commands take the transaction, the list of lines and the
 * panels from the editor at each call and test them for null, because none is kept here. After a
 * change they refresh the totals, the checked document kind or the NF label, whichever the change
 * affects.
 */
#include "sales/ComandosME2.h"
#include "sales/SwitchDados.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTime>
#include <QTimer>
#include <QToolBar>

#include "base/qzDebugLog.h"
#include "objects/CatalogoDireitos.h"
#include "objects/TipoTran.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "platform/core/StringList.h"
#include "platform/db/Table.h"
#include "sales/DireitosVenda.h"
#include "sales/GanchosVendas.h"
#include "sales/OrdemEntrada.h"
#include "sales/qzaFrmEditFunc.h"
#include "sales/qzaFrmEditObs.h"
#include "sales/qzaFrmIME_Cli.h"
#include "sales/qzaFrmIME_Prod.h"
#include "sales/qzaFrmIME_Root.h"
#include "sales/qzaFrmIME_Valor.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmOutrasDespesas.h"
#include "sales/qzaFrmTotal3.h"
#include "sales/qzafbRemoveItens.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/MostraExcecao.h"
#include "shell/TabelasDados.h"

const QString TComandosME2::CfgCalculadora = QStringLiteral("Calculadora");
const QString TComandosME2::CalculadoraPadrao = QStringLiteral("gnome-calculator");

namespace {

constexpr int IntervaloRelogio = 1000;

// Parses a copy of the transaction's extra text into name and value lines. Changing the list does
// not touch the transaction; EditaDadosNF writes it back with SetExtra.
qz::StringList linhasExtra(const TqzMovEst &aME) {
    qz::StringList l;
    l.setText(aME.Extra());
    return l;
}

// A CPF of 11 digits as "000.000.000-00"; anything else as stored.
QString cpfFormatado(const QString &aCPF) {
    // Separators are dropped before counting, so a CPF stored with or without them looks the same:
    // 12345678901 shows as 123.456.789-01. The text is returned untouched when the count is not
    // 11.
    QString d;
    for (QChar c : aCPF)
        if (c.isDigit()) d += c;
    if (d.size() != 11) return aCPF;
    return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.right(2);
}

} // namespace

// The editor must already have its toolbar, menu and actions, since they are used right here. Both
// this object and the new actions are children of the editor and are deleted with it.
TComandosME2::TComandosME2(TFrmME2 &aEditor) : QObject(&aEditor), FEditor(aEditor) {
    setObjectName(QStringLiteral("ComandosME2"));
    const auto acao = [this](const char *nome, const QString &texto) {
        auto *a = new QAction(texto, &FEditor);
        a->setObjectName(QLatin1String(nome));
        return a;
    };
    cmBalanca = acao("cmBalanca", QStringLiteral("Balança: Ler peso (F1)"));
    cmCalcPeso = acao("cmCalcPeso", QStringLiteral("Calcular peso pelo valor de venda (Alt+P)"));
    cmCalc = acao("cmCalc", QStringLiteral("Calculadora"));
    cmQuantidade = acao("dxBarButton5", QStringLiteral("Quantidade (F12)"));
    cmIncFont = acao("cmIncFont", QStringLiteral("Aumentar tamanho da fonte (letra) dos itens"));
    cmDecFont = acao("cmDecFont", QStringLiteral("Diminuir tamanho da fonte (letra) dos itens"));
    cmRemItensCodBar =
        acao("cmRemItensCodBar", QStringLiteral("Remover itens usando leitor de código de barras"));

    // The calculator sits before "Mais"; the menu takes the rest in its own order.
    FEditor.bdcTOP->insertAction(FEditor.cmMais, cmCalc);
    QMenu *pm = FEditor.pm;
    // In an empty menu this is null, and insertAction with a null position appends, so the two
    // entries still go in.
    QAction *primeira = pm->actions().value(0);
    pm->insertAction(primeira, cmBalanca);
    pm->insertAction(primeira, cmCalcPeso);
    pm->insertAction(FEditor.cmOutDesp, cmQuantidade);
    {
        // The list is read again here because the entry just inserted has moved cmOutDesp by one.
        // If cmOutDesp is the last entry, value() gives null and the new one goes to the end.
        const QList<QAction *> acoes = pm->actions();
        pm->insertAction(acoes.value(int(acoes.indexOf(FEditor.cmOutDesp)) + 1), cmRemItensCodBar);
    }
    // "Concluir Depois" and PDV mode live in the menu, so the toolbar keeps room for the sale's commands.
    FEditor.bdcTOP->removeAction(FEditor.cmConcluirDepois);
    FEditor.bdcTOP->removeAction(FEditor.cmEsconder);
    pm->addAction(FEditor.cmConcluirDepois);
    pm->addAction(FEditor.cmEsconder);
    if (auto *personalizar = FEditor.findChild<QMenu *>(QStringLiteral("pmPersonalizar"))) {
        personalizar->addAction(cmIncFont);
        personalizar->addAction(cmDecFont);
    }
    // Qt toggles a checkable action by itself on every click, so the mark is only right after
    // AtualizaBotoes has set it from TipoNFE.
    FEditor.cmCupom->setCheckable(true);
    FEditor.cmNFe->setCheckable(true);

    // The lambda keeps the name as a bare pointer, so callers must pass string literals, which
    // live as long as the program.
    const auto liga = [this](QAction *a, const char *nome, void (TComandosME2::*f)()) {
        connect(a, &QAction::triggered, this, [this, nome, f] { Executa(nome, f); });
    };
    liga(FEditor.cmDesc, "cmDesc", &TComandosME2::cmDescClick);
    liga(FEditor.cmObs, "cmObs", &TComandosME2::cmObsClick);
    liga(FEditor.cmObsItem, "cmObsItem", &TComandosME2::cmObsItemClick);
    liga(FEditor.cmOutDesp, "cmOutDesp", &TComandosME2::cmOutDespClick);
    liga(FEditor.cmConcluirDepois, "cmConcluirDepois", &TComandosME2::cmConcluirDepoisClick);
    liga(FEditor.cmCli, "cmCli", &TComandosME2::cmCliClick);
    liga(FEditor.cmEntrega, "cmEntrega", &TComandosME2::cmEntregaClick);
    liga(FEditor.cmCupom, "cmCupom", &TComandosME2::cmCupomClick);
    liga(FEditor.cmNFe, "cmNFe", &TComandosME2::cmNFeClick);
    liga(cmBalanca, "cmBalanca", &TComandosME2::cmBalancaClick);
    liga(cmCalcPeso, "cmCalcPeso", &TComandosME2::cmCalcPesoClick);
    liga(cmCalc, "cmCalc", &TComandosME2::cmCalcClick);
    liga(cmQuantidade, "cmQuantidade", &TComandosME2::cmQuantidadeClick);
    liga(cmRemItensCodBar, "cmRemItensCodBar", &TComandosME2::cmRemItensCodBarClick);
    connect(cmIncFont, &QAction::triggered, this, [this] {
        if (FEditor.Root()) FEditor.Root()->SetZoom(FEditor.Root()->GetZoom() + 1);
    });
    connect(cmDecFont, &QAction::triggered, this, [this] {
        if (FEditor.Root()) FEditor.Root()->SetZoom(FEditor.Root()->GetZoom() - 1);
    });
    // The item panel keeps the switch in the local settings; the menu shows it as the panel left it.
    {
        // Signals are held back so that showing the stored setting does not run handlers as if the
        // user had switched it.
        const QSignalBlocker b(FEditor.cmDesativaBuscaAuto);
        FEditor.cmDesativaBuscaAuto->setChecked(IniLocal().value(OrdemEntrada::ChaveDesligaBuscaAuto) ==
                                                QLatin1String("1"));
    }
    // The menu entry turns the search off and the hook takes whether it is on, hence the negation.
    connect(FEditor.cmDesativaBuscaAuto, &QAction::toggled, this, [this](bool on) {
        if (FEditor.PanAddProd() && GanchosVendas().PanVendaProd_BuscaAuto)
            GanchosVendas().PanVendaProd_BuscaAuto(*FEditor.PanAddProd(), !on);
    });
    if (TFrmIME_Root *r = FEditor.Root()) {
        r->FCli->lbDadosNF->installEventFilter(this);
        // eventFilter knows the label by this property and needs no pointer to it.
        r->FCli->lbDadosNF->setProperty("qz_dadosnf", true);
    }

    // The editor previews keys wherever the focus is in it. F2 is its confirm button, Esc its reject.
    qApp->installEventFilter(this);

    // Only created here; AtualizaBotoes starts and stops it by the transaction's type.
    TimerRel = new QTimer(this);
    TimerRel->setInterval(IntervaloRelogio);
    connect(TimerRel, &QTimer::timeout, this, [this] { AtualizaRelogio(); });
}

// Runs the command of a key and tells whether the key was taken. It answers true even when the
// command did nothing or failed, so the key goes no further. Only Alt is compared: Alt+F4 matches
// no row and still reaches the window system's close, while Shift+F4 acts like F4.
bool TComandosME2::Tecla(int aTecla, Qt::KeyboardModifiers aMods) {
    using Acao = void (TComandosME2::*)();
    struct Linha {
        int tecla;
        bool alt;
        Acao acao;
        const char *nome;
    };
    static const Linha tabela[] = {
        {Qt::Key_F1, false, &TComandosME2::cmBalancaClick, "F1"},
        {Qt::Key_F3, false, &TComandosME2::F3, "F3"},
        {Qt::Key_F4, false, &TComandosME2::cmObsClick, "F4"},
        {Qt::Key_F5, false, &TComandosME2::cmCliClick, "F5"},
        {Qt::Key_F6, false, &TComandosME2::cmFuncClick, "F6"},
        {Qt::Key_F7, false, &TComandosME2::F7, "F7"},
        {Qt::Key_F9, false, &TComandosME2::F9, "F9"},
        {Qt::Key_F10, false, &TComandosME2::cmObsItemClick, "F10"},
        {Qt::Key_F11, false, &TComandosME2::F11, "F11"},
        {Qt::Key_F12, false, &TComandosME2::cmQuantidadeClick, "F12"},
        {Qt::Key_F10, true, &TComandosME2::cmProdutoPesquisaClick, "Alt+F10"},
        {Qt::Key_P, true, &TComandosME2::cmCalcPesoClick, "Alt+P"},
    };
    const bool alt = aMods.testFlag(Qt::AltModifier);
    for (const Linha &l : tabela)
        if (l.tecla == aTecla && l.alt == alt) {
            Executa(l.nome, l.acao);
            return true;
        }
    return false;
}

// An exception must not leave a Qt slot or event filter, so it is shown here under the command's
// name. Only std::exception and types derived from it are caught.
void TComandosME2::Executa(const char *aNome, void (TComandosME2::*aAcao)()) {
    try {
        (this->*aAcao)();
    } catch (const std::exception &e) {
        MostraExcecao(&FEditor, QString::fromLatin1(aNome), e);
    }
}

void TComandosME2::ClosePops() {
    if (FEditor.PanAddProd()) FEditor.PanAddProd()->ClosePops();
}

// Run this after anything that changes the type or the document kind. setChecked emits toggled but
// not triggered, so marking the two actions here does not call their click commands again.
void TComandosME2::AtualizaBotoes() {
    TqzMovEst *me = FEditor.ME();
    if (!me) return;
    FEditor.cmCupom->setChecked(me->TipoNFE() == 1 || me->TipoNFE() == 2);
    FEditor.cmNFe->setChecked(me->TipoNFE() == 3);
    const bool venda = me->Tipo() == ttVenda;
    // Calling start() on a running timer would begin its interval again, and frequent refreshes
    // could keep the clock from ticking.
    if (venda && !TimerRel->isActive()) TimerRel->start();
    if (!venda) TimerRel->stop();
    AtualizaRelogio();
    AtualizaDadosNF();
}

void TComandosME2::AtualizaRelogio() {
    TqzMovEst *me = FEditor.ME();
    // The title bar of a sale shows only in PDV mode, and then it is the clock.
    if (!me || me->Tipo() != ttVenda || !FEditor.cmEsconder->isChecked()) return;
    FEditor.lbMasterTitle->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

// --- commands ---

void TComandosME2::cmDescClick() {
    TqzMovEst *me = FEditor.ME();
    if (!me) return;
    // The right is tested before the type, so a user without it gets the message even on a
    // transaction that takes no discount.
    if (!TemDireitoVenda(drDarDescontos))
        throw EVeltrin(QStringLiteral("O Usuário Logado não tem permissão para aplicar desconto."));
    switch (me->Tipo()) {
    case ttTransfSaida:
    case ttTransfEntrada:
    case ttRemessaConserto:
    case ttRemessaDemo:
    case ttBonificacao:
        return;
    default:
        break;
    }
    ClosePops();
    // Kept to tell a real change from a panel closed without one, and to decide on the scrolling
    // below.
    const qz::Currency antes = me->DescRat();
    // The totals panel holds the discount the save and the payment take; it edits it when it exists.
    if (TFrmTotal3 *t = FEditor.Tot()) {
        t->EditDesc();
        if (me->DescRat() == antes) return;
    } else {
        // Without the panel the dialog works on the transaction directly, so the discount has to
        // be stored here after it is confirmed.
        if (!Dialogo(GanchosVendas().TFrmEditDesc_Editar, "TFrmEditDesc.Editar")(*me)) return;
        me->SalvaDescPago();
    }
    if (TFrmIME_Root *r = FEditor.Root()) {
        r->UpdateTotais();
        // The list scrolls to its end only for a new discount above zero: from 0 to 5 it scrolls,
        // from 5 to 0 it only updates the totals.
        if (me->DescRat() > qz::Currency() && me->DescRat() != antes) r->MakeLastVisible();
    }
}

// Stricter than the button: ttUsoConsumo stops here but not in cmDescClick. The types listed also
// leave before the rights test, so the key stays silent on them.
void TComandosME2::F3() {
    TqzMovEst *me = FEditor.ME();
    if (!me) return;
    switch (me->Tipo()) {
    case ttTransfSaida:
    case ttTransfEntrada:
    case ttBonificacao:
    case ttUsoConsumo:
        return;
    default:
        cmDescClick();
    }
}

void TComandosME2::cmObsClick() {
    TqzMovEst *me = FEditor.ME();
    if (!me) return;
    ClosePops();
    // The note the save takes is the totals panel's.
    if (TFrmTotal3 *t = FEditor.Tot()) {
        t->EditObs();
        me->SetObs(t->Obs());
        me->SetObsNF(t->ObsNF());
        return;
    }
    // The dialog edits copies, and cancelling it leaves the transaction's note as it was.
    QString obs = me->Obs();
    bool nf = me->ObsNF();
    if (!TFrmEditObs::Editar(obs, nf, me->Tipo() == ttVenda, false)) return;
    me->SetObs(obs);
    me->SetObsNF(nf);
}

void TComandosME2::cmObsItemClick() {
    TqzMovEst *me = FEditor.ME();
    TFrmIME_Root *r = FEditor.Root();
    if (!me || !r || me->Itens().Count() == 0) return;
    ClosePops();
    // The selection may be empty or a row of another kind, such as a total; the cast gives null
    // for both, and the user is asked to select an item.
    auto *linha = qobject_cast<TFrmIME_Prod *>(r->Selected());
    if (!linha) throw EVeltrin(QStringLiteral("É necessário selecionar um item para realizar essa operação"));
    linha->EditObsQtd(0);
}

void TComandosME2::cmOutDespClick() {
    TqzMovEst *me = FEditor.ME();
    if (!me || me->Tipo() == ttCompra) return;
    // The dialog gets the present amount to start from and returns the new one in the same
    // variable, so the old one is kept apart for the comparison below.
    const qz::Currency antes = me->OutDesp();
    qz::Currency valor = antes;
    if (!TfrmOutrasDespesas::Editar(valor)) return;
    me->SetOutDesp(valor);
    me->SalvaOutDesp();
    if (TFrmIME_Root *r = FEditor.Root()) {
        r->UpdateTotais();
        if (valor > qz::Currency() && valor != antes) r->MakeLastVisible();
    }
}

void TComandosME2::cmConcluirDepoisClick() {
    TqzMovEst *me = FEditor.ME();
    if (!me) return;
    if (me->Itens().Count() == 0) throw EVeltrin(QStringLiteral("É necessário haver itens para salvar"));
    // Both values are remembered before they change, because the save runs with the receipt off
    // and the payment pending and a failed save has to give them back.
    const bool imprimir = FEditor.cbRecibo->isChecked();
    const bool pendente = me->PagPend();
    FEditor.cbRecibo->setChecked(false);
    me->SetPagPend(true);
    try {
        if (FEditor.PanAddProd()) FEditor.PanAddProd()->ClosePops();
        Dialogo(GanchosVendas().cmGravarClick, "TFrmME2.cmGravarClick")(FEditor);
    } catch (...) {
        // Not concluded: the sale goes on as it was.
        FEditor.cbRecibo->setChecked(imprimir);
        me->SetPagPend(pendente);
        // Thrown again so that Executa shows the message; this handler only restores the state.
        // Only an exception counts as failure, and a save that returns normally keeps the new
        // values.
        throw;
    }
}

void TComandosME2::F11() {
    TqzMovEst *me = FEditor.ME();
    // The key works only on a new sale not yet pending. Here and on the missing right below it
    // does nothing and shows no message.
    if (!me || me->Tipo() != ttVenda || me->PagPend() || !FEditor.Novo()) return;
    if (!TemDireitoVenda(drRealizarPedido)) return;
    cmConcluirDepoisClick();
}

void TComandosME2::cmCliClick() {
    TqzMovEst *me = FEditor.ME();
    TFrmIME_Root *r = FEditor.Root();
    if (!me || !r) return;
    ClosePops();
    // Goes in as the present customer and comes out as the chosen one; the transaction is changed
    // only after the dialog is confirmed.
    std::int32_t cli = me->Cliente();
    if (!Dialogo(GanchosVendas().TFrmEditContato_Pesquisa, "TFrmEditContato.Pesquisa")(*me, cli)) return;
    me->SetCliente(cli);
    r->FCli->Update();
    if (r->FCli->OnChange) r->FCli->OnChange();
    // Has to follow SetCliente, because the label offers the CPF and e-mail only while the sale
    // has no customer.
    AtualizaDadosNF();
}

void TComandosME2::cmFuncClick() {
    ClosePops();
    if (FEditor.Func()) FEditor.Func()->Pesquisa(false);
}

void TComandosME2::cmEntregaClick() {
    Dialogo(GanchosVendas().TFrmEntrega_Editar, "TFrmEntrega.Editar")(FEditor, 0);
}

void TComandosME2::F9() {
    // The key follows the button, so hiding the delivery command also turns F9 off.
    if (FEditor.cmEntrega->isVisible()) cmEntregaClick();
}

void TComandosME2::cmBalancaClick() {
    const auto &acao = Dialogo(GanchosVendas().PanVendaProd_LePeso, "TFrmPanVendaProd3.LePeso");
    if (FEditor.PanAddProd()) acao(*FEditor.PanAddProd());
}

void TComandosME2::cmCalcPesoClick() {
    const auto &acao = Dialogo(GanchosVendas().PanVendaProd_CalcPeso, "TFrmPanVendaProd3.CalcPeso");
    if (FEditor.PanAddProd()) acao(*FEditor.PanAddProd());
}

void TComandosME2::cmQuantidadeClick() {
    const auto &acao = Dialogo(GanchosVendas().PanVendaProd_FocaQuant, "TFrmPanVendaProd3.FocaQuant");
    if (FEditor.PanAddProd()) acao(*FEditor.PanAddProd());
}

void TComandosME2::cmProdutoPesquisaClick() {
    ClosePops();
    Dialogo(GanchosVendas().TFProdutoPesquisa, "TFProdutoPesquisa")(FEditor);
    // Goes straight on to the note of the selected line. If the list is still empty,
    // cmObsItemClick returns without a message.
    cmObsItemClick();
}

void TComandosME2::cmRemItensCodBarClick() {
    TFrmIME_Root *r = FEditor.Root();
    if (!r || !FEditor.ME()) return;
    ClosePops();
    // Each line taken off or shrunk has already passed through the editor's removal or edit, totals and
    // recovery file included.
    TfbRemoveItens::Editar(*r, &FEditor);
    r->UpdateTotais();
    AtualizaBotoes();
}

void TComandosME2::cmCupomClick() {
    // The store's SAT switch decides between kinds 2 and 1; AtualizaBotoes shows either as the
    // same checked action.
    if (TqzMovEst *me = FEditor.ME()) me->SetTipoNFE(SwitchDadosLigado(&TDados::SATAtivo) ? 2 : 1);
    AtualizaBotoes();
}

void TComandosME2::cmNFeClick() {
    if (TqzMovEst *me = FEditor.ME()) me->SetTipoNFE(3);
    AtualizaBotoes();
}

void TComandosME2::cmCalcClick() {
    QString cmd = IniLocal().value(CfgCalculadora).trimmed();
    if (cmd.isEmpty()) cmd = CalculadoraPadrao;
    // The setting names a program and its arguments; no shell ever reads it.
    QStringList args = QProcess::splitCommand(cmd);
    const QString prog = args.isEmpty() ? QString() : args.takeFirst();
    // An absolute path must itself be executable; any other name is looked up in the system's
    // search path. Both leave an empty result when nothing is found, which leads to the message.
    const QString caminho = QFileInfo(prog).isAbsolute() ? (QFileInfo(prog).isExecutable() ? prog : QString())
                                                         : QStandardPaths::findExecutable(prog);
    const QString msg = QStringLiteral("A calculadora \"%1\" não foi encontrada neste computador. Informe o "
                                       "programa da calculadora na configuração local \"%2\".")
                            .arg(prog, CfgCalculadora);
    // Started detached, so the editor does not wait for the calculator and closing the program
    // does not end it.
    if (caminho.isEmpty() || !QProcess::startDetached(caminho, args)) throw EVeltrin(msg);
}

// --- the NF data label ---

void TComandosME2::AtualizaDadosNF() {
    TqzMovEst *me = FEditor.ME();
    TFrmIME_Root *r = FEditor.Root();
    if (!me || !r) return;
    QLabel *lb = r->FCli->lbDadosNF;
    const qz::StringList extra = linhasExtra(*me);
    const QString chave = extra.value(QStringLiteral("NFe"));
    if (!chave.isEmpty()) {
        lb->setText(QStringLiteral("NF-e: ") + chave);
        lb->setToolTip(QStringLiteral("Clique aqui para copiar a chave da NFe"));
        lb->setVisible(true);
    } else if (me->Tipo() == ttVenda && SwitchDadosLigado(&TDados::NFCeAtivo) && me->Cliente() < 1) {
        const QString cpf = extra.value(QStringLiteral("CPFNF"));
        const QString email = extra.value(QStringLiteral("EmailNF"));
        QString t;
        if (!cpf.isEmpty()) t = QStringLiteral("CPF: ") + cpfFormatado(cpf);
        if (!email.isEmpty())
            t += (t.isEmpty() ? QString() : QStringLiteral(" - ")) + QStringLiteral("Email: ") + email;
        // With neither value present the label turns into the invitation to press F7.
        lb->setText(t.isEmpty() ? QStringLiteral("Dados para NF (F7)") : t);
        lb->setToolTip(QString());
        lb->setVisible(true);
    } else {
        lb->setVisible(false);
    }
}

void TComandosME2::F7() {
    TqzMovEst *me = FEditor.ME();
    TFrmIME_Root *r = FEditor.Root();
    // isHidden looks at the label's own setting, while isVisible would also be false whenever a
    // parent is not on screen.
    if (me && r && me->Tipo() == ttVenda && !r->FCli->lbDadosNF->isHidden()) EditaDadosNF();
}

bool TComandosME2::EditaDadosNF() {
    TqzMovEst *me = FEditor.ME();
    if (!me) return false;
    // Everything up to the dialog changes this copy only, so cancelling also drops the values
    // filled in from the customer's record.
    qz::StringList extra = linhasExtra(*me);
    bool empresa = false;
    QString doc;
    TDados *d = TDados::Dados();
    if (me->Cliente() > 0 && d && d->DBAberto()) {
        qz::db::Table &cli = d->Tab().tbCli;
        if (!cli.isOpen()) cli.open();
        if (cli.findKey({me->Cliente()})) {
            const auto campo = [&cli](const char *nome) {
                // A customer table without the column gives an empty text instead of a failed
                // field access.
                return cli.fieldIndex(QLatin1String(nome)) >= 0 ? cli.field(QLatin1String(nome)).asString()
                                                                : QString();
            };
            empresa = cli.field(QStringLiteral("PJuridica")).asBool();
            doc = campo(empresa ? "CNPJ" : "CPF");
            // A company's CPFNF line is removed and its CNPJ reaches the dialog through doc alone.
            // A person's CPF replaces the line, but an empty one leaves what was entered before.
            if (empresa) {
                if (const int i = extra.indexOfName(QStringLiteral("CPFNF")); i >= 0) extra.removeAt(i);
            } else if (!doc.isEmpty()) {
                extra.setValue(QStringLiteral("CPFNF"), doc);
            }
            if (const QString email = campo("Email"); !email.isEmpty())
                extra.setValue(QStringLiteral("EmailNF"), email);
        }
    }
    QString linhas = extra.text();
    if (!Dialogo(GanchosVendas().TFrmDadosNFCe_Editar, "TFrmDadosNFCe.Editar")(linhas, empresa, doc))
        return false;
    me->SetExtra(linhas);
    AtualizaDadosNF();
    return true;
}

// Sees every event of the application, so each branch first narrows it down. Keys count only when
// the widget's window is this editor; a dialog opened over it is a window of its own and keeps its
// function keys.
bool TComandosME2::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == &FEditor) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The item panel has first claim: a key it names as its own passes on untouched, even if
        // the table also has it.
        if (FEditor.PanAddProd() && FEditor.PanAddProd()->TeclaPropria(watched, *k)) return false;
        // A key held down runs its command once; the repeats go on to the widget, so they can't
        // open a dialog again and again.
        if (!k->isAutoRepeat() && Tecla(k->key(), k->modifiers())) return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched->property("qz_dadosnf").toBool()) {
        TqzMovEst *me = FEditor.ME();
        if (!me) return false;
        // This path does not go through Executa, so it needs its own handler to keep exceptions
        // out of Qt's event delivery.
        try {
            if (me->Tipo() == ttVenda) {
                EditaDadosNF();
            } else if (auto *lb = qobject_cast<QLabel *>(watched)) {
                // Outside a sale the click copies the key. The "NF-e: " prefix has no digits, so
                // keeping only digits leaves the key's own, without spaces or separators.
                QString digitos;
                for (QChar c : lb->text())
                    if (c.isDigit()) digitos += c;
                QApplication::clipboard()->setText(digitos);
            }
        } catch (const std::exception &e) {
            MostraExcecao(&FEditor, QStringLiteral("lbDadosNF"), e);
        }
        // The press is used up even when the edit was cancelled or failed, so the label does not
        // handle it as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
