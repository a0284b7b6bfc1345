/*
 * Each test builds a small list, changes its settings or contents, and compares the resulting
 * lines with a literal QStringList. The text, comma text and file forms are also tested as round
 * trips, since what is written has to read back as the same lines. Sorting, case, duplicates,
 * separator and delimiter settings are state of the list that alters later calls, so the steps
 * inside a test depend on their order. Calls expected to fail go through errorOfList, which turns
 * the exception into text for comparison.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/core/StringList.h"
#include "tests/support/TestHelpers.h"

using qz::test::readFile;
using qz::test::writeFile;

using namespace qz;

namespace {

// The bars make empty lines visible in a failure message: "a", "", "b" prints as [a||b]. An empty
// list and a list of one empty line both print as [].
std::string show(const QStringList &l) {
    return ("[" + l.join(u'|') + "]").toStdString();
}

// Catches StringListError alone, so an exception of another type escapes and fails the test. A
// call that returns normally gives "no error", which then shows up in the failed comparison.
template <typename F> std::string errorOfList(F &&f) {
    try {
        f();
    } catch (const StringListError &e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(StringList, TextEndsEveryLineWithCrLf) {
    // The break ends a line instead of separating two, so three lines give three breaks. That is
    // what keeps an empty list ("") distinct from a list holding one empty line ("\r\n").
    EXPECT_EQ(StringList({"a", "", "b"}).text(), QStringLiteral("a\r\n\r\nb\r\n"));
    EXPECT_EQ(StringList().text(), QString());
    EXPECT_EQ(StringList({""}).text(), QStringLiteral("\r\n"));
}

TEST(StringList, SetTextSplitsOnCrLfLfOrCr) {
    struct Case {
        QString text;
        QStringList lines;
    };
    // A final break adds no extra line: "a\nb\n" is two lines, while "a\r\n\r\n" is "a" and one
    // empty line. CR LF has to be taken as a single break, or "a\r\nb" would gain an empty line in
    // the middle.
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}}, // LF then CR is two breaks
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"", {}},
        {" x \t", {" x \t"}},
    };
    for (const Case &c : cases) {
        StringList l;
        l.setText(c.text);
        EXPECT_EQ(l.lines(), c.lines) << show(c.lines);
        // What was read writes back as CR LF lines that read the same again.
        StringList again;
        // Only the lines are compared, because the text itself may change: "a\nb" is written back
        // as "a\r\nb\r\n".
        again.setText(l.text());
        EXPECT_EQ(again.lines(), c.lines) << show(c.lines);
    }
}

TEST(StringList, NameValueAccessIgnoresCaseByDefault) {
    const StringList l(
        {"Servidor=127.0.0.1", "sem separador", "=vazio", "Usuario=admin=x", "servidor=outro"});
    EXPECT_EQ(l.indexOfName("SERVIDOR"), 0);
    EXPECT_EQ(l.value("servidor"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(l.value("usuario"), QStringLiteral("admin=x")); // only the first "=" separates
    EXPECT_EQ(l.value("nada"), QString());
    EXPECT_EQ(l.indexOfName("sem separador"), -1);
    EXPECT_EQ(l.indexOfName(""), 2);
    EXPECT_EQ(l.name(0), QStringLiteral("Servidor"));
    EXPECT_EQ(l.name(1), QString());
    EXPECT_EQ(l.name(2), QString());
    EXPECT_EQ(l.valueFromIndex(1), QString());
    EXPECT_EQ(l.valueFromIndex(3), QStringLiteral("admin=x"));
    // Index -1 is accepted and gives an empty string, so the result of a failed indexOfName can be
    // passed straight on. An index past the end throws instead.
    EXPECT_EQ(l.valueFromIndex(-1), QString());
    EXPECT_EQ(l.indexOf("SEM SEPARADOR"), 1);

    StringList cs({"Servidor=1", "servidor=2"});
    cs.setCaseSensitive(true);
    EXPECT_EQ(cs.value("servidor"), QStringLiteral("2"));
    EXPECT_EQ(cs.indexOfName("SERVIDOR"), -1);
    EXPECT_EQ(cs.indexOf("SERVIDOR=1"), -1);
}

TEST(StringList, SetValueChangesInPlaceAppendsOrRemoves) {
    StringList l({"a=1", "comentario", "b=2"});
    // The name is matched without regard to case, but the line is rewritten with the name as
    // given, so "a=1" becomes "A=10".
    l.setValue("A", "10");
    EXPECT_EQ(l.lines(), QStringList({"A=10", "comentario", "b=2"}));
    l.setValue("c", "3");
    EXPECT_EQ(l.lines(), QStringList({"A=10", "comentario", "b=2", "c=3"}));
    // An empty value deletes the line, so setValue does not leave a "b=" behind.
    l.setValue("b", "");
    EXPECT_EQ(l.lines(), QStringList({"A=10", "comentario", "c=3"}));
    l.setValue("nada", ""); // removing a missing name changes nothing
    EXPECT_EQ(l.count(), 3);

    l.setNameValueSeparator(u':');
    l.setValue("d", "4");
    EXPECT_EQ(l.at(3), QStringLiteral("d:4"));
    EXPECT_EQ(l.value("d"), QStringLiteral("4"));
}

TEST(StringList, SetValueOnASortedListKeepsTheOrder) {
    StringList l;
    l.setSorted(true);
    l.setValue("m", "1");
    l.setValue("b", "2");
    l.setValue("z", "3");
    // Replacing a value must leave a single "m" line, still between "b" and "z".
    l.setValue("m", "0");
    EXPECT_EQ(l.lines(), QStringList({"b=2", "m=0", "z=3"}));
}

TEST(StringList, CommaTextQuotesFieldsThatNeedIt) {
    struct Case {
        QStringList lines;
        QString text;
    };
    // A blank, tab, comma, quote or line break makes a field quoted, and inner quotes are doubled.
    // A lone empty line is written as a pair of quotes because empty text reads back as an empty
    // list; with several lines the commas are enough, as in ",a,".
    const Case cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"a,b"}, "\"a,b\""},
        {{"diz \"oi\""}, "\"diz \"\"oi\"\"\""},
        {{"tab\tx", "ok"}, "\"tab\tx\",ok"},
        {{"linha\r\nnova"}, "\"linha\r\nnova\""},
        {{"", "a", ""}, ",a,"},
        {{""}, "\"\""},
        {{}, ""},
        {{"ação", "€"}, "ação,€"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StringList(c.lines).commaText(), c.text) << show(c.lines);
        StringList back;
        back.setCommaText(c.text);
        EXPECT_EQ(back.lines(), c.lines) << c.text.toStdString();
    }
}

TEST(StringList, SetCommaTextReadsQuotedFieldsAndBlankSeparators) {
    struct Case {
        QString text;
        QStringList lines;
    };
    // Blanks around a comma are dropped, and a trailing comma leaves an empty last field. Text
    // right after a closing quote starts a new field, so "ab" followed by cd gives two. A missing
    // closing quote takes the rest of the text.
    const Case cases[] = {
        {"a b,c", {"a", "b", "c"}}, // a blank separates fields too
        {"  a  ,  b  ", {"a", "b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        {"\"a, b\",c", {"a, b", "c"}},
        {"\"x\"\"y\"", {"x\"y"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"\"aberto", {"aberto"}},
        {"\"\"", {""}},
        {"   ", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        StringList l;
        l.setCommaText(c.text);
        EXPECT_EQ(l.lines(), c.lines) << c.text.toStdString();
    }
}

TEST(StringList, DelimitedTextUsesItsDelimiterQuoteAndStrictRule) {
    StringList l({"a b", "c;d", "it's", ""});
    l.setDelimiter(u';');
    l.setQuoteChar(u'\'');
    EXPECT_EQ(l.delimitedText(), QStringLiteral("'a b';'c;d';'it''s';"));
    // Under the strict rule a blank no longer forces quotes, but the delimiter and the quote
    // character still do.
    l.setStrictDelimiter(true);
    EXPECT_EQ(l.delimitedText(), QStringLiteral("a b;'c;d';'it''s';"));
    EXPECT_EQ(l.commaText(), QStringLiteral("\"a b\",c;d,it's,")); // comma text keeps its own rules

    StringList r;
    r.setDelimiter(u';');
    r.setStrictDelimiter(true);
    r.setDelimitedText(" a b ; c,d ;;");
    // The three semicolons make four fields, with blanks kept. Without the strict rule the blank
    // inside "a b" separates too, giving five.
    EXPECT_EQ(r.lines(), QStringList({" a b ", " c,d ", "", ""}));
    r.setStrictDelimiter(false);
    r.setDelimitedText(" a b ; c,d ;;");
    EXPECT_EQ(r.lines(), QStringList({"a", "b", "c,d", "", ""}));
}

TEST(StringList, SortedAddInsertsInOrderAndAppliesTheDuplicatesRule) {
    StringList l;
    l.setSorted(true);
    // add returns where the line landed: "b" goes to 0 and pushes "m" to 1. "C" lands between "b"
    // and "m" because the order ignores case.
    EXPECT_EQ(l.add("m"), 0);
    EXPECT_EQ(l.add("b"), 0);
    EXPECT_EQ(l.add("z"), 2);
    EXPECT_EQ(l.add("C"), 1);
    EXPECT_EQ(l.lines(), QStringList({"b", "C", "m", "z"}));

    // Ignore (the default) answers the line already there, in any case.
    EXPECT_EQ(l.add("c"), 1);
    EXPECT_EQ(l.count(), 4);

    l.setDuplicates(StringList::Duplicates::Error);
    EXPECT_EQ(errorOfList([&] { l.add("M"); }), "Lista de textos não permite duplicados");
    EXPECT_EQ(l.count(), 4);

    l.setDuplicates(StringList::Duplicates::Accept);
    // An accepted duplicate goes in front of its equal, so "M" takes index 2 and "m" moves to 3.
    EXPECT_EQ(l.add("M"), 2);
    EXPECT_EQ(l.lines(), QStringList({"b", "C", "M", "m", "z"}));
}

TEST(StringList, UnsortedListAcceptsDuplicatesWhateverTheRule) {
    StringList l;
    // The duplicates rule has no effect until the list is sorted: additions go to the end under
    // Error and Ignore alike.
    l.setDuplicates(StringList::Duplicates::Error);
    l.add("a");
    EXPECT_EQ(l.add("a"), 1);
    l.setDuplicates(StringList::Duplicates::Ignore);
    EXPECT_EQ(l.add("A"), 2);
    EXPECT_EQ(l.count(), 3);
}

TEST(StringList, FindOnASortedListGivesTheInsertionPoint) {
    StringList l({"pera", "Abacaxi", "uva", "banana", "Caju"});
    l.setSorted(true);
    ASSERT_EQ(l.lines(), QStringList({"Abacaxi", "banana", "Caju", "pera", "uva"}));
    struct Case {
        QString line;
        bool found;
        int index;
    };
    // On a miss, index is where the line would be inserted: "c" belongs between "banana" and
    // "Caju", at 2, and "zzz" gives 5, the line count.
    const Case cases[] = {
        {"abacaxi", true, 0}, {"CAJU", true, 2},  {"uva", true, 4},  {"aaa", false, 0},
        {"c", false, 2},      {"maçã", false, 3}, {"zzz", false, 5},
    };
    for (const Case &c : cases) {
        int index = -1;
        EXPECT_EQ(l.find(c.line, index), c.found) << c.line.toStdString();
        EXPECT_EQ(index, c.index) << c.line.toStdString();
        EXPECT_EQ(l.indexOf(c.line), c.found ? c.index : -1) << c.line.toStdString();
    }

    l.setCaseSensitive(true); // re-sorts: upper case first
    EXPECT_EQ(l.lines(), QStringList({"Abacaxi", "Caju", "banana", "pera", "uva"}));
    EXPECT_EQ(l.indexOf("caju"), -1);
    EXPECT_EQ(l.indexOf("Caju"), 1);
}

TEST(StringList, FindOnAnUnsortedListSearchesEveryLine) {
    const StringList l({"z", "a", "m"});
    int index = -1;
    EXPECT_TRUE(l.find("M", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(l.find("b", index));
    // A miss on an unsorted list gives the line count, the position of an append.
    EXPECT_EQ(index, 3);
}

TEST(StringList, OrderChangesAreRefusedOnASortedList) {
    StringList l({"b", "a"});
    l.setSorted(true);
    const char *sortedError = "Operação não permitida em lista ordenada";
    // These three calls put lines at positions picked by the caller, which could break the order.
    // They throw before changing anything.
    EXPECT_EQ(errorOfList([&] { l.insert(0, "c"); }), sortedError);
    EXPECT_EQ(errorOfList([&] { l.exchange(0, 1); }), sortedError);
    EXPECT_EQ(errorOfList([&] { l.move(0, 1); }), sortedError);
    EXPECT_EQ(l.lines(), QStringList({"a", "b"}));

    // Switching sorting off keeps the current order, "a", "b". The steps then give c,a,b, then
    // c,b,a, then b,a,c.
    l.setSorted(false);
    l.insert(0, "c");
    l.exchange(1, 2);
    l.move(0, 2);
    EXPECT_EQ(l.lines(), QStringList({"b", "a", "c"}));
    // An index equal to the count is valid for insert and appends.
    l.insert(3, "fim");
    EXPECT_EQ(l.at(3), QStringLiteral("fim"));
}

TEST(StringList, OutOfRangeIndexThrowsNamingTheIndex) {
    StringList l({"a", "b"});
    struct Case {
        std::function<void()> call;
        const char *index;
    };
    // With two lines, 0 and 1 are valid, and insert also takes 2, hence its failing case is 3. The
    // message names the offending index even when it is the second argument, as in exchange(0, 7).
    const Case cases[] = {
        {[&] { l.at(2); }, "(2)"},
        {[&] { l.at(-1); }, "(-1)"},
        {[&] { l[5]; }, "(5)"},
        {[&] { l.removeAt(2); }, "(2)"},
        {[&] { l.insert(3, "x"); }, "(3)"},
        {[&] { l.exchange(0, 7); }, "(7)"},
        {[&] { l.move(-3, 0); }, "(-3)"},
        {[&] { l.name(2); }, "(2)"},
        {[&] { l.valueFromIndex(9); }, "(9)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOfList(c.call), std::string("Índice da lista fora dos limites ") + c.index);
    EXPECT_EQ(l.lines(), QStringList({"a", "b"}));
}

TEST(StringList, SaveToFileWritesWindows1252WithCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.txt");
    // With no encoding set, the list is written as Windows-1252, one byte per character. A
    // character that code page lacks becomes "?" and raises no error.
    StringList({"ação", "€ 10", "日"}).saveToFile(path);
    EXPECT_EQ(readFile(path), QByteArray("a\xE7\xE3o\r\n\x80 10\r\n?\r\n"));
}

TEST(StringList, LoadFromFileDetectsByteOrderMarks) {
    struct Case {
        QByteArray bytes;
        TextEncoding encoding;
    };
    // Bytes without a mark are read as Windows-1252. The UTF-16 row passes its length, 16, because
    // its zero bytes would otherwise end the array early. The UTF-8 literal is split so that "a"
    // is not taken as part of the hex escape before it.
    const Case cases[] = {
        {"a\xE7\xE3o\n\x80\n", TextEncoding::Win1252},
        {"\xEF\xBB\xBF"
         "a\xC3\xA7\xC3\xA3o\r\n\xE2\x82\xAC",
         TextEncoding::Utf8Bom},
        {QByteArray("\xFF\xFE"
                    "a\0\xE7\0\xE3\0o\0\r\0\n\0\xAC\x20",
                    16),
         TextEncoding::Utf16LeBom},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.txt");
    for (const Case &c : cases) {
        writeFile(path, c.bytes);
        StringList l;
        l.loadFromFile(path);
        EXPECT_EQ(l.lines(), QStringList({"ação", "€"})) << c.bytes.toHex().toStdString();
        EXPECT_EQ(l.encoding(), c.encoding);
        // Written back in the encoding it came in, with CR LF line ends.
        l.saveToFile(path);
        // A fresh list has to detect the encoding again, which proves that the mark was written.
        StringList again;
        again.loadFromFile(path);
        EXPECT_EQ(again.lines(), l.lines());
        EXPECT_EQ(again.encoding(), c.encoding);
    }
}

TEST(StringList, LoadFromAMissingFileThrowsNamingIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("nao-existe.txt");
    // The line present beforehand shows that a failed load does not clear the list.
    StringList l({"fica"});
    const QString error = QString::fromStdString(errorOfList([&] { l.loadFromFile(path); }));
    EXPECT_NE(error.indexOf(path), -1) << error.toStdString();
    EXPECT_EQ(l.lines(), QStringList({"fica"}));
}

TEST(StringList, LoadIntoASortedListAppliesItsRules) {
    StringList l;
    l.setSorted(true);
    // "Pera" equals "pera" when case is ignored, so the default rule drops it and the first
    // spelling stays.
    l.loadFromBytes("pera\r\nabacaxi\r\nPera\r\n");
    EXPECT_EQ(l.lines(), QStringList({"abacaxi", "pera"}));
}
