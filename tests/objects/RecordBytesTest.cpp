// Every fixed request record, byte for byte: the expected bytes are laid out here from each field's offset
// and size, independently of the writer, then the writer must produce them and the server's reader must take
// them back to the same fields. A writer and a reader that shared one wrong offset would pass any round trip.
#include <functional>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "objects/RegistrosServidor.h"

namespace {

// A zero-filled record of its size with field bytes, given in hex, at their offsets.
class Registro {
public:
    // The zero fill stands for string padding and gaps, so a writer that leaves stray bytes after
    // a short string fails the comparison.
    explicit Registro(int tamanho) : FBytes(tamanho, '\0') {}
    // Blanks in the hex are dropped, and the bytes overwrite an equal number in place, so the size
    // stays as constructed. Returning the record lets calls be chained. The bounds check matters
    // because a replace that runs past the end would lengthen the array.
    Registro &em(int offset, const char *hex) {
        const QByteArray v = QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
        EXPECT_LE(offset + v.size(), FBytes.size()) << "a field past its record";
        FBytes.replace(offset, v.size(), v);
        return *this;
    }
    const QByteArray &bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

// Money is shown as its raw count of ten-thousandths, so 12.5 appears as 125000 and no decimal
// formatting enters the comparison.
QString txt(const qz::Currency &c) {
    return QString::number(c.raw());
}

} // namespace

TEST(RecordBytes, EachFixedRecordHasItsFieldsAtTheirOffsetsBothWays) {
    // The written bytes are computed while the table is built, from the same values that the
    // expected bytes and the field text spell out by hand. A new record needs all three kept in
    // step.
    struct Caso {
        const char *oque;
        QByteArray escrito;
        Registro esperado;
        // The fields the server's reader takes from the expected bytes, as text; empty where the server reads
        // no such record.
        std::function<QString(const QByteArray &)> le;
        // Must not be empty when a reader is given: a refused record also yields empty text, so
        // the case could not tell acceptance from refusal.
        QString campos;
    };
    // The digits differ from byte to byte, so a swapped part shows up. 00112233 goes out as 33 22
    // 11 00, 4455 as 55 44 and 6677 as 77 66, while the last eight bytes keep their written order.
    const qz::Guid guid = qz::Guid::parse(QStringLiteral("{00112233-4455-6677-8899-AABBCCDDEEFF}"));
    const std::vector<Caso> casos = {
        {"9356 login, 89 bytes: WideChar[31] at 0, WideChar[11] at 62, flag at 84, proxy handle at 85",
         RegLogin(QStringLiteral("ana"), QStringLiteral("12"), true, 7),
         Registro(89).em(0, "61 00 6E 00 61 00").em(62, "31 00 32 00").em(84, "01").em(85, "07 00 00 00"),
         [](const QByteArray &b) {
             // The offsets follow from two bytes per character: 31 characters take 62 bytes, 11
             // more take 22 and reach 84, then one flag byte and a four-byte handle make 89. The
             // flag leaves the handle at an odd offset, so the record is packed.
             const auto r = LeRegLogin(b);
             return r ? QStringLiteral("%1|%2|%3|%4")
                            .arg(r->Username, r->Senha)
                            .arg(r->FuncAtual)
                            .arg(r->ProxyHandle)
                      : QString();
         },
         QStringLiteral("ana|12|1|7")},
        {"9357 logout, the handle alone", RegHandle(0x01020304), Registro(4).em(0, "04 03 02 01"),
         [](const QByteArray &b) {
             // The handle has four different bytes, so a reader with the wrong byte order gives
             // another number.
             const auto r = LeRegHandle(b);
             return r ? QString::number(*r) : QString();
         },
         QString::number(0x01020304)},
        {"9360 delete, 110 bytes: handle, class type, WideChar[51] at 8",
         RegApagaObj(3, 14, QStringLiteral("12")),
         Registro(110).em(0, "03 00 00 00").em(4, "0E 00 00 00").em(8, "31 00 32 00"),
         [](const QByteArray &b) {
             // 8 bytes of numbers plus 51 characters of two bytes each make 110.
             const auto r = LeRegApagaObj(b);
             return r ? QStringLiteral("%1|%2|%3").arg(r->Handle).arg(r->TipoClasse).arg(r->Chave)
                      : QString();
         },
         QStringLiteral("3|14|12")},
        {"9361 list, 8 bytes: handle, class type", RegObtemLista(9, 4),
         Registro(8).em(0, "09 00 00 00").em(4, "04 00 00 00"),
         [](const QByteArray &b) {
             // Handle and class type have the same width, so they are given different values, 9
             // and 4, to expose a swap.
             const auto r = LeRegObtemLista(b);
             return r ? QStringLiteral("%1|%2").arg(r->Handle).arg(r->TipoClasse) : QString();
         },
         QStringLiteral("9|4")},
        {"9393 cancel, 286 bytes: string[30] at 0, ID at 31, string[250] at 35 in the ANSI code page",
         RegCancelaTran(QStringLiteral("ana"), 1000, QStringLiteral("não")),
         Registro(286).em(0, "03 61 6E 61").em(31, "E8 03 00 00").em(35, "03 6E E3 6F"),
         [](const QByteArray &b) {
             // A short string takes one length byte plus its full capacity: 31 bytes for the name,
             // a four-byte ID up to 35, then 251 for the reason, 286 in all. The accented letter
             // is the single byte E3, so the length byte says 3; in UTF-8 it would be 4.
             const auto r = LeRegCancelaTran(b);
             return r ? QStringLiteral("%1|%2|%3").arg(r->Func).arg(r->ID).arg(r->Motivo) : QString();
         },
         QStringLiteral("ana|1000|não")},
        {"9397 cash open, 54 bytes: WideChar[21] at 0, balance at 42, session at 50",
         RegAbreCaixa(QStringLiteral("ana"), qz::Currency::fromRaw(125000), 5),
         Registro(54).em(0, "61 00 6E 00 61 00").em(42, "48 E8 01 00 00 00 00 00").em(50, "05 00 00 00"),
         [](const QByteArray &b) {
             // 125000 is 0x1E848, stored low byte first as 48 E8 01 and padded to eight bytes. The
             // balance comes before the session here.
             const auto r = LeRegAbreCaixa(b);
             return r ? QStringLiteral("%1|%2|%3").arg(r->Func, txt(r->Saldo)).arg(r->NovoCx) : QString();
         },
         QStringLiteral("ana|125000|5")},
        {"9398 cash close, 54 bytes: WideChar[21] at 0, session at 42, balance at 46",
         RegFechaCaixa(QStringLiteral("ana"), 5, qz::Currency::fromRaw(-1)),
         Registro(54).em(0, "61 00 6E 00 61 00").em(42, "05 00 00 00").em(46, "FF FF FF FF FF FF FF FF"),
         [](const QByteArray &b) {
             // Same size as the opening record but with session and balance swapped, so the length
             // check cannot tell the two apart and the offsets have to be right. A raw value of -1
             // fills all eight bytes with FF, which shows that the sign is kept.
             const auto r = LeRegFechaCaixa(b);
             return r ? QStringLiteral("%1|%2|%3").arg(r->Func).arg(r->ID).arg(txt(r->Saldo)) : QString();
         },
         QStringLiteral("ana|5|-1")},
        {"9407 cash dates, 62 bytes: WideChar[21] at 0, session at 42, opening at 46, closing at 54",
         RegCorrigeDataCaixa(QStringLiteral("ana"), 5, qz::DateTime(1.5), qz::DateTime(2.5)),
         Registro(62)
             .em(0, "61 00 6E 00 61 00")
             .em(42, "05 00 00 00")
             .em(46, "00 00 00 00 00 00 F8 3F")
             .em(54, "00 00 00 00 00 00 04 40"),
         [](const QByteArray &b) {
             // Dates travel as eight-byte floating-point numbers, low byte first: 1.5 is 3FF8
             // followed by zeros, 2.5 is 4004. Both values are exact in binary, so their text
             // comes back without rounding.
             const auto r = LeRegCorrigeDataCaixa(b);
             return r ? QStringLiteral("%1|%2|%3|%4")
                            .arg(r->Func)
                            .arg(r->ID)
                            .arg(r->NovaAbertura.value())
                            .arg(r->NovoFechamento.value())
                      : QString();
         },
         QStringLiteral("ana|5|1.5|2.5")},
        {"9412 loyalty, 236 bytes: string[20] at 0, customer at 21, factor at 25, points at 27, string[200] "
         "at 35",
         RegAjustaPontosFid(QStringLiteral("ana"), 42, -1, 2.5, QStringLiteral("obs")),
         Registro(236)
             .em(0, "03 61 6E 61")
             .em(21, "2A 00 00 00")
             .em(25, "FF FF")
             .em(27, "00 00 00 00 00 00 04 40")
             .em(35, "03 6F 62 73"),
         [](const QByteArray &b) {
             // The factor has only two bytes, FF FF for -1, and must be read as signed or it would
             // come out as 65535. The sizes add up as 21 + 4 + 2 + 8 + 201 = 236.
             const auto r = LeRegAjustaPontosFid(b);
             return r ? QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(r->Func)
                            .arg(r->Cliente)
                            .arg(r->Fator)
                            .arg(r->Pontos)
                            .arg(r->Obs)
                      : QString();
         },
         QStringLiteral("ana|42|-1|2.5|obs")},
        {"9416 download, a string[255] of 256 bytes", RegNomeArquivo(QStringLiteral("a.txt")),
         Registro(256).em(0, "05 61 2E 74 78 74"),
         [](const QByteArray &b) { return LeRegNomeArquivo(b).value_or(QString()); },
         QStringLiteral("a.txt")},
        {"9418 upload of 3 bytes, 264 bytes: string[255], size at 256, content at 260, a zero after",
         RegUpload(QStringLiteral("x.txt"), "abc"),
         Registro(264).em(0, "05 78 2E 74 78 74").em(256, "03 00 00 00").em(260, "61 62 63 00"),
         [](const QByteArray &b) {
             // The record's length depends on its content: 256 + 4 + 3 + 1 = 264. The size field
             // counts the three content bytes and leaves out the closing zero, and the reader
             // hands back the content without that zero.
             const auto r = LeRegUpload(b);
             return r ? QStringLiteral("%1|%2").arg(r->Destino, QString::fromLatin1(r->Conteudo)) : QString();
         },
         QStringLiteral("x.txt|abc")},
        {"9431 internal file, 55 bytes: string[50] at 0, client version at 51",
         RegArqInterno(QStringLiteral("a.exe"), 468),
         Registro(55).em(0, "05 61 2E 65 78 65").em(51, "D4 01 00 00"),
         [](const QByteArray &b) {
             // 468 is 0x1D4, hence D4 01. The file name takes 1 + 50 bytes, which puts the version
             // at 51.
             const auto r = LeRegArqInterno(b);
             return r ? QStringLiteral("%1|%2").arg(r->Arq).arg(r->VerCli) : QString();
         },
         QStringLiteral("a.exe|468")},
        {"9433 zero stock, a string[30] of 31 bytes in the ANSI code page",
         RegZerarEstoque(QStringLiteral("joão")), Registro(31).em(0, "04 6A 6F E3 6F"),
         [](const QByteArray &b) { return LeRegZerarEstoque(b).value_or(QString()); },
         QStringLiteral("joão")},
        {"9436 and 9445, a GUID: 32-bit, two 16-bit parts little-endian, then eight bytes", RegGuid(guid),
         Registro(16).em(0, "33 22 11 00 55 44 77 66 88 99 AA BB CC DD EE FF"),
         [](const QByteArray &b) {
             const auto r = LeRegGuid(b);
             return r ? r->toString() : QString();
         },
         guid.toString()},
        {"9439 fiscal XML, 55 bytes: string[50] at 0, environment at 51",
         RegGeraXMLProt(QStringLiteral("35"), 2),
         Registro(55).em(0, "02 33 35").em(51, "02 00 00 00"),
         {},
         {}},
        {"9441 voiding, 212 bytes: flag, year at 1, first at 3, last at 7, string[200] at 11",
         RegInutilizar(true, 2024, 10, 20, QStringLiteral("j")),
         Registro(212).em(0, "01").em(1, "E8 07").em(3, "0A 00 00 00").em(7, "14 00 00 00").em(11, "01 6A"),
         {},
         {}},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(HexDe(c.escrito), HexDe(c.esperado.bytes())) << c.oque;
        // Cases without a reader hold an empty function, and calling one would throw.
        if (c.le) {
            // The reader is fed the bytes laid out by hand, not those of the writer, so an error
            // shared by both cannot cancel out.
            EXPECT_EQ(c.le(c.esperado.bytes()), c.campos) << c.oque;
            // Readers demand the exact length: the login record is taken at 89 bytes and refused
            // at 90, even though the extra byte is a zero.
            EXPECT_EQ(c.le(c.esperado.bytes() + '\0'), QString()) << c.oque << ": one byte too many";
        }
    }
}
