// The browser runtime archive: unpacked into "Chromium" only with the size and SHA-256 of the settings,
// fetched only when missing, and refused whole when an entry would leave its folder.
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <zip.h>

#include "DownloadTeste.h"
#include "objects/qzLocalIni.h"
#include "shell/DownloadConfig.h"
#include "shell/dmDownloadChromium.h"
#include "tests/support/Wait.h"

using qz::test::FakeReply;

namespace {

// An archive of the entries (name, contents; a name ending with "/" is a folder).
QByteArray Zip(const QList<QPair<QByteArray, QByteArray>> &aEntradas) {
    // libzip builds the archive in a temporary file, which is then read back as bytes. A failure
    // to open or close it yields an empty array, so callers can test isEmpty.
    QTemporaryDir dir;
    const QByteArray caminho = QFile::encodeName(dir.filePath(QStringLiteral("a.zip")));
    int erro = 0;
    zip_t *z = zip_open(caminho.constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z) return {};
    QList<QByteArray> guardados; // libzip reads the buffers at close
    for (const auto &e : aEntradas) {
        if (e.first.endsWith('/')) {
            zip_dir_add(z, e.first.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // Growing the list may move the QByteArray objects but not the heap data they point to, so
        // pointers already given to libzip stay valid.
        guardados.append(e.second);
        // The final 0 tells libzip not to free the buffer, which belongs to guardados.
        zip_source_t *s =
            zip_source_buffer(z, guardados.last().constData(), zip_uint64_t(e.second.size()), 0);
        zip_file_add(z, e.first.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    if (zip_close(z) != 0) return {};
    QFile f(QFile::decodeName(caminho));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ChromiumTest : public DownloadTeste {
protected:
    // Puts the size and digest of exactly these bytes in the settings, so the check accepts this
    // archive and no altered one. TearDown of the base class removes both keys.
    void Espera(const QByteArray &aZip) {
        IniLocal().setValue(TDownloadConfig::ChaveTamanhoChromium, QString::number(aZip.size()));
        IniLocal().setValue(
            TDownloadConfig::ChaveSha256Chromium,
            QString::fromLatin1(QCryptographicHash::hash(aZip, QCryptographicHash::Sha256).toHex()));
    }
    // The file is closed on return, so the module sees all the bytes. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    void Grava(const QString &aNome, const QByteArray &aDados) {
        QFile f(Caminho(aNome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(aDados);
    }
    // Lies under the extras base that SetUp stores in the settings.
    const QString caminhoSite = QStringLiteral("/extras/Chromium/Chromium.zip");
};

} // namespace

TEST_F(ChromiumTest, MissingArchiveIsFetchedWithCacheBreakerCheckedAndUnpacked) {
    const QByteArray zip =
        Zip({{"locales/", {}}, {"locales/pt-BR.pak", "pacote pt"}, {"libcef.so", "biblioteca"}});
    ASSERT_FALSE(zip.isEmpty());
    Espera(zip);
    FakeReply r;
    r.body = zip;
    r.contentType = "application/zip";
    site.route(caminhoSite, r);
    auto *dm = new TdmDownloadChromium;
    // Would turn null if the module deleted itself, which the check near the end rules out.
    QPointer<TdmDownloadChromium> vivo(dm);
    dm->fazerDownload();
    ASSERT_TRUE(qz::test::waitUntil([&] { return QFileInfo::exists(Caminho("Chromium/libcef.so")); }));
    EXPECT_EQ(Le(Caminho(QStringLiteral("Chromium/libcef.so"))), "biblioteca");
    EXPECT_EQ(Le(Caminho(QStringLiteral("Chromium/locales/pt-BR.pak"))), "pacote pt");
    EXPECT_EQ(site.callCount(caminhoSite), 1);
    EXPECT_TRUE(site.lastRequest(caminhoSite).query.hasQueryItem(QStringLiteral("nocache")));
    const QString log = Log();
    // The line beginning with "Erro" is expected on this successful run too, so by itself it does
    // not mean that the download failed.
    for (const char *l : {"TdmDownloadChromium.Baixar 1", "TdmDownloadChromium.Baixar 3",
                          "TdmDownloadChromium.Baixar 4", "Erro Download Chromium "})
        EXPECT_TRUE(log.contains(QLatin1String(l))) << l;
    EXPECT_TRUE(vivo) << "a successful module lives until its owner frees it";
    delete dm;
}

TEST_F(ChromiumTest, ArchiveThatFailsTheCheckIsNeitherUnpackedNorFetchedAgain) {
    const QByteArray zip = Zip({{"libcef.so", "biblioteca"}});
    Espera(zip);
    // A fetch would get an answer and be counted; the zero calls at the end show that none was
    // made.
    site.route(caminhoSite, FakeReply::text("nunca"));
    struct Caso {
        const char *nome;
        QByteArray conteudo;
    };
    QByteArray outro = zip;
    // Flipping one bit keeps the length, so this copy passes the size check and only the digest
    // can refuse it. The other case is one byte too long. Writing through outro detaches it, and
    // zip stays intact for the last check.
    outro[outro.size() - 30] = char(outro[outro.size() - 30] ^ 0x01);
    for (const Caso &c : {Caso{"tamanho errado", zip + "x"}, Caso{"digest errado", outro}}) {
        Grava(QStringLiteral("Chromium.zip"), c.conteudo);
        TdmDownloadChromium dm;
        dm.fazerDownload();
        // The condition never holds, so this simply runs events for 30 ms, time for an unwanted
        // download to show itself.
        qz::test::waitUntil([] { return false; }, 30);
        EXPECT_FALSE(dm.Baixando()) << c.nome;
        EXPECT_FALSE(QFileInfo::exists(Caminho(QStringLiteral("Chromium")))) << c.nome;
        QFile guardado(Caminho(QStringLiteral("Chromium.zip")));
        ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
        EXPECT_EQ(guardado.readAll(), c.conteudo) << "kept as it was";
    }
    // Without a digest in the settings no archive passes.
    Grava(QStringLiteral("Chromium.zip"), zip);
    // The archive now on disk has the right size and contents, which leaves the absent digest as
    // the reason for refusal.
    IniLocal().remove(TDownloadConfig::ChaveSha256Chromium);
    EXPECT_FALSE(TdmDownloadChromium().Descompactar());
    EXPECT_EQ(site.totalCalls(), 0);
}

TEST_F(ChromiumTest, EntryLeavingTheFolderRefusesTheWholeArchive) {
    // The forms are a plain parent step, one that climbs out after entering a folder, an absolute
    // path, a drive letter and backslash separators.
    for (const QByteArray &ruim : {QByteArray("../x"), QByteArray("locales/../../x"), QByteArray("/tmp/x"),
                                   QByteArray("C:/x"), QByteArray("a\\..\\x")}) {
        // The good entry comes first: unpacking entry by entry would already have written
        // libcef.so before reaching the bad name. Its absence below shows that the names are
        // checked before anything is written.
        const QByteArray zip = Zip({{"libcef.so", "biblioteca"}, {ruim, "fora"}});
        ASSERT_FALSE(zip.isEmpty()) << ruim.constData();
        Grava(QStringLiteral("Chromium.zip"), zip);
        // Size and digest are made to match, so only the entry name can cause the refusal.
        Espera(zip);
        EXPECT_FALSE(TdmDownloadChromium().Descompactar()) << ruim.constData();
        // The place where "../x" would land when resolved from the Chromium folder.
        EXPECT_FALSE(QFileInfo::exists(Caminho(QStringLiteral("x"))));
        EXPECT_FALSE(QFileInfo::exists(Caminho(QStringLiteral("Chromium/libcef.so")))) << "nothing written";
    }
    // Nested folders, a leading "./" and two dots inside a file name all stay within the folder;
    // only a whole ".." segment climbs.
    for (const char *bom : {"a/b.pak", "./c", "locales/pt..BR.pak"})
        EXPECT_TRUE(TdmDownloadChromium::NomeConfinado(QString::fromLatin1(bom))) << bom;
}
