/*
 * Writes through the debug log's free functions and reads back the text file they leave under a
 * temporary home folder. The log's open file, its on/off switch and its home are shared by the
 * whole process, so the fixture closes the log and points it at a new folder before a test, then
 * closes and detaches it afterwards. The tests switch the log on or leave it off, write some
 * lines, and compare the file name, the three-line banner and the lines below it. Several read the
 * file while the log is still open, so a line must have reached the file by the time the logging
 * call returns.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PrintQt.h"

#include "base/qzDebugLog.h"

// Types whose names the log lines must show.
struct TBaseLogged {
    // The virtual destructor makes the type polymorphic. Without it, run-time type information on
    // a TBaseLogged pointer would give the base name, and the "dynamic" case below expects
    // TFooLogged.
    virtual ~TBaseLogged() = default;
};
struct TFooLogged : TBaseLogged {};
struct EFooError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace {

// The banner is this rule of 49 dashes, the INICIO line and the same rule again.
const QString Dashes(49, u'-');
// Captures the time with milliseconds, the thread tag and the text. The tag is main.t or a numeric
// id of at least six digits, so a longer id matches as well.
const QRegularExpression LineReDepuracao(
    QStringLiteral(R"(^(\d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2}\.\d{3}) - (main\.t|\d{6,}) - (.*)$)"));
// The 14 digits are the opening time, which the first test reads back as yyyyMMddHHmmss.
const QRegularExpression FileNameRe(QStringLiteral(R"(^qz_base_tests_debug_(\d{14})\.txt$)"));

// Whether this process holds a descriptor on the file.
bool isOpenHere(const QString &path) {
    // The links under /proc point to resolved paths, so the path is made canonical first; a
    // temporary folder reached through a symbolic link would otherwise never compare equal.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Descriptors on pipes and sockets appear as links with no file behind them, which QDir lists
    // only with the System filter.
    for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target) return true;
    return false;
}

QDateTime wholeSeconds(QDateTime t) {
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // Closing comes first, so that a file or switch left over from earlier code in the process
        // does not carry into this test.
        CloseDebugLog();
        SetDebugLogHome(home.path());
    }
    void TearDown() override {
        CloseDebugLog();
        // The home member is destroyed, and its folder removed, only after TearDown, so the log
        // has let go of the folder by then.
        SetDebugLogHome({});
    }

    QString logsPath() const { return home.path() + QStringLiteral("/logs"); }
    QStringList logFiles() const { return QDir(logsPath()).entryList(QDir::Files, QDir::Name); }
    QString filePath(const QString &name) const { return logsPath() + u'/' + name; }
    // Splits on line feeds, so a file that ends with one gives an extra empty element: three
    // banner lines and one text make five elements. A file that cannot be opened gives an empty
    // list.
    QStringList readLines(const QString &name) const {
        QFile f(filePath(name));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n');
    }
    // The texts of the lines after the banner, without time and thread.
    QStringList texts(const QString &name) const {
        QStringList result;
        const QStringList lines = readLines(name);
        for (qsizetype i = 3; i < lines.size(); ++i) {
            const auto m = LineReDepuracao.match(lines[i]);
            // A blank line does not match, and its missing capture gives an empty text. Any other
            // line that does not match is kept behind a <raw> mark, so that a broken line shows up
            // in the comparison instead of vanishing.
            result << (m.hasMatch() || lines[i].isEmpty() ? m.captured(3)
                                                          : QStringLiteral("<raw>") + lines[i]);
        }
        return result;
    }

    QTemporaryDir home;
};

// File names resolve to one second, so two files opened within the same second would share a name.
// This polls until the clock's second changes, which takes at most about a second.
void waitForNextSecond() {
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    while (QDateTime::currentSecsSinceEpoch() == start)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

TEST_F(DebugLogTest, FirstLineCreatesLogsFolderFileNamedByOpeningTimeWithBannerAndLines) {
    SetDebugLigado(true);
    const QDateTime before = wholeSeconds(QDateTime::currentDateTime());
    LogDebug(QStringLiteral("x"));
    LogDebug(QStringLiteral("  \t "));
    LogDebug(QStringLiteral("ação"));
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    const auto name = FileNameRe.match(files[0]);
    ASSERT_TRUE(name.hasMatch()) << files[0].toStdString();
    const QDateTime opened = QDateTime::fromString(name.captured(1), QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_GE(opened, before);
    EXPECT_LE(opened, after);

    const QStringList lines = readLines(files[0]);
    // Six line feeds give seven elements: three of banner, "x", the blank line, "ação" and the
    // empty tail.
    ASSERT_EQ(lines.size(), 7) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], Dashes);
    EXPECT_EQ(lines[1],
              QStringLiteral("  INICIO: ") + opened.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    EXPECT_EQ(lines[2], Dashes);
    const auto first = LineReDepuracao.match(lines[3]);
    ASSERT_TRUE(first.hasMatch()) << lines[3].toStdString();
    EXPECT_EQ(first.captured(2), QStringLiteral("main.t"));
    EXPECT_EQ(first.captured(3), QStringLiteral("x"));
    const QDateTime stamp =
        QDateTime::fromString(first.captured(1), QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz"));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(lines[4], QString()) << "a blank text writes an empty line, without a time";
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral(" - main.t - ação"))) << lines[5].toStdString();
    EXPECT_EQ(lines[6], QString());
    EXPECT_TRUE(isOpenHere(filePath(files[0]))) << "the log stays open while it is on";

    // Closing also switches the log off and must release the descriptor, not merely flush it.
    CloseDebugLog();
    EXPECT_FALSE(DebugLigado());
    EXPECT_FALSE(isOpenHere(filePath(files[0])));
}

TEST_F(DebugLogTest, ExistingFileOfTheSameNameIsAppendedTo) {
    ASSERT_TRUE(QDir().mkpath(logsPath()));
    const QDateTime now = QDateTime::currentDateTime();
    // The second in which the log will open is not known in advance, so a file is prepared for the
    // current second and for each of the next three. Whichever of them is hit, the log finds its
    // name already taken.
    for (int s = 0; s <= 3; ++s) {
        QFile f(filePath(QStringLiteral("qz_base_tests_debug_") +
                         now.addSecs(s).toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior\n");
    }
    SetDebugLigado(true);
    LogDebug(QStringLiteral("novo"));
    CloseDebugLog();

    int appended = 0;
    for (const QString &name : logFiles()) {
        const QStringList lines = readLines(name);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines[0], QStringLiteral("anterior"));
        // An untouched file splits into two elements, "anterior" and the empty tail. More than two
        // means the log wrote here, with its banner starting at index 1 and its first line at
        // index 4.
        if (lines.size() > 2) {
            ++appended;
            EXPECT_EQ(lines[1], Dashes);
            EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" - main.t - novo")));
        }
    }
    EXPECT_EQ(appended, 1);
}

// With the log off, unforced calls must leave no trace, not even the folder; this holds for
// exceptions too.
TEST_F(DebugLogTest, LogOffWritesNothingAndCreatesNoFolder) {
    EXPECT_FALSE(DebugLigado());
    LogDebug(QStringLiteral("x"));
    LogDebugClass(QStringLiteral("TBar"), QStringLiteral("x"));
    TFooLogged foo;
    LogDebugObj(&foo, QStringLiteral("x"));
    LogException(&foo, QStringLiteral("ctx"), EFooError("e"));
    WriteDebugLog(QStringLiteral("x"));
    EXPECT_FALSE(QFileInfo::exists(logsPath()));
}

TEST_F(DebugLogTest, ForcedLineWithLogOffWritesBannerAndLineThenCloses) {
    WriteDebugLog(QStringLiteral("y"), true);
    QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    const QStringList first = readLines(files[0]);
    // Three banner lines, the forced line and the empty tail. The file is released at once and the
    // switch stays off.
    ASSERT_EQ(first.size(), 5);
    EXPECT_EQ(first[0], Dashes);
    EXPECT_TRUE(first[1].startsWith(QStringLiteral("  INICIO: ")));
    EXPECT_TRUE(LineReDepuracao.match(first[3]).hasMatch());
    EXPECT_TRUE(first[3].endsWith(QStringLiteral(" - main.t - y")));
    EXPECT_FALSE(isOpenHere(filePath(files[0])));
    EXPECT_FALSE(DebugLigado());

    // Without this wait the second forced line could fall in the same second and be appended to
    // the first file, and the count of two below would fail.
    waitForNextSecond();
    LogDebugObjEx(nullptr, QStringLiteral("z"), true);
    files = logFiles();
    ASSERT_EQ(files.size(), 2) << "the next forced line opens a file named with its own time";
    // The list is sorted by name, and the time in the name sorts chronologically, so index 0 is
    // still the earlier file and must not have changed.
    EXPECT_EQ(readLines(files[0]), first);
    const QStringList second = readLines(files[1]);
    ASSERT_EQ(second.size(), 5);
    EXPECT_EQ(second[0], Dashes);
    EXPECT_TRUE(second[3].endsWith(QStringLiteral(" - main.t - z")));
    EXPECT_FALSE(isOpenHere(filePath(files[1])));

    // A forced line must not leave the log on for the ordinary lines that follow it.
    LogDebug(QStringLiteral("not forced"));
    EXPECT_EQ(logFiles().size(), 2);
}

TEST_F(DebugLogTest, ClassObjectAndExceptionLinesName) {
    SetDebugLigado(true);
    TFooLogged foo;
    const TBaseLogged *base = &foo;
    const EFooError fooError("msg");
    // The exception is also passed through a reference to its base, since handlers usually catch
    // it that way; the line must still name EFooError.
    const std::exception &asBase = fooError;
    struct Case {
        std::function<void()> log;
        QString expected;
    };
    // The parts are joined with " - " in the order class, context, exception type, message, and an
    // empty or null part drops out with its separator. No two neighbouring cases expect the same
    // text, because a repeated line would be counted instead of written.
    const std::vector<Case> cases = {
        {[&] { LogDebugObj(&foo, QStringLiteral("a")); }, QStringLiteral("TFooLogged - a")},
        {[&] { LogDebugObj(base, QStringLiteral("dynamic")); }, QStringLiteral("TFooLogged - dynamic")},
        {[&] { LogDebugObj(nullptr, QStringLiteral("a")); }, QStringLiteral("a")},
        {[&] { LogDebugClass(QStringLiteral("TBar"), QStringLiteral("b")); }, QStringLiteral("TBar - b")},
        {[&] { LogDebugClass(QString(), QStringLiteral("b")); }, QStringLiteral("b")},
        {[&] { LogDebugClassEx(QStringLiteral("TBar"), QStringLiteral("c"), true); },
         QStringLiteral("TBar - c")},
        {[&] { LogException(nullptr, QString(), fooError); }, QStringLiteral("EFooError - msg")},
        {[&] { LogException(&foo, QStringLiteral("ctx"), asBase); },
         QStringLiteral("TFooLogged - ctx - EFooError - msg")},
        {[&] { LogException(nullptr, QStringLiteral("ctx"), fooError); },
         QStringLiteral("ctx - EFooError - msg")},
        {[&] { LogExceptionClass(QStringLiteral("TBar"), QString(), std::runtime_error("Não há")); },
         QStringLiteral("TBar - std::runtime_error - Não há")},
    };
    QStringList expected;
    for (const Case &c : cases) {
        c.log();
        expected << c.expected;
    }
    // texts() also returns the empty element after the last line feed.
    expected << QString();
    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(texts(files[0]), expected);
}

TEST_F(DebugLogTest, OtherThreadIsTaggedWithItsIdPaddedToSixDigits) {
    SetDebugLigado(true);
    pid_t tid = 0;
    std::thread t([&] {
        // Written in the thread and read only after join, which orders the two accesses, so a
        // plain variable is enough.
        tid = ::gettid();
        LogDebug(QStringLiteral("w"));
    });
    t.join();
    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    const QStringList lines = readLines(files[0]);
    ASSERT_GE(lines.size(), 4);
    const auto m = LineReDepuracao.match(lines[3]);
    ASSERT_TRUE(m.hasMatch()) << lines[3].toStdString();
    // Pads with zeros on the left: id 4321 is expected as 004321, while an id of seven digits
    // stays whole.
    EXPECT_EQ(m.captured(2), QStringLiteral("%1").arg(tid, 6, 10, QChar(u'0')));
    EXPECT_NE(m.captured(2), QStringLiteral("main.t"));
}

TEST_F(DebugLogTest, LinesFromManyThreadsNeverInterleave) {
    SetDebugLigado(true);
    constexpr int Threads = 4, Lines = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([t] {
            // Thread number and counter make all 1000 texts different, so no line can be folded
            // into a repeat count whatever the order of the threads.
            for (int i = 0; i < Lines; ++i)
                LogDebug(QStringLiteral("t%1-%2 %3").arg(t).arg(i).arg(QString(40, u'x')));
        });
    for (auto &t : threads)
        t.join();
    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    const QStringList written = texts(files[0]);
    // 4 threads of 250 lines give 1000 texts, plus the empty tail that the loop below leaves out.
    ASSERT_EQ(written.size(), Threads * Lines + 1);
    std::set<QString> seen;
    for (qsizetype i = 0; i + 1 < written.size(); ++i) {
        ASSERT_FALSE(written[i].startsWith(QStringLiteral("<raw>"))) << written[i].toStdString();
        seen.insert(written[i]);
    }
    // The set drops duplicates, so a line written twice in place of another would leave fewer than
    // 1000 entries.
    EXPECT_EQ(seen.size(), size_t(Threads * Lines));
}

// A loop that fails the same way thousands of times leaves a few lines: the first, then its count when
// another line comes or the log closes. A forced line is always written.
TEST_F(DebugLogTest, ARepeatedLineIsWrittenOnceAndThenCounted) {
    SetDebugLigado(true);
    // The first of the 5000 is written and the other 4999 are only counted; the count comes out
    // when "outra" arrives.
    for (int i = 0; i < 5000; ++i)
        LogDebug(QStringLiteral("TTryConn.doConnect - Exception: recusada"));
    LogDebug(QStringLiteral("outra"));
    LogDebug(QStringLiteral("outra"));
    // Has the same text as the line before but is forced, so the pending count of 1 is written
    // first and then the line itself in full.
    LogDebugClassEx({}, QStringLiteral("outra"), true);
    LogDebug(QStringLiteral("única"));
    LogDebug(QStringLiteral("x"));
    LogDebug(QStringLiteral("x"));
    LogDebug(QStringLiteral("x"));
    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    // No other line follows the three "x", so it is the closing that writes their count of 2.
    CloseDebugLog();
    EXPECT_EQ(texts(files[0]), (QStringList{"TTryConn.doConnect - Exception: recusada",
                                            "(a linha anterior repetiu-se mais 4999 vez(es))", "outra",
                                            "(a linha anterior repetiu-se mais 1 vez(es))", "outra", "única",
                                            "x", "(a linha anterior repetiu-se mais 2 vez(es))", ""}));
    EXPECT_LT(QFileInfo(filePath(files[0])).size(), 2000);
}

TEST_F(DebugLogTest, UnwritableLogFolderNeverRaisesAndIsRetriedForANewFolder) {
    // A plain file where the folder should be makes creating the folder fail for any user, even
    // one whom permissions would not stop.
    QFile blocker(logsPath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();

    SetDebugLigado(true);
    EXPECT_NO_THROW(LogDebug(QStringLiteral("x")));
    EXPECT_NO_THROW(WriteDebugLog(QStringLiteral("y"), true));
    EXPECT_NO_THROW(OpenDebugLog());
    TFooLogged foo;
    EXPECT_NO_THROW(LogException(&foo, QStringLiteral("ctx"), EFooError("e"), true));
    EXPECT_TRUE(QFileInfo(logsPath()).isFile());
    // A failure to write does not switch the log off.
    EXPECT_TRUE(DebugLigado());

    // Right after a failure no new attempt is made...
    ASSERT_TRUE(QFile::remove(logsPath()));
    // The obstacle is gone and the folder could now be created, yet the line is dropped, because
    // the earlier failure still holds back new attempts.
    LogDebug(QStringLiteral("z"));
    EXPECT_FALSE(QFileInfo::exists(logsPath()));

    // ...but a folder that is set again is tried at once, and the log then works.
    SetDebugLogHome(home.path());
    SetDebugLigado(true);
    LogDebug(QStringLiteral("w"));
    const QStringList files = logFiles();
    ASSERT_EQ(files.size(), 1);
    // Only "w" is there: lines lost during the failure are not kept for later.
    EXPECT_EQ(texts(files[0]), (QStringList{QStringLiteral("w"), QString()}));
}
