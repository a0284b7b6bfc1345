/*
 * Packs values into byte records at literal offsets and unpacks them again. A fixed record starts
 * as a zero-filled array of its own size, and small helpers write numbers and texts into it, so
 * bytes left unwritten stay zero. The matching reader compares the size first and only then reads
 * the same offsets, giving nullopt when the record does not fit. A builder, its reader and the
 * size constant therefore have to change together. Text-line blocks and event payloads are handled
 * beside the records; the functions share no state.
 */
#include "objects/RegistrosServidor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QtEndian>

#include "objects/ObjectReader.h"
#include "objects/ObjectWriter.h"
#include "objects/qzClasse.h"
#include "platform/core/ByteStream.h"
#include "platform/core/CodePage.h"

namespace {

// The type of v decides how many bytes are written, so an argument of another width would run over
// the next field. The offset is not checked: the caller must have sized r for it.
template <typename T> void poe(QByteArray &r, int offset, T v) {
    qToLittleEndian(v, r.data() + offset);
}

// Reads sizeof(T) bytes without a bounds check, so callers test the record's size before they come
// here.
template <typename T> T le(QByteArrayView r, int offset) {
    return qFromLittleEndian<T>(r.data() + offset);
}

// The eight bytes are put in order as an integer and then copied into the double with memcpy,
// which keeps the bit pattern and avoids reading one type through a pointer to another.
double leDouble(QByteArrayView r, int offset) {
    const std::uint64_t bits = le<std::uint64_t>(r, offset);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void poeDouble(QByteArray &r, int offset, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    poe(r, offset, bits);
}

// n code units with the terminating zero; a text longer than maxChars goes empty.
void poeWideChar(QByteArray &r, int offset, int n, int maxChars, const QString &texto) {
    // Returning here leaves the zeros the record was created with, which read back as an empty
    // text. The second test keeps one unit for the terminating zero, whatever maxChars allows.
    if (texto.size() > maxChars || texto.size() >= n) return;
    for (qsizetype i = 0; i < texto.size(); ++i)
        poe(r, offset + int(2 * i), std::uint16_t(texto.at(i).unicode()));
}

// With n = 31, a text of 29 units is stored and one of 30 goes empty.
void poeWideChar(QByteArray &r, int offset, int n, const QString &texto) {
    poeWideChar(r, offset, n, n - 2, texto);
}

// A length byte and up to n bytes of text.
void poeShortString(QByteArray &r, int offset, int n, const QString &texto) {
    // The cut comes after encoding, so n counts bytes. Windows-1252 uses one byte per character,
    // so no character is split, and n may be at most 255 to fit the length byte.
    const QByteArray bytes = qz::Win1252::encode(texto).left(n);
    r[offset] = char(std::uint8_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), r.begin() + offset + 1);
}

} // namespace

// Username fills bytes 0 to 61 (31 units of two bytes), the password 62 to 83, the flag 84 and the
// handle 85 to 88, which makes 89. The password passes its own limit of 10, since the usual n - 2
// would allow only 9.
QByteArray RegLogin(const QString &Username, const QString &Senha, bool FuncAtual, std::int32_t ProxyHandle) {
    QByteArray r(TamRegLogin, '\0');
    poeWideChar(r, 0, 31, Username);
    poeWideChar(r, 62, 11, 10, Senha);
    r[84] = FuncAtual ? 1 : 0;
    poe(r, 85, ProxyHandle);
    return r;
}

QByteArray RegHandle(std::int32_t Handle) {
    QByteArray r(4, '\0');
    poe(r, 0, Handle);
    return r;
}

// The key takes 51 units from byte 8, so 8 + 102 = 110. A key of more than 49 units is sent empty,
// not shortened.
QByteArray RegApagaObj(std::int32_t Handle, std::int32_t TipoClasse, const QString &Chave) {
    QByteArray r(TamRegApagaObj, '\0');
    poe(r, 0, Handle);
    poe(r, 4, TipoClasse);
    poeWideChar(r, 8, 51, Chave);
    return r;
}

QByteArray RegObtemLista(std::int32_t Handle, std::int32_t TipoClasse) {
    QByteArray r(TamRegObtemLista, '\0');
    poe(r, 0, Handle);
    poe(r, 4, TipoClasse);
    return r;
}

// Each string field takes one byte more than its n: 31 for Func, 4 for ID and 251 for Motivo add
// up to 286.
QByteArray RegCancelaTran(const QString &Func, std::int32_t ID, const QString &Motivo) {
    QByteArray r(TamRegCancelaTran, '\0');
    poeShortString(r, 0, 30, Func);
    poe(r, 31, ID);
    poeShortString(r, 35, 250, Motivo);
    return r;
}

// The balance travels as its raw 64-bit integer, so no floating-point rounding touches it.
QByteArray RegAbreCaixa(const QString &Func, qz::Currency Saldo, std::int32_t NovoCx) {
    QByteArray r(TamRegAbreCaixa, '\0');
    poeWideChar(r, 0, 21, Func);
    poe(r, 42, std::int64_t(Saldo.raw()));
    poe(r, 50, NovoCx);
    return r;
}

// This record is 54 bytes long, like that of RegAbreCaixa, but here the 32-bit ID comes before the
// balance. A size check cannot tell the two apart; only the request they belong to can.
QByteArray RegFechaCaixa(const QString &Func, std::int32_t ID, qz::Currency Saldo) {
    QByteArray r(TamRegFechaCaixa, '\0');
    poeWideChar(r, 0, 21, Func);
    poe(r, 42, ID);
    poe(r, 46, std::int64_t(Saldo.raw()));
    return r;
}

QByteArray RegCorrigeDataCaixa(const QString &Func, std::int32_t ID, qz::DateTime NovaAbertura,
                               qz::DateTime NovoFechamento) {
    QByteArray r(TamRegCorrigeDataCaixa, '\0');
    poeWideChar(r, 0, 21, Func);
    poe(r, 42, ID);
    poeDouble(r, 46, NovaAbertura.value());
    poeDouble(r, 54, NovoFechamento.value());
    return r;
}

// Fator must stay 16 bits wide: it fills bytes 25 and 26, and Pontos begins at 27.
QByteArray RegAjustaPontosFid(const QString &Func, std::int32_t Cliente, std::int16_t Fator, double Pontos,
                              const QString &Obs) {
    QByteArray r(TamRegAjustaPontosFid, '\0');
    poeShortString(r, 0, 20, Func);
    poe(r, 21, Cliente);
    poe(r, 25, Fator);
    poeDouble(r, 27, Pontos);
    poeShortString(r, 35, 200, Obs);
    return r;
}

QByteArray RegNomeArquivo(const QString &Nome) {
    QByteArray r(TamRegNomeArquivo, '\0');
    poeShortString(r, 0, 255, Nome);
    return r;
}

// The 261 bytes beyond the content are 256 for the name, 4 for the size and 1 closing zero. With
// 10 bytes of content the record has 271: the content lies at 260 to 269 and byte 270 keeps its
// initial zero, which LeRegUpload checks.
QByteArray RegUpload(const QString &Destino, const QByteArray &Conteudo) {
    QByteArray r(TamCabUpload + Conteudo.size(), '\0');
    poeShortString(r, 0, 255, Destino);
    poe(r, 256, std::int32_t(Conteudo.size()));
    std::copy(Conteudo.begin(), Conteudo.end(), r.begin() + 260);
    return r;
}

QByteArray RegArqInterno(const QString &Arq, std::int32_t VerCli) {
    QByteArray r(TamRegArqInterno, '\0');
    poeShortString(r, 0, 50, Arq);
    poe(r, 51, VerCli);
    return r;
}

QByteArray RegZerarEstoque(const QString &Func) {
    QByteArray r(TamRegZerarEstoque, '\0');
    poeShortString(r, 0, 30, Func);
    return r;
}

QByteArray RegGeraXMLProt(const QString &Chave, std::int32_t Ambiente) {
    QByteArray r(TamRegGeraXMLProt, '\0');
    poeShortString(r, 0, 50, Chave);
    poe(r, 51, Ambiente);
    return r;
}

// The fields are packed without padding, so the numbers sit at odd offsets: 1, 3 and 7, with the
// text from 11.
QByteArray RegInutilizar(bool NFe, std::uint16_t Ano, std::uint32_t Inicio, std::uint32_t Fim,
                         const QString &Just) {
    QByteArray r(TamRegInutilizar, '\0');
    r[0] = NFe ? 1 : 0;
    poe(r, 1, Ano);
    poe(r, 3, Inicio);
    poe(r, 7, Fim);
    poeShortString(r, 11, 200, Just);
    return r;
}

QByteArray RegGuid(const qz::Guid &G) {
    return G.toBytes();
}

QByteArray RegLinhasTexto(const QString &Texto) {
    QString t = Texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = t.split(u'\n');
    // Only one empty tail goes, so "a\nb" and "a\nb\n" give the same bytes, while a blank line
    // before the last break is kept. An empty text gives no bytes at all.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    QByteArray out;
    for (const QString &l : linhas)
        out += qz::Win1252::encode(l) + "\r\n";
    return out;
}

QStringList LeLinhasTexto(QByteArrayView Bytes) {
    QString t = qz::TextFile::decode(Bytes);
    // CR LF must be reduced before the lone CR is; in the other order each CR LF would become two
    // breaks and add an empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList linhas = t.split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

QByteArray LinhasTextoUtf8(const QStringList &Linhas) {
    QString t;
    for (const QString &l : Linhas)
        t += l + QStringLiteral("\r\n");
    return qz::TextFile::encode(t, qz::TextEncoding::Utf8Bom);
}

QString LeWideChar(QByteArrayView Reg, int Offset, int n) {
    QString out;
    // The bound looks at the second byte of the unit, so a record that ends in the middle of a
    // unit stops the loop before it.
    for (int i = 0; i < n && Offset + 2 * i + 1 < Reg.size(); ++i) {
        const auto u = le<std::uint16_t>(Reg, Offset + 2 * i);
        if (u == 0) break;
        out.append(QChar(u));
    }
    return out;
}

QString LeShortString(QByteArrayView Reg, int Offset, int n) {
    // Past this test at least the length byte exists, so the remaining count below cannot be
    // negative.
    if (Offset >= Reg.size()) return {};
    // The byte is taken as unsigned, or a length above 127 could turn negative. A length byte of
    // 200 in a string[50] at the start of a 55-byte record gives min(200, 50, 54) = 50.
    const int tam = std::min<int>({int(std::uint8_t(Reg[Offset])), n, int(Reg.size()) - Offset - 1});
    return qz::Win1252::decode(Reg.sliced(Offset + 1, tam));
}

namespace {

// A password field by its whole length: the zeros that fill it after the text go, but a zero inside it is
// kept, so that "12" followed by a zero and more characters is not the password "12".
QString LeSenhaWideChar(QByteArrayView Reg, int Offset, int n) {
    QString out;
    for (int i = 0; i < n && Offset + 2 * i + 1 < Reg.size(); ++i)
        out.append(QChar(le<std::uint16_t>(Reg, Offset + 2 * i)));
    while (!out.isEmpty() && out.back().isNull())
        out.chop(1);
    return out;
}

} // namespace

std::optional<TRegLogin> LeRegLogin(QByteArrayView Reg) {
    if (Reg.size() != TamRegLogin) return std::nullopt;
    // The name stops at its first zero unit, but the password is read across all 11 units. Any
    // nonzero flag byte counts as true.
    return TRegLogin{LeWideChar(Reg, 0, 31), LeSenhaWideChar(Reg, 62, 11), Reg[84] != 0,
                     le<std::int32_t>(Reg, 85)};
}

std::optional<TRegApagaObj> LeRegApagaObj(QByteArrayView Reg) {
    if (Reg.size() != TamRegApagaObj) return std::nullopt;
    return TRegApagaObj{le<std::int32_t>(Reg, 0), le<std::int32_t>(Reg, 4), LeWideChar(Reg, 8, 51)};
}

std::optional<TRegObtemLista> LeRegObtemLista(QByteArrayView Reg) {
    if (Reg.size() != TamRegObtemLista) return std::nullopt;
    return TRegObtemLista{le<std::int32_t>(Reg, 0), le<std::int32_t>(Reg, 4)};
}

std::optional<std::int32_t> LeRegHandle(QByteArrayView Reg) {
    if (Reg.size() != 4) return std::nullopt;
    return le<std::int32_t>(Reg, 0);
}

std::optional<QString> LeRegNomeArquivo(QByteArrayView Reg) {
    if (Reg.size() != TamRegNomeArquivo) return std::nullopt;
    return LeShortString(Reg, 0, 255);
}

std::optional<TRegUpload> LeRegUpload(QByteArrayView Reg) {
    if (Reg.size() < TamCabUpload) return std::nullopt;
    const auto n = le<std::int32_t>(Reg, 256);
    // The order of the tests matters: once n is known to be non-negative and equal to the size
    // less 261, index 260 + n is the last byte of the record. An empty file, n = 0, passes with
    // 261 bytes.
    if (n < 0 || qsizetype(n) != Reg.size() - TamCabUpload || Reg[260 + n] != 0) return std::nullopt;
    return TRegUpload{LeShortString(Reg, 0, 255), Reg.sliced(260, n).toByteArray()};
}

std::optional<TRegArqInterno> LeRegArqInterno(QByteArrayView Reg) {
    if (Reg.size() != TamRegArqInterno) return std::nullopt;
    return TRegArqInterno{LeShortString(Reg, 0, 50), le<std::int32_t>(Reg, 51)};
}

std::optional<TRegCancelaTran> LeRegCancelaTran(QByteArrayView Reg) {
    if (Reg.size() != TamRegCancelaTran) return std::nullopt;
    return TRegCancelaTran{LeShortString(Reg, 0, 30), le<std::int32_t>(Reg, 31), LeShortString(Reg, 35, 250)};
}

std::optional<TRegAbreCaixa> LeRegAbreCaixa(QByteArrayView Reg) {
    if (Reg.size() != TamRegAbreCaixa) return std::nullopt;
    return TRegAbreCaixa{LeWideChar(Reg, 0, 21), qz::Currency::fromRaw(le<std::int64_t>(Reg, 42)),
                         le<std::int32_t>(Reg, 50)};
}

std::optional<TRegFechaCaixa> LeRegFechaCaixa(QByteArrayView Reg) {
    if (Reg.size() != TamRegFechaCaixa) return std::nullopt;
    return TRegFechaCaixa{LeWideChar(Reg, 0, 21), le<std::int32_t>(Reg, 42),
                          qz::Currency::fromRaw(le<std::int64_t>(Reg, 46))};
}

std::optional<TRegCorrigeDataCaixa> LeRegCorrigeDataCaixa(QByteArrayView Reg) {
    if (Reg.size() != TamRegCorrigeDataCaixa) return std::nullopt;
    const double abertura = leDouble(Reg, 46);
    const double fechamento = leDouble(Reg, 54);
    // The size check says nothing about the bit patterns, so NaN and infinities are refused before
    // a DateTime is made from them.
    if (!std::isfinite(abertura) || !std::isfinite(fechamento)) return std::nullopt;
    return TRegCorrigeDataCaixa{LeWideChar(Reg, 0, 21), le<std::int32_t>(Reg, 42), qz::DateTime(abertura),
                                qz::DateTime(fechamento)};
}

std::optional<TRegAjustaPontosFid> LeRegAjustaPontosFid(QByteArrayView Reg) {
    if (Reg.size() != TamRegAjustaPontosFid) return std::nullopt;
    const double pontos = leDouble(Reg, 27);
    // A NaN or an infinity would spread through any sum it entered, so the whole record is
    // refused.
    if (!std::isfinite(pontos)) return std::nullopt;
    return TRegAjustaPontosFid{LeShortString(Reg, 0, 20), le<std::int32_t>(Reg, 21),
                               le<std::int16_t>(Reg, 25), pontos, LeShortString(Reg, 35, 200)};
}

std::optional<QString> LeRegZerarEstoque(QByteArrayView Reg) {
    if (Reg.size() != TamRegZerarEstoque) return std::nullopt;
    return LeShortString(Reg, 0, 30);
}

std::optional<qz::Guid> LeRegGuid(QByteArrayView Reg) {
    if (Reg.size() != 16) return std::nullopt;
    return qz::Guid::fromBytes(Reg);
}

// The class type and key go through the object writer, while Propriedades is handed to the stream
// as bytes already serialized. The order is part of the format.
QByteArray EventoObj(std::int32_t TipoClasse, const QString &Chave, const QByteArray &Propriedades) {
    qz::MemoryStream s;
    qz::ObjectWriter w(s);
    w.writeInteger(TipoClasse);
    w.writeString(Chave);
    s.writeBytes(Propriedades);
    return s.takeData();
}

// The key is cut to 50 bytes here, whereas RegApagaObj empties one that is too long. 4 + 51 gives
// the 55 bytes that LeEventoDestroiObj requires.
QByteArray EventoDestroiObj(std::int32_t TipoClasse, const QString &Chave) {
    QByteArray r(TamEventoDestroiObj, '\0');
    poe(r, 0, TipoClasse);
    poeShortString(r, 4, 50, Chave);
    return r;
}

std::optional<TEventoDestroiObj> LeEventoDestroiObj(QByteArrayView Bloco) {
    if (Bloco.size() != TamEventoDestroiObj) return std::nullopt;
    return TEventoDestroiObj{le<std::int32_t>(Bloco, 0), LeShortString(Bloco, 4, 50)};
}

// For the two numbered class types " 12 " becomes the integer 12. A text that is not a whole
// number in int range, such as "12a" or an empty one, is returned as text, untrimmed.
qz::Variant ChaveDeTexto(std::int32_t TipoClasse, const QString &Chave) {
    if (TipoClasse == tcEspecie || TipoClasse == tcTipoTran) {
        bool ok = false;
        const int n = Chave.trimmed().toInt(&ok);
        return ok ? qz::Variant(n) : qz::Variant(Chave);
    }
    return qz::Variant(Chave);
}
