/*
 * Runs the admin program inside the test process against a live store server, with a temporary
 * folder as its home. SetUp starts the server and diverts message boxes into lists; a test then
 * calls inicia or iniciaAtePasso9, which write the settings, build the program object and hook the
 * main window so that its steps and exits are recorded. The waits pump events, which lets the
 * start steps and dialogs proceed meanwhile. Hooks and folders set here are process-wide, so
 * TearDown puts them back after the program object is gone.
 */
#include "AdminTeste.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTimer>

#include "base/qzDebugLog.h"
#include "objects/ConnMgr.h"
#include "objects/qzClasse.h"
#include "objects/qzLocalIni.h"
#include "objects/qzUsuario.h"
#include "platform/os/MachineDataDir.h"
#include "platform/ui/PumpingWait.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/FrmPIN.h"
#include "shell/FrmPri.h"
#include "shell/FrmQelLogin.h"
#include "shell/GanchosPri.h"

namespace qz::test {

bool espera(const std::function<bool()> &cond, int timeoutMs) {
    return qz::ui::waitPumping(cond, timeoutMs, 10);
}

#ifdef QZ_QELADMIN
// The child process does not share this process's machine data folder, so it gets its folders
// through the environment and --home. The rest of the system environment is kept. The call returns
// without waiting for the program to be up.
void iniciaQelAdmin(QProcess &aAdmin, const QString &aHome) {
    aAdmin.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), aHome);
    env.insert(QStringLiteral("XDG_DATA_HOME"), aHome + QStringLiteral("/dados"));
    aAdmin.setProcessEnvironment(env);
    aAdmin.start(QStringLiteral(QZ_QELADMIN), {QStringLiteral("--home"), aHome});
}
#endif

// The condition is never true, so the wait lasts its whole time while events are still handled.
void pausa(int ms) {
    qz::ui::waitPumping([] { return false; }, ms, 10);
}

void AdminTeste::SetUp() {
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    qz::os::setMachineDataDir(home.path());
    // Every box is answered Ok at once. The lambda holds this, so TearDown must remove it before
    // the fixture dies. A self-closing message lands in both lists.
    qz::widgets::setMessageAnswerer([this](const qz::widgets::MessageRequest &r) {
        mensagens << r.text;
        if (r.autoCloseMs > 0) mensagensTemporarias << r.text;
        return qz::widgets::MessageAnswer::Ok;
    });
}

// Google Test also runs this after a failed SetUp, when prog is still empty. The program goes
// first, while the hooks and the connection manager it may use still exist; hooks left set would
// reach into the next test with dangling captures.
void AdminTeste::TearDown() {
    encerra();
    TConnMgr::Libera();
    GanchosPri() = TGanchosPri{};
    FramesPri::Limpa();
    TfrmPIN::SetConsulta({});
    qz::widgets::BaseDialog::setDriver({});
    qz::widgets::setMessageAnswerer({});
    if (clienteAux.Ativo()) clienteAux.SetAtivo(false);
    // The next test's log goes to its own folder.
    CloseDebugLog();
    SetDebugLogHome(QString());
    qz::os::setMachineDataDir(QString());
}

// Written at each start because the port is known only once the server runs; Truncate lets one
// test start the program several times.
void AdminTeste::escreveIni() {
    QFile ini(home.filePath(QStringLiteral("vuzuruzi.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QStringList linhas{QStringLiteral("Servidor=127.0.0.1"),
                       QStringLiteral("PortaServidor=%1").arg(server.port()),
                       QStringLiteral("NomeLocalServidor=%1").arg(server.localName()),
                       QStringLiteral("PortaHttp=0"), QStringLiteral("Debug=S")};
    linhas += iniExtra;
    ini.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    ini.close();
}

// The window exists only after Cria, and a step that ran before the connect would go unrecorded.
// The records are not cleared here: a test that starts twice must empty passos and zero terminou
// itself, or the second wait ends at once.
void AdminTeste::inicia(const QString &aArg) {
    escreveIni();
    TOpcoesAdmin o;
    o.Home = home.path();
    o.PrimeiroArg = aArg;
    InicializaUnidades(o);
    prog = std::make_unique<TProgramaAdmin>(o);
    prog->Cria();
    TFrmPri *f = prog->FrmPri();
    f->SetTermina([this] { ++terminou; });
    f->SetReinicia([this](const QStringList &args) { reinicios << args.join(u' '); });
    f->SetAbreUrl([this](const QString &url) { urls << url; });
    QObject::connect(f, &TFrmPri::PassoExecutado, f, [this](int n) { passos << n; });
}

void AdminTeste::iniciaAtePasso9(const QString &aArg) {
    inicia(aArg);
    // Ending also stops the wait, so a start that gives up fails at once with its messages instead
    // of using up the timeout.
    ASSERT_TRUE(espera([this] { return passos.contains(TFrmPri::NumPassos) || terminou > 0; }))
        << mensagens.join(u'|').toStdString();
    ASSERT_EQ(terminou, 0) << mensagens.join(u'|').toStdString();
}

void AdminTeste::encerra() {
    prog.reset();
}

// Uses a connection of its own, so it works before the program is started; the server must already
// be running. The connection is closed again once the user is saved.
void AdminTeste::criaUsuario(const QString &aNome, const QString &aSenha, const QString &aDireitos) {
    proxyAux.SetServerName(QStringLiteral("127.0.0.1"));
    proxyAux.SetPorta(server.port());
    // A password check is slow by design, and slower still under a sanitizer on a loaded machine.
    proxyAux.SetTimeout(60000);
    proxyAux.SetTimeoutConexao(3000);
    clienteAux.SetServidor(&proxyAux);
    clienteAux.Username = QStringLiteral("admin");
    clienteAux.SetAtivo(true);
    ASSERT_TRUE(clienteAux.Ativo());
    std::unique_ptr<TClasseCS> obj = clienteAux.CriaClasseCS(tcUsuario);
    auto *u = static_cast<TqzUsuario *>(obj.get());
    u->SetUsername(aNome);
    u->SetNome(aNome.toUpper());
    u->SetSenha(aSenha);
    u->SetDireitos(aDireitos);
    clienteAux.SalvaAlteracoesObj(*u, true);
    clienteAux.SetAtivo(false);
}

void AdminTeste::quandoLogin(std::function<void(TFrmQelLogin &)> aAcao) {
    auto *t = new QTimer;
    t->setInterval(20);
    // The dialog counts as ready when it is open, neither searching nor trying a login, and its
    // user list is filled. The timer stops before the action, which may run events and would
    // otherwise be triggered again; deleteLater is needed because this runs inside the timer's own
    // signal.
    QObject::connect(t, &QTimer::timeout, t, [t, aAcao] {
        TFrmQelLogin *dlg = TFrmQelLogin::Aberto();
        if (!dlg || dlg->Localizando() || dlg->Tentando() || dlg->Usuarios().isEmpty()) return;
        t->stop();
        t->deleteLater();
        aAcao(*dlg);
    });
    t->start();
}

// Joins the debug logs in name order; with no log folder the result is empty.
QString AdminTeste::logDebug() const {
    QString texto;
    const QDir logs(home.filePath(QStringLiteral("logs")));
    for (const QString &nome : logs.entryList({QStringLiteral("*_debug_*.txt")}, QDir::Files, QDir::Name))
        texto += readText(logs.filePath(nome));
    return texto;
}

QString AdminTeste::arquivoLayout() const {
    return home.filePath(TFrmPri::ArquivoLayout);
}

} // namespace qz::test
