// The login dialog against the real store server: the automatic login of a lone user without a password, the
// user field after a logoff, the release comparison with its update trigger, and a refused password.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "ServerTestSupport.h"
#include "objects/ConnMgr.h"
#include "objects/qzClasse.h"
#include "objects/qzCompCliente.h"
#include "objects/qzLocalIni.h"
#include "objects/qzNXServRemoto.h"
#include "objects/qzUsuario.h"
#include "platform/ui/PumpingWait.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/FrmQelLogin.h"
#include "shell/core/qzDebugLog.h"

using qz::test::QelservProcess;
using namespace qz::widgets;

namespace {

bool espera(const std::function<bool()> &cond, int timeoutMs = 15000) {
    return qz::ui::waitPumping(cond, timeoutMs, 10);
}

// This program at the store server's release (both take it from the build).
TqzVersaoInfo mesmaVersao() {
    return TqzVersaoInfo::FromFile(QStringLiteral(QZ_QELSERV));
}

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
        IniLocal().setValue(QStringLiteral("Servidor"), QStringLiteral("127.0.0.1"));
        IniLocal().setValue(QStringLiteral("Usuario"), QString());
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        prepara(proxy, server.port());
        setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            return MessageAnswer::Ok;
        });
        TFrmQelLogin::SetAtualizaPrograma([this](int release, TFrmQelLogin::TProgressoAtualizacao p) {
            atualizacoes << release;
            progresso = std::move(p);
        });
    }
    void TearDown() override {
        setMessageAnswerer({});
        TFrmQelLogin::SetAtualizaPrograma({});
        IniLocal().setValue(QStringLiteral("Usuario"), QString());
        SetDebugLogHome(QString());
    }

    // A second user with a password, saved by the store's administrator, who then logs off.
    void criaUsuarioComSenha(const QString &nome, const QString &senha) {
        TClienteVeltrin &c = cliente;
        c.SetServidor(&proxy);
        c.Username = QStringLiteral("admin");
        c.SetAtivo(true);
        std::unique_ptr<TClasseCS> obj = c.CriaClasseCS(tcUsuario);
        auto *u = static_cast<TqzUsuario *>(obj.get());
        u->SetUsername(nome);
        u->SetNome(nome.toUpper());
        u->SetSenha(senha);
        c.SalvaAlteracoesObj(*u, true);
        c.SetAtivo(false);
    }

    // Shows the dialog and waits until its attempt has connected and completed.
    void conecta(TFrmQelLogin &dlg) {
        dlg.show();
        ASSERT_TRUE(espera([&] { return !dlg.Localizando() && !dlg.Tentando(); }));
    }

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
    EXPECT_TRUE(espera([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(TFrmQelLogin::Aberto(), nullptr);
    EXPECT_EQ(IniLocal().value(QStringLiteral("Usuario")), "admin");
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lbServidor"))->text(), "Local");
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
    cliente.SetAtivo(false);
}

TEST_F(FrmLogin, TheLastUserFillsTheUserFieldExceptAfterALogoff) {
    criaUsuarioComSenha(QStringLiteral("ana"), QStringLiteral("abc123"));
    for (const QString &arg : {QString(), QStringLiteral("AfterLogoff")}) {
        SCOPED_TRACE(arg.toStdString());
        IniLocal().setValue(QStringLiteral("Usuario"), QStringLiteral("ana"));
        TConnMgr mgr(home.path());
        TFrmQelLogin dlg(cliente, proxy, mgr, arg, mesmaVersao());
        conecta(dlg);
        EXPECT_EQ(dlg.Pagina(), TFrmQelLogin::TPagina::Login);
        ASSERT_EQ(dlg.Usuarios().size(), 2);
        auto *cb = dlg.findChild<QComboBox *>(QStringLiteral("cbUsuario"));
        EXPECT_EQ(cb->count(), 2);
        EXPECT_EQ(cb->currentText(), arg.isEmpty() ? "ana" : "");
        // Two users: nobody is logged in without being asked.
        qz::ui::waitPumping([] { return false; }, 300, 10);
        EXPECT_FALSE(cliente.Ativo());
        EXPECT_TRUE(dlg.isVisible());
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
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens.at(0).contains(QStringLiteral("Username ou Senha inválida")))
        << mensagens.at(0).toStdString();
    EXPECT_FALSE(cliente.Ativo());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Pagina(), TFrmQelLogin::TPagina::Login);

    dlg.findChild<QLineEdit *>(QStringLiteral("edSenha"))->setText(QStringLiteral("abc123"));
    dlg.findChild<QPushButton *>(QStringLiteral("btnEntrar"))->click();
    EXPECT_TRUE(cliente.Ativo()) << mensagens.join('|').toStdString();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    cliente.SetAtivo(false);
}

TEST(FrmLoginVersao, ReleasesCompareByTheirDigitsAndOnlyReleasesAbove416AreFetched) {
    const TqzVersaoInfo programa(QStringLiteral("5.0.1988.468"));
    ASSERT_EQ(programa.GetProgShortVer(), "C468");
    struct Caso {
        const char *servidor;
        bool mesma;
        int atualiza;
    };
    const Caso casos[] = {
        {"468", true, 0},   {"C468", true, 0},         {"470", false, 470}, {"C470", false, 470},
        {"", false, 0},     {"abc", false, 0},         {"416", false, 0},   {"417", false, 417},
        {"4 6 8", true, 0}, {"99999999999", false, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.servidor);
        EXPECT_EQ(TFrmQelLogin::MesmaRelease(QString::fromUtf8(c.servidor), programa.GetProgShortVer()),
                  c.mesma);
        if (!c.mesma) {
            EXPECT_EQ(TFrmQelLogin::ReleaseParaAtualizar(QString::fromUtf8(c.servidor)), c.atualiza);
        }
    }
}

TEST_F(FrmLogin, AServerOfAnotherReleaseShowsTheMismatchPageAndNoLogin) {
    // The server reports its own release; this program claims another one.
    TConnMgr mgr(home.path());
    const QString doServidor = mesmaVersao().GetProgShortVer();
    const TqzVersaoInfo outra(QStringLiteral("5.0.1988.%1").arg(mesmaVersao().GetVersaoRelease() + 1));
    TFrmQelLogin dlg(cliente, proxy, mgr, {}, outra);
    conecta(dlg);
    EXPECT_EQ(dlg.Pagina(), TFrmQelLogin::TPagina::VersaoDiferente);
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lbBaixando"))->text(),
              QStringLiteral("Baixando QEL %1. Aguarde ...").arg(TFrmQelLogin::SoDigitos(doServidor)));
    const int release = TFrmQelLogin::ReleaseParaAtualizar(doServidor);
    if (release == 0) {
        EXPECT_TRUE(atualizacoes.isEmpty());
    } else {
        ASSERT_EQ(atualizacoes, QList<int>{release});
        progresso(40, 0);
        EXPECT_EQ(dlg.Pagina(), TFrmQelLogin::TPagina::Baixando);
        EXPECT_EQ(dlg.findChild<QProgressBar *>(QStringLiteral("pbBaixando"))->value(), 40);
        progresso(40, 3);
        EXPECT_EQ(dlg.Pagina(), TFrmQelLogin::TPagina::VersaoDiferente);
    }
    qz::ui::waitPumping([] { return false; }, 300, 10);
    EXPECT_FALSE(cliente.Ativo());
    EXPECT_TRUE(dlg.Usuarios().isEmpty());
}

} // namespace
