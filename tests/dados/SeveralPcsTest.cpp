// The admin program on a store with several PCs: it opens only the database its store server serves, the
// server PC starts its server on the database of its settings, and the messages name what to correct.
#include <csignal>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DadosFixture.h"
#include "engine/StoreIdentity.h"
#include "engine/qzSchema.h"
#include "objects/StoreDatabaseSetting.h"
#include "objects/qzCompCliente.h"
#include "objects/qzLocalIni.h"
#include "objects/qzNXServRemoto.h"
#include "shell/ServidorLocal.h"

namespace qz::test {
namespace {

bool semPostgres(QString *motivo) {
    if (!qEnvironmentVariableIsEmpty("QZ_TEST_PG")) return false;
    if (qEnvironmentVariable("CI") == QLatin1String("true")) ADD_FAILURE() << "QZ_TEST_PG is not set";
    *motivo = QStringLiteral("QZ_TEST_PG is not set");
    return true;
}

// A SQLite store of its own, with an identity of its own: what an old install leaves behind.
std::unique_ptr<db::Database> lojaAntiga(const QString &arquivo) {
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    auto db = db::Database::open(QStringLiteral("sqlite:") + arquivo);
    upgradeStoreDatabase(*db);
    GaranteIdentidadeLoja(*db);
    return db;
}

const QStringList TabelasDoAbreDB = {QStringLiteral("Terminal"), QStringLiteral("NFCONFIG"),
                                     QStringLiteral("qelapp_pref")};

// The server PC is set up for PostgreSQL and its store server is not running: the module's start of the local
// server (no --db) brings it up on PostgreSQL, and no SQLite store appears anywhere.
TEST(SeveralPcs, TheServerPcStartsItsStoreServerOnTheDatabaseOfItsSettings) {
    QString motivo;
    if (semPostgres(&motivo)) GTEST_SKIP() << motivo.toStdString();
    ProgramaAdmin admin;
    auto pg = ScratchDatabase::create(DbKind::Postgres, &motivo);
    ASSERT_TRUE(pg) << motivo.toStdString();
    ServidorNestePc servidor(admin);
    const QString &nome = servidor.nome();
    IniLocal().setValue(DadosCfg::Db, pg->url());
    SalvaIniLocal();
    TDados dados;
    ASSERT_NE(dados.ServidorLocal(), nullptr);
    servidor.iniciado(dados.ServidorLocal()->Pid());
    ASSERT_TRUE(espera([&] { return TServidorLocal::Responde(nome, 200); }, 20000));
    dados.ServRem().SetServerName(QStringLiteral("127.0.0.1"));
    dados.CM().Username = QStringLiteral("admin");
    dados.CM().Senha.clear(); // a new store's administrator has no password yet
    dados.CM().SetAtivo(true);
    ASSERT_TRUE(dados.AbreDB()) << admin.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(dados.UrlDB(), pg->url());
    EXPECT_FALSE(QFileInfo::exists(admin.pasta() + QStringLiteral("/data/qel.db")));
    EXPECT_EQ(contaLinhas(*pg->open(), QStringLiteral("Terminal")), 1);
    EXPECT_FALSE(LeIdentidadeLoja(*pg->open()).isEmpty());
}

// The server serves PostgreSQL; the terminal would open another store: refused with the message, before
// anything is written to it.
TEST(SeveralPcs, ATerminalRefusesEveryDatabaseButTheOneItsServerServes) {
    QString motivo;
    if (semPostgres(&motivo)) GTEST_SKIP() << motivo.toStdString();
    enum class Banco { Nenhum, ArquivoDoServidor, OutroArquivo };
    struct Caso {
        const char *oque;
        Banco banco;
    };
    for (const Caso &caso :
         {Caso{"no setting, no file in the server's folder", Banco::Nenhum},
          Caso{"no setting, an old SQLite store in the server's folder", Banco::ArquivoDoServidor},
          Caso{"a setting that names another store", Banco::OutroArquivo}}) {
        SCOPED_TRACE(caso.oque);
        ProgramaAdmin admin;
        Loja loja;
        ASSERT_TRUE(loja.inicia(DbKind::Postgres, &motivo)) << motivo.toStdString();
        const QString arquivo = caso.banco == Banco::OutroArquivo
                                    ? admin.pasta() + QStringLiteral("/outra/qel.db")
                                    : loja.servidor().home() + QStringLiteral("/data/qel.db");
        std::unique_ptr<db::Database> antiga;
        if (caso.banco != Banco::Nenhum) antiga = lojaAntiga(arquivo);
        const QString antes = antiga ? dumpTables(*antiga, TabelasDoAbreDB) : QString();
        IniLocal().setValue(DadosCfg::Db, caso.banco == Banco::OutroArquivo
                                              ? QStringLiteral("sqlite:") + arquivo
                                              : QString());
        auto dados = loja.entra();
        EXPECT_FALSE(dados->AbreDB());
        const QString esperada =
            caso.banco == Banco::OutroArquivo
                ? StoreDatabaseSetting::otherStore(
                      db::ConnectionInfo::parse(QStringLiteral("sqlite:") + arquivo), ArquivoIniLocal())
                : StoreDatabaseSetting::missing(ArquivoIniLocal());
        EXPECT_EQ(admin.mensagens, QStringList{esperada});
        EXPECT_TRUE(esperada.contains(ArquivoIniLocal()));
        EXPECT_TRUE(esperada.contains(QStringLiteral("\"db\"")));
        EXPECT_FALSE(dados->DBAberto());
        if (antiga) {
            EXPECT_EQ(dumpTables(*antiga, TabelasDoAbreDB), antes);
            EXPECT_EQ(contaLinhas(*antiga, QStringLiteral("Terminal")), 0);
        }
        EXPECT_EQ(contaLinhas(*loja.abreBanco(), QStringLiteral("Terminal")), 0) << "nor in the server's";
    }
}

// Settings a shop gets wrong: each message names the setting, the file and an example, never the password
// and never PostgreSQL's English text alone.
TEST(SeveralPcs, ABadDbSettingIsRefusedWithAMessageNamingTheSettingTheFileAndAnExample) {
    const QString pg = qEnvironmentVariable("QZ_TEST_PG");
    if (pg.isEmpty()) GTEST_SKIP() << "QZ_TEST_PG is not set";
    const QString servidor = pg.section(u'@', 1).section(u'/', 0, 0);
    struct Caso {
        const char *oque;
        QString url;
        QString diz;
    };
    for (const Caso &caso :
         {Caso{"password in the URL",
               QStringLiteral("postgresql://postgres:segredo9@%1/postgres").arg(servidor),
               QStringLiteral("\"SenhaSessaoBD\"")},
          Caso{"no user", QStringLiteral("postgresql://%1/postgres").arg(servidor),
               QStringLiteral("não diz o usuário")},
          Caso{"no such database", QStringLiteral("postgresql://postgres@%1/qz_nao_existe_26").arg(servidor),
               QStringLiteral("\"qz_nao_existe_26\" não existe")}}) {
        SCOPED_TRACE(caso.oque);
        ProgramaAdmin admin;
        Loja loja;
        QString motivo;
        ASSERT_TRUE(loja.inicia(DbKind::Sqlite, &motivo)) << motivo.toStdString();
        IniLocal().setValue(DadosCfg::Db, caso.url);
        auto dados = loja.entra();
        EXPECT_FALSE(dados->AbreDB());
        ASSERT_EQ(admin.mensagens.size(), 1);
        const QString &m = admin.mensagens[0];
        EXPECT_TRUE(m.contains(caso.diz)) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("configuração \"db\""))) << m.toStdString();
        EXPECT_TRUE(m.contains(ArquivoIniLocal())) << m.toStdString();
        EXPECT_TRUE(m.contains(StoreDatabaseSetting::ExampleUrl)) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("segredo9")));
        EXPECT_FALSE(m.contains(QStringLiteral("does not exist"))) << m.toStdString();
        EXPECT_EQ(contaLinhas(*loja.abreBanco(), QStringLiteral("Terminal")), 0);
    }
}

} // namespace
} // namespace qz::test
