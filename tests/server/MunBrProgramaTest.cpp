// The municipality list the build lays beside the real store server program: a new store gets all of it at
// the first start, and a second start over the same file leaves the store's list alone.
#include <csignal>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "ServerTestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

using namespace qz;
using qz::test::QelservProcess;

namespace {

QByteArray munBrConteudo(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::int64_t munBrConta(db::Database &db, const QString &sql) {
    db::Query q(db, sql);
    q.open();
    return q.field(0).asInt64();
}

QStringList munBrLinhas(db::Database &db, const QString &codigos) {
    db::Query q(db, QStringLiteral("SELECT Codigo, Nome, UF FROM MunBr WHERE Codigo IN (%1) ORDER BY Codigo")
                        .arg(codigos));
    q.open();
    QStringList r;
    for (; !q.eof(); q.next())
        r << q.field(0).asString() + u' ' + q.field(1).asString() + u' ' + q.field(2).asString();
    return r;
}

void munBrPara(QelservProcess &p) {
    p.signal(SIGTERM);
    ASSERT_EQ(p.waitExit(), std::optional<int>(0));
}

} // namespace

TEST(MunBrPrograma, ANewStoreBesideTheBuiltFileGetsTheWholeListOnceAndASecondStartKeepsIt) {
    const QString junto = QFileInfo(QStringLiteral(QZ_QELSERV)).absolutePath() + "/data/municipios/MunBr.csv";
    const QByteArray lista = munBrConteudo(junto);
    ASSERT_FALSE(lista.isEmpty()) << junto.toStdString();
    EXPECT_EQ(lista, munBrConteudo(QStringLiteral(QZ_SOURCE_DIR "/data/municipios/MunBr.csv")));

    QelservProcess p;
    ASSERT_TRUE(p.start()) << p.output().toStdString();
    munBrPara(p);
    const QString carregados = QStringLiteral("MunBr: 5570 municípios carregados");
    EXPECT_EQ(p.logText().count(carregados), 1) << p.logText().toStdString();
    {
        auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
        EXPECT_EQ(munBrConta(*db, QStringLiteral("SELECT COUNT(*) FROM MunBr")), 5570);
        EXPECT_EQ(munBrConta(*db, QStringLiteral("SELECT COUNT(DISTINCT UF) FROM MunBr")), 27);
        EXPECT_EQ(
            munBrLinhas(*db, QStringLiteral("'1100015', '3550308', '5300108'")),
            (QStringList{QStringLiteral("1100015 Alta Floresta D'Oeste RO"),
                         QStringLiteral("3550308 São Paulo SP"), QStringLiteral("5300108 Brasília DF")}));
        // Put aside by the test: the same file at the next start does not bring it back.
        db->execute(QStringLiteral("DELETE FROM MunBr WHERE Codigo = '5300108'"));
    }

    ASSERT_TRUE(p.start()) << p.output().toStdString();
    munBrPara(p);
    EXPECT_EQ(p.logText().count(carregados), 1) << p.logText().toStdString();
    auto db = db::Database::open("sqlite:" + p.home() + "/data/qel.db");
    EXPECT_EQ(munBrConta(*db, QStringLiteral("SELECT COUNT(*) FROM MunBr")), 5569);
    EXPECT_EQ(munBrLinhas(*db, QStringLiteral("'5300108'")), QStringList());
}
