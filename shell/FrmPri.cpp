/*
 * Runs the program's main window from login to shutdown. The first show leads to TentaConectar,
 * which runs the login and opens the database, then posts wmPosConexao; that handler shows the
 * first frame and posts the numbered start steps, each of which posts the next. Work belonging to
 * other modules is reached through the functions in GanchosPri, and an empty one is passed to
 * GanchoVazio instead of being called. Closing takes two passes through closeEvent, joined by
 * Timer1, and ends in Termina.
 */
#include "shell/FrmPri.h"

#include <exception>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "base/Firewall.h"
#include "base/qzDebugLog.h"
#include "base/qzMMF.h"
#include "base/qzVersaoInfo.h"
#include "cloud/qzMetrics.h"
#include "objects/CatalogoDireitos.h"
#include "objects/ConnMgr.h"
#include "objects/ErroVeltrin.h"
#include "objects/PastaPrograma.h"
#include "objects/qzChromium.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzLang.h"
#include "objects/qzLocalIni.h"
#include "objects/qzNXServRemoto.h"
#include "platform/widgets/DockPanels.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/ShortcutBar.h"
#include "shell/BarraAtalhos.h"
#include "shell/Dados.h"
#include "shell/FormManager.h"
#include "shell/FrmQelLogin.h"
#include "shell/GanchosPri.h"
#include "shell/ListaForms.h"
#include "shell/MostraExcecao.h"
#include "shell/Protegido.h"
#include "shell/TabelasDados.h"
#include "shell/TeclasGlobais.h"
#include "shell/dmImagens.h"
#include "shell/fbAvisos.h"

namespace {

// Set at the start of the constructor and cleared at the end of the destructor, so code reached in
// between can still find a window that is only partly alive.
TFrmPri *g_frmPri = nullptr;

// The frames the window registers with its form manager, in this order.
const char *const kFrames[] = {"TfbVendas2", "TfbClientes", "TfbProdEst",      "TfbCatalogo", "TfbCaixa",
                               "TfbAvisos",  "TfbEst",      "TfbFornecedores", "TfrmCP2",     "TfbOrcamento",
                               "TfbNFCupom", "TfrmTEF",     "TfbUserGrupo"};

constexpr int kTabelaNfeInut = 62;
constexpr int kVersaoLayoutDock = 249;
// Used when no function supplies a version. Being above kVersaoLayoutDock, it lets the saved
// layout be loaded.
constexpr int kVersaoAtualInicial = 500;
// In milliseconds: 300000 is five minutes.
constexpr int kIntervaloFirewall = 300000;
// The code the proxy gives every transport failure.
constexpr int kCodigoTransporte = 58;

// The whole trimmed text must be one of the four marks, in either case: " s " is true, while "yes"
// is not.
bool textoVerdadeiro(const QString &s) {
    const QString t = s.trimmed().toUpper();
    return t == QLatin1String("1") || t == QLatin1String("S") || t == QLatin1String("Y") ||
           t == QLatin1String("T");
}

} // namespace

TFrmPri::TFrmPri(const QString &aPrimeiroArg, QWidget *parent)
    : QMainWindow(parent), FPrimeiroArg(aPrimeiroArg) {
    setObjectName(QStringLiteral("FrmPri"));
    g_frmPri = this;
    FMensagens = new qz::ui::MessageTarget([this](qz::ui::Message &m) { Mensagem(m); }, this);
    TListaForms::Adiciona(Handle());

    Paginas = new qz::widgets::PageControl(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    Paginas->setTabsHidden(true);
    setCentralWidget(Paginas);

    FM = new TFormManager(this);
    FM->SetBarMgr(this);
    FM->SetPageControl(Paginas);
    FM->OnChange = [this](QObject *) { FMChange(); };

    CriaMenus();
    CriaAtalhos();
    RegistraFrames();
    Fmmf = std::make_unique<TqzMMF>(TqzMMF::NomeDataJson, TqzMMF::TamanhoDataJson);
    FTeclas = new TTeclasGlobais(*this);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setSingleShot(true);
    // Timer1 is only the delay before the window closes itself; LigaTimer1 starts it.
    Timer1.setInterval(IntervaloFechamento);
    connect(&Timer1, &QTimer::timeout, this, [this] { close(); });

    TimerFirewall.setSingleShot(true);
    connect(&TimerFirewall, &QTimer::timeout, this, [this] { TimerFirewallTimer(); });
    // The first run comes after 5 seconds. The timer is single-shot and its handler starts it
    // again with the longer interval, so the pause counts from the end of each run.
    TimerFirewall.start(5000);

    // The report thread reads the account from this copy, never from the configuration object.
    FTimerConta.setInterval(1000);
    connect(&FTimerConta, &QTimer::timeout, this, [this] { FConta.Set(ConfigGlobal().Conta); });

    // A cash session opened or closed here or at another terminal (event 11033) reaches the cash display.
    TDados::GanchosPadrao().RefreshCaixaAberto = [] {
        // The window is looked up at each call rather than captured, because this function can
        // outlive it.
        if (TFrmPri *p = FrmPri()) p->RefreshCaixaAberto();
    };
    // A data module that exists already is given the function directly as well.
    if (TDados *d = TDados::Dados())
        d->Ganchos.RefreshCaixaAberto = TDados::GanchosPadrao().RefreshCaixaAberto;
}

TFrmPri::~TFrmPri() {
    // The frames go while this window is whole: dropping the shown one reports the change to it.
    delete FM;
    // FrmPri() still returns this window until the end of the destructor, so RefreshCaixaAberto
    // relies on this null to notice that the frames are gone.
    FM = nullptr;
    // The report thread was given FConta, so it is released while that member still exists.
    FAbriuAdmin.reset();
    if (FThSessao) {
        // The HTTP layer ends a request of a thread asked to stop within milliseconds.
        FThSessao->requestInterruption();
        // A QThread must not be destroyed while it is running, so the request to stop is followed
        // by a wait.
        FThSessao->wait();
    }
    TListaForms::Remove(Handle());
    LogDebug(QStringLiteral("FrmPri.Destroy"));
    if (g_frmPri == this) g_frmPri = nullptr;
}

TFrmPri *TFrmPri::FrmPri() {
    return g_frmPri;
}

qz::ui::MessageHandle TFrmPri::HandlePri() {
    return g_frmPri ? g_frmPri->Handle() : 0;
}

TDados *TFrmPri::Dados() const {
    return TDados::Dados();
}

bool TFrmPri::Conectado() const {
    TDados *d = Dados();
    return d && d->CM().Ativo();
}

// Only names with a class in FramesPri are registered, and the rest are passed over. TfbAvisos is
// supplied here unless a class of that name is there already, in which case the earlier one stays.
void TFrmPri::RegistraFrames() {
    // The shell's own lists.
    if (!FramesPri::Classe(QStringLiteral("TfbAvisos")))
        FramesPri::Registra(QStringLiteral("TfbAvisos"), ClasseFrm<TfbAvisos>());
    for (const char *nome : kFrames)
        if (const TFrmBaseClass *c = FramesPri::Classe(QLatin1String(nome))) FM->RegistraForm(*c);
}

void TFrmPri::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Later shows, such as after being hidden, must not start another login.
    if (FMostrado) return;
    FMostrado = true;
    // The login dialog runs from the loop, once the window is on screen.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TFrmPri::FormShow() {
    LogDebugObj(this, QStringLiteral("TFrmPri.FormShow - SLingua = ") + TqzLang::Get().GetLang());
    TentaConectar(false);
    if (!TqzLang::Get().LinguaPT() && cmTelefones) {
        delete cmTelefones;
        // Cleared so that the test above fails on a later call instead of deleting the entry
        // twice.
        cmTelefones = nullptr;
    }
    if (!ChromiumOk()) TqzChromium::Get().fazerDownload();
}

void TFrmPri::LigaDados(TDados &d) {
    // TentaConectar calls this each time it runs; connecting the same module again would make
    // every signal below act twice.
    if (FDadosLigados == &d) return;
    FDadosLigados = &d;
    connect(&d, &TDados::FimDoPrograma, this, [this] { Termina(); });
    connect(&d, &TDados::FalhouAbrirDB, this, [this](const QString &) { FFalhaDB = true; });
    connect(&d, &TDados::TrazerParaFrente, this, [this] { TDados::ForcaPrimeiroPlano(this); });
    connect(&d, &TDados::AtualizaDireitosPri, this, [this] { AtualizaDireitos(); });
    // Another terminal may have set or changed this user's password; the event carries none, so the
    // pre-login list tells again. Asked after the event's dispatch, not inside it.
    connect(
        &d, &TDados::UsuarioAtualizado, this,
        [this, dados = QPointer<TDados>(&d)](const QString &aUsername) {
            // The call is queued, so the module may be gone or disconnected by the time it runs.
            // Events about other users are ignored; names are compared without regard to case.
            if (!dados || !dados->CM().Ativo() ||
                aUsername.compare(dados->CM().UsuarioAtual().Username(), Qt::CaseInsensitive) != 0)
                return;
            QString ver, conta, usuarios;
            // A result other than 0 means that no list was obtained, and the last known FTemSenha
            // stays.
            if (dados->ServRem().GetLoginData(ver, conta, usuarios) != 0) return;
            FTemSenha = TemSenhaNaLista(usuarios.split(QStringLiteral("\r\n")), aUsername);
            AjustaVisSenha();
        },
        Qt::QueuedConnection);
}

// The first line with the name decides. For "ana=1ÿx" the part after the first "=" is "1ÿx" and
// its first field "1", which gives true; another first field or a name not in the list gives
// false.
bool TFrmPri::TemSenhaNaLista(const QStringList &aLinhas, const QString &aUsername) {
    // "name=1ÿ..." when the user has a password; the server sends none.
    for (const QString &linha : aLinhas)
        if (linha.section(u'=', 0, 0).compare(aUsername, Qt::CaseInsensitive) == 0)
            return linha.section(u'=', 1).section(QChar(0x00FF), 0, 0) == QLatin1String("1");
    return false;
}

// The argument is not used. Without a data module, after a failed or cancelled login, or once a
// database failure has been recorded, Timer1 is started and closes the window. Everything after
// the login needs AbreDB to have succeeded.
void TFrmPri::TentaConectar(bool) {
    LogDebugObj(this, QStringLiteral("TFrmPri.TentaConectar 1"));
    setWindowTitle(QStringLiteral("Qel | VuzUruzi | ") + TqzLang::Get().GetLang().toUpper());
    TDados *d = Dados();
    if (!d) {
        LogDebugObjEx(this, QStringLiteral("TentaConectar: sem o módulo de dados"), true);
        LigaTimer1();
        return;
    }
    LigaDados(*d);
    {
        // The inner block destroys the login dialog before the database is opened.
        TFrmQelLogin dlg(d->CM(), d->ServRem(), TConnMgr::Get(), FPrimeiroArg, TqzVersaoInfo::Get(), this);
        dlg.exec();
        if (d->CM().Ativo()) {
            // The list read before the login carries no password flags; the logged-in session's does.
            QString ver, conta, usuarios;
            // If the second query fails, the list the dialog read is used instead.
            const QStringList lista = d->ServRem().GetLoginData(ver, conta, usuarios) == 0
                                          ? usuarios.split(QStringLiteral("\r\n"))
                                          : dlg.Usuarios();
            FTemSenha = TemSenhaNaLista(lista, d->CM().UsuarioAtual().Username());
        }
    }
    if (FalhaDB() || d->FalhaDB() || !d->CM().Ativo()) {
        LigaTimer1();
        return;
    }
    if (!d->AbreDB()) return;
    TqzConfig &cfg = ConfigGlobal();
    if (cfg.fmt_moeda) cfg.ApplyFmtMoeda();
    TMetrics &m = TMetrics::Instance();
    m.RefreshActive();
    if (!cfg.Conta.isEmpty()) m.SaveProp(QStringLiteral("conta"), cfg.Conta, false);
    m.Start();
    // Set here once because the timer would bring the account only after its first second.
    FConta.Set(cfg.Conta);
    FTimerConta.start();
    // Both the maximising and the message wait for the event loop, so this method has returned
    // before either is handled.
    QMetaObject::invokeMethod(
        this, [this] { Maximiza(); }, Qt::QueuedConnection);
    qz::ui::MessageTarget::post(Handle(), wmPosConexao);
    if (GanchosPri().IniciaAutoUpdate)
        GanchosPri().IniciaAutoUpdate();
    else
        GanchoVazio("IniciaAutoUpdate");
}

void TFrmPri::Maximiza() {
    // Where no window manager acts on the request (an X server without one), the window takes the screen's
    // free area itself; a window manager then maximises it as usual.
    if (const QScreen *tela = screen()) setGeometry(tela->availableGeometry());
    showMaximized();
}

// Receives the messages posted to this window's handle, including those it posts to itself to
// divide the start into separate turns of the event loop.
void TFrmPri::Mensagem(qz::ui::Message &M) {
    switch (M.msg) {
    case wmPosConexao:
        wmPosConexaoMsg();
        break;
    case wmStartStep:
        wmStartStepMsg(int(M.wParam));
        break;
    case wmAtualizaQel:
        // The automatic update says why it did not happen, as the menu command does.
        protegido([this] {
            if (Conectado()) Dados()->CM().UpdateQEL();
        });
        break;
    case wmSalvaInfoCampanha:
        if (FalhaDB()) break;
        // A message without a payload takes the same branch as an empty function, so the pointer
        // is never dereferenced when null.
        if (M.payload && GanchosPri().SalvaInfoCampanha)
            GanchosPri().SalvaInfoCampanha(*M.payload);
        else
            GanchoVazio("SalvaInfoCampanha");
        break;
    case wmAtualizaDireitos:
        AtualizaDireitos();
        break;
    case wmRefreshNF:
        // The message carries a table number, and changes to other tables leave the picture as it
        // is.
        if (M.wParam == kTabelaNfeInut) RefreshImagemNFe();
        break;
    case wmMostraNFe:
        wmMostraNFeMsg();
        break;
    default:
        break; // 1030 and anything else: nothing
    }
}

// The receipt settings and the TEF recovery come before the sales frame is shown. The start steps
// are posted last, so step 1 runs only after the rights have been applied.
void TFrmPri::wmPosConexaoMsg() {
    if (GanchosPri().CarregaConfigRecibo)
        GanchosPri().CarregaConfigRecibo();
    else
        GanchoVazio("CarregaConfigRecibo");
    if (GanchosPri().RecuperaTEF)
        protegido([] { GanchosPri().RecuperaTEF(); });
    else
        GanchoVazio("RecuperaTEF");
    if (const TFrmBaseClass *c = FramesPri::Classe(QStringLiteral("TfbVendas2"))) {
        // Covers a class added to FramesPri after RegistraFrames ran; one already known to the
        // form manager is not registered twice.
        if (!FM->ClassByName(c->ClassName())) FM->RegistraForm(*c);
        FM->Mostrar(*c, 0, false, qz::Variant(0));
    } else {
        GanchoVazio("TfbVendas2");
    }
    AtualizaDireitos();
    qz::ui::MessageTarget::post(Handle(), wmStartStep, 1);
}

// Runs one step per message, so the window can repaint and answer between steps. A step that
// raises is logged and still reported through PassoExecutado, and the next one follows: step 1
// posts 2, and so on until NumPassos, which posts nothing.
void TFrmPri::wmStartStepMsg(int n) {
    LogDebugObj(this, QStringLiteral("wmStartStep %1").arg(n));
    try {
        ExecutaPasso(n);
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("smStartStep"), e);
    }
    emit PassoExecutado(n);
    if (n < NumPassos) qz::ui::MessageTarget::post(Handle(), wmStartStep, std::uintptr_t(n + 1));
}

// Steps without work still take their turn in the chain. Step 2 is the one that opens the commands
// that need a logged-in user, so its title and rights rely on the module's current session.
void TFrmPri::ExecutaPasso(int n) {
    TGanchosPri &g = GanchosPri();
    switch (n) {
    case 1: {
        // The report thread is not started when the program was launched with "afterinst" as its
        // first argument.
        if (FPrimeiroArg.compare(QLatin1String("afterinst"), Qt::CaseInsensitive) != 0) {
            FAbriuAdmin =
                std::make_unique<TThread_AbriuAdmin>(FConta, TqzVersaoInfo::Get().GetProgShortVer());
            FAbriuAdmin->start();
        }
        TDados *d = Dados();
        // The tables are looked at only with the database open, and the campaign information is
        // requested only while tbIC is empty.
        if (d && d->DBAberto() && d->Tab().tbIC.isEmpty()) {
            if (g.IniciaInfoCampanha)
                g.IniciaInfoCampanha(Handle());
            else
                GanchoVazio("IniciaInfoCampanha");
        }
        break;
    }
    case 2: {
        TDados *d = Dados();
        setWindowTitle(QStringLiteral("Qel | VuzUruzi | ") + TqzLang::Get().GetLang().toUpper() +
                       QStringLiteral(" | ") + (d ? d->CM().Username : QString()) + QStringLiteral(" | ") +
                       QDir::toNativeSeparators(PastaPrograma()));
        for (QAction *a : {cmLogoff, cmAlterarSenha})
            a->setEnabled(true);
        cmSubLayout->setEnabled(true);
        cmSubExibir->setEnabled(true);
        // Print and export keep their right (51), which AtualizaDireitos applied already.
        const bool imprime = d && d->Permitido(drImprimirExportar);
        cmImprimir->setEnabled(imprime);
        cmExportar->setEnabled(imprime);
        // This only ever reveals the command; nothing here hides it again.
        if (IsDocMgr()) cmDocMgr->setVisible(true);
        AjustaVisSenha();
        // The store server has no window on this system, so the command to show it stays hidden.
        cmAbrirServ->setVisible(false);
        CarregaLayoutDock();
        RefreshImagemNFe();
        break;
    }
    case 4:
        if (g.CarregaWeb)
            g.CarregaWeb(ConfigGlobal().Banners, ConfigGlobal().Botoes);
        else
            GanchoVazio("CarregaWeb");
        break;
    case 8:
        if (g.MostraWebPopup)
            g.MostraWebPopup(this);
        else
            GanchoVazio("MostraWebPopup");
        break;
    case 9:
        updateMMFQelDataJson(false);
        if (g.CriaChatSuporte)
            g.CriaChatSuporte(this);
        else
            GanchoVazio("CriaChatSuporte");
        break;
    default:
        break; // 3, 5, 6, 7: nothing
    }
}

// The flag is set after the version test but before the restore. A version of 249 or less
// therefore leaves a later call free to try again, while a layout that failed to load is not tried
// a second time.
void TFrmPri::CarregaLayoutDock() {
    if (FLayoutCarregado) return;
    const int versao = GanchosPri().VersaoAtual ? GanchosPri().VersaoAtual() : kVersaoAtualInicial;
    if (versao <= kVersaoLayoutDock) return;
    FLayoutCarregado = true;
    const QString arq = CaminhoPrograma(ArquivoLayout);
    if (QFile::exists(arq) && !qz::widgets::DockPanels::restoreLayout(*this, arq))
        LogDebugObj(this, QStringLiteral("layout de docking não carregado: ") + arq);
}

void TFrmPri::RefreshImagemNFe() {
    bool rej = false;
    if (GanchosPri().TemInutRej)
        rej = GanchosPri().TemInutRej();
    else
        GanchoVazio("TemInutRej");
    FImagemNFe = rej ? ImgNFeInutRej : ImgNFe;
    if (QToolButton *b = barAtalhos->button(TagNFe)) {
        // The number is recorded on the button even when no image module is there to supply the
        // icon.
        b->setProperty("imagem", FImagemNFe);
        if (const TdmImagens *im = dmImagens()) b->setIcon(TdmImagens::Icone(im->im32, FImagemNFe));
    }
}

void TFrmPri::wmMostraNFeMsg() {
    try {
        cmNFeClick();
        if (GanchosPri().MostraInutilizacao)
            GanchosPri().MostraInutilizacao();
        else
            GanchoVazio("MostraInutilizacao");
    } catch (const std::exception &e) {
        LogException(this, QStringLiteral("wmMostraNFe"), e);
    }
}

// The flag is what tells closeEvent that the next close is the final one, so it is set before the
// timer can fire.
void TFrmPri::LigaTimer1() {
    FTimer1Ligado = true;
    Timer1.start();
}

// Both the final close and the data module's FimDoPrograma lead here, and the flag lets only the
// first through. Threads are merely asked to stop; the destructor does the waiting. FTermina, when
// set, takes the place of quitting the application.
void TFrmPri::Termina() {
    if (FTerminou) return;
    FTerminou = true;
    FTimerConta.stop();
    if (FAbriuAdmin) FAbriuAdmin->Para();
    if (FThSessao) FThSessao->requestInterruption();
    emit Terminou();
    if (FTermina)
        FTermina();
    else
        QCoreApplication::quit();
}

// The first pass saves the docking layout if connected, refuses the event and starts Timer1. The
// timer's close() brings the second pass, which clears the frames, accepts the event and ends the
// program. When TentaConectar has already started the timer, the first close takes the final path
// directly and no layout is saved.
void TFrmPri::closeEvent(QCloseEvent *event) {
    FFechando = true;
    // Stopping the metrics must not keep the window open, so its errors are dropped.
    auto paraMetricas = [] {
        try {
            TMetrics::Instance().Stop();
        } catch (const std::exception &) {
        }
    };
    if (FTimer1Ligado) {
        try {
            // A frame that raises while being cleared is logged, and the closing goes on.
            FM->Clear();
        } catch (const std::exception &e) {
            LogException(this, QStringLiteral("FormClose"), e);
        }
        paraMetricas();
        event->accept();
        Termina();
        return;
    }
    if (Conectado()) {
        const QString arq = CaminhoPrograma(ArquivoLayout);
        if (!qz::widgets::DockPanels::saveLayout(*this, arq))
            LogDebugObj(this, QStringLiteral("layout de docking não gravado: ") + arq);
    }
    event->ignore();
    LigaTimer1();
    paraMetricas();
}

// The error is logged whatever happens next; the rest only decides whether the user sees a
// message. Transport failures stay silent while the module is reconnecting or when its check
// reports a loss.
void TFrmPri::AEException(const std::exception &e) {
    LogException(this, QStringLiteral("AEException"), e);
    const auto *ev = dynamic_cast<const EErroVeltrin *>(&e);
    if (ev && ev->CodigoErro() == kCodigoTransporte) {
        // The keep-alive confirms the loss; while the module waits for the server its notice says so.
        TDados *d = Dados();
        // The check runs only when no reconnection is in progress; a result of 0 lets the message
        // through.
        if (d && (d->EmReconexao() || d->Timer1Timer() != 0)) return;
    }
    // FFechando is set by the first close request, so no message box appears during the shutdown
    // that follows.
    if (!FFechando) MsgInfo(TextoParaUsuario(e));
}

void TFrmPri::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    if (TFrmBase *f = FM->FormAtivo()) f->AtualizaDireitos();
}

void TFrmPri::TimerFirewallTimer() {
    addApplicationToFirewall(QStringLiteral("VuzUruzi"), QCoreApplication::applicationFilePath());
    TimerFirewall.start(kIntervaloFirewall);
}

// Either source is enough: the local setting "docmgr" or that word as the first argument, in any
// letter case.
bool TFrmPri::IsDocMgr() const {
    return textoVerdadeiro(IniLocal().value(QStringLiteral("docmgr"))) ||
           FPrimeiroArg.compare(QLatin1String("docmgr"), Qt::CaseInsensitive) == 0;
}

bool TFrmPri::GetShowCaption() const {
    return barAtalhos->captionsShown();
}

void TFrmPri::RefreshCaixaAberto() {
    if (!FM) return; // the window is going
    // The frame's class can be registered without an instance having been created, hence both
    // tests.
    if (TfmFormInfo *fi = FM->ClassByName(QStringLiteral("TfbVendas2")); fi && fi->fiInstance)
        fi->fiInstance->FiltraDados();
}

void TFrmPri::RefreshNFCupom() {
    TFrmBase *f = FM->FormAtivo();
    // Only the frame now in front is refreshed, and its class is recognised by its exact name.
    if (f && f->metaObject()->className() == QByteArrayLiteral("TfbNFCupom")) f->Refresh();
}
