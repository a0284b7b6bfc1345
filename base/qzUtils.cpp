/*
 * Provides stateless helpers for file text, digests, random names, NF-e keys, XML and dates,
 * reached through one shared instance. The local functions at the top do the common work: readFile
 * feeds the text, digest and XML readers, trecho cuts fields by position, and paraInteiro turns
 * those fields into numbers or throws. Key routines first strip the input to its digits and fill
 * the fields only when 44 remain. XML values are found by plain text search and cut at a fixed
 * length, with no XML parser involved.
 */
#include "base/qzUtils.h"

#include <chrono>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include "base/EConvertError.h"
#include "platform/core/CodePage.h"
#include "platform/core/StringList.h"

namespace {

const QString Digitos = QStringLiteral("1234567890");
const QString Maiusculas = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString Minusculas = QStringLiteral("abcdefghijklmnopqrstuvwxyz");

// DigitosLetras, and a value outside the enumeration, reach the last return and get the full set
// of 62 characters, so the result is not empty and TextoAleatorio has something to draw from.
QString alfabeto(TConjuntoAleatorio conjunto) {
    switch (conjunto) {
    case TConjuntoAleatorio::DigitosMaiusculas:
        return Digitos + Maiusculas;
    case TConjuntoAleatorio::DigitosMinusculas:
        return Digitos + Minusculas;
    case TConjuntoAleatorio::Letras:
        return Maiusculas + Minusculas;
    case TConjuntoAleatorio::Digitos:
        return Digitos;
    case TConjuntoAleatorio::Maiusculas:
        return Maiusculas;
    case TConjuntoAleatorio::Minusculas:
        return Minusculas;
    case TConjuntoAleatorio::DigitosLetras:
        break;
    }
    return Digitos + Maiusculas + Minusculas;
}

QByteArray readFile(const QString &fileName) {
    qz::FileStream stream(fileName, qz::FileStream::Mode::Read);
    return stream.readBytes(stream.size());
}

// Positions count from 1, as the key and date layouts give them.
QString trecho(const QString &text, int from, int to) {
    // Both ends are included: 26 to 34 becomes mid(25, 9). A text that is too short gives a
    // shorter or empty part, not an error; paraInteiro then rejects an empty one.
    return text.mid(from - 1, to - from + 1);
}

// Leading zeros are accepted and lost ("007" gives 7). An empty text fails the conversion and
// throws as well.
int paraInteiro(const QString &text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return value;
}

// The tag must match character for character, so an opening tag with attributes or another prefix
// is not found. The closing tag is not looked for: length has to be the value's own length, and
// only the end of the text shortens the result.
QString depoisDe(const QString &xml, const QString &tag, int length) {
    const qsizetype pos = xml.indexOf(tag);
    if (pos < 0) return {};
    return xml.mid(pos + tag.size(), length);
}

// XML without a byte-order mark is UTF-8 unless its bytes say otherwise; then the system code page.
QString decodeXml(const QByteArray &bytes) {
    qz::StringList lines;
    // FF FE is the mark of little-endian UTF-16, whose bytes the UTF-8 attempt below could not
    // read, so marked input goes to the list's own loader.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE")) {
        lines.loadFromBytes(bytes);
        return lines.lines().join(QStringLiteral("\r\n"));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder converts only when its result is assigned to a QString. Keep the explicit type:
    // with auto, hasError below would be asked before any byte had been decoded.
    QString text = utf8(bytes);
    // In Windows-1252 "ção" is E7 E3 6F; E7 opens a UTF-8 sequence that E3 cannot continue, so the
    // decoder reports an error and the bytes are read again in that code page.
    if (utf8.hasError()) text = qz::Win1252::decode(bytes);
    lines.setText(text);
    // Splitting and joining again makes every line end CR LF, whatever the file used.
    return lines.lines().join(QStringLiteral("\r\n"));
}

} // namespace

TUtils &TUtils::Get() {
    static TUtils instance;
    return instance;
}

QString TUtils::GetTempDirectory() const {
    QString dir = QDir::toNativeSeparators(QDir::tempPath());
    // A temporary folder that is a root already ends with the separator; adding another would
    // double it.
    if (!dir.endsWith(QDir::separator())) dir += QDir::separator();
    return dir;
}

// Only composes a name: no file is created and none is looked for, so uniqueness rests on the 15
// random letters.
QString TUtils::GetJPGNameRandom() const {
    return GetTempDirectory() + TextoAleatorio(15, TConjuntoAleatorio::Minusculas) + QStringLiteral(".jpg");
}

QString TUtils::GetPNGNameRandom() const {
    return GetTempDirectory() + TextoAleatorio(15, TConjuntoAleatorio::Minusculas) + QStringLiteral(".png");
}

// Each character is drawn independently, so repeats are possible. A count of zero or less gives an
// empty text; qMax keeps the negative value away from reserve.
QString TUtils::TextoAleatorio(int count, TConjuntoAleatorio conjunto) const {
    const QString chars = alfabeto(conjunto);
    QString result;
    result.reserve(qMax(count, 0));
    for (int i = 0; i < count; ++i)
        result += chars.at(QRandomGenerator::global()->bounded(int(chars.size())));
    return result;
}

QString TUtils::FileToString(const QString &fileName) const {
    return QString::fromLatin1(readFile(fileName));
}

std::unique_ptr<qz::MemoryStream> TUtils::StringToStream(const QString &text) const {
    return std::make_unique<qz::MemoryStream>(text.toLatin1());
}

QString TUtils::HashString(const QString &text) const {
    return QString::fromLatin1(
        QCryptographicHash::hash(qz::Win1252::encode(text), QCryptographicHash::Md5).toHex().toUpper());
}

// Agrees with HashString, apart from letter case, only while both encodings give the same bytes.
// The euro sign, for one, is byte 80 in Windows-1252 and has no place in Latin-1.
QString TUtils::MD(const QString &text) const {
    return QString::fromLatin1(QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex());
}

// The digest is taken over the Base64 text, so it differs from what an ordinary MD5 tool prints
// for the same file.
QString TUtils::MD5File(const QString &fileName) const {
    return MD(QString::fromLatin1(readFile(fileName).toBase64()));
}

// Cuts from the right and pads on the left: "12345" to length 3 gives "123", "7" gives "007".
QString TUtils::ZerosAEsquerda(const QString &text, int length) const {
    return text.left(qMax(length, 0)).rightJustified(length, u'0');
}

QString TUtils::ZerosAEsquerda(std::int32_t number, int length) const {
    return ZerosAEsquerda(QString::number(number), length);
}

QString TUtils::SomenteNumeros(const QString &text) const {
    QString digits;
    // Compares with the ASCII digits because QChar::isDigit would also accept the digits of other
    // scripts. Signs and punctuation drop out, so the number overload turns -12 into "12".
    for (QChar c : text)
        if (c >= u'0' && c <= u'9') digits += c;
    return digits;
}

QString TUtils::SomenteNumeros(std::int32_t number) const {
    return SomenteNumeros(QString::number(number));
}

TParamNF TUtils::DadosDaChave(const QString &chave, const QString &tipoDoc, const QString &tipoAmb,
                              const qz::DateTime &data) const {
    TParamNF p;
    p.chave = SomenteNumeros(chave);
    p.temChave = p.chave.size() == 44;
    if (p.temChave) {
        p.cnpj = trecho(p.chave, 7, 20);
        p.tipo_doc = tipoDoc;
        p.tipo_amb = tipoAmb;
        // Nine digits fit an int. The conversion drops leading zeros ("000001234" becomes "1234"),
        // while serie below keeps its three digits as they stand ("001").
        p.numero = QString::number(paraInteiro(trecho(p.chave, 26, 34)));
        p.modelo = QString::number(paraInteiro(trecho(p.chave, 21, 22)));
        p.serie = trecho(p.chave, 23, 25);
        p.data = data.format(QStringLiteral("ddmmyyyy"));
    }
    return p;
}

TParamNF TUtils::GetCNPJDachave(const QString &chave) const {
    TParamNF p;
    p.chave = SomenteNumeros(chave);
    p.temChave = p.chave.size() == 44;
    if (p.temChave) p.cnpj = trecho(p.chave, 7, 20);
    return p;
}

QString TUtils::DigestFromXml(const QString &xml) const {
    return depoisDe(xml, QStringLiteral("<DigestValue>"), 28);
}

QString TUtils::DigValFromXml(const QString &xml) const {
    return depoisDe(xml, QStringLiteral("<digVal>"), 28);
}

// 25 characters hold a date-time with its offset, as in "2020-03-31T14:05:09-03:00".
QString TUtils::dhEmiFromXml(const QString &xml) const {
    return depoisDe(xml, QStringLiteral("<dhEmi>"), 25);
}

TParamEmissao TUtils::dhEmiDateTime(const QString &xml, bool &found) const {
    const QString dh = dhEmiFromXml(xml);
    // A tag followed by nothing but blanks counts as not found, and the caller then gets a result
    // of zeros.
    found = !dh.trimmed().isEmpty();
    TParamEmissao p;
    if (!found) return p;
    // For "2020-03-31T14:05:09-03:00" the cuts give 2020, 3, 31, 14, 5 and 9. The offset from
    // position 20 on is not read, so the time stays the local one written in the document.
    p.ano = paraInteiro(trecho(dh, 1, 4));
    p.mes = paraInteiro(trecho(dh, 6, 7));
    p.dia = paraInteiro(trecho(dh, 9, 10));
    p.hora = paraInteiro(trecho(dh, 12, 13));
    p.minuto = paraInteiro(trecho(dh, 15, 16));
    p.segundo = paraInteiro(trecho(dh, 18, 19));
    return p;
}

// Drops whatever stands before the XML declaration; a text without a declaration comes back
// unchanged.
QString TUtils::replaceCaracteresXML(const QString &text) const {
    const qsizetype pos = text.indexOf(QStringLiteral("<?xml"));
    return pos < 0 ? text : text.mid(pos);
}

QString TUtils::GetXMLFromDisk(const QString &fileName) const {
    // Only a missing file gives an empty text; one that exists but cannot be read still throws
    // from readFile.
    if (!QFileInfo::exists(fileName)) return {};
    return decodeXml(readFile(fileName));
}

std::uint32_t TUtils::GetTickCountMongoSincr() const {
    // The monotonic clock counts from the system's start on Linux.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // The cast keeps the low 32 bits, which wrap after about 49.7 days. Subtracting two values as
    // unsigned numbers still gives the right interval across one wrap.
    return std::uint32_t(ms.count());
}

// The cycle repeats every four months, so months 4, 8 and 12 are the ones that reach the default.
QString TUtils::CicloFromData(const qz::DateTime &data) const {
    switch (data.date().month()) {
    case 1:
    case 5:
    case 9:
        return QStringLiteral("Ciclo1");
    case 2:
    case 6:
    case 10:
        return QStringLiteral("Ciclo2");
    case 3:
    case 7:
    case 11:
        return QStringLiteral("Ciclo3");
    default:
        return QStringLiteral("Ciclo4");
    }
}

QString TUtils::SemanafromData(const qz::DateTime &data) const {
    const int day = data.date().day();
    if (day <= 7) return QStringLiteral("Semana1");
    if (day <= 14) return QStringLiteral("Semana2");
    if (day <= 21) return QStringLiteral("Semana3");
    // The last week takes day 22 to the end of the month, up to ten days.
    return QStringLiteral("Semana4");
}

qz::DateTime TUtils::FromData(const qz::DateTime &data) const {
    const QDate date = data.date();
    const int day = date.day();
    // A start day belongs to the span before it: day 8 gives 1, day 9 gives 8, day 15 gives 8, day
    // 16 gives 15 and day 23 gives 22. These spans therefore do not coincide with those of
    // SemanafromData.
    const int first = day >= 23 ? 22 : day >= 16 ? 15 : day >= 9 ? 8 : 1;
    return qz::DateTime::encode(date.year(), date.month(), first);
}
