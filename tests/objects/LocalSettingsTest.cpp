/*
 * Tests what the program keeps beside itself or asks of its PC: the local ini file, the language
 * files, the browser check and whether this PC is the server. One fixture, used under several
 * names, points the program folder at a temporary directory through SetDebugLogHome. The code
 * under test lives largely in process-wide objects such as IniLocal(), GlobalLog() and
 * TqzLang::Get(), so state would leak from test to test without the reset in TearDown. A typical
 * test writes a file with Escreve, runs the loader and then looks at the globals or reads the
 * bytes back with Le.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include "base/Log.h"
#include "base/qzDebugLog.h"
#include "objects/Admin.h"
#include "objects/CatalogoDireitos.h"
#include "objects/PastaPrograma.h"
#include "objects/Registro.h"
#include "objects/qzChromium.h"
#include "objects/qzLang.h"
#include "objects/qzLocalIni.h"
#include "platform/core/ScopedHook.h"

namespace {

// A program folder of its own for each test; the globals go back to their start state afterwards.
class ProgramaTemp : public ::testing::Test {
protected:
    // The folder is checked first so that an invalid path never becomes the program's home.
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        SetDebugLogHome(m_home.path());
    }
    // The order matters: the Language folder goes before Init, which would otherwise read the
    // test's language again, and the home is reset last because the steps before it still work
    // inside the temporary folder.
    void TearDown() override {
        GlobalLog().SetActive(false);
        CloseDebugLog();
        SetDebugLigado(false);
        IniLocal().loadFromText(QString());
        QDir(Caminho(QStringLiteral("Language"))).removeRecursively();
        TqzLang::Get().Init(false); // no Language.ini: back to Portuguese
        TqzChromium::SetVerificaRuntime({});
        TqzChromium::SetFazerDownload({});
        // Leaves the browser marked unusable, the state in which the next test expects to find it.
        TqzChromium::Get().ChromiumFalhou();
        SetDebugLogHome(QString());
    }

    QString Caminho(const QString &relativo) const { return m_home.filePath(relativo); }
    // Creates missing parent folders and replaces an earlier file. The bytes go out untranslated,
    // so the tests decide on line ends and encoding themselves. The file is closed on return,
    // ready for the code under test to open.
    void Escreve(const QString &relativo, const QByteArray &bytes) const {
        QDir().mkpath(QFileInfo(Caminho(relativo)).absolutePath());
        QFile f(Caminho(relativo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that is missing or cannot be opened gives an empty array, the same as an empty file.
    QByteArray Le(const QString &relativo) const {
        QFile f(Caminho(relativo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // GoogleTest builds a new fixture object for each test, so each gets an empty folder, deleted
    // with the object after TearDown.
    QTemporaryDir m_home;
};

} // namespace

using IniLocalTest = ProgramaTemp;

// In the text written first, the byte-order mark and "Debug" are separate literals because D is a
// hex digit and would be taken into the \xBF escape.
TEST_F(IniLocalTest, FirstStartWritesTheStartKeysBesideTheProgramWithTheLogOff) {
    // What an earlier file held, and its encoding, do not carry over to the new one.
    Escreve(QStringLiteral("vuzuruzi.ini"), QByteArray("\xEF\xBB\xBF"
                                                       "Debug=S\r\nOutro=1\r\n"));
    LeIniLocal();
    QFile::remove(Caminho(QStringLiteral("vuzuruzi.ini")));
    // The earlier file switched the logs on; the program starts again with them off.
    GlobalLog().SetActive(false);
    SetDebugLigado(false);

    // With the file gone, this load creates a new one. The exact bytes below show that neither the
    // old mark nor the key Outro came along.
    LeIniLocal();
    EXPECT_EQ(ArquivoIniLocal(), Caminho(QStringLiteral("vuzuruzi.ini")));
    EXPECT_EQ(Le(QStringLiteral("vuzuruzi.ini")), QByteArray("Servidor=127.0.0.1\r\nUsuario=admin\r\n"
                                                             "fbProdutos_agrupamento=0\r\n"
                                                             "fbClientes_agrupamento=0\r\n"));
    EXPECT_FALSE(DebugLigado());
    EXPECT_FALSE(GlobalLog().Active());
}

TEST_F(IniLocalTest, ASecondStartKeepsWhatIsThere) {
    LeIniLocal();
    // The key is written in lower case here and read back as "Servidor" below, so keys must match
    // whatever their case.
    IniLocal().setValue(QStringLiteral("servidor"), QStringLiteral("10.0.0.5"));
    IniLocal().remove(QStringLiteral("Usuario"));
    IniLocal().setValue(QStringLiteral("OpAbaCaixa"), QStringLiteral("2"));
    SalvaIniLocal();
    const QByteArray gravado = Le(QStringLiteral("vuzuruzi.ini"));

    // Replaces the list in memory, so that the values checked afterwards can only have come from
    // the file.
    IniLocal().loadFromText(QStringLiteral("Perdido=1"));
    LeIniLocal();
    EXPECT_EQ(IniLocal().value(QStringLiteral("Servidor")), QStringLiteral("10.0.0.5"));
    EXPECT_FALSE(IniLocal().contains(QStringLiteral("Usuario"))) << "a start key the user removed stays away";
    EXPECT_FALSE(IniLocal().contains(QStringLiteral("Perdido"))) << "loading replaces the list";
    EXPECT_EQ(IniLocal().value(QStringLiteral("opabacaixa")), QStringLiteral("2"));
    EXPECT_EQ(Le(QStringLiteral("vuzuruzi.ini")), gravado) << "loading writes nothing";
}

TEST_F(IniLocalTest, DebugSInAnyCaseSwitchesTheLogsOn) {
    const struct {
        const char *linha;
        bool ligado;
    } casos[] = {{"Debug=S", true},  {"debug=s", true}, {"Debug=N", false},
                 {"Debug=1", false}, {"Debug=", false}, {"Outro=S", false}};
    for (const auto &c : casos) {
        // Each case starts from the opposite setting, so the load has to switch the flag itself;
        // "Debug=N" must turn it off, not just leave it alone.
        SetDebugLigado(!c.ligado);
        Escreve(QStringLiteral("vuzuruzi.ini"), QByteArray(c.linha) + "\r\n");
        LeIniLocal();
        EXPECT_EQ(DebugLigado(), c.ligado) << c.linha;
        EXPECT_EQ(GlobalLog().Active(), c.ligado) << "the categorised log gets the same list: " << c.linha;
        // Back to off, so that the next case cannot pass on the state this one left.
        GlobalLog().SetActive(false);
    }
}

TEST_F(IniLocalTest, KeepsTheEncodingItWasReadIn) {
    // Without a byte-order mark the file is Windows-1252 …
    Escreve(QStringLiteral("vuzuruzi.ini"), QByteArray("Usuario=jo\xE3o\r\n"));
    LeIniLocal();
    EXPECT_EQ(IniLocal().value(QStringLiteral("Usuario")), QStringLiteral("joão"));
    // A value added after loading must follow the file's encoding too: ç and ã come out as the
    // single bytes E7 and E3.
    IniLocal().setValue(QStringLiteral("etq_modelo"), QStringLiteral("Ação"));
    SalvaIniLocal();
    EXPECT_EQ(Le(QStringLiteral("vuzuruzi.ini")), QByteArray("Usuario=jo\xE3o\r\netq_modelo=A\xE7\xE3o\r\n"));

    // … and a UTF-8 file with its mark is written back in UTF-8 with the mark.
    Escreve(QStringLiteral("vuzuruzi.ini"), QByteArray("\xEF\xBB\xBFUsuario=jo\xC3\xA3o\r\n"));
    LeIniLocal();
    EXPECT_EQ(IniLocal().value(QStringLiteral("Usuario")), QStringLiteral("joão"));
    SalvaIniLocal();
    EXPECT_EQ(Le(QStringLiteral("vuzuruzi.ini")), QByteArray("\xEF\xBB\xBFUsuario=jo\xC3\xA3o\r\n"));
}

TEST_F(IniLocalTest, AFileThatCannotBeReadIsNotReplacedByDefaults) {
    // Permission bits do not stop root from reading, so the load would succeed and there would be
    // nothing to test.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    Escreve(QStringLiteral("vuzuruzi.ini"), QByteArray("Servidor=10.0.0.9\r\n"));
    // The file stays writable: writing defaults over it would work, and it is the loader that has
    // to refrain. Read permission returns below so that the content can be compared.
    QFile::setPermissions(Caminho(QStringLiteral("vuzuruzi.ini")), QFileDevice::WriteOwner);
    EXPECT_THROW(LeIniLocal(), std::runtime_error);
    QFile::setPermissions(Caminho(QStringLiteral("vuzuruzi.ini")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(Le(QStringLiteral("vuzuruzi.ini")), QByteArray("Servidor=10.0.0.9\r\n"));
}

using LangTest = ProgramaTemp;

TEST_F(LangTest, LanguageFallsBackToPortugueseWithoutItsFile) {
    const struct {
        const char *languageIni; // nullptr: no Language.ini
        const char *arquivoLng;  // nullptr: no language file
        const char *lang;
    } casos[] = {
        {nullptr, nullptr, "pt"},
        {"Language=EN\r\n", nullptr, "pt"},
        {"Language=EN\r\n", "Language/vuzuruzi.es.lng", "pt"},
        {"Language=\r\n", nullptr, "pt"},
        {"Language=ES\r\n", "Language/vuzuruzi.es.lng", "es"},
        {"language=en\r\n", "Language/vuzuruzi.en.lng", "en"},
        // A code that would lead out of the folder (here to <home>/x.lng) is no language.
        {"Language=/../../x\r\n", "x.lng", "pt"},
    };
    // A language counts only if its own file exists: "EN" with just the es file present still
    // gives "pt".
    for (const auto &c : casos) {
        // The cases share one folder, so what the previous one wrote has to go first.
        QDir(Caminho(QStringLiteral("Language"))).removeRecursively();
        QFile::remove(Caminho(QStringLiteral("x.lng")));
        if (c.languageIni) Escreve(QStringLiteral("Language/Language.ini"), c.languageIni);
        if (c.arquivoLng) Escreve(QString::fromLatin1(c.arquivoLng), "Direito20=traduzido\r\n");
        // The system resolves ".." only through folders that exist. With this one in place,
        // "Language/vuzuruzi." + "/../../x" + ".lng" really leads to x.lng in the home folder, so
        // the last case fails on the code itself and not on a missing path.
        QDir().mkpath(Caminho(QStringLiteral("Language/vuzuruzi.")));
        TqzLang &lang = TqzLang::Get();
        lang.Init(false);
        const QString esperado = QString::fromLatin1(c.lang);
        EXPECT_EQ(lang.GetLang(), esperado) << c.languageIni;
        EXPECT_EQ(EhLinguaPT(), esperado == QLatin1String("pt")) << c.languageIni;
        EXPECT_EQ(EhLinguaEN(), esperado == QLatin1String("en")) << c.languageIni;
        EXPECT_EQ(EhLinguaES(), esperado == QLatin1String("es")) << c.languageIni;
        EXPECT_EQ(CaptionDireito(20), esperado == QLatin1String("pt") ? QStringLiteral("Abrir / Fechar Caixa")
                                                                      : QStringLiteral("traduzido"))
            << c.languageIni;
    }
}

TEST_F(LangTest, TheLanguageFileIsNamedByTheLowerCaseCode) {
    Escreve(QStringLiteral("Language/Language.ini"), "Language=ES\r\n");
    Escreve(QStringLiteral("Language/vuzuruzi.es.lng"), "GrupoDireito1001=Caja\r\nDireito21=\r\n");
    TqzLang &lang = TqzLang::Get();
    // Init reads the files again, so it must come after they are written.
    lang.Init(false);
    EXPECT_EQ(lang.LanguageFile(), Caminho(QStringLiteral("Language/vuzuruzi.es.lng")));
    EXPECT_TRUE(lang.LinguaES());
    EXPECT_EQ(CaptionGrupoDireitos(1001), QStringLiteral("Caja"));
    // The fallback works caption by caption: the language stays Spanish while single texts come
    // from the built-in Portuguese.
    EXPECT_EQ(CaptionDireito(21), QStringLiteral("Ver totalização do Caixa Atual")) << "an empty translation";
    EXPECT_EQ(CaptionDireito(55), QStringLiteral("Ver transações do caixa atual")) << "a missing translation";
}

using ChromiumTest = ProgramaTemp;

TEST_F(ChromiumTest, TheBrowserIsUsableOnlyWhenTheProgramsCheckSaysSo) {
    TqzChromium &c = TqzChromium::Get();
    // Init has to clear this old cache file even when the browser turns out not to be usable.
    Escreve(QStringLiteral("Chromium/Cache/Cookies"), "cookie");
    c.Init();
    EXPECT_FALSE(ChromiumOk()) << "no check installed";
    EXPECT_FALSE(QFile::exists(Caminho(QStringLiteral("Chromium/Cache/Cookies"))));

    TqzChromium::SetVerificaRuntime([] { return true; });
    c.Init();
    EXPECT_TRUE(ChromiumOk());
    // A reported failure overrides the successful check until Init runs again.
    c.ChromiumFalhou();
    EXPECT_FALSE(ChromiumOk());

    // The return type is spelled out because a lambda that just throws would be deduced as void. A
    // check that throws counts as a "no".
    TqzChromium::SetVerificaRuntime([]() -> bool { throw std::runtime_error("sem GPU"); });
    c.Init();
    EXPECT_FALSE(ChromiumOk());

    int downloads = 0;
    c.fazerDownload(); // no slot: a debug line only
    // The counter goes up before the throw, so it proves that the hook ran although fazerDownload
    // swallows the exception.
    qz::ScopedHook download(TqzChromium::SetFazerDownload, [&] {
        ++downloads;
        throw std::runtime_error("sem rede");
    });
    EXPECT_NO_THROW(c.fazerDownload());
    EXPECT_EQ(downloads, 1);
}

using ServidorTest = ProgramaTemp;

TEST_F(ServidorTest, InstallLocationIsTheProgramFolder) {
    EXPECT_EQ(TRegistro::Get().GetQelLocalDaInstalacao(), QDir::cleanPath(m_home.path()));
    EXPECT_FALSE(TRegistro::Get().GetQelLocalDaInstalacao().endsWith(u'/'));
}

TEST_F(ServidorTest, ThisPcIsTheServerByLoopbackNameOrOwnName) {
    TAdmin admin;
    char nome[256] = {};
    ASSERT_EQ(::gethostname(nome, sizeof nome - 1), 0);
    const QStringList ips = admin.MinhaListaIP();
    // Splitting at the dots must give four parts, so the list may hold IPv4 addresses and nothing
    // else.
    for (const QString &ip : ips)
        EXPECT_EQ(ip.split(u'.').size(), 4) << ip.toStdString();

    const struct {
        QString nome;
        bool servidor;
    } casos[] = {
        {QStringLiteral("LOCALHOST"), true},
        {QStringLiteral("127.0.0.1"), true},
        {QStringLiteral("192.0.2.1"), false}, // a documentation address, never this PC
        {QStringLiteral("nao-e-este-pc.invalid"), false},
        {QString(), false},
    };
    // One TAdmin serves all the cases, so the answer must follow each new name and not stick from
    // the one before. An empty name makes this PC a station.
    for (const auto &c : casos) {
        admin.SetServerName(c.nome);
        EXPECT_EQ(admin.EhServidor(), c.servidor) << c.nome.toStdString();
        EXPECT_EQ(admin.EhEstacao(), !c.servidor);
    }
    // Each address the PC lists as its own must be recognised as the server too.
    for (const QString &ip : ips) {
        admin.SetServerName(ip);
        EXPECT_TRUE(admin.EhServidor()) << ip.toStdString();
    }
}
