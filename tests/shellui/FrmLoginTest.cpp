// The login dialog against the real store server: the automatic login of a lone user without a password, the
// user field after a logoff, the release comparison with its update trigger, and a refused password.
#include <ctime>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "ServerTestSupport.h"
#include "base/qzDebugLog.h"
#include "objects/ConnMgr.h"
#include "objects/qzClasse.h"
#include "objects/qzCompCliente.h"
#include "objects/qzLocalIni.h"
#include "objects/qzNXServRemoto.h"
#include "objects/qzUsuario.h"
#include "platform/ui/PumpingWait.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/FrmQelLogin.h"

using qz::test::QelservProcess;
using namespace qz::widgets;

namespace {

// Pumps events while waiting, so the dialog's timers and replies keep being handled. Gives false
// when the time runs out with the condition still unmet.
bool espera(const std::function<bool()> &cond, int timeoutMs = 15000) {
    return qz::ui::waitPumping(cond, timeoutMs, 10);
}

// This program at the store server's release (both take it from the build).
TqzVersaoInfo mesmaVersao() {
    return TqzVersaoInfo::FromFile(QStringLiteral(QZ_QELSERV));
}

// Sets address and both time-outs together, so calling it again also undoes a time-out that a test
// changed on the same proxy.
void prepara(TqzNXServRemoto &proxy, quint16 porta) {
    proxy.SetServerName(QStringLiteral("127.0.0.1"));
    proxy.SetPorta(porta);
    proxy.SetTimeout(10000);
    proxy.SetTimeoutConexao(3000);
}

class FrmLogin : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        SetDebugLogHome(home.path());
        IniLocal().setPath(home.filePath(QStringLiteral("vuzuruzi.ini")));
        // The dialog must look on this PC, where the test server listens. The user is emptied
        // because a successful login saves its name and would fill the field in the next test.
        IniLocal().setValue(QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
        IniLocal().setValue(QStringLiteral("Usuario"), QString());
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        // The port is taken from the server once it has started.
        prepara(proxy, server.port());
        setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            return MessageAnswer::Ok;
        });
        // Takes the place of the real update: it notes the requested release and keeps the
        // progress callback, so a test can play the download by calling progresso itself.
        TFrmQelLogin::SetAtualizaPrograma([this](int release, TFrmQelLogin::TProgressoAtualizacao p) {
            atualizacoes << release;
            progresso = std::move(p);
        });
    }
    void TearDown() override {
        // Both hooks capture this and must be gone before the fixture is destroyed.
        setMessageAnswerer({});
        TFrmQelLogin::SetAtualizaPrograma({});
        IniLocal().setValue(QStringLiteral("Usuario"), QString());
        SetDebugLogHome(QString());
    }

    // A second user with a password, saved by the store's administrator, who then logs off.
    void criaUsuarioComSenha(const QString &nome, const QString &senha) {
        TClienteVeltrin &c = cliente;
        c.SetServidor(&proxy);
        // The administrator can log in here without a password, which is also what allows the
        // automatic login of the first test.
        c.Username = QStringLiteral("admin");
        c.SetAtivo(true);
        std::unique_ptr<TClasseCS> obj = c.CriaClasseCS(tcUsuario);
        // The unchecked cast relies on tcUsuario making a TqzUsuario.
        auto *u = static_cast<TqzUsuario *>(obj.get());
        u->SetUsername(nome);
        u->SetNome(nome.toUpper());
        u->SetSenha(senha);
        c.SalvaAlteracoesObj(*u, true);
        // The dialog tests read Ativo() as the sign of a login made by the dialog, so the client
        // must start logged off.
        c.SetAtivo(false);
    }

    // Shows the dialog and waits until its attempt has connected and completed.
    void conecta(TFrmQelLogin &dlg) {
        dlg.show();
        // Relies on one of the two flags being set from show() on; otherwise the wait would end
        // before the first attempt. A time-out ends only this helper, and the caller continues
        // with the failure recorded.
        ASSERT_TRUE(espera([&] { return !dlg.Localizando() && !dlg.Tentando(); }));
    }

    // Members are destroyed from last to first, so the client goes before the proxy it points to,
    // and both go before the server process and its directory.
    QTemporaryDir home;
    QelservProcess server;
    TqzNXServRemoto proxy;
    TClienteVeltrin cliente;
    QStringList mensagens;
    QList<int> atualizacoes;
    TFrmQelLogin::TProgressoAtualizacao progresso;
};

TEST_F(FrmLogin, TheOnlyUserWithoutPasswordIsLoggedInAutomatically) {
    TConnMgr mgr(home.path());
    TFrmQelLogin dlg(cliente, proxy, mgr, {}, mesmaVersao());
    EXPECT_EQ(dlg.windowTitle(), "VuzUruzi");
    EXPECT_EQ(TFrmQelLogin::Aberto(), &dlg);
    dlg.show();
    ASSERT_TRUE(espera([&] { return cliente.Ativo(); }));
    EXPECT_EQ(cliente.UsuarioAtual().Username(), "admin");
    // Waited for separately, as the client can already be active a moment before the dialog
    // closes.
    EXPECT_TRUE(espera([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The dialog object still exists here: Aberto() is set on construction and cleared on closing,
    // not on destruction.
    EXPECT_EQ(TFrmQelLogin::Aberto(), nullptr);
    EXPECT_EQ(IniLocal().value(QStringLiteral("Usuario")), "admin");
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lbServidor"))->text(), "Local");
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
    // Accepting the dialog leaves the client logged in, so the test ends the session itself.
    cliente.SetAtivo(false);
}

TEST_F(FrmLogin, TheLastUserFillsTheUserFieldExceptAfterALogoff) {
    criaUsuarioComSenha(QStringLiteral("ana"), QStringLiteral("abc123"));
    for (const QString &arg : {QString(), QStringLiteral("AfterLogoff")}) {
        SCOPED_TRACE(arg.toStdString());
        // Written again in each pass so that both start from the same saved user and differ only
        // in the argument.
        IniLocal().setValue(QStringLiteral("Usuario"), QStringLiteral("ana"));
        TConnMgr mgr(home.path());
        TFrmQelLogin dlg(cliente, proxy, mgr, arg, mesmaVersao());
        conecta(dlg);
        EXPECT_EQ(dlg.Pagina(), TFrmQelLogin::TPagina::Login);
        // The administrator and ana.
        ASSERT_EQ(dlg.Usuarios().size(), 2);
        auto *cb = dlg.findChild<QComboBox *>(QStringLiteral("cbUsuario"));
        EXPECT_EQ(cb->count(), 2);
        // With an empty argument the saved "ana" is filled in; with "AfterLogoff" the field stays
        // empty, although the same name is still saved.
        EXPECT_EQ(cb->currentText(), arg.isEmpty() ? "ana" : "");
        // Two users: nobody is logged in without being asked.
        qz::ui::waitPumping([] { return false; }, 300, 10);
        // Checked after a wait whose condition is never true, which gives an unwanted login 300 ms
        // to happen.
        EXPECT_FALSE(cliente.Ativo());
        EXPECT_TRUE(dlg.isVisible());
        // Closes the dialog before the pass ends and its manager is destroyed.
        dlg.reject();
    }
}

TEST_F(FrmLogin, AWrongPasswordShowsTheServerMessageAndKeepsTheDialog) {
    criaUsuarioComSenha(QStringLiteral("ana"), QStringLiteral("abc123"));
    IniLocal().setValue(QStringLiteral("Usuario"), QStringLiteral("ana"));
    TConnMgr mgr(home.path());
    TFrmQelLogin dlg(cliente, proxy, mgr, {}, mesmaVersao());
    conecta(dlg);
    dlg.findChild<QLineEdit *>(QStringLiteral("edSenha"))->setText(QStringLiteral("errada"));
    dlg.findChild<QPushButton *>(QStringLiteral("btnEntrar"))->click();
    // No wait in between: click() returns only after the login was tried and the message answered.
    // The assertion also protects the at(0) below.
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens.at(0).contains(QStringLiteral("Username ou Senha inválida")))
        << mensagens.at(0).toStdString();
    EXPECT_FALSE(cliente.Ativo());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Pagina(), TFrmQelLogin::TPagina::Login);

    // The second try uses the same dialog and connection, showing that a refusal leaves both
    // usable.
    dlg.findChild<QLineEdit *>(QStringLiteral("edSenha"))->setText(QStringLiteral("abc123"));
    dlg.findChild<QPushButton *>(QStringLiteral("btnEntrar"))->click();
    EXPECT_TRUE(cliente.Ativo()) << mensagens.join('|').toStdString();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    cliente.SetAtivo(false);
}

TEST(FrmLoginVersao, ReleasesCompareByTheirDigitsAndOnlyReleasesAbove416AreFetched) {
    const TqzVersaoInfo programa(QStringLiteral("5.0.1988.468"));
    // The short version is the letter C and the last part of the number, which is why the
    // comparison has to ignore letters.
    ASSERT_EQ(programa.GetProgShortVer(), "C468");
    struct Caso {
        const char *servidor;
        bool mesma;
        int atualiza;
    };
    // "C468" and "4 6 8" both reduce to 468 and equal the program. "" and "abc" have no digits, so
    // they neither match nor name a release to fetch. 416 gives 0 and 417 gives 417, the first one
    // above the limit. 99999999999 does not fit in an int and gives 0.
    const Caso casos[] = {
        {"468", true, 0},   {"C468", true, 0},         {"470", false, 470}, {"C470", false, 470},
        {"", false, 0},     {"abc", false, 0},         {"416", false, 0},   {"417", false, 417},
        {"4 6 8", true, 0}, {"99999999999", false, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.servidor);
        EXPECT_EQ(TFrmQelLogin::MesmaRelease(QString::fromUtf8(c.servidor), programa.GetProgShortVer()),
                  c.mesma);
        // Only a mismatch leads to an update, so the 0 in the matching rows is not compared with
        // anything.
        if (!c.mesma) {
            EXPECT_EQ(TFrmQelLogin::ReleaseParaAtualizar(QString::fromUtf8(c.servidor)), c.atualiza);
        }
    }
}

TEST_F(FrmLogin, AServerOfAnotherReleaseShowsTheMismatchPageAndNoLogin) {
    // The server reports its own release; this program claims another one.
    TConnMgr mgr(home.path());
    const QString doServidor = mesmaVersao().GetProgShortVer();
    // One more than the server's release, so the two differ whatever release the build has.
    const TqzVersaoInfo outra(QStringLiteral("5.0.1988.%1").arg(mesmaVersao().GetVersaoRelease() + 1));
    TFrmQelLogin dlg(cliente, proxy, mgr, {}, outra);
    conecta(dlg);
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lbBaixando"))->text(),
              QStringLiteral("Baixando QEL %1. Aguarde ...").arg(TFrmQelLogin::SoDigitos(doServidor)));
    // The result depends on the release of the build: 0 means there is nothing to fetch and the
    // mismatch page shows at once, while another value must start an update.
    const int release = TFrmQelLogin::ReleaseParaAtualizar(doServidor);
    auto *motivo = dlg.findChild<QLabel *>(QStringLiteral("lbMotivo"));
    ASSERT_NE(motivo, nullptr);
    if (release == 0) {
        EXPECT_EQ(dlg.Pagina(), TFrmQelLogin::TPagina::VersaoDiferente);
        EXPECT_TRUE(atualizacoes.isEmpty());
    } else {
        // The download page from the start of the request, before any byte arrives.
        EXPECT_EQ(dlg.Pagina(), TFrmQelLogin::TPagina::Baixando);
        // Exactly one request is allowed. The assertion also guarantees that the hook has stored
        // progresso, since calling an empty std::function throws.
        ASSERT_EQ(atualizacoes, QList<int>{release});
        // A 0 with no text reports progress: the first argument moves the bar and the page stays.
        progresso(40, 0, {});
        EXPECT_EQ(dlg.Pagina(), TFrmQelLogin::TPagina::Baixando);
        EXPECT_EQ(dlg.findChild<QProgressBar *>(QStringLiteral("pbBaixando"))->value(), 40);
        // isHidden() asks for the label's own state; isVisible() would also be false just because
        // its page is not the current one.
        EXPECT_TRUE(motivo->isHidden());
        // A nonzero second argument with a text ends the download: the page changes and the text
        // appears after a fixed introduction.
        progresso(40, 3, QStringLiteral("Tempo esgotado aguardando resposta de 127.0.0.1 (60000 ms)"));
        EXPECT_EQ(dlg.Pagina(), TFrmQelLogin::TPagina::VersaoDiferente);
        EXPECT_EQ(motivo->text(),
                  QStringLiteral(
                      "A atualização falhou: Tempo esgotado aguardando resposta de 127.0.0.1 (60000 ms)"));
        EXPECT_FALSE(motivo->isHidden());
    }
    // Leaves time for a login or a user list that must not come from a server of another release.
    qz::ui::waitPumping([] { return false; }, 300, 10);
    EXPECT_FALSE(cliente.Ativo());
    EXPECT_TRUE(dlg.Usuarios().isEmpty());
}

} // namespace

namespace {

// Counts the CPU time of all threads of the process, so a busy worker shows up while sleeping
// costs nothing. For example, 1 s and 500000000 ns give 1.5.
double cpuSegundos() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Adds up the files directly in the logs directory. A missing directory lists nothing and gives 0.
qint64 tamanhoLogs(const QString &home) {
    qint64 total = 0;
    const QDir logs(home + QStringLiteral("/logs"));
    for (const QFileInfo &f : logs.entryInfoList(QDir::Files))
        total += f.size();
    return total;
}

} // namespace

// No store server where the program looks ("this PC", whose settings dialog the user closed without a change,
// or the automatic choice with no candidate): attempts wait a growing pause, the log stays small and the
// process idles between attempts.
TEST_F(FrmLogin, WithoutAServerAttemptsWaitAGrowingPauseTheLogStaysSmallAndTheProcessIdles) {
    constexpr int JanelaMs = 10000;
    // The log must be on, or the limit on its growth would prove little.
    SetDebugLigado(true);
    for (const char *escolha : {"127.0.0.1", "auto"}) {
        SCOPED_TRACE(escolha);
        IniLocal().setValue(QStringLiteral("Servidor"), QString::fromLatin1(escolha));
        // Nothing listens there.
        prepara(proxy, qz::test::freeLoopbackPort());
        // A new manager in each pass, created after the ini holds that pass's choice.
        TConnMgr mgr(home.path());
        QElapsedTimer relogio;
        int configs = 0;
        // The settings dialog (with its alert) is closed without a change as soon as it shows.
        qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &) { ++configs; });
        // Held by pointer so the dialog can be destroyed at a chosen point, after the driver is
        // removed and before the manager.
        auto dlg = std::make_unique<TFrmQelLogin>(cliente, proxy, mgr, QString(), mesmaVersao());
        // CPU time and log size are taken after construction, so only the waiting window is
        // measured.
        const double cpu0 = cpuSegundos();
        const qint64 log0 = tamanhoLogs(home.path());
        relogio.start();
        dlg->show();
        // The condition is just the clock; the extra 2 s keep the limit from cutting the window
        // short.
        espera([&] { return relogio.elapsed() >= JanelaMs; }, JanelaMs + 2000);
        const double cpu = cpuSegundos() - cpu0;
        // First at 1 s, then after pauses of 1, 2, 4 and 8 s (one more when the settings dialog closes).
        EXPECT_GE(dlg->Tentativas(), 3);
        // Leaving out the time the attempts take, they start at 1, 2, 4 and 8 s, and the next at
        // 16 s falls outside the 10 s window. That makes four, or five with the one after the
        // settings dialog; the bounds leave one on either side.
        EXPECT_LE(dlg->Tentativas(), 6);
        // The pause may read 0 while an attempt is running, so a running attempt counts as well.
        EXPECT_GT(dlg->PausaAtualMs() + (dlg->Tentando() ? 1 : 0), 0) << "a next attempt waits";
        EXPECT_LE(dlg->PausaAtualMs(), TFrmQelLogin::PausaMaximaMs);
        EXPECT_LT(tamanhoLogs(home.path()) - log0, 100 * 1024);
        EXPECT_LT(cpu, 2.0) << "CPU seconds in " << JanelaMs << " ms";
        EXPECT_FALSE(cliente.Ativo());
        // The automatic choice never opens the settings dialog here; the fixed address opens it
        // once.
        EXPECT_EQ(configs, QLatin1String(escolha) == QLatin1String("auto") ? 0 : 1)
            << "within 20 s of its closing the settings dialog does not open again";
        // The driver counts into a local of this pass, so it must not outlive it.
        qz::widgets::BaseDialog::setDriver({});
        dlg.reset();
    }
    SetDebugLigado(false);
}

// Closing while an attempt waits on a server that never answers does not wait for the attempt's time-outs.
TEST_F(FrmLogin, ClosingWithAnAttemptInFlightTakesUnderTwoSeconds) {
    // A listener that never accepts: the connect succeeds through the backlog and the reply never comes.
    const int surdo = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname then writes the real
    // port back into the structure.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(surdo, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(surdo, 8), 0);
    ::getsockname(surdo, reinterpret_cast<sockaddr *>(&a), &len);
    prepara(proxy, ntohs(a.sin_port));
    // Raised far above the limit of the test, so a close that waited for the reply could not pass
    // by chance.
    proxy.SetTimeout(120000);
    TConnMgr mgr(home.path());
    auto dlg = std::make_unique<TFrmQelLogin>(cliente, proxy, mgr, QString(), mesmaVersao());
    dlg->show();
    ASSERT_TRUE(espera([&] { return dlg->Tentando(); }, 5000));
    // One more second lets the attempt get past connecting and into waiting; the next check
    // confirms that it is still pending.
    qz::ui::waitPumping([] { return false; }, 1000, 10);
    ASSERT_TRUE(dlg->Tentando()) << "the attempt waits for its reply";
    QElapsedTimer t;
    t.start();
    // Destroying the dialog is the step being timed, as it has to give up the attempt without its
    // reply.
    dlg.reset();
    EXPECT_LT(t.elapsed(), 2000);
    ::close(surdo);

    // The proxy is whole afterwards: the next dialog connects to a real server.
    prepara(proxy, server.port());
    // Uses the same client, proxy and manager as the abandoned attempt, with prepara having put
    // the time-out back to 10 s.
    TFrmQelLogin outro(cliente, proxy, mgr, {}, mesmaVersao());
    outro.show();
    ASSERT_TRUE(espera([&] { return cliente.Ativo(); }));
    cliente.SetAtivo(false);
}
