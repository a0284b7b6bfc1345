// The IBPT table download of the store server against a loopback fake of the download server, on a real store
// database of either backend: when it asks, what it asks for, and which replies replace the saved file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FakeHttpServer.h"
#include "base/qzDebugLog.h"
#include "engine/EngineTest.h"
#include "engine/FontesDados.h"
#include "engine/TabelaIBPT.h"

using namespace qz;
using qz::test::ConfigTeste;
using qz::test::EngineTest;
using qz::test::FakeHttpServer;
using qz::test::FakeReply;
using qz::test::FakeRequest;
using qz::test::insere;
using qz::test::valor;

namespace {

// Each test calls ImportarTabelaIBPT() on a store whose inputs the fixture has set: the announced
// date in Tabelaibpt.ini inside a temporary home folder, and the state and last import date in the
// tNFConfig row. Both dates start out as 30/06/2024, so a download needs either an empty NCM table
// or a later announcement. What happened is read from the return value, the fake's call counts and
// the bytes of the saved file. AtualizaIBPT() then turns the saved file into NCM rows, so a test
// that needs a filled table calls it once a file is in place.
const QByteArray kTabela =
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;"
    "vigenciainicio;vigenciafim;chave;versao;fonte\r\n"
    "10063021;;0;Arroz;4,23;13,45;18,00;0,00;01/01/2024;30/06/2024;AB12;24.1.A;IBPT\r\n";
// The state is lower case in the request path, while the saved file keeps it as stored,
// tabelaibpt_SP.csv.
const QString kCaminho = QStringLiteral("/extras/ibpt/tabelaibpt_sp.csv");

} // namespace

class TabelaIBPTDownload : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Without a database the overrides below are not installed. TearDown still runs, and
        // resetting an empty FConfig does nothing.
        if (!db) return;
        FConfig.emplace([](TqzConfig &c) { c.Pais = QStringLiteral("BR"); });
        SetDebugLogHome(FPasta.path());
        TFontesDados f;
        f.ServidorIBPT = fake.baseUrl();
        SetFontesDados(f);
        escreve(QStringLiteral("Tabelaibpt.ini"), "[VALIDADE]\r\nVAL=30/06/2024\r\n");
        insere(dm->tNFConfig, {{"End_UF", "SP"}, {"DataImpIBPT", DateTime::encode(2024, 6, 30)}});
        fake.route(kCaminho, FakeReply{200, kTabela, "text/csv", {}});
    }
    void TearDown() override {
        // The data sources and the log home are set through free functions and outlive the
        // fixture, so they are put back before the fake and the temporary folder they point to go
        // away.
        SetFontesDados(TFontesDados());
        SetDebugLogHome(QString());
        FConfig.reset();
        EngineTest::TearDown();
    }
    // Opening with WriteOnly truncates, so a second call replaces the announcement. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void escreve(const QString &nome, const QByteArray &bytes) {
        QFile f(QDir(FPasta.path()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The marker tells a file that is missing from one that is there but empty.
    QByteArray salvo() {
        QFile f(QDir(FPasta.path()).filePath(QStringLiteral("tabelaibpt_SP.csv")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // The parameter hides the valor() query helper inside this method.
    void uf(const char *valor) {
        dm->tNFConfig.refresh();
        dm->tNFConfig.first();
        dm->tNFConfig.edit();
        dm->tNFConfig.field(QStringLiteral("End_UF")).setString(QString::fromLatin1(valor));
        dm->tNFConfig.post();
    }

    FakeHttpServer fake;
    QTemporaryDir FPasta;
    std::optional<ConfigTeste> FConfig;
};

TEST_P(TabelaIBPTDownload, AnEmptyTableDownloadsEvenWhenTheImportIsCurrent) {
    EXPECT_TRUE(dm->ImportarTabelaIBPT());
    ASSERT_EQ(fake.callCount(kCaminho), 1);
    const FakeRequest r = fake.lastRequest(kCaminho);
    // The braces of the GUID may travel percent-encoded, so the value is compared fully decoded.
    const QString nocache = r.query.queryItemValue(QStringLiteral("nocache"), QUrl::FullyDecoded);
    EXPECT_TRUE(Guid::tryParse(nocache).has_value()) << nocache.toStdString();
    EXPECT_TRUE(nocache.startsWith(u'{'));
    EXPECT_EQ(salvo(), kTabela) << "saved under the state as stored";

    dm->AtualizaIBPT();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NCM")), "1");
    EXPECT_FALSE(dm->ImportarTabelaIBPT()) << "a current import with rows asks nothing";
    EXPECT_EQ(fake.callCount(kCaminho), 1);

    // 31/12/2024 is later than the import's 30/06/2024, which outweighs the filled table and takes
    // the count from 1 to 2.
    escreve(QStringLiteral("Tabelaibpt.ini"), "[VALIDADE]\r\nVAL=31/12/2024\r\n");
    EXPECT_TRUE(dm->ImportarTabelaIBPT()) << "a newer table announced";
    EXPECT_EQ(fake.callCount(kCaminho), 2);
}

// NCM stays empty throughout, which alone would cause a download, so each refusal here comes from
// the announcement or the state.
TEST_P(TabelaIBPTDownload, NothingIsAskedWithoutAnnouncementOrWithAStateThatIsNone) {
    QFile::remove(QDir(FPasta.path()).filePath(QStringLiteral("Tabelaibpt.ini")));
    EXPECT_FALSE(dm->ImportarTabelaIBPT());
    escreve(QStringLiteral("Tabelaibpt.ini"), "[OUTRA]\r\nVAL=30/06/2024\r\n");
    EXPECT_FALSE(dm->ImportarTabelaIBPT());
    // The valid announcement is back, leaving the state as the one thing that can stop the
    // request.
    escreve(QStringLiteral("Tabelaibpt.ini"), "[VALIDADE]\r\nVAL=30/06/2024\r\n");
    for (const char *estado : {"../x", "", "S/"}) {
        uf(estado);
        EXPECT_FALSE(dm->ImportarTabelaIBPT()) << estado;
    }
    EXPECT_EQ(fake.callCount(kCaminho), 0);
}

TEST_P(TabelaIBPTDownload, TheServersAnnouncementReplacesTheLocalOneOnlyWhenItIsOne) {
    const QString ini = QStringLiteral("/extras/ibpt/Tabelaibpt.ini");
    const auto local = [this] {
        QFile f(QDir(FPasta.path()).filePath(QStringLiteral("Tabelaibpt.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    // The table is filled first, because an empty one would download whatever the announcement
    // says and hide its effect.
    escreve(QStringLiteral("tabelaibpt_SP.csv"), kTabela);
    dm->AtualizaIBPT();
    ASSERT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NCM")), "1");
    // Refused answers keep the file there is.
    for (const FakeReply &r : {FakeReply{404, "[VALIDADE]\r\nVAL=31/12/2030\r\n", "text/plain", {}},
                               FakeReply{200, "<html>Manutencao</html>", "text/html", {}},
                               FakeReply{200, "[VALIDADE]\r\nVAL=amanha\r\n", "text/plain", {}}}) {
        // The 404 carries a well-formed later date, so only its status can refuse it. The other
        // two answer 200 and fail on what they carry: a page without the section, and a VAL that
        // is no date.
        fake.route(ini, r);
        dm->ImportarTabelaIBPT();
        EXPECT_EQ(local(), "[VALIDADE]\r\nVAL=30/06/2024\r\n") << r.status << " " << r.body.toStdString();
    }
    EXPECT_EQ(fake.callCount(kCaminho), 0) << "the old announcement is not newer than the import";
    // A newer announcement is saved and drives the download.
    fake.route(ini, FakeReply{200, "[VALIDADE]\r\nVAL=31/12/2024\r\n", "text/plain", {}});
    EXPECT_TRUE(dm->ImportarTabelaIBPT());
    EXPECT_EQ(local(), "[VALIDADE]\r\nVAL=31/12/2024\r\n");
    EXPECT_EQ(fake.callCount(kCaminho), 1);
    // Three refused answers and one accepted: the announcement is asked for once per call.
    EXPECT_EQ(fake.callCount(ini), 4);
}

TEST_P(TabelaIBPTDownload, ARepliesThatIsNotTheTableKeepsTheSavedFile) {
    escreve(QStringLiteral("tabelaibpt_SP.csv"), "velha");
    // The 500 carries the whole table, so its status alone must refuse it. Cutting 20 bytes leaves
    // the last row ending in "30/06/202", with 10 of its 13 columns and no line end.
    const FakeReply casos[] = {
        FakeReply{500, kTabela, "text/csv", {}},
        FakeReply{200, "<html><body>Manutencao</body></html>", "text/html", {}},
        FakeReply{200, kTabela.left(kTabela.size() - 20), "text/csv", {}},
    };
    for (const FakeReply &r : casos) {
        fake.route(kCaminho, r);
        // True reports the attempt, not a replaced file. NCM is still empty after a refused reply,
        // so the next case asks again.
        EXPECT_TRUE(dm->ImportarTabelaIBPT()) << "a download was attempted";
        EXPECT_EQ(salvo(), "velha") << r.status << " " << r.body.toStdString();
    }
    EXPECT_EQ(fake.callCount(kCaminho), 3);
}

QZ_DB_BACKENDS(TabelaIBPTDownload);
