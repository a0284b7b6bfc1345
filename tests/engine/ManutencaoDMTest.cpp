// The maintenance markers, the logged statement runner and the gates of the self-gated steps, on a real
// store database: what each wrote is read back with queries.
#include "ManutencaoTeste.h"

using namespace qz;
using namespace qz::test;

// Steps of the shared module dm run here against a real store, and the fixture's small queries
// then read syslog and Produto, so nothing the module holds in memory counts as proof.
// FVersaoCurta is set before a marker is written, because that version is what the row must carry.
// The self-gated steps take the store's version, the program's version and their marker text, and
// their calls stand in a fixed order: a later call meets the marker an earlier one left. The
// events kept by JanelaTeste tell whether a step got as far as showing its window.
class ManutencaoDM : public EngineTest {
protected:
    // Counts come back as text, so callers compare with "1" and not with the number 1.
    QString nLinhas(const char *info) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE Info = :i"), {{"i", Variant(info)}});
    }
    QString ver(const char *info) {
        return valor(QStringLiteral("SELECT ver FROM syslog WHERE Info = :i"), {{"i", Variant(info)}});
    }
    // Both digests are chosen by the caller: equal ones give a row whose upload digest can be seen
    // to be cleared, and an empty md5 gives a row the upload step has to pass over.
    std::int64_t produtoComImagem(const char *md5, const char *md5aws) {
        const std::int64_t id =
            insere(dm->tProduto, {{"Descricao", "Vaso"}, {"ImagemMD5", md5}, {"ImagemMD5aws", md5aws}});
        db::Query q(*db, QStringLiteral("UPDATE Produto SET Imagem = :img WHERE ID = :id"));
        q.setParam(QStringLiteral("img"), QByteArray("\x89PNG", 4));
        q.setParam(QStringLiteral("id"), id);
        q.exec();
        return id;
    }
    QString md5aws(std::int64_t id) {
        return valor(QStringLiteral("SELECT ImagemMD5aws FROM Produto WHERE ID = :id"),
                     {{"id", Variant(id)}});
    }
};

TEST_P(ManutencaoDM, MarkersKeepOneRowPerTextWithTheProgramsVersion) {
    EXPECT_EQ(dm->sysLog_lastver(), 0) << "a database without \"lastver\" counts as version 0";
    EXPECT_EQ(dm->sysLog_LastResetQELapp(), QString());
    EXPECT_FALSE(dm->sysLog_Find(QStringLiteral("x")));

    // The version rises from 499 to 501 between two writes of the same text. One row with 501 then
    // proves that the second write replaced the version instead of adding a row or keeping the
    // first.
    dm->FVersaoCurta = 499;
    dm->sysLog_Add(QStringLiteral("x"));
    dm->FVersaoCurta = 501;
    dm->sysLog_Add(QStringLiteral("x"));
    // "lastver" is written like any other marker. sysLog_lastver reads the version of that row,
    // which is why it gave 0 before and gives 501 now.
    dm->sysLog_Add(QStringLiteral("lastver"));
    EXPECT_EQ(nLinhas("x"), QStringLiteral("1"));
    EXPECT_EQ(ver("x"), QStringLiteral("501"));
    EXPECT_EQ(dm->sysLog_lastver(), 501);
    EXPECT_NE(valor(QStringLiteral("SELECT DataHora FROM syslog WHERE Info = 'x'")), QStringLiteral("<null>"))
        << "the table dates its rows";

    // Resets are appended, never replaced; the latest one counts, in UTC.
    dm->sysLog_AddResetQELapp();
    dm->sysLog_AddResetQELapp();
    EXPECT_EQ(nLinhas("resetQELapp"), QStringLiteral("2"));
    // The row with the highest ID gets a fixed date in the past while the first reset keeps the
    // moment it was written. The answer expected below therefore comes out only if the latest
    // reset is found by its ID and not by its date.
    dm->ExecQuery(QStringLiteral("UPDATE syslog SET DataHora = :dh WHERE ID = (SELECT MAX(ID) FROM syslog)"),
                  {{QStringLiteral("dh"), Variant(DateTime::encode(2024, 3, 5, 14, 30, 15))}});
    // The offset is taken at the stored date, not today, so daylight saving cannot shift it. At
    // three hours behind UTC, horas is -3 and 14:30:15 becomes 17:30:15.
    const int horas = DateTime::encode(2024, 3, 5, 14, 30, 15).toQDateTime().offsetFromUtc() / 3600;
    EXPECT_EQ(dm->sysLog_LastResetQELapp(),
              DateTime::encode(2024, 3, 5, 14, 30, 15).addDays(-horas / 24.0).toStamp());
}

TEST_P(ManutencaoDM, ExecuteSQLLogsAFailureAndReturns) {
    LogTeste log;
    // A statement the database rejects must come back as false and not as an exception, so the
    // next call can still run.
    EXPECT_FALSE(dm->ExecuteSQL(QStringLiteral("garbage")));
    EXPECT_TRUE(dm->ExecuteSQL(QStringLiteral("UPDATE Produto SET ProdPropria = :nao"),
                               {{QStringLiteral("nao"), Variant(false)}}));
    // Reading closes the log first, so what the two calls wrote is in the file; the one copy then
    // serves the three checks.
    const QString t = log.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("ExecuteSQL:garbage"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Erro ExecuteSQL:"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Sucesso ExecuteSQL:UPDATE Produto"))) << t.toStdString();
}

TEST_P(ManutencaoDM, SelfGatedStepsRunByTheStoresVersionAndTheirMarker) {
    JanelaTeste janela;
    // Points the global DM at this test's module while the steps run, and the destructor puts the
    // former pointer back on whatever way the test is left.
    struct Global {
        TDM *antes;
        explicit Global(TDM *dm) : antes(DM) { DM = dm; }
        ~Global() { DM = antes; }
    } global(dm.get());
    const std::int64_t p = produtoComImagem("abc", "abc");
    const std::int64_t semMd5 = produtoComImagem("", "zzz");

    // Below 460 the upload runs again even with its marker: every picture goes up once more.
    dm->sysLog_Add(QStringLiteral("UploadImageToAWS"));
    dm->UploadImageToAWS(459, 501, QStringLiteral("UploadImageToAWS"));
    // A NULL would read as "<null>", so this expects the step to have stored an empty text.
    EXPECT_EQ(md5aws(p), QString());
    EXPECT_EQ(md5aws(semMd5), QStringLiteral("zzz")) << "a picture without its digest is left alone";
    EXPECT_EQ(janela.eventos, QStringList({"abre", "Reprocessando imagens para upload 1/2",
                                           "Reprocessando imagens para upload 1/2", "fecha"}));
    // At 460 or later, with the marker, nothing runs.
    dm->ExecQuery(QStringLiteral("UPDATE Produto SET ImagemMD5aws = 'abc'"));
    // The digest was put back to "abc" just before, so a run of the step would show as an empty
    // text again.
    dm->UploadImageToAWS(460, 501, QStringLiteral("UploadImageToAWS"));
    EXPECT_EQ(md5aws(p), QStringLiteral("abc"));

    // Not below 452: the complementary-invoice step does nothing and writes no marker.
    janela.eventos.clear();
    // No marker exists yet, so it is the version 452 alone that holds the step back here.
    dm->AddComplementarNoEstoque(452, 501, QStringLiteral("AddComplementarNoEstoque"));
    EXPECT_TRUE(janela.eventos.isEmpty());
    EXPECT_EQ(nLinhas("AddComplementarNoEstoque"), QStringLiteral("0"));
    // Below it, the type-35 rows are posted again (their derived totals follow) and the marker is written.
    const std::int64_t t35 = tranDoCaixa(0, 35, DateTime::now(), {{"Total", din("12.34")}});
    // TotalFinal is derived when a row is posted. Zeroing it by a direct statement goes round
    // that, so 12.34 can only return if the step posts the row again.
    dm->ExecQuery(QStringLiteral("UPDATE Tran SET TotalFinal = 0 WHERE ID = :id"),
                  {{QStringLiteral("id"), Variant(t35)}});
    dm->AddComplementarNoEstoque(451, 501, QStringLiteral("AddComplementarNoEstoque"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT TotalFinal FROM Tran WHERE ID = :id"), {{"id", Variant(t35)}}),
              din("12.34"));
    EXPECT_EQ(nLinhas("AddComplementarNoEstoque"), QStringLiteral("1"));
    // The list was cleared before the two calls and the first one showed nothing, so the five
    // events belong to the second.
    EXPECT_EQ(janela.eventos.size(), 5);

    // Categories get their identifier when the store is older than the program, once.
    db::Table cat(*db, QStringLiteral("Categoria"));
    cat.open();
    insere(cat, {{"Descricao", "Papelaria"}});
    const auto uid = [&] { return valor(QStringLiteral("SELECT uid FROM Categoria")); };
    // Equal versions mean the store is not older than the program, so the identifier stays NULL
    // and no marker may keep the next call from running.
    dm->AddUIDCategoria(501, 501, QStringLiteral("AddUIDCategoria"));
    EXPECT_EQ(uid(), QStringLiteral("<null>"));
    dm->AddUIDCategoria(500, 501, QStringLiteral("AddUIDCategoria"));
    EXPECT_NE(uid(), QStringLiteral("<null>"));
    // Emptying the identifier again makes a second run visible; it stays NULL although 500 is
    // still below 501.
    dm->ExecQuery(QStringLiteral("UPDATE Categoria SET uid = NULL"));
    dm->AddUIDCategoria(500, 501, QStringLiteral("AddUIDCategoria"));
    EXPECT_EQ(uid(), QStringLiteral("<null>")) << "its marker is written";
}

QZ_DB_BACKENDS(ManutencaoDM);
