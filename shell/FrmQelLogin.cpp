/*
 * Runs the login dialog: it finds the server, compares versions and signs the user in. Each
 * attempt connects the shared proxy on a worker thread and fills a TResultado, which a queued call
 * hands back to Completou on the interface thread. From there a failure leads to a pause and a
 * retry or to the settings dialog, a matching version fills the user list, and a different one
 * leads to the mismatch or download page. One attempt runs at a time, held in FTryConn, and
 * FFechando stops new work once the dialog is closing.
 */
#include "shell/FrmQelLogin.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "objects/Admin.h"
#include "objects/ConnMgr.h"
#include "objects/ErroVeltrin.h"
#include "objects/qzCompCliente.h"
#include "objects/qzLocalIni.h"
#include "objects/qzNXServRemoto.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/FrmConfigLogin.h"
#include "shell/FrmEnviaSenha.h"
#include "shell/FrmErroConexao.h"
#include "shell/ServidorLocal.h"

namespace {

// The dialog now open, or null. It is set by the constructor and cleared by done() and the
// destructor, each only if it still points to that dialog, so a newer one is not unregistered.
TFrmQelLogin *gLogin = nullptr;
TFrmQelLogin::TAtualizaPrograma &atualizaPrograma() {
    static TFrmQelLogin::TAtualizaPrograma f;
    return f;
}

// A steady clock is used because only differences are taken; a change of the system time does not
// disturb them.
std::int64_t agoraMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString nomeDaLinha(const QString &linha) {
    return linha.section(u'=', 0, 0);
}

// P: the field after "=" up to the first ÿ; empty exactly when the user has no password.
bool semSenha(const QString &linha) {
    // With "bia=ÿ1" the "=" is at 3 and ÿ at 4, which equals 3 + 1, so there is no password. With
    // "bia=77ÿ1" ÿ is at 6 and there is one. A line without "=" counts as having none.
    const int igual = linha.indexOf(u'=');
    if (igual < 0) return true;
    const int sep = linha.indexOf(QChar(0x00FF), igual + 1);
    return (sep < 0 ? linha.size() : sep) == igual + 1;
}

} // namespace

// Shared by the worker thread and the queued completion. The worker writes it before queuing the
// call and Completou reads it afterwards, so it needs no lock.
struct TFrmQelLogin::TResultado {
    QString FServ;
    bool FConectou = false;
    QString FVer;
    QString FConta;
    QString FUsers;
};

// Returns the function that was installed before, so a caller can put it back.
TFrmQelLogin::TAtualizaPrograma TFrmQelLogin::SetAtualizaPrograma(TAtualizaPrograma aAtualiza) {
    return std::exchange(atualizaPrograma(), std::move(aAtualiza));
}

TFrmQelLogin *TFrmQelLogin::Aberto() {
    return gLogin;
}

QString TFrmQelLogin::SoDigitos(const QString &aTexto) {
    QString r;
    for (const QChar c : aTexto)
        if (c >= u'0' && c <= u'9') r += c;
    return r;
}

// Only the digits count: "1.2.3" and "v123" are the same release, and so are "1.23" and "12.3".
bool TFrmQelLogin::MesmaRelease(const QString &aVerServidor, const QString &aVerPrograma) {
    return SoDigitos(aVerServidor) == SoDigitos(aVerPrograma);
}

// Zero means that no update is to be tried. "4.1.7" gives 417, while "4.1.6" gives 416 and so 0; a
// text without digits or a number too large for int also gives 0.
int TFrmQelLogin::ReleaseParaAtualizar(const QString &aVerServidor) {
    bool ok = false;
    const qlonglong n = SoDigitos(aVerServidor).toLongLong(&ok);
    return ok && n > 416 && n <= std::numeric_limits<int>::max() ? int(n) : 0;
}

TFrmQelLogin::TFrmQelLogin(TClienteVeltrin &aCliente, TqzNXServRemoto &aProxy, TConnMgr &aMgr,
                           const QString &aPrimeiroArg, const TqzVersaoInfo &aVersao, QWidget *parent)
    : BaseDialog(parent), FCliente(aCliente), FProxy(aProxy), FMgr(aMgr), FPrimeiroArg(aPrimeiroArg),
      FVersao(aVersao) {
    setObjectName(QStringLiteral("FrmQelLogin"));
    setWindowTitle(QStringLiteral("VuzUruzi"));

    auto *layout = new QVBoxLayout(this);
    lbVersao = new QLabel(this);
    lbVersao->setObjectName(QStringLiteral("lbVersao"));
    layout->addWidget(lbVersao);

    // The connection panel: seeking, or the server found.
    pgConexao = new QStackedWidget(this);
    auto *pgLocalizando = new QWidget(pgConexao);
    auto *hl = new QHBoxLayout(pgLocalizando);
    hl->addWidget(new QLabel(QStringLiteral("Localizando servidor"), pgLocalizando));
    auto *animacao = new QProgressBar(pgLocalizando);
    animacao->setObjectName(QStringLiteral("aniLocalizando"));
    animacao->setRange(0, 0);
    animacao->setTextVisible(false);
    hl->addWidget(animacao);
    pgConexao->addWidget(pgLocalizando);
    auto *pgServidor = new QWidget(pgConexao);
    auto *hs = new QHBoxLayout(pgServidor);
    hs->addWidget(new QLabel(QStringLiteral("Servidor:"), pgServidor));
    lbServidor = new QLabel(pgServidor);
    lbServidor->setObjectName(QStringLiteral("lbServidor"));
    hs->addWidget(lbServidor, 1);
    pgConexao->addWidget(pgServidor);
    auto *hc = new QHBoxLayout;
    hc->addWidget(pgConexao, 1);
    btnConfig = new QPushButton(QStringLiteral("..."), this);
    btnConfig->setObjectName(QStringLiteral("btnConfig"));
    // With autoDefault on, a focused button would take Enter as a click. Off, the key reaches
    // keyPressEvent, which decides what Enter does.
    btnConfig->setAutoDefault(false);
    hc->addWidget(btnConfig);
    layout->addLayout(hc);

    // Pages are chosen by casting TPagina to an index, so the order of the addWidget calls below
    // (login, version mismatch, download) must match that enumeration.
    Paginas = new QStackedWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    layout->addWidget(Paginas);

    auto *pgLogin = new QWidget(Paginas);
    auto *gl = new QGridLayout(pgLogin);
    lbUsuario = new QLabel(QStringLiteral("Usuário:"), pgLogin);
    cbUsuario = new QComboBox(pgLogin);
    cbUsuario->setObjectName(QStringLiteral("cbUsuario"));
    lbSenha = new QLabel(QStringLiteral("Senha:"), pgLogin);
    edSenha = new QLineEdit(pgLogin);
    edSenha->setObjectName(QStringLiteral("edSenha"));
    edSenha->setEchoMode(QLineEdit::Password);
    edSenha->setMaxLength(10);
    btnEntrar = new QPushButton(QStringLiteral("Entrar"), pgLogin);
    btnEntrar->setObjectName(QStringLiteral("btnEntrar"));
    btnEntrar->setAutoDefault(false);
    lbEsqueceu = new QLabel(QStringLiteral("<a href=\"#\">Esqueceu sua senha?</a>"), pgLogin);
    lbEsqueceu->setObjectName(QStringLiteral("lbEsqueceu"));
    gl->addWidget(lbUsuario, 0, 0);
    gl->addWidget(cbUsuario, 0, 1);
    gl->addWidget(lbSenha, 1, 0);
    gl->addWidget(edSenha, 1, 1);
    gl->addWidget(btnEntrar, 2, 1);
    gl->addWidget(lbEsqueceu, 3, 1);
    Paginas->addWidget(pgLogin);

    auto botaoFechar = [this](QWidget *pai) {
        auto *b = new QPushButton(QStringLiteral("&Fechar"), pai);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, &QDialog::reject);
        return b;
    };
    auto *pgVersao = new QWidget(Paginas);
    auto *vv = new QVBoxLayout(pgVersao);
    vv->addWidget(new QLabel(QStringLiteral("Versão diferente de servidor."), pgVersao));
    auto *explica = new QLabel(
        QStringLiteral("É necessário que o VuzUruzi e QelServ estejam na mesma versão."), pgVersao);
    explica->setWordWrap(true);
    vv->addWidget(explica);
    // Why the update of the program failed, when it did.
    lbMotivo = new QLabel(pgVersao);
    lbMotivo->setObjectName(QStringLiteral("lbMotivo"));
    lbMotivo->setWordWrap(true);
    lbMotivo->hide();
    vv->addWidget(lbMotivo);
    vv->addWidget(botaoFechar(pgVersao));
    Paginas->addWidget(pgVersao);

    auto *pgBaixando = new QWidget(Paginas);
    auto *vb = new QVBoxLayout(pgBaixando);
    lbBaixando = new QLabel(pgBaixando);
    lbBaixando->setObjectName(QStringLiteral("lbBaixando"));
    pbBaixando = new QProgressBar(pgBaixando);
    pbBaixando->setObjectName(QStringLiteral("pbBaixando"));
    pbBaixando->setRange(0, 100);
    vb->addWidget(lbBaixando);
    vb->addWidget(pbBaixando);
    vb->addWidget(botaoFechar(pgBaixando));
    Paginas->addWidget(pgBaixando);

    connect(btnEntrar, &QPushButton::clicked, this, &TFrmQelLogin::Entrar);
    connect(btnConfig, &QPushButton::clicked, this, [this] { AbreConfig(false); });
    connect(lbEsqueceu, &QLabel::linkActivated, this, [this] { EsqueceuSenha(); });
    connect(cbUsuario, &QComboBox::currentTextChanged, this, [this] { AtualizaLinkSenha(); });

    FPausa.setSingleShot(true);
    connect(&FPausa, &QTimer::timeout, this, [this] { IniciaTentativa(); });

    Paginas->setCurrentIndex(int(TPagina::Login));
    gLogin = this;
    FMgr.LoadConfig();
    // The short delay lets the window appear first. If the settings dialog is already open, the
    // login must not come up over it.
    QTimer::singleShot(50, this, [this] {
        if (ConfigAberta()) return;
        raise();
        activateWindow();
    });
}

// The thread holds a bare pointer to the proxy, so it has to end before the destructor does.
// PermiteConexao comes after the wait, so that the attempt being cut short is not let through
// again. A completion still queued finds its QPointer null and does nothing.
TFrmQelLogin::~TFrmQelLogin() {
    FFechando = true;
    FPausa.stop();
    if (gLogin == this) gLogin = nullptr;
    // The attempt uses the proxy, which outlives the dialog: it is cut short (connect and reply) rather than
    // awaited, so that closing never waits on the network.
    if (FTryConn) {
        FProxy.Interrompe();
        FTryConn->wait();
        FProxy.PermiteConexao();
    }
}

TFrmQelLogin::TPagina TFrmQelLogin::Pagina() const {
    return TPagina(Paginas->currentIndex());
}

bool TFrmQelLogin::ConfigAberta() const {
    return TFrmConfigLogin::Aberto() != nullptr;
}

void TFrmQelLogin::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising, and must
    // not start the search again.
    if (event->spontaneous()) return;
    MostraLocalizando(true);
    lbVersao->setText(FVersao.GetProgShortVer());
    QTimer::singleShot(1000, this, [this] { IniciaTentativa(); });
}

// Switches the panel and enables the login fields only when no search is on. The server name is
// read from the proxy only with false, which Completou passes after the worker has ended.
void TFrmQelLogin::MostraLocalizando(bool aLocalizando) {
    FLocalizando = aLocalizando;
    if (!aLocalizando) {
        const QString nome = FProxy.ServerName();
        const bool local =
            nome == QLatin1String("127.0.0.1") || nome.compare(u"localhost", Qt::CaseInsensitive) == 0;
        lbServidor->setText(local ? QStringLiteral("Local") : nome);
    }
    pgConexao->setCurrentIndex(aLocalizando ? 0 : 1);
    for (QWidget *w : {static_cast<QWidget *>(lbUsuario), static_cast<QWidget *>(cbUsuario),
                       static_cast<QWidget *>(lbSenha), static_cast<QWidget *>(edSenha),
                       static_cast<QWidget *>(btnEntrar), static_cast<QWidget *>(lbEsqueceu)})
        w->setEnabled(!aLocalizando);
}

// The pause starts at PausaInicialMs and doubles on each failure up to PausaMaximaMs; a successful
// connection or a new choice in the settings sets it back to zero. Nothing is scheduled while an
// attempt or a pause is running.
void TFrmQelLogin::AgendaTentativa() {
    if (FFechando || FTryConn || FPausa.isActive()) return;
    FPausaMs = FPausaMs == 0 ? PausaInicialMs : std::min(FPausaMs * 2, PausaMaximaMs);
    FPausa.start(FPausaMs);
}

// Called by the pause timer, by the first show and after the settings dialog, so it ignores calls
// while an attempt runs and cancels a pending pause. The server is chosen here, on the interface
// thread, before the worker starts.
void TFrmQelLogin::IniciaTentativa() {
    if (FTryConn || FFechando) return;
    FPausa.stop();
    ++FTentativas;
    MostraLocalizando(true);
    FContaLoja.clear();
    AtualizaLinkSenha();
    auto res = std::make_shared<TResultado>();
    res->FServ = FMgr.ObtemServidor();
    QPointer<TFrmQelLogin> eu(this);
    TqzNXServRemoto *proxy = &FProxy;
    FTryConn.reset(QThread::create([res, proxy, eu] {
        try {
            // The proxy is deactivated first, so the new server name is set while it is not
            // connected.
            proxy->SetAtivo(false);
            proxy->SetServerName(res->FServ);
            proxy->SetAtivo(true);
            res->FConectou = true;
            LogDebug(QStringLiteral("TTryConn.doConnect - OK!"));
        } catch (const std::exception &e) {
            LogDebug(QStringLiteral("TTryConn.doConnect - Exception: ") + QString::fromUtf8(e.what()));
        }
        // A connection without login data still counts as connected, but with empty texts. The
        // empty version then differs from a program version that has digits, so the mismatch page
        // is shown and no update is tried.
        if (res->FConectou && proxy->GetLoginData(res->FVer, res->FConta, res->FUsers) != 0) {
            res->FVer.clear();
            res->FConta.clear();
            res->FUsers.clear();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [res, eu] {
                if (eu) eu->Completou(res);
            },
            Qt::QueuedConnection);
    }));
    FTryConn->start();
}

void TFrmQelLogin::Completou(const std::shared_ptr<TResultado> &aRes) {
    // Queuing this call was the worker's last step, so the wait is short. FTryConn must be empty
    // before going on, since AgendaTentativa and IniciaTentativa refuse to act while it is set.
    if (FTryConn) FTryConn->wait();
    FTryConn.reset();
    if (FFechando) return;
    if (!aRes->FConectou) {
        FMgr.NaoConectou(aRes->FServ);
        // A new attempt waits its pause: without one, a missing server costs thousands of attempts a second.
        if (!FMgr.GetAuto()) {
            // A server this program has just started may still be preparing the store: it is waited for.
            if (ConfigAberta() || (FLastCfg != 0 && agoraMs() - FLastCfg < 20001) ||
                TServidorLocal::IniciadoHaPouco())
                AgendaTentativa();
            else
                AbreConfig(true);
        } else if (!ConfigAberta()) {
            AgendaTentativa();
        }
        return;
    }
    FPausaMs = 0;
    TAdmin::Get().SetServerName(aRes->FServ);
    MostraLocalizando(false);
    FMgr.Conectou(aRes->FServ);
    if (MesmaRelease(aRes->FVer, lbVersao->text()))
        ConectouOk(*aRes);
    else
        VersaoDiferente(aRes->FVer);
    AtualizaLinkSenha();
}

void TFrmQelLogin::ConectouOk(const TResultado &aRes) {
    slUsers = aRes.FUsers.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Signals stay blocked while the list is rebuilt, because adding the first item selects it and
    // would refresh the password link for a user nobody chose. Completou refreshes the link once
    // at the end.
    cbUsuario->blockSignals(true);
    cbUsuario->clear();
    for (const QString &l : slUsers)
        cbUsuario->addItem(nomeDaLinha(l));
    cbUsuario->setCurrentIndex(-1);
    cbUsuario->blockSignals(false);
    FContaLoja = aRes.FConta;
    QString ultimo = IniLocal().value(QStringLiteral("Usuario"));
    if (!ConfigAberta()) {
        // Automatic login happens after an install or when the only user has no password, and not
        // while the settings are open. The timer lets the selection below finish first, since
        // Login reads the name from the combo box. After a logoff no user is preselected.
        if (FPrimeiroArg.compare(u"afterinst", Qt::CaseInsensitive) == 0 ||
            (slUsers.size() == 1 && semSenha(slUsers.at(0)))) {
            if (!slUsers.isEmpty()) ultimo = nomeDaLinha(slUsers.at(0));
            QTimer::singleShot(100, this, [this] { Login(true); });
        } else if (FPrimeiroArg.compare(u"afterlogoff", Qt::CaseInsensitive) == 0) {
            ultimo.clear();
        }
    }
    const int i = ultimo.isEmpty() ? -1 : cbUsuario->findText(ultimo);
    if (cbUsuario->currentText().isEmpty() && i >= 0) cbUsuario->setCurrentIndex(i);
    if (!ConfigAberta())
        (cbUsuario->currentText().isEmpty() ? static_cast<QWidget *>(cbUsuario) : edSenha)->setFocus();
}

// The mismatch page is shown first and remains if there is no release to fetch or no updater is
// installed.
void TFrmQelLogin::VersaoDiferente(const QString &aVer) {
    Paginas->setCurrentIndex(int(TPagina::VersaoDiferente));
    lbBaixando->setText(QStringLiteral("Baixando QEL %1. Aguarde ...").arg(SoDigitos(aVer)));
    const int release = ReleaseParaAtualizar(aVer);
    if (release == 0) return;
    if (!atualizaPrograma()) {
        LogDebugObj(this, QStringLiteral("Atualização do programa não disponível nesta versão."));
        return;
    }
    QPointer<TFrmQelLogin> eu(this);
    lbMotivo->hide();
    pbBaixando->setValue(0);
    // The download page from the request's start: a stalled connection shows it, not the mismatch page.
    Paginas->setCurrentIndex(int(TPagina::Baixando));
    // The callback changes widgets, so the updater must call it on the interface thread. An aErro
    // above zero returns to the mismatch page with the reason; zero or less keeps the download
    // page. It may arrive after the dialog has gone, hence the check of eu.
    atualizaPrograma()(release, [eu](int aPercent, int aErro, const QString &aMotivo) {
        if (!eu) return;
        eu->pbBaixando->setValue(aPercent);
        eu->Paginas->setCurrentIndex(int(aErro <= 0 ? TPagina::Baixando : TPagina::VersaoDiferente));
        if (aErro > 0) {
            eu->lbMotivo->setText(QStringLiteral("A atualização falhou: %1").arg(aMotivo));
            eu->lbMotivo->show();
        }
    });
}

void TFrmQelLogin::Entrar() {
    Login(false);
}

// Name, password and proxy must be set before SetAtivo, which reports a refused login by throwing.
// An automatic attempt fails without a message and leaves the dialog ready for the user to type.
void TFrmQelLogin::Login(bool aAutomatico) {
    if (FFechando) return;
    FCliente.Username = cbUsuario->currentText();
    FCliente.Senha = edSenha->text();
    FCliente.SetServidor(&FProxy);
    try {
        FCliente.SetAtivo(true);
    } catch (const EErroVeltrin &e) {
        if (aAutomatico) return;
        if (e.CodigoErro() == 59)
            TFrmErroConexao::Mostrar(this);
        else
            MsgInfo(QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception &e) {
        if (!aAutomatico) MsgInfo(QString::fromUtf8(e.what()));
        return;
    }
    // The name is stored only after a successful login, for ConectouOk to preselect next time.
    // Failing to save it is logged and does not stop the login.
    IniLocal().setValue(QStringLiteral("Usuario"), FCliente.Username);
    try {
        SalvaIniLocal();
    } catch (const std::exception &e) {
        LogDebugObj(this, QStringLiteral("Login - ") + QString::fromUtf8(e.what()));
    }
    accept();
}

void TFrmQelLogin::AbreConfig(bool aAlerta) {
    if (ConfigAberta()) return;
    if (TFrmConfigLogin::Mostrar(aAlerta, this, &FMgr)) {
        // A new choice is tried at once.
        FLastCfg = 0;
        FPausaMs = 0;
        IniciaTentativa();
    } else {
        // The time of the cancel keeps Completou from reopening the settings straight away. The
        // search resumes only if it had not finished or had ended in a version mismatch; a working
        // login page is left alone.
        FLastCfg = agoraMs();
        if (FLocalizando || Pagina() == TPagina::VersaoDiferente) IniciaTentativa();
    }
}

// Depends on the user list, the chosen name, the shop account and the search state, so it has to
// be called again after a change to one of them.
void TFrmQelLogin::AtualizaLinkSenha() {
    lbEsqueceu->setVisible(
        TFrmEnviaSenha::LinkVisivel(slUsers, cbUsuario->currentText(), FContaLoja, FLocalizando));
}

void TFrmQelLogin::EsqueceuSenha() {
    const TFrmEnviaSenha::TDestino d = TFrmEnviaSenha::Destino(slUsers, cbUsuario->currentText(), FContaLoja);
    TFrmEnviaSenha::Enviar(this, d.Email, d.Usuarios);
}

// Enter signs in only from the login button; elsewhere it moves to the next field, so the user can
// go from name to password to button. The base class does not see the key.
void TFrmQelLogin::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == btnEntrar)
            Entrar();
        else
            focusNextChild();
        return;
    }
    BaseDialog::keyPressEvent(event);
}

// Both accept and reject end here. FFechando is set before the base class closes the dialog, so
// that no timer or retry starts another attempt in the meantime.
void TFrmQelLogin::done(int r) {
    // A running attempt's completion then does nothing.
    FFechando = true;
    if (gLogin == this) gLogin = nullptr;
    BaseDialog::done(r);
}
