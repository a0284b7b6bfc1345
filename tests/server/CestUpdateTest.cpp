// The CEST table copy from a document server: a second database on the test PostgreSQL server, read
// through a read-only role of its own, into a store database of either backend; the copy's thread and its
// window messages, the once-a-day rule of the store server and the store server's timer.
#include <atomic>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "Wait.h"
#include "base/qzDebugLog.h"
#include "engine/DataCurta.h"
#include "engine/EngineTest.h"
#include "engine/FontesDados.h"
#include "engine/qzDMSyncCest.h"
#include "platform/db/SchemaSync.h"

using namespace qz;
using qz::test::DbKind;
using qz::test::EngineTest;
using qz::test::insere;
using qz::test::ModoServidorTeste;
using qz::test::ScratchDatabase;
using qz::test::waitUntil;

namespace {

// Builds a scratch PostgreSQL database to play the document server and points the CEST source at
// it through a new role, so the copy logs in as that role and not as the owner. linhaRemota adds
// remote rows, a copy runs on the test's thread (copia) or through StartCestUpdate, and locais
// shows what reached the store database. The source settings and the debug log home are shared by
// the whole program, so TearDown puts them back, after waiting for a running copy. The counter
// below numbers the roles made by this process.
std::atomic<int> papeis{0};

} // namespace

class CestUpdate : public EngineTest {
protected:
    // When the store database or the remote one cannot be had, this ends early with the remaining
    // members still null. googletest calls TearDown even then, which is why that method tests
    // admin before using it.
    void SetUp() override {
        EngineTest::SetUp();
        if (!db) return;
        QString porque;
        remoto = ScratchDatabase::create(DbKind::Postgres, &porque);
        if (!remoto) GTEST_SKIP() << porque.toStdString();
        admin = remoto->open();
        admin->setSchema(&CestRemoteSchema());
        db::SchemaSync::apply(*admin, CestRemoteSchema());
        // Roles belong to the whole PostgreSQL server, not to one database, so two test programs
        // could clash on a fixed name. Process id plus counter keeps them apart: process 4711 on
        // its second test gets cest_leitura_4711_2.
        papel = QStringLiteral("cest_leitura_%1_%2").arg(QCoreApplication::applicationPid()).arg(++papeis);
        admin->execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'senha-de-leitura'").arg(papel));
        // The grant needs the table, so it comes after the schema is applied; SELECT is the role's
        // one right on it.
        admin->execute(QStringLiteral("GRANT SELECT ON br_cest TO %1").arg(papel));
        TFontesDados f;
        db::ConnectionInfo onde = db::ConnectionInfo::parse(remoto->url());
        onde.user = papel;
        f.ServidorCEST = onde.toUrl();
        f.SenhaCEST = QStringLiteral("senha-de-leitura");
        SetFontesDados(f);
        // Moves cest.ini into this test's temporary folder, where arquivoCest() looks for it, so
        // the date of one test's copy cannot hold back another's.
        SetDebugLogHome(FPasta.path());
        tR = std::make_unique<db::Table>(*admin, QStringLiteral("br_cest"), QStringLiteral("IRecVer"));
        tR->open();
    }
    void TearDown() override {
        // Must come first: a copy still running uses the store database and the remote one, both
        // torn down below.
        EXPECT_TRUE(EsperaCestUpdate(20000));
        tR.reset();
        if (admin) {
            // PostgreSQL refuses to drop a role that still holds privileges, and DROP OWNED
            // revokes them only in the connected database. Hence this runs over admin, before DROP
            // ROLE and before the connection closes.
            admin->execute(QStringLiteral("DROP OWNED BY %1").arg(papel));
            admin->execute(QStringLiteral("DROP ROLE %1").arg(papel));
        }
        admin.reset();
        remoto.reset();
        SetFontesDados(TFontesDados());
        SetDebugLogHome(QString());
        EngineTest::TearDown();
    }
    // recver is the row's version, which the copy follows in ascending order. With apagar true the
    // row withdraws its ncm/cest pair; null, the default, and false both mean a row to copy.
    void linhaRemota(int recver, std::uint32_t ncm, std::uint32_t cest, const char *descr,
                     Variant apagar = Variant()) {
        insere(*tR, {{"recver", recver},
                     {"ncm", std::int64_t(ncm)},
                     {"cest", std::int64_t(cest)},
                     {"descr", descr},
                     {"Apagar", apagar}});
    }
    // Gives the store's rows as one text in version order, for instance "22030000/300100 Cerveja
    // @1", and "" for an empty table. A row edited to a later version therefore moves towards the
    // end.
    QString locais() {
        QStringList r;
        db::Query q(*db, QStringLiteral("SELECT ncm, cest, descr, srecver FROM br_cest ORDER BY srecver"));
        q.open();
        for (; !q.eof(); q.next())
            r << QStringLiteral("%1/%2 %3 @%4")
                     .arg(q.field(0).asString(), q.field(1).asString(), q.field(2).asString(),
                          q.field(3).asString());
        return r.join(QStringLiteral(", "));
    }
    // A copy on this thread; it stops before the row numbered stopAt (from 1), never when 0.
    bool copia(int paraEm = 0) {
        TdmCestUpdate m(*db);
        int perguntas = 0;
        // With paraEm 2 the first question answers false and row 1 is copied; the second answers
        // true and the copy ends with FUpdOk false. With 0 the count is not even touched.
        m.FOnTerm = [&] { return paraEm != 0 && ++perguntas >= paraEm; };
        m.Update();
        return m.FUpdOk;
    }
    QString arquivoCest() const { return QDir(FPasta.path()).filePath(QStringLiteral("cest.ini")); }

    std::unique_ptr<ScratchDatabase> remoto;
    std::unique_ptr<db::Database> admin;
    std::unique_ptr<db::Table> tR;
    QString papel;
    QTemporaryDir FPasta;
};

TEST_P(CestUpdate, CopiesByVersionResumesWhereItStoppedAndDeletesWithdrawnRows) {
    linhaRemota(1, 22030000, 300100, "Cerveja");
    linhaRemota(2, 22021000, 300200, "Água");
    linhaRemota(3, 21069090, 1700100, "Chocolate");
    EXPECT_FALSE(copia(2)) << "stopped before the second row: not a completed copy";
    EXPECT_EQ(locais(), "22030000/300100 Cerveja @1");
    // Row 1 is already here at version 1, so this run has only versions 2 and 3 to bring.
    EXPECT_TRUE(copia());
    EXPECT_EQ(locais(), "22030000/300100 Cerveja @1, 22021000/300200 Água @2, 21069090/1700100 Chocolate @3");

    linhaRemota(4, 11111111, 999, "nunca copiada", Variant(true));
    // Same pair as version 2 with a new text: the pair identifies the row, so @2 becomes @5 and no
    // second row appears.
    linhaRemota(5, 22021000, 300200, "Água mineral", Variant(false));
    EXPECT_TRUE(copia());
    EXPECT_EQ(locais(),
              "22030000/300100 Cerveja @1, 21069090/1700100 Chocolate @3, 22021000/300200 Água mineral @5")
        << "a withdrawn pair that is not here changes nothing; a changed row is edited in place";
    // The withdrawal finds its row by the pair alone; the description is empty and the version
    // differs from the stored @1.
    linhaRemota(6, 22030000, 300100, "", Variant(true));
    EXPECT_TRUE(copia());
    EXPECT_EQ(locais(), "21069090/1700100 Chocolate @3, 22021000/300200 Água mineral @5");
    EXPECT_FALSE(QFile::exists(arquivoCest())) << "the admin program writes no cest.ini";
}

TEST_P(CestUpdate, TheCopyReadsWithItsRoleOnlyAndStaysOnThisMachine) {
    linhaRemota(1, 22030000, 300100, "Cerveja");
    {
        // Logs in with the very address and password the copy uses, so the refused DELETE speaks
        // for the copy's own rights.
        db::ConnectionInfo onde = db::ConnectionInfo::parse(FontesDados().ServidorCEST);
        db::OpenOptions o;
        o.password = FontesDados().SenhaCEST;
        auto leitura = db::Database::open(onde, o);
        EXPECT_ANY_THROW(leitura->execute(QStringLiteral("DELETE FROM br_cest"))) << "a read-only role";
    }
    TFontesDados fora = FontesDados();
    // The .invalid domain is reserved and never resolves, so even an attempted connection would
    // have no host to reach.
    fora.ServidorCEST = QStringLiteral("postgresql://cest@cest.qel.invalid:5432/cest");
    SetFontesDados(fora);
    EXPECT_THROW(copia(), std::exception) << "nothing leaves this machine";
    EXPECT_EQ(locais(), "");
}

TEST_P(CestUpdate, TheThreadSignalsStartEndAndGoneAndASecondStartDoesNothing) {
    linhaRemota(1, 22030000, 300100, "Cerveja");
    linhaRemota(2, 22021000, 300200, "Água");
    // Dated today, the file would stop an unforced copy in the store server; here the copy must
    // run all the same and leave these bytes as they are.
    const QByteArray hoje = ("last_update=" + TextoDataCurta(DateTime::today())).toLatin1();
    {
        QFile f(arquivoCest());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(hoje);
    }
    QList<int> msgs;
    qz::ui::MessageTarget janela([&](qz::ui::Message &m) { msgs << m.msg; });
    // Held by the test, the remote table keeps the copy running until released.
    admin->beginTransaction();
    // ACCESS EXCLUSIVE conflicts even with a plain SELECT, so the copy's read waits for the
    // rollback below. Without it the first copy could finish before the next two starts, which
    // would then rightly begin copies of their own.
    admin->execute(QStringLiteral("LOCK TABLE br_cest IN ACCESS EXCLUSIVE MODE"));
    std::atomic<bool> terminou{false};
    StartCestUpdate(janela.handle(), false, *db, [&] { terminou = true; });
    EXPECT_TRUE(CestUpdateRunning());
    // One forced and one unforced start while the copy is held: neither may begin another, not
    // even the forced one.
    StartCestUpdate(janela.handle(), true, *db);
    StartCestUpdate(janela.handle(), false, *db);
    admin->rollback();
    ASSERT_TRUE(waitUntil([&] { return msgs.size() >= 3; }, 30000));
    // Delivers whatever is still queued, so messages of an unwanted second copy would lengthen the
    // list before it is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(msgs, (QList<int>{1025, 1024, 1025})) << "one copy only";
    EXPECT_TRUE(terminou);
    EXPECT_FALSE(CestUpdateRunning());
    EXPECT_EQ(locais(), "22030000/300100 Cerveja @1, 22021000/300200 Água @2")
        << "the admin program copies whatever the date of the last copy";
    QFile f(arquivoCest());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), hoje) << "and does not date it";
}

TEST_P(CestUpdate, TheStoreServerCopiesOnceADayUnlessForced) {
    // Puts the engine in the store server's role while it lives; the once-a-day rule applies
    // there.
    ModoServidorTeste servidor(true);
    linhaRemota(1, 22030000, 300100, "Cerveja");
    {
        QFile f(arquivoCest());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("last_update=" + TextoDataCurta(DateTime::today())).toLatin1());
    }
    QList<int> msgs;
    qz::ui::MessageTarget janela([&](qz::ui::Message &m) { msgs << m.msg; });
    StartCestUpdate(janela.handle(), false, *db);
    // The date is judged before a thread starts, so the refusal shows at once and needs no wait.
    EXPECT_FALSE(CestUpdateRunning());
    QCoreApplication::processEvents();
    EXPECT_TRUE(msgs.isEmpty()) << "a copy of today stands";
    EXPECT_EQ(locais(), "");

    QFile::remove(arquivoCest());
    {
        QFile f(arquivoCest());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One day back is enough to make a copy due again, still without forcing it.
        f.write(("last_update=" + TextoDataCurta(DateTime::today().addDays(-1))).toLatin1());
    }
    StartCestUpdate(janela.handle(), false, *db);
    ASSERT_TRUE(waitUntil([&] { return msgs.size() >= 3; }, 30000));
    EXPECT_EQ(locais(), "22030000/300100 Cerveja @1");
    EXPECT_EQ(CestLastUpdate(), DateTime::today()) << "the completed copy is dated";
    QFile f(arquivoCest());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()).trimmed(), "last_update=" + TextoDataCurta(DateTime::today()));
}

TEST_P(CestUpdate, TheServerTimerStartsACopyOnlyForAStoreThatIssuesNFCe) {
    ModoServidorTeste servidor(true);
    linhaRemota(1, 22030000, 300100, "Cerveja");
    insere(dm->tNFConfig, {{"EmitirNFCe", false}});
    QTimer timer;
    // The test never starts the timer, so finding it active at 300000 instead of 10000 shows that
    // the handler did both, even with no copy to make.
    timer.setInterval(10000);
    dm->TimerCestTimer(timer);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 300000);
    EXPECT_FALSE(CestUpdateRunning());
    EXPECT_EQ(locais(), "");

    // The setting is changed through the same table the handler belongs to; first() places the
    // cursor on the single row before edit().
    dm->tNFConfig.refresh();
    dm->tNFConfig.first();
    dm->tNFConfig.edit();
    dm->tNFConfig.field(QStringLiteral("EmitirNFCe")).setBool(true);
    dm->tNFConfig.post();
    // No cest.ini exists in this test's folder, so the daily rule does not hold the copy back and
    // EmitirNFCe alone makes the difference between the two calls.
    dm->TimerCestTimer(timer);
    ASSERT_TRUE(EsperaCestUpdate(30000));
    EXPECT_EQ(locais(), "22030000/300100 Cerveja @1");
    EXPECT_TRUE(timer.isActive());
}

// TEST_P bodies run only once their suite is instantiated; the backend varies for the store
// database, while the remote one stays PostgreSQL.
QZ_DB_BACKENDS(CestUpdate);
