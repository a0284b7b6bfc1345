// The fixed records of the store-server link, byte for byte, and their readers on hostile input.
#include <gtest/gtest.h>

#include <QtEndian>

#include "TestUtil.h"
#include "objects/RegistrosServidor.h"
#include "objects/qzNXServRemoto.h"

namespace {

// Writes the low byte of each unit first by shifting, so the result doesn't depend on the machine:
// "12" gives 31 00 32 00. No terminating zero is added.
QByteArray utf16(const QString &s) {
    QByteArray b;
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

} // namespace

// The offsets follow from the field widths: 31 two-byte units for the name end at 62, 11 for the
// password end at 84, one flag byte ends at 85 and a 32-bit handle ends at 89.
TEST(RegistroLogin, AdminWith123IsEightyNineBytesInItsFields) {
    const QByteArray r = RegLogin("admin", "123", true, 0);
    ASSERT_EQ(r.size(), 89);
    QByteArray esperado(89, '\0');
    // The replaced ranges must be as long as the new bytes (5 characters are 10 bytes, 3 are 6),
    // or every later offset would shift.
    esperado.replace(0, 10, utf16("admin"));
    esperado.replace(62, 6, utf16("123"));
    esperado[84] = 1;
    EXPECT_EQ(HexDe(r), HexDe(esperado));
}

TEST(RegistroLogin, LengthRulesOfTheNameAndThePassword) {
    struct Caso {
        const char *oque;
        QString usuario, senha;
        QString usuarioEnviado, senhaEnviada;
    };
    // Each pair sits on both sides of a limit. A text that is too long goes out empty instead of
    // cut, even for 30 characters in a name field of 31 units.
    const QString n29(29, u'a'), n30(30, u'a'), s10(10, u'x'), s11(11, u'x');
    const std::vector<Caso> casos = {
        {"29-character name sent whole", n29, "", n29, ""},
        {"30-character name sent empty", n30, "p", "", "p"},
        {"10-character password sent whole", "u", s10, "u", s10},
        {"11-character password sent empty", "u", s11, "u", ""},
    };
    for (const Caso &c : casos) {
        const QByteArray r = RegLogin(c.usuario, c.senha, false, 7);
        ASSERT_EQ(r.size(), 89) << c.oque;
        EXPECT_EQ(LeWideChar(r, 0, 31), c.usuarioEnviado) << c.oque;
        EXPECT_EQ(LeWideChar(r, 62, 11), c.senhaEnviada) << c.oque;
        // The name's field keeps its terminating zero; the password's last unit is its zero.
        EXPECT_EQ(r.mid(60, 2), QByteArray(2, '\0')) << c.oque;
        // The password's eleventh unit starts at 62 + 2 * 10 = 82.
        EXPECT_EQ(r.mid(82, 2), QByteArray(2, '\0')) << c.oque;
        EXPECT_EQ(r[84], 0) << c.oque;
        EXPECT_EQ(qFromLittleEndian<std::int32_t>(r.constData() + 85), 7) << c.oque;
        const auto lido = LeRegLogin(r);
        ASSERT_TRUE(lido) << c.oque;
        EXPECT_EQ(lido->Username, c.usuarioEnviado);
        EXPECT_EQ(lido->Senha, c.senhaEnviada);
        EXPECT_EQ(lido->ProxyHandle, 7);
    }
    // The reader wants exactly 89 bytes: one fewer or one more is refused.
    EXPECT_FALSE(LeRegLogin(QByteArray(88, '\0')));
    EXPECT_FALSE(LeRegLogin(QByteArray(90, '\0')));
}

TEST(RegistrosServidor, FixedRecordsHaveTheirSizesAndOffsets) {
    const QByteArray apaga = RegApagaObj(3, 14, "12");
    ASSERT_EQ(apaga.size(), 110);
    // Two little-endian 32-bit numbers (14 is 0E) take 8 bytes, then the key starts in UTF-16. Its
    // 51 units make 8 + 102 = 110 bytes.
    EXPECT_EQ(HexDe(apaga.left(14)), "03 00 00 00 0E 00 00 00 31 00 32 00 00 00");
    EXPECT_EQ(LeWideChar(RegApagaObj(1, 4, QString(50, u'k')), 8, 51), "") << "a key over 49 goes empty";

    EXPECT_EQ(HexDe(RegObtemLista(9, 4)), "09 00 00 00 04 00 00 00");

    const QByteArray cancela = RegCancelaTran("ana", 1000, "erro");
    ASSERT_EQ(cancela.size(), 286);
    // These texts begin with a length byte, so a string[30] takes 31 bytes and the number after it
    // starts at 31.
    EXPECT_EQ(HexDe(cancela.left(4)), "03 61 6E 61");
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(cancela.constData() + 31), 1000);
    EXPECT_EQ(HexDe(cancela.mid(35, 5)), "04 65 72 72 6F");
    EXPECT_EQ(LeShortString(RegCancelaTran(QString(40, u'z'), 1, ""), 0, 30), QString(30, u'z'))
        << "a string[30] is cut to 30";

    const QByteArray abre = RegAbreCaixa("ana", qz::Currency::fromRaw(125000), 5);
    ASSERT_EQ(abre.size(), 54);
    // Money travels as its raw count of 1/10000, so 125000 stands for 12.5.
    EXPECT_EQ(qFromLittleEndian<std::int64_t>(abre.constData() + 42), 125000);
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(abre.constData() + 50), 5);
    // Here the 32-bit number comes before the amount, the reverse of the opening record, so the
    // offsets are 42 and 46 instead of 42 and 50.
    const QByteArray fecha = RegFechaCaixa("ana", 5, qz::Currency::fromRaw(-1));
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(fecha.constData() + 42), 5);
    EXPECT_EQ(qFromLittleEndian<std::int64_t>(fecha.constData() + 46), -1);
    EXPECT_EQ(RegCorrigeDataCaixa("a", 1, qz::DateTime(1.5), qz::DateTime(2.5)).size(), 62);

    const QByteArray fid = RegAjustaPontosFid("ana", 42, -1, 2.5, "obs");
    ASSERT_EQ(fid.size(), 236);
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(fid.constData() + 21), 42);
    EXPECT_EQ(qFromLittleEndian<std::int16_t>(fid.constData() + 25), -1);
    EXPECT_EQ(LeShortString(fid, 35, 200), "obs");

    EXPECT_EQ(RegNomeArquivo("a.txt").size(), 256);
    EXPECT_EQ(RegArqInterno("a", 468).size(), 55);
    EXPECT_EQ(RegZerarEstoque("ana").size(), 31);
    EXPECT_EQ(RegGeraXMLProt("k", 2).size(), 55);
    const QByteArray inut = RegInutilizar(true, 2024, 10, 20, "j");
    ASSERT_EQ(inut.size(), 212);
    // True is one byte, 2024 is the 16-bit E8 07, and 10 and 20 take 32 bits each.
    EXPECT_EQ(HexDe(inut.left(11)), "01 E8 07 0A 00 00 00 14 00 00 00");
}

TEST(RegistrosServidor, UploadRecordAndItsReaderAgreeAndRefuseAWrongSize) {
    const QByteArray vazio = RegUpload("x.txt", {});
    EXPECT_EQ(vazio.size(), 261) << "an empty file sends the header alone";
    const QByteArray r = RegUpload("x.txt", "abc");
    ASSERT_EQ(r.size(), 264);
    // The three content bytes raise 261 to 264, yet the last byte is still zero and not the "c".
    EXPECT_EQ(r.back(), '\0');
    const auto lido = LeRegUpload(r);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->Destino, "x.txt");
    EXPECT_EQ(lido->Conteudo, "abc");

    QByteArray mente = r;
    // The content size is a signed 32-bit number at offset 256, so both an oversized and a
    // negative claim must be refused. The 200-byte piece ends before that field.
    qToLittleEndian(std::int32_t(1000), mente.data() + 256);
    EXPECT_FALSE(LeRegUpload(mente)) << "a size beyond the record";
    qToLittleEndian(std::int32_t(-5), mente.data() + 256);
    EXPECT_FALSE(LeRegUpload(mente));
    EXPECT_FALSE(LeRegUpload(r.left(200)));
}

TEST(RegistrosServidor, ReadersClampLengthsToTheirFieldAndTheRecord) {
    // 4 bytes of number and 51 of string[50] make 55. Filling with "A" shows the clamp: a claim of
    // 255 must yield 50 letters.
    QByteArray bloco(55, 'A');
    qToLittleEndian(std::int32_t(4), bloco.data());
    bloco[4] = char(0xFF); // claims 255 characters in a string[50]
    const auto ev = LeEventoDestroiObj(bloco);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->TipoClasse, 4);
    EXPECT_EQ(ev->Chave, QString(50, u'A'));
    EXPECT_FALSE(LeEventoDestroiObj(bloco.left(54)));

    // The literal is split because "a" and "b" are hexadecimal digits and would join the \x09
    // escape. The length byte claims 9 characters where 2 follow.
    const QByteArray curto("\x09"
                           "ab",
                           3);
    EXPECT_EQ(LeShortString(curto, 0, 50), "ab") << "no read past the end";
    EXPECT_EQ(LeWideChar(QByteArray("a\0b", 3), 0, 31), "a") << "an odd last byte is not a unit";

    const auto roundTrip = LeEventoDestroiObj(EventoDestroiObj(14, "7"));
    ASSERT_TRUE(roundTrip);
    EXPECT_EQ(roundTrip->Chave, "7");
}

TEST(RegistrosServidor, TextLinesKeepTheirEncodingRules) {
    // The last line gets its own line end though the input has none, and each accented letter
    // becomes one Windows-1252 byte.
    EXPECT_EQ(RegLinhasTexto("a\r\nção"), QByteArray("a\r\n\xE7\xE3o\r\n"));
    EXPECT_EQ(LeLinhasTexto(QByteArray("C468\r\nconta\r\n")), QStringList({"C468", "conta"}));
    EXPECT_EQ(LeLinhasTexto(LinhasTextoUtf8({"ação", "x=1\u00FFe\u00FF"})),
              QStringList({"ação", "x=1\u00FFe\u00FF"}));
    EXPECT_EQ(LeLinhasTexto(QByteArray("\xE7")), QStringList({"ç"})) << "no mark: Windows-1252";
}

TEST(NomeMsgQz, NamesArePaddedToNineteenAndUnnamedIdsAreNumbered) {
    // "Login" gets 14 spaces to reach 19 characters, while the numbered form is left unpadded.
    EXPECT_EQ(NomeMsgQz(9356), "Login              ");
    EXPECT_EQ(NomeMsgQz(9453), "MsgComEv           ");
    EXPECT_EQ(NomeMsgQz(9431), "#MSG=9431");
}
