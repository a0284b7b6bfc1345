/*
 * Drives TLog from settings text to the lines in its file, using a temporary home folder.
 * LoadConfig reads the settings, opens the file if Debug asks for it and writes the header; Log,
 * LogCustom and LogCriticalException then add lines filtered by category, and SetActive(false)
 * closes the file. TLog finds its default logs folder through the home of the debug log, which is
 * shared by the process, so the fixture sets it before each test and resets it afterwards. The
 * helpers expect a single log file per folder and pick the columns out with regular expressions.
 */
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PrintQt.h"
#include "TempFiles.h"

#include "base/Log.h"
#include "base/NomeComputador.h"
#include "base/VersionInfo.h"
#include "base/qzDebugLog.h"
#include "platform/core/SettingsFile.h"

namespace {

// counter, time, thread, category, sender, text
const QRegularExpression
    LineRe(QStringLiteral(R"(^(\d{7}) (\d\d:\d\d:\d\d\.\d{3}) (main\.t|\d{6,7}) (.{10}) (.{25}) (.*)$)"));
// The thread column of this line is numeric even when the main thread opens the log, so LineRe's
// main.t is not allowed here. An empty sender fills its 25 columns with dots.
const QRegularExpression CategoryLineRe(
    QStringLiteral(R"(^\d{7} \d\d:\d\d:\d\d\.\d{3} \d{6,} Info\.{6} \.{25} Categorias de Log: (.*)$)"));
// The closing line has six zeros as its thread, whichever thread closes the log.
const QRegularExpression ClosingLineRe(
    QStringLiteral(R"(^\d{7} \d\d:\d\d:\d\d\.\d{3} 000000 Info\.{6} \.{25} LogFile Closed ---- $)"));
// Weekdays from Monday to Friday end in "-feira", while sábado and domingo stand alone, so the
// first part and the hyphen are optional.
const QRegularExpression StartedRe(QStringLiteral(
    R"(^Iniciado em (segunda|terça|quarta|quinta|sexta)?-?(feira|sábado|domingo), \d{1,2} de )"
    R"((janeiro|fevereiro|março|abril|maio|junho|julho|agosto|setembro|outubro|novembro|dezembro) de \d{4} às \d\d:\d\d$)"));

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        CloseDebugLog();
        SetDebugLogHome(home.path());
    }
    void TearDown() override { SetDebugLogHome({}); }

    QString logs() const { return home.filePath(QStringLiteral("logs")); }
    static qz::SettingsFile settings(const QString &text) {
        qz::SettingsFile s;
        s.loadFromText(text);
        return s;
    }
    // The lines of the one log file of a folder.
    static QStringList lines(const QString &folder) {
        const QStringList files = testfiles::filesIn(folder, QStringLiteral("*.log"));
        // ASSERT macros need a function that returns void, so this records the failure with EXPECT
        // and the next line leaves early.
        EXPECT_EQ(files.size(), 1) << folder.toStdString();
        if (files.isEmpty()) return {};
        QStringList result =
            QString::fromUtf8(testfiles::readBytes(folder + u'/' + files.first())).split(u'\n');
        // Drops the empty element after the last line feed, so the size is the true number of
        // lines.
        if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
        return result;
    }
    // The text columns of the numbered lines.
    static QStringList texts(const QStringList &lines) {
        QStringList result;
        for (const QString &l : lines) {
            const auto m = LineRe.match(l);
            if (m.hasMatch()) result << m.captured(6);
        }
        return result;
    }
    static bool hasText(const QStringList &lines, const QString &text) {
        for (const QString &l : lines)
            if (l.contains(text)) return true;
        return false;
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(LogTest, MinusInfoDropsInfoLinesButKeepsExceptions) {
    TLog log;
    const auto s = settings(QStringLiteral("Debug=S\nLogCategories=-lcInfo\nPrefixo=loja\n"));
    log.LoadConfig(&s);
    ASSERT_TRUE(log.Active());
    ASSERT_TRUE(log.IsOpen());
    // An excluded lcInfo still stands in the included set; the exclusion is applied when a line is
    // tested.
    EXPECT_TRUE(log.IncludedCategories().contains(lcInfo));

    log.Log(QStringLiteral("TFoo"), lcInfo, QStringLiteral("linha info"));
    log.Log(QStringLiteral("TFoo"), lcExcept, QStringLiteral("falhou"));
    log.Log(QStringLiteral("TFoo"), lcTrace, QStringLiteral("rastro"));

    const QStringList files = testfiles::filesIn(logs(), QStringLiteral("*.log"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^loja_\d{8}_\d{6}\.log$)")).match(files.first()).hasMatch())
        << files.first().toStdString();
    EXPECT_EQ(log.FileName(), logs() + QStringLiteral("/") + files.first());

    const QStringList l = lines(logs());
    ASSERT_GE(l.size(), 3);
    const auto cat = CategoryLineRe.match(l[0]);
    ASSERT_TRUE(cat.hasMatch()) << l[0].toStdString();
    // Included names come first, then the excluded ones in parentheses.
    EXPECT_EQ(cat.captured(1), QStringLiteral("lcExcept, lcInfo - (lcInfo)"));
    // The category line and the start line are present even though lcInfo is excluded.
    EXPECT_TRUE(StartedRe.match(LineRe.match(l[1]).captured(6)).hasMatch()) << l[1].toStdString();
    // The header lines are lcInfo too.
    EXPECT_FALSE(hasText(l, QStringLiteral("Computador: ")));
    EXPECT_FALSE(hasText(l, QStringLiteral("linha info")));
    EXPECT_FALSE(hasText(l, QStringLiteral("rastro")));
    const auto except = LineRe.match(l.last());
    ASSERT_TRUE(except.hasMatch()) << l.last().toStdString();
    EXPECT_EQ(except.captured(4), QStringLiteral("Except...."));
    // The sender is filled with dots to 25 columns: 4 letters and 21 dots.
    EXPECT_EQ(except.captured(5), QStringLiteral("TFoo") + QString(21, u'.'));
    // Texts of category lcExcept get the (EXCEPTION) prefix from the log itself.
    EXPECT_EQ(except.captured(6), QStringLiteral("(EXCEPTION) falhou"));
}

TEST_F(LogTest, DebugAbsentOpensNoFileButStoresTheComputerName) {
    for (const QString &text :
         {QStringLiteral("LogCategories=+lcAll\nPrefixo=loja\n"), QStringLiteral("Debug=N\n")}) {
        // Cleared first, so that the name found afterwards must have been stored by LoadConfig.
        SetNomeComputadorAtual({});
        TLog log;
        const auto s = settings(text);
        log.LoadConfig(&s);
        // With the log inactive even an exception line is dropped; only the forced calls tested
        // further down get through.
        log.Log({}, lcExcept, QStringLiteral("nada"));
        EXPECT_FALSE(log.Active());
        EXPECT_FALSE(log.IsOpen());
        EXPECT_EQ(NomeComputadorAtual(), NomeComputador());
    }
    SetNomeComputadorAtual({});
    TLog withoutFile;
    withoutFile.LoadConfig(nullptr);
    EXPECT_FALSE(withoutFile.Active());
    EXPECT_EQ(NomeComputadorAtual(), NomeComputador());
    EXPECT_EQ(testfiles::filesIn(logs(), QStringLiteral("*.log")), QStringList());
}

TEST_F(LogTest, HeaderDescribesTheProgramAndTheComputer) {
    TLog log;
    // Both the key and its value are accepted in lower case.
    const auto s = settings(QStringLiteral("debug=s\n"));
    log.LoadConfig(&s);
    ASSERT_TRUE(log.IsOpen());
    // When the settings have no LogCategories, everything is logged; an empty text given to the
    // category parser would select only lcExcept and lcInfo.
    EXPECT_EQ(log.LogCategoriesStr(), QStringLiteral("+lcAll"));

    const QStringList files = testfiles::filesIn(logs(), QStringLiteral("*.log"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^qz_base_tests_\d{8}_\d{6}\.log$)"))
                    .match(files.first())
                    .hasMatch())
        << files.first().toStdString();

    const QStringList l = lines(logs());
    EXPECT_EQ(CategoryLineRe.match(l[0]).captured(1), QStringLiteral("lcAll"));
    const QStringList t = texts(l);
    // The columns before the text take 65 characters: 7 for the counter, 12 for the time, 6 for
    // the thread, 10 for the category, 25 for the sender, and 5 spaces.
    const QString blanks(65, u' ');
    const TVersionInfo &info = TVersionInfo::Get();
    // Only the first line of the version text can be found here, because texts() skips
    // continuation lines.
    EXPECT_TRUE(t.contains(info.AsString().split(QStringLiteral("\r\n")).first()))
        << t.join(u'\n').toStdString();
    // indexOf with an expression needs the whole string to match, hence the .* at both ends.
    const qsizetype computer = l.indexOf(QRegularExpression(QStringLiteral(".* Computador: .*")));
    ASSERT_GE(computer, 0);
    EXPECT_TRUE(l[computer].endsWith(QStringLiteral("Computador: ") + NomeComputador()));
    // The operating system is on a continuation line, so it is looked up in the full list and
    // starts after 65 blanks.
    EXPECT_EQ(l[computer + 1],
              blanks + QStringLiteral("Sistema Operacional: ") + info.WindowsInfo().AsString());
    EXPECT_TRUE(hasText(t, QStringLiteral("Processador: ")));
    EXPECT_TRUE(t.contains(QStringLiteral("ApplicationPath: ") + info.ExePath()));
    EXPECT_TRUE(t.contains(QStringLiteral("Process ID: %1").arg(::getpid())));
}

TEST_F(LogTest, LineColumnsAndContinuationLines) {
    TLog log;
    const auto s = settings(QStringLiteral("Debug=S\nPrefixo=p\n"));
    log.LoadConfig(&s);
    // Counts the header lines, so that only the new lines are examined below.
    const qsizetype before = lines(logs()).size();

    // The text mixes CR LF with LF and ends in a break: both kinds split the lines, and the last
    // break adds no empty line. The sender is cut at 25 characters.
    log.Log(QStringLiteral("TClasseComNomeMuitoLongoQueSeCorta"), lcSeguranca,
            QStringLiteral("um\r\ndois\nrês\r\n"));
    // The thread is joined before the file is read, so its line is already written.
    std::thread([&log] { log.Log({}, lcTrace, QStringLiteral("outra thread")); }).join();

    const QStringList l = lines(logs()).mid(before);
    ASSERT_EQ(l.size(), 4) << l.join(u'\n').toStdString();
    const auto first = LineRe.match(l[0]);
    ASSERT_TRUE(first.hasMatch()) << l[0].toStdString();
    EXPECT_EQ(first.captured(3), QStringLiteral("main.t"));
    EXPECT_EQ(first.captured(4), QStringLiteral("Segurança."));
    EXPECT_EQ(first.captured(5), QStringLiteral("TClasseComNomeMuitoLongoQ"));
    EXPECT_EQ(l[0].mid(65), QStringLiteral("um"));
    EXPECT_EQ(l[1], QString(65, u' ') + QStringLiteral("dois"));
    EXPECT_EQ(l[2], QString(65, u' ') + QStringLiteral("rês"));

    const auto other = LineRe.match(l[3]);
    ASSERT_TRUE(other.hasMatch()) << l[3].toStdString();
    EXPECT_NE(other.captured(3), QStringLiteral("main.t"));
    EXPECT_EQ(other.captured(4), QStringLiteral("Trace....."));
    EXPECT_EQ(other.captured(5), QString(25, u'.'));
    // The counter goes up once per entry, not per line: the three lines of the first entry used a
    // single number.
    EXPECT_EQ(other.captured(1).toInt(), first.captured(1).toInt() + 1);
}

TEST_F(LogTest, LogDirPathThatCannotBeCreatedFallsBackToTheLogsFolder) {
    // A plain file named "arquivo" makes it impossible to create a folder below it.
    ASSERT_TRUE(testfiles::writeBytes(home.filePath(QStringLiteral("arquivo")), "x"));
    struct Case {
        QString setting;
        QString folder;
    };
    // In turn: a folder that cannot be created falls back to logs, a nested one is created, and a
    // relative one is resolved against the home folder, not the current directory.
    const Case cases[] = {
        {home.filePath(QStringLiteral("arquivo/sub")), logs()},
        {home.filePath(QStringLiteral("outra/pasta")), home.filePath(QStringLiteral("outra/pasta"))},
        {QStringLiteral("relativa"), home.filePath(QStringLiteral("relativa"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        TLog log;
        const auto s = settings(QStringLiteral("Debug=S\nLogDirPath=") + c.setting + u'\n');
        log.LoadConfig(&s);
        EXPECT_EQ(log.LogDirPath(), c.folder + u'/');
        EXPECT_TRUE(log.IsOpen());
        EXPECT_EQ(testfiles::filesIn(c.folder, QStringLiteral("*.log")).size(), 1);
        // Closes the file before the folder below is removed.
        log.SetActive(false);
        QDir(logs()).removeRecursively();
    }
}

TEST_F(LogTest, SettingsAreReadFromVuzuruziIniBesideTheProgram) {
    ASSERT_TRUE(testfiles::writeBytes(home.filePath(QStringLiteral("vuzuruzi.ini")),
                                      "Servidor=x\r\nDEBUG=s\r\nPrefixo=doini\r\nLogCategories=lcTrace\r\n"));
    TLog log;
    // Without an argument the settings come from vuzuruzi.ini in the home folder; CR LF line ends
    // and an upper-case key are accepted.
    log.LoadConfig();
    ASSERT_TRUE(log.IsOpen());
    EXPECT_EQ(log.LogCategoriesStr(), QStringLiteral("+lcTrace"));
    const QStringList files = testfiles::filesIn(logs(), QStringLiteral("*.log"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("doini_")));
}

TEST_F(LogTest, ClosingLineAndConsecutiveCounters) {
    TLog log;
    const auto s = settings(QStringLiteral("Debug=S\nLogCategories=lcTrace\n"));
    log.LoadConfig(&s);
    log.Log({}, lcTrace, QStringLiteral("a"));
    log.Log({}, lcTrace, QStringLiteral("b"));
    log.SetActive(false);
    EXPECT_FALSE(log.IsOpen());
    // Logged after closing, so it is dropped and does not reopen the file.
    log.Log({}, lcTrace, QStringLiteral("depois"));

    const QStringList l = lines(logs());
    EXPECT_TRUE(ClosingLineRe.match(l.last()).hasMatch()) << l.last().toStdString();
    EXPECT_FALSE(hasText(l, QStringLiteral("depois")));
    // Continuation lines carry no counter.
    const QStringList numbered = l.filter(QRegularExpression(QStringLiteral(R"(^\d{7} )")));
    // Makes sure the loop below has real neighbours to compare; a gap or a repeated number would
    // fail there.
    EXPECT_GT(numbered.size(), 4);
    for (qsizetype i = 1; i < numbered.size(); ++i)
        EXPECT_EQ(numbered[i].left(7).toInt(), numbered[i - 1].left(7).toInt() + 1) << i;
}

TEST_F(LogTest, ForceLogWritesOneLineWithTheLogOff) {
    TLog log;
    log.LoadConfig(nullptr);
    log.SetPrefixo(QStringLiteral("forcado"));
    log.ForceLog(QStringLiteral("TFoo"), lcTrace, QStringLiteral("forçada"));
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.Active());

    const QStringList l = lines(logs());
    // A forced entry writes the start line and itself, with no category line, and the file is
    // released without a closing line.
    ASSERT_EQ(l.size(), 2) << l.join(u'\n').toStdString();
    EXPECT_TRUE(StartedRe.match(LineRe.match(l[0]).captured(6)).hasMatch()) << l[0].toStdString();
    EXPECT_EQ(LineRe.match(l[1]).captured(6), QStringLiteral("forçada"));
}

TEST_F(LogTest, CriticalExceptionNamesCodeMessageAndContext) {
    TLog log;
    const auto s = settings(QStringLiteral("Debug=S\nLogCategories=lcTrace\n"));
    log.LoadConfig(&s);
    // Turns an error code into its description; an empty answer means the code has none.
    log.SetOnGetCodigoString(
        [](int codigo) { return codigo == 5 ? QStringLiteral("Username ou Senha inválida") : QString(); });
    // The text is built as description, arrow, message and then the context in parentheses after
    // two spaces. In the call below, code 0 and an empty context make both outer parts disappear,
    // leaving "-> sem código".
    log.LogCriticalException(QStringLiteral("TFrm"), 5, QStringLiteral("Login"),
                             std::runtime_error("falhou"));
    log.LogCriticalException({}, 0, {}, std::runtime_error("sem código"));

    const QStringList t = texts(lines(logs()));
    EXPECT_TRUE(t.contains(QStringLiteral("(EXCEPTION) Username ou Senha inválida -> falhou  (Login)")))
        << t.join(u'\n').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("(EXCEPTION) -> sem código")));
}

TEST_F(LogTest, CriticalExceptionWithTheLogOffIsForced) {
    TLog log;
    log.LoadConfig(nullptr);
    // The log is off, yet a critical exception is still written, and the file does not stay open.
    log.LogCriticalException({}, 0, QStringLiteral("ctx"), std::runtime_error("erro"));
    EXPECT_FALSE(log.IsOpen());
    EXPECT_TRUE(texts(lines(logs())).contains(QStringLiteral("(EXCEPTION) -> erro  (ctx)")));
}

TEST_F(LogTest, CustomCategoriesFromSettings) {
    TLog log;
    const auto s = settings(
        QStringLiteral("Debug=S\nAddCategories=lcFoo, lcBar,\nLogCategories=+lcTrace,+lcFoo,-lcBar\n"));
    log.LoadConfig(&s);
    // Blanks around the names are trimmed and the trailing comma adds no empty category.
    EXPECT_EQ(log.CustomCategories(), (QStringList{QStringLiteral("lcFoo"), QStringLiteral("lcBar")}));
    log.LogCustom({}, QStringLiteral("lcFoo"), QStringLiteral("do foo"));
    log.LogCustom({}, QStringLiteral("lcBar"), QStringLiteral("do bar"));

    const QStringList l = lines(logs());
    EXPECT_FALSE(hasText(l, QStringLiteral("do bar")));
    ASSERT_TRUE(hasText(l, QStringLiteral("do foo")));
    // The column shows a custom category without its lc prefix, filled with dots to ten
    // characters.
    EXPECT_EQ(LineRe.match(l.last()).captured(4), QStringLiteral("Foo......."));
}

TEST_F(LogTest, LinesKeptBeforeTheFileOpensAreFilteredWhenItOpens) {
    TLog log;
    log.SetLogDirPath(logs());
    log.SetPrefixo(QStringLiteral("mem"));
    // Active but without a file, the log keeps its lines in memory.
    log.SetLogToFile(false);
    log.SetActive(true);
    ASSERT_TRUE(log.Active());
    EXPECT_FALSE(log.IsOpen());
    log.Log({}, lcInfo, QStringLiteral("guardada"));
    log.Log({}, lcTrace, QStringLiteral("descartada"));
    // Set after both lines were logged: the kept lines are filtered by the selection in force when
    // the file opens, so the lcTrace line is lost and the lcInfo line survives.
    log.SetLogCategoriesStr(QStringLiteral("-lcTrace"));
    EXPECT_EQ(testfiles::filesIn(logs(), QStringLiteral("*.log")), QStringList());

    log.SetLogToFile(true);
    // The log is already active, but activating it again after allowing the file is what this test
    // relies on to open it and write the kept lines.
    log.SetActive(true);
    ASSERT_TRUE(log.IsOpen());
    const QStringList t = texts(lines(logs()));
    EXPECT_TRUE(t.contains(QStringLiteral("guardada"))) << t.join(u'\n').toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("descartada")));
}

TEST_F(LogTest, RestartClosesAndReopens) {
    TLog log;
    const auto s = settings(QStringLiteral("Debug=S\nPrefixo=r\n"));
    log.LoadConfig(&s);
    log.ReiniciarLogFile();
    EXPECT_TRUE(log.IsOpen());

    QString all;
    // The restart may continue in the same file or start another, depending on the second in the
    // name, so the contents of all files are joined before searching.
    for (const QString &f : testfiles::filesIn(logs(), QStringLiteral("*.log")))
        all += QString::fromUtf8(testfiles::readBytes(logs() + u'/' + f));
    const qsizetype closing = all.indexOf(QStringLiteral("Fechando Log para Reiniciar programaticamente."));
    const qsizetype closed = all.indexOf(QStringLiteral("LogFile Closed ---- "));
    const qsizetype reopened = all.indexOf(QStringLiteral("Log Reiniciado programaticamente."));
    // indexOf gives -1 for a missing text, so this check and the two strict comparisons below
    // prove that all three texts exist and stand in this order.
    EXPECT_GE(closing, 0);
    EXPECT_GT(closed, closing);
    EXPECT_GT(reopened, closed);
}
