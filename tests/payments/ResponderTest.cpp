// The card road against the test TEF client: request, slow response, record, confirmation, cancel.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "ArquivosTeste.h"
#include "ClienteTefTeste.h"
#include "TestDatabases.h"
#include "engine/TefSequence.h"
#include "engine/qzSchema.h"
#include "payments/qzDmTEF.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"

using namespace qz::test;

namespace {

// Runs one card sale and its cancellation end to end against a test client that exchanges files
// through a request and a response folder. TdmTEF writes a request, the helper polls verArq until
// the answer is complete, and the client's log shows what it received. The row stored by the sale
// supplies the ID that the cancellation needs, so the two halves must run in this order. The last
// part searches the files left behind for the full card number.
class ResponderTest : public DbTest {};

// The response as the wait dialog gets it: looked at until complete.
bool aguardaResposta(TdmTEF &aTef, const QString &aTran, std::int64_t aId, const QString &aPag) {
    // verArq is asked about every 30 ms. After 10 seconds the result is false, so a silent client
    // fails the assertion instead of hanging the run.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        if (aTef.verArq(aTran, aId, aPag)) return true;
        QThread::msleep(30);
    }
    return false;
}

} // namespace

TEST_P(ResponderTest, VendaAprovadaConfirmadaECancelada) {
    upgradeStoreDatabase(*db);
    QTemporaryDir dir;
    for (const char *p : {"req", "resp", "prog"})
        QDir(dir.path()).mkpath(QString::fromLatin1(p));
    const QString req = dir.filePath(QStringLiteral("req")), resp = dir.filePath(QStringLiteral("resp"));
    const QString prog = dir.filePath(QStringLiteral("prog")),
                  log = dir.filePath(QStringLiteral("pedidos.log"));
    configuraTef(*db, req, resp, 10);

    ClienteTef cliente(req, resp, QStringLiteral(QZ_TEST_DATA_DIR "/aprovada_recibos.txt"), log, 300, 2);
    ASSERT_TRUE(cliente.iniciou());

    const qz::Guid tran = qz::Guid::create(), pag = qz::Guid::create();
    {
        TdmTEF tef(*db, prog);
        // Raw currency counts ten-thousandths, so 400000 is 40,00. The numbering was set to 10, so
        // this request takes 11.
        tef.geraVenda(qz::engine::reservaCodSeqTef(*db), 1, 0, 67, qz::Currency::fromRaw(400000),
                      QStringLiteral("210"), QStringLiteral("PELLUM"), QStringLiteral("C459"),
                      QStringLiteral("0000"), QStringLiteral("Qel"));
        ASSERT_TRUE(aguardaResposta(tef, tran.toString(), 0, pag.toString()));
        EXPECT_EQ(tef.iStatus, 0);
        // The sale's operation is confirmed once the sale is stored.
        EXPECT_TRUE(tef.confirma(tef.idGravado));
    }
    // The client works at its own pace, so its log is awaited before going on. The confirmation
    // takes 12, the number after the sale's 11.
    ASSERT_TRUE(cliente.aguarda("CNF 12 REDE 99887766"));
    qz::db::Query q(*db, QStringLiteral("SELECT ID, valorVenda, Tran, NroCartao FROM TEF_Tran"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(QStringLiteral("valorVenda")).asCurrency().raw(), 400000);
    EXPECT_EQ(q.field(QStringLiteral("Tran")).asGuid(), tran);
    EXPECT_EQ(q.field(QStringLiteral("NroCartao")).asString(), QStringLiteral("550000******0004"));
    const std::int64_t id = q.field(QStringLiteral("ID")).asInt64();

    {
        TdmTEF tef(*db, prog);
        tef.geraCanc(1, QStringLiteral("14/12/2026"), qz::Currency::fromRaw(400000), QStringLiteral("10:15"),
                     QStringLiteral("123456"));
        // This new TdmTEF holds nothing from the sale, so the row's ID is passed to tie the answer
        // to it.
        ASSERT_TRUE(aguardaResposta(tef, {}, id, {}));
        EXPECT_EQ(tef.iStatus, 0);
    }
    ASSERT_TRUE(cliente.aguarda("CNF 14 REDE 11223344"));
    EXPECT_TRUE(leArquivo(log).split('\n').contains("CNC 13 REDECARD "));
    // Numbers 11 to 14 make four lines: sale, confirmation, cancellation, confirmation. A repeated
    // request would add a fifth.
    EXPECT_EQ(leArquivo(log).count("\n"), 4);
    qz::db::Query c(*db,
                    QStringLiteral("SELECT COUNT(*) FROM TEF_Tran WHERE StatusOper = 2 AND Cancelado = :t"));
    c.setParam(QStringLiteral("t"), true);
    c.open();
    EXPECT_EQ(c.field(0).asInt(), 1);

    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        EXPECT_FALSE(leArquivo(f).contains("5500000000000004")) << f.toStdString();
    }
}

QZ_DB_BACKENDS(ResponderTest);
