/*
 * Checks a settings file of name=value lines that can be edited without disturbing the rest of its
 * content. A SettingsFile loads the lines from a path or from text, changes them in memory, and
 * touches the disk again only on save. The tests follow that cycle, comparing raw bytes wherever
 * encoding or line ends matter. They also cover missing files, failures that must name the path,
 * refused names and values, and the permissions of the saved file.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/core/SettingsFile.h"
#include "tests/support/TestHelpers.h"

using qz::test::readFile;
using qz::test::writeFile;

using namespace qz;

namespace {

// Comments, a section, blanks, odd lines and code-page bytes that a save must give back untouched.
const QByteArray kFile = "; configura\xE7\xE3o local \x80\x81\x9D\xFF\r\n"
                         "[Geral]\r\n"
                         "Servidor=192.168.0.10\r\n"
                         "\r\n"
                         "  Debug = S  \r\n"
                         "linha sem igual\r\n"
                         "=sem nome\r\n"
                         "# a=b\r\n"
                         "Usuario=Jo\xE3o\r\n"
                         "   \t\r\n";

// Gives each test its own temporary folder, which QTemporaryDir deletes with its content when the
// fixture goes away. The settings file itself is not created, so a test that writes nothing starts
// with a missing file.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // unusable path.
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("vuzuruzi.ini");
    }

    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

// Blanks around the name and the value do not count, so "  Debug = S  " is found as " debug " with
// the value "S". A line without an equals sign, one with nothing before it, a comment and a
// section header are not settings, and asking for them returns the caller's default.
TEST_F(SettingsFileTest, FindsValuesByNameWithoutCaseOrBlanks) {
    writeFile(m_path, kFile);
    SettingsFile s(m_path);
    s.load();
    struct Case {
        const char *name;
        const char *value;
        bool present;
    };
    const Case cases[] = {
        {"Servidor", "192.168.0.10", true}, {"SERVIDOR", "192.168.0.10", true},   {" debug ", "S", true},
        {"usuario", "João", true},          {"linha sem igual", "padrão", false}, {"", "padrão", false},
        {"# a", "padrão", false}, // a comment is not a setting
        {"Geral", "padrão", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(s.contains(c.name), c.present) << c.name;
        EXPECT_EQ(s.value(c.name, QStringLiteral("padrão")), QString::fromUtf8(c.value)) << c.name;
    }
    // Names come in file order, in the spelling of the file but without its blanks.
    EXPECT_EQ(s.names(), QStringList({"Servidor", "Debug", "Usuario"}));
}

TEST_F(SettingsFileTest, SaveKeepsEveryOtherLineByteForByte) {
    writeFile(m_path, kFile);
    SettingsFile s(m_path);
    s.load();
    s.save();
    // A load and save with no change must be exact, including bytes 0x81 and 0x9D, which
    // Windows-1252 leaves unassigned and a plain conversion could lose.
    EXPECT_EQ(readFile(m_path), kFile);

    // The changed line keeps its place and the spelling "Servidor", though the name was given in
    // lower case. A new name goes to the very end, after the blank line, with ç written as the
    // single byte E7 like the rest of the file.
    s.setValue("servidor", "127.0.0.1");
    s.setValue("Nova", "ç");
    s.remove("DEBUG");
    s.save();
    const QByteArray expected = "; configura\xE7\xE3o local \x80\x81\x9D\xFF\r\n"
                                "[Geral]\r\n"
                                "Servidor=127.0.0.1\r\n"
                                "\r\n"
                                "linha sem igual\r\n"
                                "=sem nome\r\n"
                                "# a=b\r\n"
                                "Usuario=Jo\xE3o\r\n"
                                "   \t\r\n"
                                "Nova=\xE7\r\n";
    EXPECT_EQ(readFile(m_path), expected);
}

// Works in memory without a path. " B " matches the line b, which keeps its own spelling and its
// position between a and c.
TEST_F(SettingsFileTest, SetValueOnAnExistingNameChangesItsLineInPlace) {
    SettingsFile s;
    s.loadFromText("a=1\r\nb=2\r\nc=3\r\n");
    s.setValue(" B ", "20");
    s.setValue("d", "4");
    EXPECT_EQ(s.lines(), QStringList({"a=1", "b=20", "c=3", "d=4"}));
    s.setValue("a", ""); // an empty value removes the name, as in the settings list
    EXPECT_EQ(s.lines(), QStringList({"b=20", "c=3", "d=4"}));
    EXPECT_EQ(s.toText(), QStringLiteral("b=20\r\nc=3\r\nd=4\r\n"));
}

// Removing only the first line would let the second one surface with its old value, so remove has
// to take each match regardless of case.
TEST_F(SettingsFileTest, RepeatedNameShowsTheFirstAndRemoveTakesThemAll) {
    SettingsFile s;
    s.loadFromText("UltimoServidor=1\nx=0\nultimoservidor=2\n");
    EXPECT_EQ(s.value("ULTIMOSERVIDOR"), QStringLiteral("1"));
    s.remove("ultimoServidor");
    EXPECT_FALSE(s.contains("UltimoServidor"));
    EXPECT_EQ(s.lines(), QStringList({"x=0"}));
}

TEST_F(SettingsFileTest, MissingFileIsEmptyAndSaveCreatesIt) {
    SettingsFile s(m_path);
    // A missing file is a normal first start, not an error, unlike one that exists but cannot be
    // read.
    s.load();
    EXPECT_TRUE(s.lines().isEmpty());
    s.setValue("Servidor", "127.0.0.1");
    s.setValue("Usuario", "admin");
    s.save();
    EXPECT_EQ(readFile(m_path), QByteArray("Servidor=127.0.0.1\r\nUsuario=admin\r\n"));
    // Nothing but the file is left behind in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"vuzuruzi.ini"}));
}

// Unsaved changes are dropped by load. That holds when the file has disappeared as well: the
// object ends up empty and does not keep the earlier lines.
TEST_F(SettingsFileTest, LoadReplacesWhatWasThere) {
    writeFile(m_path, "a=1\n");
    SettingsFile s(m_path);
    s.setValue("velho", "x");
    s.load();
    EXPECT_EQ(s.names(), QStringList({"a"}));
    QFile::remove(m_path);
    s.load();
    EXPECT_TRUE(s.lines().isEmpty());
}

// The three endings may be mixed in one file, and the last line gains a CRLF even though it had
// none.
TEST_F(SettingsFileTest, LfAndCrLineEndsAreReadAndSavedAsCrLf) {
    writeFile(m_path, "a=1\nb=2\rc=3");
    SettingsFile s(m_path);
    s.load();
    EXPECT_EQ(s.value("b"), QStringLiteral("2"));
    EXPECT_EQ(s.value("c"), QStringLiteral("3"));
    s.save();
    EXPECT_EQ(readFile(m_path), QByteArray("a=1\r\nb=2\r\nc=3\r\n"));
}

// The mark switches the file to UTF-8 for reading and writing, which lets it hold characters
// outside the single-byte code page. It must be written back, or the next load would take the
// UTF-8 bytes for code-page text.
TEST_F(SettingsFileTest, FileWithAByteOrderMarkIsWrittenBackInIt) {
    writeFile(m_path, "\xEF\xBB\xBF"
                      "Usuario=Jo\xC3\xA3o\r\n");
    SettingsFile s(m_path);
    s.load();
    EXPECT_EQ(s.value("usuario"), QStringLiteral("João"));
    s.setValue("Nome", "日本");
    s.save();
    EXPECT_EQ(readFile(m_path), QByteArray("\xEF\xBB\xBF"
                                           "Usuario=Jo\xC3\xA3o\r\nNome=\xE6\x97\xA5\xE6\x9C\xAC\r\n"));
}

TEST_F(SettingsFileTest, UnreadableOrUnwritableFileThrowsNamingIt) {
    // A folder where the file should be can be neither read nor replaced.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("vuzuruzi.ini"));
    SettingsFile s(m_path);
    try {
        s.load();
        FAIL() << "read a folder";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(m_path), -1) << e.what();
    }
    // The parent folder does not exist, and save is expected to report that rather than create it.
    const QString missing = m_dir.filePath("sem/pasta.ini");
    SettingsFile t(missing);
    t.setValue("a", "1");
    try {
        t.save();
        FAIL() << "saved into a missing folder";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(missing), -1) << e.what();
    }
}

TEST_F(SettingsFileTest, NamesAndValuesThatWouldBreakTheFileAreRefused) {
    SettingsFile s;
    s.loadFromText("a=1\r\n");
    // Each of these would read back as something else: "x=y" would become the name x, "[s]" a
    // section, ";c" a comment, and a line break would split the entry in two.
    for (const QString &name : {QString(" "), QString("x=y"), QString("[s]"), QString(";c"), QString("a\nb")})
        EXPECT_THROW(s.setValue(name, "1"), std::invalid_argument) << name.toStdString();
    // Written out, this value would add a second setting, Debug=S. The check below shows that a
    // refused call leaves the lines as they were.
    EXPECT_THROW(s.setValue("a", "1\r\nDebug=S"), std::invalid_argument);
    EXPECT_EQ(s.lines(), QStringList({"a=1"}));
}

// The file holds passwords: readable by its owner only, whether new, or an old one made readable by anyone.
TEST_F(SettingsFileTest, EverySaveLeavesTheFileOwnerOnly) {
    // Returns only the permission bits, or -1 when stat fails, so a file that was not created
    // cannot pass for 0600.
    const auto mode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(m_path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    SettingsFile s(m_path);
    s.setValue("SenhaSessaoBD", "segredo");
    s.save();
    EXPECT_EQ(mode(), 0600);

    // Opens the file to other readers on purpose; the next save must narrow it again rather than
    // carry the old mode over.
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0644), 0);
    s.setValue("Debug", "S");
    s.save();
    EXPECT_EQ(mode(), 0600);
    SettingsFile back(m_path);
    back.load();
    EXPECT_EQ(back.value("SenhaSessaoBD"), "segredo");
}
