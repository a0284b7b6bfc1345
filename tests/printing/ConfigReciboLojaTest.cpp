// The terminal's print options kept in its Terminal row of a real store: the first start builds them from the
// store's older receipt settings or the older file, later starts read them unchanged, the one-time template
// import runs once, and the template check looks in table Doc.
#include <tuple>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "OpcoesTerminalLoja.h"
#include "base/TermID.h"
#include "objects/PastaPrograma.h"
#include "objects/qzConfig.h"
#include "platform/db/Table.h"
#include "printing/qzaConfigRecibo.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

using ConfigReciboLoja = OpcoesTerminalLoja;

TEST_P(ConfigReciboLoja, FirstStartConvertsTheStoreSettingsAndALaterStartReadsThemUnchanged) {
    // The conversion is tested from a terminal row without options. Text already stored there
    // would be read instead of being built from the store settings.
    ASSERT_TRUE(opcoesGravadas().isEmpty());
    TqzConfig &cfg = ConfigGlobal();
    const auto antes = std::tuple(cfg.RecImprimir, cfg.RecTipoImpressora, cfg.RecPorta, cfg.RecLargura,
                                  cfg.RecSalto, cfg.RecCortaFolha);
    cfg.RecImprimir = 2;
    cfg.RecTipoImpressora = QStringLiteral("Generic Text");
    cfg.RecPorta = QStringLiteral("COM3");
    cfg.RecLargura = 48;
    cfg.RecSalto = 3;
    cfg.RecCortaFolha = true;
    TqzConfigRecibo r;
    r.Load();
    // The shared configuration is put back as soon as Load has taken what it needs. The checks
    // that follow read only the terminal's row and r.
    std::tie(cfg.RecImprimir, cfg.RecTipoImpressora, cfg.RecPorta, cfg.RecLargura, cfg.RecSalto,
             cfg.RecCortaFolha) = antes;

    const QStringList linhas = linhasGravadas();
    // One old setting can give several lines: RecImprimir 2 becomes both imprimir_rec=1 and
    // imp_auto=1.
    for (const char *l :
         {"imprimir_rec=1", "imp_auto=1", "directprintformat=TEXT", "impressora=Generic Text", "porta=1",
          "largurabobina=48", "saltofimrecibo=3", "tipopapel=0", "somentetexto=1", "cortarpapel=1"})
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(l))) << l << " in " << linhas.join(u'|').toStdString();
    EXPECT_EQ(r.SaltoFimRecibo(), 3);

    // The next start reads the row as it is and writes nothing.
    const QString gravado = opcoesGravadas();
    // The line added from outside is the proof: a Load that built the options again would lose
    // copias=2 or change the stored text.
    executa(QStringLiteral("update Terminal set Opcoes = :o where TermID = :t"),
            {{"o", Variant(gravado + QStringLiteral("copias=2\r\n"))}, {"t", Variant(TermIDAtual())}});
    // The update went straight to the database, so the open terminal table has to be read again
    // before Load can see it.
    dados->Tab().tbTerm.refresh();
    TqzConfigRecibo depois;
    depois.Load();
    EXPECT_EQ(depois.Copias(0), 2);
    EXPECT_EQ(opcoesGravadas(), gravado + QStringLiteral("copias=2\r\n"));
}

TEST_P(ConfigReciboLoja, OlderFileIsTakenWithItsWidthAndEndLinesMovedToOneKeyEach) {
    ASSERT_TRUE(QDir().mkpath(CaminhoPrograma(QStringLiteral("custom"))));
    QFile f(CaminhoPrograma(QStringLiteral("custom/rec.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is in the Windows code page: the byte e3 must come out as ã in the printer's name.
    f.write("impressora=Balc\xe3o\r\nlargura=32\r\nsalto=4\r\n");
    f.close();
    TqzConfigRecibo r;
    r.Load();
    EXPECT_EQ(r.Impressora(3), QStringLiteral("Balcão"));
    const QStringList linhas = linhasGravadas();
    EXPECT_TRUE(linhas.contains(QStringLiteral("largurabobina=32"))) << linhas.join(u'|').toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("saltofimrecibo=4")));
    // The search text ends in "=", so the new key largurabobina= does not match it.
    EXPECT_FALSE(opcoesGravadas().contains(QStringLiteral("largura=")));
    EXPECT_FALSE(opcoesGravadas().contains(QStringLiteral("\nsalto=")));

    // What the option pages save is what the next start reads.
    r.SetSaltoFimRecibo(6);
    ASSERT_TRUE(r.Save());
    // A second object is loaded, so the values checked come from the saved row and not from r's
    // memory.
    TqzConfigRecibo depois;
    depois.Load();
    EXPECT_EQ(depois.SaltoFimRecibo(), 6);
    EXPECT_EQ(depois.LarguraBobina(), 32);
}

TEST_P(ConfigReciboLoja, TemplateImportRunsOnceAndTemplateCheckLooksInDoc) {
    TqzConfigRecibo r;
    r.Load();
    r.ImportarModelos();
    EXPECT_TRUE(linhasGravadas().contains(QStringLiteral("importoumodelos=1")));
    // Already done: nothing imported, nothing saved.
    r.SetModelo(6, QStringLiteral("{nao-salvo}"));
    r.ImportarModelos();
    EXPECT_FALSE(opcoesGravadas().contains(QStringLiteral("nao-salvo")));

    // Takes the UID of a template that exists, so DocOk can find it and leave table Doc placed on
    // that row. The made-up UID further down is the opposite case.
    const QString uid = valor(QStringLiteral("select min(UID) from Doc where Tipo = 0")).toString();
    ASSERT_FALSE(uid.isEmpty());
    r.SetModelo(0, uid);
    EXPECT_TRUE(r.DocOk(0));
    EXPECT_EQ(dados->Tab().tbDoc.field(QStringLiteral("UID")).asString(), uid);
    r.SetModelo(0, QStringLiteral("{6F1B2C3D-0000-4000-8000-000000000001}"));
    EXPECT_FALSE(r.DocOk(0));
    EXPECT_FALSE(r.DocOk(3));
    EXPECT_FALSE(r.DocEmailOrcOk());
    r.SetModeloEmailOrc(uid);
    EXPECT_TRUE(r.DocEmailOrcOk());
}

INSTANTIATE_TEST_SUITE_P(Backends, ConfigReciboLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
