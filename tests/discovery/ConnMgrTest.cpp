/*
 * Runs a real TConnMgr in a temporary folder and checks which server it answers, how failed or
 * refused candidates are passed over, when it searches again and what it writes to disk. Novo lays
 * down the settings and the stored candidate list, creates the manager and points both of its
 * searches at local fakes. A test then plays the program's part: it takes an address from
 * ObtemServidor and reports the outcome through Conectou or NaoConectou. The settings object and
 * the debug log home are shared by the whole process, so the fixture sets them up before each test
 * and clears them after it.
 */
#include <atomic>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "UdpHelpers.h"
#include "base/qzDebugLog.h"
#include "objects/ConnMgr.h"
#include "objects/LocalIPObj.h"
#include "objects/qzLocalIni.h"
#include "platform/net/DiscoveryResponder.h"

using qz::test::waitUntil;

namespace {

QString LeArquivo(const QString &caminho) {
    QFile f(caminho);
    // A file that cannot be opened gives a marker text, so a missing file shows up in a failed
    // comparison instead of passing for an empty one.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<sem arquivo>");
}

class ConnMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        SetDebugLogHome(home.path());
        IniLocal().setPath(ArquivoIniLocal());
        IniLocal().loadFromText(QString());
    }
    void TearDown() override {
        // The callbacks set in Novo use buscasRemotas, perguntas and recusar, which are declared
        // after mgr and so would be destroyed before it. Resetting here ends the manager while
        // they still exist, and before its log is closed.
        mgr.reset();
        CloseDebugLog();
        SetDebugLogHome(QString());
        IniLocal().loadFromText(QString());
    }

    // A manager of the test folder whose searches stay quick and on loopback: the remote one counts its
    // requests and never gets a valid reply, the LAN one asks a silent port once.
    TConnMgr &Novo(const QString &servidor, const QStringList &autoconn = {}, const QString &ultimo = {}) {
        // With an empty list nothing is written, and a file left by an earlier call in the same
        // test stays. The restart check of the merged list depends on that.
        if (!autoconn.isEmpty()) {
            // f closes at the end of this block, so the content is on disk before the manager is
            // created.
            QFile f(QDir(home.path()).filePath(QStringLiteral("autoconn.ini")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write((autoconn.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        }
        IniLocal().setValue(QStringLiteral("Servidor"), servidor);
        IniLocal().setValue(QStringLiteral("UltimoServidor"), ultimo);
        // This destroys the manager of an earlier call, so a reference that Novo returned before
        // must not be used afterwards.
        mgr = std::make_unique<TConnMgr>(home.path());
        TDescobertaLocal::TOpcoes o;
        o.Porta = silencioso.port();
        o.EsperaMs = 50;
        o.Tentativas = 1;
        mgr->SetOpcoesLocal(o);
        mgr->Remota().SetBusca([this](const QString &) {
            ++buscasRemotas;
            return QStringLiteral("resposta inválida");
        });
        // A refused reply is asked for again after this interval, so the count may pass one; tests
        // check that it is zero or above zero, not an exact number of searches.
        mgr->Remota().SetIntervalo(50);
        // Notes the questions in the order they come and accepts a host unless recusar holds it.
        // The list is read at the moment of the question.
        mgr->SetConfirmaServidor([this](const QString &h) {
            perguntas << h;
            return !recusar.contains(h);
        });
        // Comes last, so that the settings, the stored list and the callbacks are in place when
        // the configuration is loaded.
        mgr->LoadConfig();
        return *mgr;
    }

    QString ArquivoAuto() const { return QDir(home.path()).filePath(QStringLiteral("autoconn.ini")); }

    QTemporaryDir home;
    // The argument is the number of the try that gets an answer; 0 answers none, and the arrivals
    // are still recorded.
    qz::test::ScriptedServer silencioso{0};
    std::unique_ptr<TConnMgr> mgr;
    // Raised by the search callback while a test polls it, hence atomic.
    std::atomic<int> buscasRemotas{0};
    QStringList perguntas;
    QStringList recusar;
};

} // namespace

TEST_F(ConnMgrTest, LoadConfigWritesThisPcForAMissingChoiceAndTakesTheLastServerAsAccepted) {
    TConnMgr &m = Novo(QString());
    EXPECT_EQ(m.GetServidor(), QStringLiteral("127.0.0.1"));
    // Novo stored this key as "Servidor"; finding it under another spelling shows that key lookup
    // ignores case.
    EXPECT_EQ(IniLocal().value(QStringLiteral("servidor")), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(m.LastConnOk());

    TConnMgr &n = Novo(QStringLiteral("AUTO"), {}, QStringLiteral("loja-srv"));
    EXPECT_TRUE(n.GetAuto());
    EXPECT_EQ(n.LastConn(), QStringLiteral("loja-srv"));
    EXPECT_TRUE(n.LastConnOk());
    // Blank text given here means automatic, unlike the empty stored value above, which became
    // this PC.
    n.SetServidor(QStringLiteral("  "));
    EXPECT_EQ(n.GetServidor(), QStringLiteral("auto"));
}

// A candidate and a last server are both supplied, so the test fails if either is preferred to the
// fixed choice.
TEST_F(ConnMgrTest, AChoiceThatIsNotAutomaticIsAnsweredAsItStands) {
    for (const char *s : {"127.0.0.1", "servidor-loja"}) {
        TConnMgr &m = Novo(QString::fromLatin1(s), {QStringLiteral("10.0.0.1")}, QStringLiteral("10.0.0.9"));
        EXPECT_EQ(m.ObtemServidor(), QString::fromLatin1(s));
        EXPECT_FALSE(m.Descobrindo());
    }
    EXPECT_TRUE(perguntas.isEmpty());
}

TEST_F(ConnMgrTest, AutomaticTriesTheAcceptedLastServerFirstWithoutAsking) {
    TConnMgr &m = Novo(QStringLiteral("auto"), {QStringLiteral("10.0.0.1")}, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(m.ObtemServidor(), QStringLiteral("10.0.0.9"));
    // Once it fails, the candidates follow; the last server used is known and asks nothing.
    m.NaoConectou(QStringLiteral("10.0.0.9"));
    EXPECT_EQ(m.ObtemServidor(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("10.0.0.1")});
}

TEST_F(ConnMgrTest, CandidateListRotatesAndIsSearchedAgainOnceWalkedThrough) {
    TConnMgr &m = Novo(QStringLiteral("auto"),
                       {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.3")});
    QStringList tentados;
    for (int i = 0; i < 3; ++i) {
        tentados << m.ObtemServidor();
        m.NaoConectou(tentados.last());
    }
    EXPECT_EQ(tentados, (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    // Reaching the end of the list starts no search by itself; the next request for a server does.
    EXPECT_FALSE(m.Descobrindo());
    EXPECT_EQ(buscasRemotas, 0);
    // Last server C, not accepted: A again, and a new search starts.
    EXPECT_EQ(m.ObtemServidor(), QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(waitUntil([&] { return buscasRemotas > 0; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return silencioso.arrivals().size() == 1; }, 5000));
    // Each found server was offered once.
    EXPECT_EQ(perguntas, (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
}

TEST_F(ConnMgrTest, AutomaticWithNoCandidatesSearchesAndAnswersThisPc) {
    TConnMgr &m = Novo(QStringLiteral("auto"));
    // The answer does not wait for the searches: this PC is given at once while they are still
    // running.
    EXPECT_EQ(m.ObtemServidor(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(m.Descobrindo());
    EXPECT_TRUE(waitUntil([&] { return buscasRemotas > 0 && silencioso.arrivals().size() == 1; }, 5000));
}

TEST_F(ConnMgrTest, FoundServersAreOfferedAndARefusedOneIsPassedOver) {
    recusar << QStringLiteral("10.0.0.1");
    TConnMgr &m = Novo(QStringLiteral("auto"),
                       {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"), QStringLiteral("127.0.0.1")});
    EXPECT_EQ(m.ObtemServidor(), QStringLiteral("10.0.0.2"));
    m.NaoConectou(QStringLiteral("10.0.0.2"));
    EXPECT_EQ(m.ObtemServidor(), QStringLiteral("127.0.0.1"));
    m.NaoConectou(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(m.ObtemServidor(), QStringLiteral("10.0.0.2"));
    // This PC needs no question; each other host is asked once per run.
    EXPECT_EQ(perguntas, (QStringList{"10.0.0.1", "10.0.0.2"}));

    // With no one to ask, a found host is not used.
    TConnMgr &n = Novo(QStringLiteral("auto"), {QStringLiteral("10.0.0.5")});
    n.SetConfirmaServidor({});
    EXPECT_EQ(n.ObtemServidor(), QStringLiteral("127.0.0.1"));
}

TEST_F(ConnMgrTest, ConectouStoresTheLastServerAndLogsOnlyTheKeysItSets) {
    // A secret in the same settings, which the log must not show when Conectou reports the keys it
    // stored.
    IniLocal().setValue(QStringLiteral("SenhaBanco"), QStringLiteral("segredo-123"));
    TConnMgr &m = Novo(QStringLiteral("auto"), {QStringLiteral("10.0.0.2")});
    SetDebugLigado(true);
    m.Conectou(QStringLiteral("10.0.0.2"));
    SetDebugLigado(false);

    const QString ini = LeArquivo(ArquivoIniLocal());
    EXPECT_TRUE(ini.contains(QStringLiteral("Servidor=auto\r\n"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("UltimoServidor=10.0.0.2\r\n"))) << ini.toStdString();
    QString log;
    // Joins all the files of the log folder, so the check does not depend on how the log file is
    // named.
    for (const QFileInfo &f : QDir(DebugLogFolder()).entryInfoList(QDir::Files))
        log += LeArquivo(f.filePath());
    EXPECT_TRUE(log.contains(QStringLiteral("TConnMgr.Conectou - Servidor=auto UltimoServidor=10.0.0.2")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("segredo-123")));

    EXPECT_TRUE(m.LastConnOk());
    perguntas.clear();
    // Conectou makes the host the accepted last server, so it is answered first and without a
    // question.
    EXPECT_EQ(m.ObtemServidor(), QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(perguntas.isEmpty());
}

TEST_F(ConnMgrTest, MergedListPutsLanHostsFirstAndIsWrittenOnlyWhenItChanges) {
    TConnMgr &m = Novo(QStringLiteral("auto"), {QStringLiteral("r1"), QStringLiteral("x")});
    // Puts a marker in place of the list the manager has already loaded, so that a write by the
    // manager would show.
    QFile::remove(ArquivoAuto());
    QFile f(ArquivoAuto());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("marca\r\n");
    f.close();

    // Equal to the stored list: the file is left as it is.
    m.SetAutoRemote({QStringLiteral("r1"), QStringLiteral("x")});
    // The condition never holds, so this is a plain 100 ms wait that gives an unwanted write time
    // to happen.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(LeArquivo(ArquivoAuto()), QStringLiteral("marca\r\n"));

    m.SetAutoLocal({QStringLiteral("l1"), QStringLiteral("X")});
    ASSERT_TRUE(waitUntil([&] { return m.Candidatos().size() == 3; }, 5000));
    // "X" from the LAN and "x" from the remote list are one host when case is ignored. The LAN
    // spelling and place win, so four names become three.
    EXPECT_EQ(m.Candidatos(), (QStringList{"l1", "X", "r1"}));
    EXPECT_EQ(LeArquivo(ArquivoAuto()), QStringLiteral("l1\r\nX\r\nr1\r\n"));

    // The list survives a restart.
    EXPECT_EQ(Novo(QStringLiteral("auto")).Candidatos(), (QStringList{"l1", "X", "r1"}));
}

TEST_F(ConnMgrTest, LanDiscoveryFindsTheRunningServerWithinOneTry) {
    qz::net::DiscoveryResponder responder(QStringLiteral("QelServ"));
    ASSERT_TRUE(responder.start(0));
    // Novo sets other keys, so this port is still in the settings when the search reads it.
    IniLocal().setValue(QStringLiteral("DescobertaPorta"), QString::number(responder.port()));
    TConnMgr &m = Novo(QStringLiteral("auto"));
    TDescobertaLocal::TOpcoes o; // the real wait and back-off; the port comes from the settings
    m.SetOpcoesLocal(o);
    // Without the remote callback, the host found below can come from the LAN search alone.
    m.Remota().SetBusca({});

    QElapsedTimer t;
    t.start();
    m.RefreshAutoInfo();
    // The wait is far longer than the limit checked next, so a slow search fails on its time and
    // not here.
    ASSERT_TRUE(waitUntil([&] { return !m.Candidatos().isEmpty(); }, 10000));
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(m.Candidatos(), QStringList{QStringLiteral("127.0.0.1")});
    EXPECT_EQ(LeArquivo(ArquivoAuto()), QStringLiteral("127.0.0.1\r\n"));
    EXPECT_EQ(m.ObtemServidor(), QStringLiteral("127.0.0.1"));
}

TEST(LocalIPObj, ListsThisPcsAddressesAndAPlaceholderBeyondThem) {
    const TLocalIPObj ips;
    EXPECT_EQ(ips.Ok(), ips.GetIPCount() > 0);
    for (int i = 0; i < ips.GetIPCount(); ++i)
        EXPECT_FALSE(QHostAddress(ips.GetIPFromList(i)).isNull()) << ips.GetIPFromList(i).toStdString();
    // Valid indexes run from 0 to the count less one; the count itself and -1 both give the
    // placeholder.
    EXPECT_EQ(ips.GetIPFromList(ips.GetIPCount()), QStringLiteral("000.000.000.000"));
    EXPECT_EQ(ips.GetIPFromList(-1), QStringLiteral("000.000.000.000"));
    if (ips.GetIPCount() > 0) {
        EXPECT_EQ(ips.GetLocalIPAddress(), ips.GetIPFromList(0));
    }
}
