// The request proxy against the real store server: the login gate, a cut link, file transfers confined to
// their folder, the pre-login data, and the checks on events before they reach a window.
#include <csignal>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include "LinkFixture.h"
#include "objects/ErroVeltrin.h"
#include "objects/PayloadMsg.h"
#include "objects/RegistrosServidor.h"
#include "platform/core/ByteStream.h"
#include "platform/net/EventBlock.h"
#include "platform/net/Frame.h"
#include "platform/ui/MessageTarget.h"
#include "server/Session.h"
#include "server/StoreServer.h"

using namespace qz;
using qz::test::espera;
using qz::test::QelservProcess;

namespace {

// Only sets the address, port and time-outs. The link opens at SetAtivo(true), which each test
// calls itself when it needs it.
void aponta(TqzNXServRemoto &p, quint16 porta) {
    p.SetServerName(QStringLiteral("127.0.0.1"));
    p.SetPorta(porta);
    // A password check is slow by design, and slower still under a sanitizer on a loaded machine.
    p.SetTimeout(60000);
    // Connecting on loopback runs no password check, so 3 s is enough here while a request may
    // take 60 s.
    p.SetTimeoutConexao(3000);
}

// Folds Login's two results into one number: the handle when the code is 0, otherwise the code
// negated. A refusal with code 5 therefore reads -5, and h > 0 alone means the user is in.
std::int32_t entraComo(TqzNXServRemoto &p, const QString &usuario, const QString &senha = {}) {
    std::int32_t h = 0;
    const int code = p.Login(usuario, senha, true, false, 0, 0, 0, 0, QString(), h);
    return code == 0 ? h : -code;
}

// A file that cannot be opened reads as empty, just like an empty file, so a comparison proves
// something only against bytes that are not empty.
QByteArray le(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates what was there. The QFile closes on return and flushes, so the bytes can be
// read back as soon as this gives true.
bool grava(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class Proxy : public ::testing::Test {
protected:
    // Each test gets a server process of its own. A failed ASSERT here makes GoogleTest skip the
    // test body, so no test runs against a server that did not start.
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        aponta(proxy, server.port());
    }
    // Declared before the proxy so that the proxy is destroyed first, while its server still
    // exists.
    QelservProcess server;
    TqzNXServRemoto proxy;
};

TEST_F(Proxy, RequestsBeforeLoginGetSevenButKeepAliveAndLoginDataPass) {
    proxy.SetAtivo(true);
    ASSERT_TRUE(proxy.Ativo());
    MemoryStream s;
    // No login has taken place, so handle 1 was never given out. These calls come back with 7, the
    // same code a handle of another connection gets below.
    EXPECT_EQ(proxy.ObtemStreamListaObj(1, tcUsuario, s), 7);
    EXPECT_EQ(proxy.TableUpdated(1), 7);
    EXPECT_EQ(proxy.ObtemStreamConfig(s), 7);
    EXPECT_EQ(proxy.KeepAlive(), 0);
    QString ver, conta, users;
    EXPECT_EQ(proxy.GetLoginData(ver, conta, users), 0);
    EXPECT_TRUE(proxy.Ativo()) << "refusals are answers, not a lost link";
}

TEST_F(Proxy, LoginGivesAHandleOnlyForARightUserAndPassword) {
    proxy.SetAtivo(true);
    const std::int32_t h = entraComo(proxy, "admin");
    ASSERT_GT(h, 0);
    ASSERT_NE(proxy.Clientes().ObtemClientePorHandle(h), nullptr) << "the client is recorded";
    // Login answered 5, which entraComo turns into -5. The three refusals after it must look the
    // same, so the code does not tell which part was wrong.
    EXPECT_EQ(entraComo(proxy, "admin", "x"), -5);
    EXPECT_EQ(entraComo(proxy, "ninguem"), -5) << "the same code for a wrong user";
    EXPECT_EQ(entraComo(proxy, "proxy"), -5);
    EXPECT_EQ(entraComo(proxy, QString(30, u'a')), -5) << "a 30-character name goes empty";
    // Still the one client of the first login: the four refused ones left no record.
    EXPECT_EQ(proxy.Clientes().Count(), 1);
    // A handle of this connection works, one of another does not.
    MemoryStream s;
    EXPECT_EQ(proxy.ObtemStreamListaObj(h, tcUsuario, s), 0);
    TqzNXServRemoto outro;
    aponta(outro, server.port());
    outro.SetAtivo(true);
    MemoryStream s2;
    // outro has an open link but no login of its own. The handle is still valid on the first proxy
    // at this moment, so the 7 comes from the connection, not from an expired handle.
    EXPECT_EQ(outro.ObtemStreamListaObj(h, tcUsuario, s2), 7);
    EXPECT_EQ(proxy.Logout(h), 0);
    EXPECT_EQ(proxy.Clientes().Count(), 0);
}

TEST_F(Proxy, BlankServerNameRaisesBeforeAnyConnection) {
    TqzNXServRemoto p;
    p.SetServerName("   ");
    // The EErroVeltrin handler stands first, so an error carrying a server code fails the test
    // instead of reaching the comparison of texts below.
    try {
        p.SetAtivo(true);
        FAIL() << "no exception";
    } catch (const EErroVeltrin &) {
        FAIL() << "not a server code";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "É necessário informar o endereço do servidor Veltrin");
    }
    EXPECT_FALSE(p.Ativo());
}

// Unlike the blank name above, a connection that was tried and failed does carry a code, 59, and
// the proxy must be left switched off.
TEST_F(Proxy, NoServerListeningRaises59) {
    TqzNXServRemoto p;
    aponta(p, test::freeLoopbackPort());
    try {
        p.SetAtivo(true);
        FAIL() << "no exception";
    } catch (const EErroVeltrin &e) {
        EXPECT_EQ(e.CodigoErro(), 59);
    }
    EXPECT_FALSE(p.Ativo());
}

TEST_F(Proxy, TransportCutGives58AndSwitchesOffButLogoutReturnsItsRawCode) {
    proxy.SetAtivo(true);
    const std::int32_t h = entraComo(proxy, "admin");
    ASSERT_GT(h, 0);
    // SIGKILL cannot be handled, so the server gets no chance to send a last frame or to log its
    // clients out.
    server.signal(SIGKILL);
    // Once the process has gone the system has closed its sockets, so the next request meets a
    // dead link and not a server still dying.
    server.waitExit(5000);

    const int logout = proxy.Logout(h);
    EXPECT_TRUE(net::isTransportFailure(logout)) << logout;
    EXPECT_TRUE(proxy.Ativo()) << "Logout does not switch the proxy off";

    // Logout handed back the link's own code. KeepAlive turns the same kind of failure into 58 and
    // switches the proxy off, so it has to come after the Ativo() check above.
    EXPECT_EQ(proxy.KeepAlive(), 58);
    EXPECT_FALSE(proxy.Ativo());
    EXPECT_EQ(proxy.TableUpdated(1), 58) << "and stays so";
    EXPECT_EQ(proxy.Clientes().Count(), 0);
}

TEST_F(Proxy, FilesStayInsideTheServersFilesFolder) {
    proxy.SetAtivo(true);
    ASSERT_GT(entraComo(proxy, "admin"), 0);
    QTemporaryDir local;
    const QString fonte = local.filePath("fonte.bin");
    // The size is given because the text holds a zero byte: 9 bytes, the zero and 8 bytes make 18,
    // each ú and á taking two in UTF-8. Without it the array would end at the zero.
    const QByteArray conteudo("conteúdo\0binário", 18);
    ASSERT_TRUE(grava(fonte, conteudo));
    // A value of the test's own, compared at the end to see that transfers put back what they
    // found.
    proxy.SetTimeout(1000);

    // A name of this run's own, so that a file another program left in the temporary folder counts for
    // nothing.
    const QString x = QStringLiteral("x-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The last name would resolve to a place inside the folder and is refused all the same: what
    // counts is the form of the name, not where it leads. The empty name gets 57 too.
    for (const QString &nome :
         {"../" + x, QStringLiteral(".."), QDir::tempPath() + "/" + x, QStringLiteral("a/b"),
          QStringLiteral("a\\b"), QStringLiteral("C:x"), QString(), "sub/../" + x})
        EXPECT_EQ(proxy.Upload(fonte, nome), 57) << nome.toStdString();
    // The three places an escaped file could have landed: beside the files folder, beside the
    // server's home, and at the absolute path.
    EXPECT_FALSE(QFile::exists(server.home() + "/" + x));
    EXPECT_FALSE(QFile::exists(QDir(server.home()).filePath("../" + x)));
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/" + x));
    EXPECT_EQ(proxy.Upload(local.filePath("falta.bin"), "ok.bin"), 30) << "a missing source sends nothing";

    ASSERT_EQ(proxy.Upload(fonte, "ok.bin"), 0);
    EXPECT_EQ(le(server.home() + "/arquivos/ok.bin"), conteudo);

    std::vector<int> progresso;
    // Set only after the uploads, so every call it gets must say download. It keeps a reference to
    // progresso, which the later downloads go on filling.
    proxy.OnProgressoArq = [&](int p, std::uint8_t, const QString &, bool download) {
        EXPECT_TRUE(download);
        progresso.push_back(p);
    };
    const QString destino = local.filePath("volta.bin");
    ASSERT_EQ(proxy.Download("ok.bin", destino), 0);
    EXPECT_EQ(le(destino), conteudo);
    // Compared before the next download can add to it. A file this small reports just the start
    // and the end.
    EXPECT_EQ(progresso, std::vector<int>({0, 100}));
    // A name that leads out of the folder and one that does not exist both give 30, and the first
    // leaves no local file behind.
    EXPECT_EQ(proxy.Download("../data/qel.db", local.filePath("db")), 30);
    EXPECT_EQ(proxy.Download("falta.bin", local.filePath("f")), 30);
    EXPECT_FALSE(QFile::exists(local.filePath("db")));
    ASSERT_EQ(proxy.DownloadArqInterno("ok.bin", 468, local.filePath("interno.bin")), 0);
    EXPECT_EQ(le(local.filePath("interno.bin")), conteudo);
    EXPECT_EQ(proxy.Timeout(), 1000) << "the raised time-out of a transfer is the call's only";
    EXPECT_TRUE(proxy.Ativo());
}

TEST_F(Proxy, LoginDataGivesTheReleaseTheAccountAndUsersWithoutTheirPasswords) {
    proxy.SetAtivo(true);
    QString ver, conta, users;
    ASSERT_EQ(proxy.GetLoginData(ver, conta, users), 0);
    EXPECT_TRUE(ver.startsWith('C')) << ver.toStdString();
    // toInt gives 0 when the rest is not a number, so this checks that digits and nothing else
    // follow the letter.
    EXPECT_GT(ver.mid(1).toInt(), 0);
    EXPECT_EQ(conta, "");
    EXPECT_EQ(users, QString("admin=") + QChar(0xFF) + QChar(0xFF)) << "admin has no password yet";
}

// --- events, against a server in this process that sends what a test asks

namespace {

// The server's TableUpdated is replaced by one that sends the test's events.
constexpr std::int32_t ReqEnviaEventos = 9438;

} // namespace

TEST(ProxyEventos, EventsWhosePayloadDoesNotFitTheirKindAreDroppedAndTheOthersDelivered) {
    // The handler runs inside the client's own TableUpdated request, so the test decides when the
    // events go out and the link is known to be up.
    test::InProcessServer srv([](server::StoreServer &s) {
        s.handlers().add(ReqEnviaEventos, "EnviaEventos", [](server::Request &r) {
            r.server.broadcastEvent(qzmc_DestroiObj, QByteArray(10, 'x'));             // block of 55: dropped
            r.server.broadcastEvent(qzmc_TableUpdatedEv, QByteArray(2, '\x05'));       // block of 1: dropped
            r.server.broadcastEvent(qzmc_ServidorDesativado, QByteArray(3, 'x'));      // none: dropped
            r.session.sendFrame(net::encodeEvent(net::MsgComEv, QByteArray(6, '\0'))); // not a block: dropped
            r.session.sendFrame(
                net::encodeEvent(net::HorarioEv, QByteArray(5, '\0')));       // not 8 bytes: dropped
            r.session.sendFrame(net::encodeEvent(9460, QByteArray(4, '\0'))); // out of range
            // The three good events go last, so a bad one let through would stand ahead of them in
            // recebidos and break the comparison.
            r.server.broadcastEvent(qzmc_TableUpdatedEv, QByteArray(1, '\x05'));
            r.server.broadcastEvent(qzmc_DestroiObj, EventoDestroiObj(tcUsuario, "joao"));
            r.session.sendFrame(net::encodeEvent(net::HorarioEv, QByteArray(8, '\0')));
            return server::Reply{0, {}};
        });
    });
    std::vector<std::pair<int, int>> recebidos; // message, payload size
    ui::MessageTarget janela([&](ui::Message &m) {
        // -1 stands for a message without a byte payload, which keeps it apart from an empty block
        // of size 0.
        int tam = -1;
        if (auto *p = dynamic_cast<TPayloadMsg *>(m.payload.get()))
            if (const auto *b = std::get_if<QByteArray>(&p->Dado)) tam = int(b->size());
        recebidos.emplace_back(m.msg, tam);
    });
    InstalaPostaMsgAlvos();
    TqzNXServRemoto proxy;
    aponta(proxy, srv.port());
    proxy.SetAtivo(true);
    std::int32_t h = 0;
    // Login is called directly, not through entraComo, because the events must go to this window's
    // handle.
    ASSERT_EQ(proxy.Login("ana", "", false, false, janela.handle(), 0, 0, 0, QString(), h), 0);
    ASSERT_EQ(proxy.TableUpdated(0), 0);
    // The reply to TableUpdated does not mean the window has its messages yet; they arrive while
    // espera runs this thread's events.
    ASSERT_TRUE(espera([&] { return recebidos.size() >= 3; }));
    // The condition never holds, so this spends the full 200 ms, in which a fourth message would
    // show up.
    espera([] { return false; }, 200); // nothing more comes
    const std::vector<std::pair<int, int>> esperado = {
        {qzmc_TableUpdatedEv, 1}, {qzmc_DestroiObj, 55}, {qzmc_HorarioEv, 8}};
    EXPECT_EQ(recebidos, esperado);
}
