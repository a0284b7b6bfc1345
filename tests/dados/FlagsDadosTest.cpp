// The account flags at the accounts service (a loopback fake) and their copy in the store configuration:
// one request per change, changes made during the fetch sent after it in turn, failures not recorded.
#include <gtest/gtest.h>

#include <QUrl>

#include "DadosFixture.h"
#include "FakeHttpServer.h"
#include "FakeServices.h"
#include "cloud/qelUrls.h"
#include "cloud/qzHttpThreadGet.h"
#include "cloud/qzRequest.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "platform/db/Query.h"

namespace qz::test {
namespace {

const QString GetPath = QStringLiteral("/contas/getflags/");
const QString SetPath = QStringLiteral("/contas/setflags/");

class FlagsDados : public ::testing::Test {
protected:
    void SetUp() override {
        pointServicesAt(programa.pasta(), fake.baseUrl());
        auto urls = std::make_unique<TqelUrls>(programa.pasta());
        urls->ApplySettings(fakeServiceSettings(fake.baseUrl(), QStringLiteral("chave")));
        TqelUrls::Install(std::move(urls));
        fake.route(QStringLiteral("/contas/obtemchaveseg/"), FakeReply::text(QStringLiteral("K1")));
    }
    void TearDown() override {
        ConfigGlobal().Conta.clear();
        ConfigGlobal().SetFlags(QString());
        TqelUrls::Install(nullptr);
    }
    QStringList flagsEnviadas() {
        QStringList out;
        for (const FakeRequest &r : fake.requests(SetPath))
            out << r.query.queryItemValue(QStringLiteral("flag"), QUrl::FullyDecoded) + u'=' +
                       r.query.queryItemValue(QStringLiteral("value"), QUrl::FullyDecoded);
        return out;
    }

    ProgramaAdmin programa;
    FakeHttpServer fake;
};

// Through the store server on either backend.
class FlagsDadosNaLoja : public FlagsDados, public ::testing::WithParamInterface<DbKind> {};

TEST_P(FlagsDadosNaLoja, FetchedFlagsReachTheStoreAndChangesMadeMeanwhileGoOutAfterItInTurn) {
    Loja loja;
    if (!iniciaLoja(loja, GetParam())) return;
    auto dados = loja.entra();
    ASSERT_TRUE(dados->AbreDB());
    FakeReply lenta = FakeReply::text(QStringLiteral("ativou_nfce=1\r\nerro=\r\n"));
    lenta.delayMs = 300;
    fake.route(GetPath, lenta);
    fake.route(SetPath, FakeReply::text(QStringLiteral("erro=\r\n")));

    // The account is the store's: the configuration goes to the server, whose event asks for the flags.
    TqzConfig &cfg = ConfigGlobal();
    cfg.AtualizaCache();
    cfg.Conta = QStringLiteral("a+b@loja.com.br");
    dados->CM().SalvaAlteracoesObj(cfg, false);
    dados->GetFlags();
    dados->GravaFlag(QStringLiteral("emitiu_nfce_prod"), QStringLiteral("1"));
    dados->GravaFlag(QStringLiteral("ativou_sat"), QStringLiteral("1"));
    EXPECT_EQ(dados->FilaSetFlags().size(), 2u);
    // Asked once per account.
    dados->GetFlags();

    // Both recorded flags stay in this copy: the notice of one flag's save never comes back over the next.
    ASSERT_TRUE(espera([&] {
        return ConfigGlobal().ListaFlags().value(QStringLiteral("ativou_sat")) == u"1" &&
               ConfigGlobal().ListaFlags().value(QStringLiteral("emitiu_nfce_prod")) == u"1";
    }));
    EXPECT_EQ(fake.callCount(GetPath), 1);
    EXPECT_EQ(fake.lastRequest(GetPath).query.queryItemValue(QStringLiteral("conta"), QUrl::FullyDecoded),
              QStringLiteral("a+b@loja.com.br"));
    EXPECT_EQ(flagsEnviadas(),
              (QStringList{QStringLiteral("emitiu_nfce_prod=1"), QStringLiteral("ativou_sat=1")}));
    EXPECT_EQ(fake.lastRequest(SetPath).query.queryItemValue(QStringLiteral("conta"), QUrl::FullyDecoded),
              QStringLiteral("a+b@loja.com.br"));
    EXPECT_FALSE(fake.lastRequest(SetPath).query.queryItemValue(QStringLiteral("senhaseg")).isEmpty());
    EXPECT_EQ(ConfigGlobal().ListaFlags().value(QStringLiteral("ativou_nfce")), QStringLiteral("1"));
    EXPECT_EQ(ConfigGlobal().ListaFlags().value(QStringLiteral("emitiu_nfce_prod")), QStringLiteral("1"));
    EXPECT_TRUE(dados->FilaSetFlags().empty());

    // The store's configuration row holds them.
    auto db = loja.abreBanco();
    EXPECT_TRUE(espera([&] {
        db::Query q(*db, QStringLiteral("select Flags from Config"));
        q.open();
        const QString f = q.field(QStringLiteral("Flags")).asString();
        return f.contains(QStringLiteral("ativou_nfce=1")) && f.contains(QStringLiteral("ativou_sat=1")) &&
               f.contains(QStringLiteral("emitiu_nfce_prod=1"));
    }));

    // The same value again sends nothing; a new value twice at once sends one request.
    dados->GravaFlag(QStringLiteral("ativou_sat"), QStringLiteral("1"));
    FakeReply lentaSet = FakeReply::text(QStringLiteral("erro=\r\n"));
    lentaSet.delayMs = 300;
    fake.route(SetPath, lentaSet);
    dados->GravaFlag(QStringLiteral("ativou_nfe"), QStringLiteral("1"));
    dados->GravaFlag(QStringLiteral("ativou_nfe"), QStringLiteral("1"));
    ASSERT_TRUE(
        espera([&] { return ConfigGlobal().ListaFlags().value(QStringLiteral("ativou_nfe")) == u"1"; }));
    dados->GravaFlag(QStringLiteral("ativou_nfe"), QStringLiteral("1"));
    EXPECT_EQ(fake.callCount(SetPath), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, FlagsDadosNaLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

TEST_F(FlagsDados, AFailedFetchKeepsTheFlagsAndAFailedSetIsNotRecordedAndGoesOutAgain) {
    TDados dados;
    ConfigGlobal().Conta = QStringLiteral("loja@x.com");
    ConfigGlobal().SetFlags(QStringLiteral("antiga=1"));
    fake.route(GetPath, FakeReply::text(QStringLiteral("erro=1\r\nantiga=0\r\n")));
    fake.routeSequence(SetPath, {FakeReply::text(QStringLiteral("erro=1\r\n")),
                                 FakeReply::text(QStringLiteral("erro=\r\n"))});

    // Waiting for the flags: queued.
    dados.FContaLastGetFlags = ConfigGlobal().Conta;
    dados.GravaFlag(QStringLiteral("ativou_nfe"), QStringLiteral("1"));
    ASSERT_EQ(dados.FilaSetFlags().size(), 1u);
    // The fetch ends with the service's error (a fetch of its own, not retried, so that it ends).
    ThttpThreadGet *busca = ThttpThreadGet::Create(
        TqelUrls::Instance().Url(QStringLiteral("contas_getflags"), {}, true, true, true),
        QStringLiteral("conta=loja%40x.com"), false, false);
    busca->OnTerminate = [&dados](ThttpThreadGet *t) { dados.onTerminateGetFlags(t); };
    busca->start();

    const QString setUrl = TqelUrls::Instance().Url(QStringLiteral("contas_setflags"), {}, true, true, true);
    const QString setParams = QStringLiteral("conta=loja%40x.com&flag=ativou_nfe&value=1");
    ASSERT_TRUE(espera([&] { return fake.callCount(SetPath) == 1 && dados.FilaSetFlags().empty(); }));
    // Its end handler has run once the request is no longer registered.
    ASSERT_TRUE(espera([&] { return !GetEmAndamento(setUrl, setParams); }));
    EXPECT_TRUE(dados.GetFlagsOk);
    EXPECT_EQ(ConfigGlobal().GetFlags().trimmed(), QStringLiteral("antiga=1"));

    // Asked again: sent again, and now recorded.
    dados.GravaFlag(QStringLiteral("ativou_nfe"), QStringLiteral("1"));
    ASSERT_TRUE(
        espera([&] { return ConfigGlobal().ListaFlags().value(QStringLiteral("ativou_nfe")) == u"1"; }));
    EXPECT_EQ(fake.callCount(SetPath), 2);
    EXPECT_EQ(ConfigGlobal().ListaFlags().value(QStringLiteral("antiga")), QStringLiteral("1"));
}

TEST(ValorParametroUrl, TakesTheValueUpToTheNextAmpersand) {
    const QString p = QStringLiteral("conta=a%2Bb&flag=ativou_sat&value=1");
    EXPECT_EQ(TDados::ValorParametroUrl(p, QStringLiteral("flag")), QStringLiteral("ativou_sat"));
    EXPECT_EQ(TDados::ValorParametroUrl(p, QStringLiteral("value")), QStringLiteral("1"));
    EXPECT_EQ(TDados::ValorParametroUrl(p, QStringLiteral("conta")), QStringLiteral("a%2Bb"));
    EXPECT_EQ(TDados::ValorParametroUrl(p, QStringLiteral("outro")), QString());
}

} // namespace
} // namespace qz::test
