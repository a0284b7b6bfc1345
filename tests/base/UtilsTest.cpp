/*
 * Checks the shared TUtils helper: random names and texts, byte-exact file reading, MD5 hashes,
 * digit padding and filtering, 44-digit document keys, values cut out of XML, and calendar
 * groupings. Most tests call it through U() and compare with literal results. Helpers build the
 * inputs: key() assembles a document key from its variable parts, while allBytes() and writeFile()
 * supply files whose content is known byte for byte.
 */
#include <chrono>
#include <set>
#include <thread>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PrintQt.h"

#include "base/EConvertError.h"
#include "base/qzUtils.h"
#include "platform/core/ByteStream.h"
#include "platform/core/DateTime.h"

namespace {

TUtils &U() {
    return TUtils::Get();
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    // The QFile closes as the function returns, so the bytes are on disk before a caller opens the
    // path. A failed open is not reported here; it surfaces when the path is read.
    return path;
}

QByteArray allBytes() {
    QByteArray bytes;
    // The counter is an int because a char could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// A 44-digit key laid out as UF, AAMM, CNPJ, model, series, number, emission kind, code, check digit.
QString key(const QString &modelo, const QString &serie, const QString &numero) {
    // The widths are 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8 + 1 = 44. Nothing here checks the arguments,
    // which lets tests pass a number of 8 or 10 digits to get a key of 43 or 45.
    return QStringLiteral("35") + QStringLiteral("2003") + QStringLiteral("12345678000199") + modelo + serie +
           numero + QStringLiteral("1") + QStringLiteral("87654321") + QStringLiteral("9");
}

} // namespace

TEST(TUtilsTest, GetIsOneSharedInstance) {
    EXPECT_EQ(&TUtils::Get(), &TUtils::Get());
}

TEST(TUtilsTest, TempDirectoryEndsWithSeparatorAndRandomNamesAreFifteenLowerCaseLetters) {
    const QString temp = U().GetTempDirectory();
    EXPECT_TRUE(temp.endsWith(u'/')) << temp.toStdString();
    EXPECT_FALSE(temp.endsWith(QStringLiteral("//")));
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(temp).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());

    // The folder is escaped, since a path may hold characters that mean something in a regular
    // expression.
    const QRegularExpression jpg(u'^' + QRegularExpression::escape(temp) +
                                 QStringLiteral("[a-z]{15}\\.jpg$"));
    const QRegularExpression png(u'^' + QRegularExpression::escape(temp) +
                                 QStringLiteral("[a-z]{15}\\.png$"));
    const QString a = U().GetJPGNameRandom();
    EXPECT_TRUE(jpg.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(png.match(U().GetPNGNameRandom()).hasMatch());
    EXPECT_NE(a, U().GetJPGNameRandom());
}

TEST(TUtilsTest, RandomTextDrawsFromEachOfTheSevenSets) {
    const QString digits = QStringLiteral("1234567890");
    const QString upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QString lower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const struct {
        TConjuntoAleatorio set;
        QString chars;
    } cases[] = {
        {TConjuntoAleatorio::DigitosLetras, digits + upper + lower},
        {TConjuntoAleatorio::DigitosMaiusculas, digits + upper},
        {TConjuntoAleatorio::DigitosMinusculas, digits + lower},
        {TConjuntoAleatorio::Letras, upper + lower},
        {TConjuntoAleatorio::Digitos, digits},
        {TConjuntoAleatorio::Maiusculas, upper},
        {TConjuntoAleatorio::Minusculas, lower},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.set));
        // The largest set has 62 characters, so with even draws the chance that a given one is
        // absent from 4000 is about 6 in 10^29. That makes the exact comparison of the sets below
        // dependable.
        const QString text = U().TextoAleatorio(4000, c.set);
        ASSERT_EQ(text.size(), 4000);
        const std::set<QChar> drawn(text.begin(), text.end());
        const std::set<QChar> expected(c.chars.begin(), c.chars.end());
        EXPECT_EQ(drawn, expected) << "every character of the set and no other";
    }
    EXPECT_EQ(U().TextoAleatorio(0, TConjuntoAleatorio::Digitos), QString());
}

TEST(TUtilsTest, FileBytesSurviveTheTextAndComeBackAsAStream) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("all.bin"), allBytes());
    const QString text = U().FileToString(path);
    ASSERT_EQ(text.size(), 256);
    // Each byte becomes the character with the same code: 0x80 must give U+0080, not the euro sign
    // that Windows-1252 would give. This one-to-one mapping is what lets StringToStream restore
    // the bytes.
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(text[b].unicode(), b);

    const std::unique_ptr<qz::MemoryStream> stream = U().StringToStream(text);
    EXPECT_EQ(stream->position(), 0);
    EXPECT_EQ(stream->data(), allBytes());

    // An unreadable file throws here, whereas GetXMLFromDisk answers an absent one with an empty
    // text.
    EXPECT_THROW(U().FileToString(dir.filePath(QStringLiteral("missing.bin"))), qz::StreamError);
}

TEST(TUtilsTest, HashesAreMd5InTheirCodePageAndCase) {
    // HashString gives upper-case hex, MD and MD5File lower-case. The accented texts matter
    // because plain ASCII has the same bytes, and so the same hash, in Windows-1252 and UTF-8.
    EXPECT_EQ(U().HashString(QStringLiteral("ação €")), QStringLiteral("30643FCB8648AB24A75520B6889C6484"));
    EXPECT_EQ(U().MD(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(U().MD(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(U().MD(QStringLiteral("é")), QStringLiteral("3406877694691ddd1dfb0aca54681407"));

    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("all.bin"), allBytes());
    EXPECT_EQ(U().MD5File(path), QStringLiteral("22b393fe586838478742ce7fa899d897"));
}

TEST(TUtilsTest, ZerosAEsquerdaCutsThenPads) {
    // Cutting keeps the left end: "12345" at length 3 gives "123", not "345". The integer overload
    // follows the same rule.
    const struct {
        QString text;
        int length;
        QString expected;
    } cases[] = {
        {QStringLiteral("12345"), 3, QStringLiteral("123")},
        {QStringLiteral("7"), 3, QStringLiteral("007")},
        {QString(), 2, QStringLiteral("00")},
        {QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(U().ZerosAEsquerda(c.text, c.length), c.expected)
            << c.text.toStdString() << " " << c.length;
    EXPECT_EQ(U().ZerosAEsquerda(7, 3), QStringLiteral("007"));
    EXPECT_EQ(U().ZerosAEsquerda(12345, 3), QStringLiteral("123"));
}

TEST(TUtilsTest, SomenteNumerosKeepsOnlyDigits) {
    EXPECT_EQ(U().SomenteNumeros(QStringLiteral("12.345.678/0001-99 x")), QStringLiteral("12345678000199"));
    EXPECT_EQ(U().SomenteNumeros(QStringLiteral("abc")), QString());
    EXPECT_EQ(U().SomenteNumeros(-45), QStringLiteral("45"));
}

TEST(TUtilsTest, DadosDaChaveReadsA44DigitKey) {
    const QString chave = key(QStringLiteral("65"), QStringLiteral("001"), QStringLiteral("000012345"));
    ASSERT_EQ(chave.size(), 44);
    // Blanks between digit groups, as keys are often printed.
    QString printed;
    // A blank goes before digits 4, 8 and so on up to 40, counted from 0, giving "3520 0312 ..."
    // with 10 blanks. The returned chave must be without them.
    for (int i = 0; i < chave.size(); ++i)
        printed += (i && i % 4 == 0 ? QStringLiteral(" ") : QString()) + chave[i];

    const TParamNF p = U().DadosDaChave(printed, QStringLiteral("NFCe"), QStringLiteral("2"),
                                        qz::DateTime::encode(2020, 3, 5, 10, 30));
    EXPECT_TRUE(p.temChave);
    EXPECT_EQ(p.chave, chave);
    EXPECT_EQ(p.cnpj, QStringLiteral("12345678000199"));
    EXPECT_EQ(p.tipo_doc, QStringLiteral("NFCe"));
    EXPECT_EQ(p.tipo_amb, QStringLiteral("2"));
    EXPECT_EQ(p.numero, QStringLiteral("12345"));
    EXPECT_EQ(p.modelo, QStringLiteral("65"));
    EXPECT_EQ(p.serie, QStringLiteral("001"));
    // The date comes from the argument, with its time dropped, and not from the "2003" inside the
    // key.
    EXPECT_EQ(p.data, QStringLiteral("05032020"));

    const TParamNF m =
        U().DadosDaChave(key(QStringLiteral("05"), QStringLiteral("010"), QStringLiteral("000000000")),
                         QString(), QString(), qz::DateTime::encode(2021, 12, 31));
    // Leading zeros go from model and number but stay in the series; a number made only of zeros
    // keeps one digit.
    EXPECT_EQ(m.modelo, QStringLiteral("5"));
    EXPECT_EQ(m.numero, QStringLiteral("0"));
    EXPECT_EQ(m.serie, QStringLiteral("010"));
}

TEST(TUtilsTest, DadosDaChaveOfAKeyThatIsNot44DigitsFillsOnlyTheKey) {
    // The lengths are 43, 45 and 0. The key is still handed back as given, so temChave is what a
    // caller must test before using other fields.
    for (const QString &chave :
         {key(QStringLiteral("65"), QStringLiteral("001"), QStringLiteral("00001234")),
          key(QStringLiteral("65"), QStringLiteral("001"), QStringLiteral("0000123456")), QString()}) {
        const TParamNF p = U().DadosDaChave(chave, QStringLiteral("NFe"), QStringLiteral("1"),
                                            qz::DateTime::encode(2020, 1, 1));
        EXPECT_FALSE(p.temChave) << chave.toStdString();
        EXPECT_EQ(p.chave, chave);
        EXPECT_TRUE(p.cnpj.isEmpty() && p.tipo_doc.isEmpty() && p.tipo_amb.isEmpty() && p.numero.isEmpty() &&
                    p.serie.isEmpty() && p.modelo.isEmpty() && p.data.isEmpty());
    }
}

TEST(TUtilsTest, GetCNPJDachaveTakesDigitsSevenToTwenty) {
    // "35" and "2003" fill the first six digits, so the 14-digit CNPJ takes positions 7 to 20.
    const QString chave = key(QStringLiteral("55"), QStringLiteral("001"), QStringLiteral("000000001"));
    const TParamNF p = U().GetCNPJDachave(chave);
    EXPECT_TRUE(p.temChave);
    EXPECT_EQ(p.cnpj, QStringLiteral("12345678000199"));
    EXPECT_TRUE(p.numero.isEmpty());

    // All of the CNPJ is present in these 43 digits, yet the wrong total length alone rejects the
    // key.
    const TParamNF shortKey = U().GetCNPJDachave(chave.left(43));
    EXPECT_FALSE(shortKey.temChave);
    EXPECT_EQ(shortKey.chave, chave.left(43));
    EXPECT_TRUE(shortKey.cnpj.isEmpty());
}

TEST(TUtilsTest, XmlValuesAreTheCharactersAfterTheFirstTag) {
    const QString digest = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz0=");
    const QString xml = QStringLiteral("<a><DigestValue>") + digest +
                        QStringLiteral("</DigestValue><digVal>") + digest +
                        QStringLiteral("</digVal><dhEmi>2020-03-31T14:05:09-03:00</dhEmi>") +
                        QStringLiteral("<DigestValue>second</DigestValue></a>");
    EXPECT_EQ(U().DigestFromXml(xml), digest);
    EXPECT_EQ(U().DigValFromXml(xml), digest);
    EXPECT_EQ(U().dhEmiFromXml(xml), QStringLiteral("2020-03-31T14:05:09-03:00"));
    EXPECT_EQ(U().DigestFromXml(QStringLiteral("<a/>")), QString());
    EXPECT_EQ(U().DigValFromXml(QString()), QString());
    // No closing tag is needed: the text simply ends sooner.
    EXPECT_EQ(U().dhEmiFromXml(QStringLiteral("<dhEmi>2020")), QStringLiteral("2020"));
}

TEST(TUtilsTest, DhEmiDateTimeReadsTheParts) {
    bool found = false;
    const TParamEmissao p =
        U().dhEmiDateTime(QStringLiteral("<x><dhEmi>2020-03-31T14:05:09-03:00</dhEmi></x>"), found);
    EXPECT_TRUE(found);
    EXPECT_EQ(p.ano, 2020);
    EXPECT_EQ(p.mes, 3);
    EXPECT_EQ(p.dia, 31);
    EXPECT_EQ(p.hora, 14);
    EXPECT_EQ(p.minuto, 5);
    EXPECT_EQ(p.segundo, 9);

    // found starts at the opposite value before each of these two calls, proving that the function
    // sets it both ways. The hour above stays 14, so the -03:00 offset is not applied.
    found = true;
    const TParamEmissao none = U().dhEmiDateTime(QStringLiteral("<x/>"), found);
    EXPECT_FALSE(found);
    EXPECT_EQ(none.ano, 0);

    // A tag that is present but holds a non-numeric year throws, rather than being reported as not
    // found.
    EXPECT_THROW(U().dhEmiDateTime(QStringLiteral("<dhEmi>20x0-03-31T14:05:09</dhEmi>"), found),
                 EConvertError);
}

TEST(TUtilsTest, ReplaceCaracteresXMLStartsAtTheDeclaration) {
    // Both the byte order mark and the stray text before "<?xml" are dropped; without a
    // declaration the text stays unchanged.
    EXPECT_EQ(U().replaceCaracteresXML(QStringLiteral("\uFEFFlixo<?xml version=\"1.0\"?><a/>")),
              QStringLiteral("<?xml version=\"1.0\"?><a/>"));
    EXPECT_EQ(U().replaceCaracteresXML(QStringLiteral("<a/>")), QStringLiteral("<a/>"));
}

TEST(TUtilsTest, GetXMLFromDiskJoinsLinesAndReadsUtf8) {
    QTemporaryDir dir;
    EXPECT_EQ(U().GetXMLFromDisk(dir.filePath(QStringLiteral("missing.xml"))), QString());
    const QString utf8 =
        writeFile(dir, QStringLiteral("a.xml"), QStringLiteral("<a>\nação\r\n</a>").toUtf8());
    // The lone \n and the \r\n both come back as \r\n, and no line ending is added after the last
    // line.
    EXPECT_EQ(U().GetXMLFromDisk(utf8), QStringLiteral("<a>\r\nação\r\n</a>"));
    // 0xE7 opens a three-byte UTF-8 sequence but 0xE3 cannot continue it, so the file is not valid
    // UTF-8 and must be read in the ANSI code page.
    const QString ansi = writeFile(dir, QStringLiteral("b.xml"), QByteArray("<a>a\xE7\xE3o</a>"));
    EXPECT_EQ(U().GetXMLFromDisk(ansi), QStringLiteral("<a>ação</a>"));
}

TEST(TUtilsTest, TickCountAdvancesInMilliseconds) {
    const std::uint32_t a = U().GetTickCountMongoSincr();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Unsigned subtraction gives the right difference even if the 32-bit counter wraps between the
    // two readings.
    const std::uint32_t elapsed = U().GetTickCountMongoSincr() - a;
    EXPECT_GE(elapsed, 30u);
    // The upper bound also catches a wrong unit: 30 ms counted in microseconds would be at least
    // 30000.
    EXPECT_LT(elapsed, 5000u);
}

TEST(TUtilsTest, CycleWeekAndWeekStartFromDate) {
    // The four cycles repeat by month, (m - 1) % 4 + 1, so May is again Ciclo1.
    const char *ciclos[] = {"Ciclo1", "Ciclo2", "Ciclo3", "Ciclo4", "Ciclo1", "Ciclo2",
                            "Ciclo3", "Ciclo4", "Ciclo1", "Ciclo2", "Ciclo3", "Ciclo4"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(U().CicloFromData(qz::DateTime::encode(2020, m, 10)), QString::fromLatin1(ciclos[m - 1]))
            << m;

    // The two results change on different days. The week name moves on at 8, 15 and 22, the start
    // date one day later: day 8 is Semana2 but still starts from 1, and day 9 starts from 8.
    const struct {
        int day;
        const char *semana;
        int from;
    } days[] = {{1, "Semana1", 1},   {7, "Semana1", 1},   {8, "Semana2", 1},   {9, "Semana2", 8},
                {14, "Semana2", 8},  {15, "Semana3", 8},  {16, "Semana3", 15}, {21, "Semana3", 15},
                {22, "Semana4", 15}, {23, "Semana4", 22}, {31, "Semana4", 22}};
    for (const auto &d : days) {
        // The 17:45 must not reach the result: FromData is compared with midnight of the start
        // day.
        const qz::DateTime date = qz::DateTime::encode(2020, 3, d.day, 17, 45);
        EXPECT_EQ(U().SemanafromData(date), QString::fromLatin1(d.semana)) << d.day;
        EXPECT_EQ(U().FromData(date), qz::DateTime::encode(2020, 3, d.from)) << d.day;
    }
}
