// Text printers: the printer profile file, a receipt on a serial printer (a pseudo-terminal here), the cash
// drawer and text files on a raw queue of the private print server.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DadosFixture.h"
#include "FilaImpressaoTeste.h"
#include "PseudoTerminalTeste.h"
#include "objects/PastaPrograma.h"
#include "objects/qzLocalIni.h"
#include "platform/device/DeviceError.h"
#include "printing/ImpressoraTexto.h"
#include "printing/PerfilImpressora.h"
#include "printing/qzaConfigRecibo.h"

namespace qz::test {
namespace {

// A file that cannot be opened comes back as an empty array, the same as an empty file. The
// callers compare against non-empty content, so a profile that was not written shows up as a
// mismatch.
QByteArray leArquivo(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so whatever the file held before is replaced as a whole. A short write
// counts as failure, because the byte count is compared with the size asked for.
bool gravaArquivo(const QString &caminho, const QByteArray &bytes) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(PerfilImpressora, CodedValuesDecodeStraightToBytes) {
    // Items are split at semicolons. A number becomes one byte, reduced modulo 256, so 300 gives
    // 0x2c (300 - 256 = 44). An empty item adds nothing, and other text is copied as single-byte
    // characters, so ç becomes 0xe7. The "0;300" case needs an explicit length because its first
    // byte is NUL, and "\x74" is kept apart from "abc" because those letters would extend the hex
    // escape.
    const std::pair<const char *, QByteArray> casos[] = {
        {"27;116;abc", QByteArray("\x1b\x74"
                                  "abc")},
        {"27;;116", QByteArray("\x1b\x74")},
        {"27;140", QByteArray("\x1b\x8c")},
        {"0;300", QByteArray("\x00\x2c", 2)},
        {"", QByteArray()},
        {"ç;27", QByteArray("\xe7\x1b")},
    };
    for (const auto &[valor, bytes] : casos)
        EXPECT_EQ(TPerfilImpressora::Decodifica(QString::fromUtf8(valor)).toHex(' '), bytes.toHex(' '))
            << valor;
    // Bytes above 127 must be written as unsigned decimals: 0x8c gives 140, not -116.
    EXPECT_EQ(TPerfilImpressora::Codifica(QByteArray("\x1b\x74\x8c")), QStringLiteral("27;116;140"));
}

TEST(PerfilImpressora, APrinterWithoutASectionGetsTheDefaultsWrittenAndEachPrinterReadsItsOwn) {
    ProgramaAdmin programa;
    const QString arquivo = TPerfilImpressora::ArquivoPadrao();
    TPerfilImpressora p;
    p.CarregaPerfilImpressora(ImpressoraSerialNome());
    // Coded, in the code page of the file.
    EXPECT_EQ(
        leArquivo(arquivo),
        QByteArray("[OUTRA (n\xe3o listada)]\r\nSetCodePage=27;116\r\nAtivaModoNormal=27;72\r\n"
                   "AtivaModoCondensado=27;15\r\nDesativaModoCondensado=27;18\r\nAtivaModoExpandido=27;87\r\n"
                   "DesativaModoExpandido=27;87\r\nAtivaItalico=27;4\r\nDesativaItalico=27;5\r\n"
                   "AtivaRealce=27;69\r\nDesativaRealce=27;70\r\nAcionarCortePapel=27;119\r\n"));
    // The eleven keys of the file, then the initialisation, the table number and the drawer pulse.
    EXPECT_EQ(p.prnIniValues().size(), 14);
    // This key is not among those written to the file above, so its value comes from the defaults
    // held in memory.
    EXPECT_EQ(p.Codigos(QStringLiteral("TabelaCaracteres")), QByteArray("\x08"));
    // Key names are matched without regard to case: the file spells this one AcionarCortePapel,
    // with 27;119 as its value.
    EXPECT_EQ(p.Codigos(QStringLiteral("acionarcortepapel")), QByteArray("\x1b\x77"));

    // Replaces the generated file with two sections that hold one key each, so any other key has
    // to come from the defaults.
    ASSERT_TRUE(gravaArquivo(
        arquivo, "[Balcao]\r\nSetCodePage=27;116;abc\r\n\r\n[Cozinha]\r\nSetCodePage=27;;116\r\n"));
    // Section names ignore case as well: "balcao" finds [Balcao].
    p.CarregaPerfilImpressora(QStringLiteral("balcao"));
    EXPECT_EQ(p.Codigos(QStringLiteral("SetCodePage")), QByteArray("\x1b\x74"
                                                                   "abc"));
    EXPECT_EQ(p.Codigos(QStringLiteral("AcionarCortePapel")), QByteArray("\x1b\x77"));
    p.CarregaPerfilImpressora(QStringLiteral("Cozinha"));
    // The same object is loaded again, so the "abc" tail from the Balcao section must not survive
    // into this one.
    EXPECT_EQ(p.Codigos(QStringLiteral("SetCodePage")), QByteArray("\x1b\x74"));
    // A new printer extends the file; the others' sections stay as they were.
    p.CarregaPerfilImpressora(QStringLiteral("Caixa 2"));
    const QByteArray depois = leArquivo(arquivo);
    EXPECT_TRUE(
        depois.startsWith("[Balcao]\r\nSetCodePage=27;116;abc\r\n\r\n[Cozinha]\r\nSetCodePage=27;;116\r\n"
                          "[Caixa 2]\r\nSetCodePage=27;116\r\n"))
        << depois.toStdString();
}

// Port 1 of the receipt leads to a pseudo-terminal, so each test can read back the exact bytes
// that ImprimeSerial sent.
class ImprimeSerialTeste : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.pronto());
        // The receipt holds a port number, and the device behind it is looked up in the local
        // settings under "COM" plus that number. Without this entry port 1 would have no device.
        IniLocal().setValue(QStringLiteral("COM1"), pty.dispositivo());
        recibo.setText(
            QStringLiteral("impressora=OUTRA (não listada)\r\nporta=1\r\nsaltofimrecibo=3\r\ncortarpapel=1"));
    }
    // The receipt's text file as the dot-matrix export leaves it.
    std::function<QString()> exporta(const QByteArray &texto) {
        // The text is captured by value because the callback runs later, inside ImprimeSerial. The
        // counter lets a test prove that the export was never asked for.
        return [this, texto] {
            ++exportou;
            const QString arq = pasta.filePath(QStringLiteral("recibo.txt"));
            EXPECT_TRUE(gravaArquivo(arq, texto));
            return arq;
        };
    }
    // Declared first, so it is constructed before the other members and destroyed after them.
    ProgramaAdmin programa;
    PseudoTerminalTeste pty;
    QTemporaryDir pasta;
    TqzConfigRecibo recibo;
    int exportou = 0;
};

TEST_F(ImprimeSerialTeste, SendsCodePageLinesWithoutFormFeedsEndLinesAndThePaperCut) {
    ImprimeSerial(recibo, recibo.Impressora(0), exporta("A\r\n\fB\r\n"));
    // In order: SetCodePage (1b 74), the table number (08), the text with its form feed dropped,
    // three line ends for saltofimrecibo=3, and the paper cut (1b 77). The literal is split after
    // \x08 because the A that follows is a hex digit and would join the escape.
    const QByteArray esperado("\x1b\x74\x08"
                              "A\r\nB\r\n\r\n\r\n\r\n\x1b\x77");
    EXPECT_EQ(pty.le(esperado.size()).toHex(' '), esperado.toHex(' '));
    // The first serial print wrote the profile of the serial printer entry.
    EXPECT_TRUE(leArquivo(TPerfilImpressora::ArquivoPadrao())
                    .startsWith("[OUTRA (n\xe3o listada)]\r\nSetCodePage=27;116\r\n"));
}

TEST_F(ImprimeSerialTeste, TheTextGoesInTheCodePageAndTheProfileCodesAsBytes) {
    // A section that already exists wins over the defaults: 27;116;16 goes out as 1b 74 10 and
    // 29;86;140 as 1d 56 8c. The table number 08 still follows the code page command, since this
    // section does not set it.
    ASSERT_TRUE(
        gravaArquivo(TPerfilImpressora::ArquivoPadrao(),
                     "[OUTRA (n\xe3o listada)]\r\nSetCodePage=27;116;16\r\nAcionarCortePapel=29;86;140\r\n"));
    // With no line ends added, the cut command comes straight after the text.
    recibo.SetSaltoFimRecibo(0);
    ImprimeSerial(recibo, recibo.Impressora(0), exporta("Pre\xe7o R$ 1,99\r\n"));
    const QByteArray esperado("\x1b\x74\x10\x08"
                              "Pre\xe7o R$ 1,99\r\n\x1d\x56\x8c");
    EXPECT_EQ(pty.le(esperado.size()).toHex(' '), esperado.toHex(' '));
}

// Port 0 has to return before the export callback and before the profile is loaded, since loading
// would create the profile file. The two checks cover one of these each.
TEST_F(ImprimeSerialTeste, PortZeroPrintsNothingAndOpensNothing) {
    recibo.SetPortaSerial(0);
    ImprimeSerial(recibo, recibo.Impressora(0), exporta("A\r\n"));
    EXPECT_EQ(exportou, 0);
    EXPECT_FALSE(QFile::exists(TPerfilImpressora::ArquivoPadrao()));
}

TEST_F(ImprimeSerialTeste, APortWithoutADeviceOrThatCannotOpenIsAClearError) {
    // Port 2 has no entry in the local settings, so the error names the key, port 9 is reported by
    // its number, and port 1 has an entry whose device does not exist.
    const std::pair<int, const char *> casos[] = {
        {2, "COM2"},
        {9, "porta serial 9"},
        {1, "Não foi possível abrir a porta serial \"/dev/qz-nao-existe\": o dispositivo não existe neste "
            "computador."}};
    for (const auto &[porta, texto] : casos) {
        recibo.SetPortaSerial(std::uint8_t(porta));
        // Overrides the pseudo-terminal path set in SetUp, so that the failure comes from opening
        // the device and not from a missing entry.
        if (porta == 1) IniLocal().setValue(QStringLiteral("COM1"), QStringLiteral("/dev/qz-nao-existe"));
        try {
            ImprimeSerial(recibo, recibo.Impressora(0), exporta("A\r\n"));
            ADD_FAILURE() << "no error for port " << porta;
        } catch (const device::DeviceError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(texto))) << e.what();
        }
    }
}

TEST(AbreGaveta, DrawerBytesGoRawToItsPrinterAndACommandWithoutBytesSendsNothing) {
    ProgramaAdmin programa;
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    TqzConfigRecibo recibo;
    recibo.setValue(QStringLiteral("imp_gaveta"), fila.nome());
    // No command was set, so the default #27,#118,#140 is sent, which is 1b 76 8c.
    AbreGaveta(recibo);
    // Four empty items decode to no bytes, so no job may be created for this call.
    recibo.SetCmdAbreGaveta(QStringLiteral(",,,"));
    AbreGaveta(recibo);
    // Works as an end marker: an empty job from the call before would sit between the two expected
    // ones and break the comparison of the list.
    ImprimeRaw(fila.nome(), QByteArray("fim"), QStringLiteral("TEXT"));
    ASSERT_TRUE(fila.esperaTrabalhos(2));
    EXPECT_EQ(fila.trabalhos(), (QList<QByteArray>{QByteArray("\x1b\x76\x8c"), QByteArray("fim")}));

    // A drawer printer that went away is named in the error.
    recibo.SetCmdAbreGaveta(QStringLiteral("#27,#112"));
    recibo.setValue(QStringLiteral("imp_gaveta"), QStringLiteral("Gaveta Antiga"));
    try {
        AbreGaveta(recibo);
        ADD_FAILURE() << "no error";
    } catch (const device::DeviceError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("\"Gaveta Antiga\""))) << e.what();
    }
}

TEST(ImpressoraOk, APrinterCountsOnlyWhenItIsInstalled) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    TqzConfigRecibo recibo;
    EXPECT_FALSE(recibo.ImpressoraOk(0));
    // The upper-case name must still match, so installed printers are compared without regard to
    // case.
    recibo.SetImpressora(0, fila.nome().toUpper());
    EXPECT_TRUE(recibo.ImpressoraOk(0));
    // Type 3 takes type 0's printer.
    EXPECT_TRUE(recibo.ImpressoraOk(3));
    // Type 6 keeps a printer of its own, so the valid printer of type 0 does not help it here.
    recibo.SetImpressora(6, QStringLiteral("Sumiu"));
    EXPECT_FALSE(recibo.ImpressoraOk(6));
}

TEST(PrintFile, TheFileArrivesWholeAndAMissingFileIsAnError) {
    ProgramaAdmin programa;
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    QTemporaryDir pasta;
    QByteArray dados;
    // 70000 bytes is more than 64 KiB, so the content cannot fit in a single 65536-byte block. The
    // repeating alphabet makes reordered or damaged data visible, not just a wrong length.
    for (int i = 0; i < 70000; ++i)
        dados.append(char('A' + i % 26));
    const QString arq = pasta.filePath(QStringLiteral("recibo.txt"));
    ASSERT_TRUE(gravaArquivo(arq, dados));
    PrintFile(fila.nome(), arq, QStringLiteral("RAW"));
    // Fatal on purpose: at(0) below needs at least one job in the list.
    ASSERT_TRUE(fila.esperaTrabalhos(1));
    EXPECT_EQ(fila.trabalhos().at(0), dados);
    EXPECT_THROW(PrintFile(fila.nome(), pasta.filePath(QStringLiteral("nada.txt")), QStringLiteral("TEXT")),
                 device::DeviceError);
}

} // namespace
} // namespace qz::test
