// The terminal's print options read from their lines: drawer command, per-type fallbacks on the older keys,
// the text-to-Boolean rule, and one key per option for the roll width and the end-of-receipt lines.
#include <gtest/gtest.h>

#include "printing/qzaConfigRecibo.h"

namespace {

// Builds the options from text alone, without a store, so each case states exactly the keys that
// are present.
TqzConfigRecibo opcoes(const QString &texto) {
    TqzConfigRecibo r;
    r.setText(texto);
    return r;
}

TEST(ConfigRecibo, DrawerCommandGivesItsBytes) {
    struct Caso {
        const char *comando; // nullptr: no line
        QByteArray bytes;
    };
    // The lengths are given because a byte may be zero, which would end a plain C string. In the
    // second case blanks are trimmed and empty pieces dropped, #300 keeps its low byte (300 - 256
    // = 44, hex 2c) and ABC gives one byte for each letter. A number that cannot be read gives 0,
    // and É gives its code page byte c9.
    const Caso casos[] = {
        {nullptr, QByteArray("\x1b\x76\x8c", 3)},
        {" #0 , #300,ABC,,", QByteArray("\x00\x2c\x41\x42\x43", 5)},
        {"#27,#118,#140", QByteArray("\x1b\x76\x8c", 3)},
        {",,,", QByteArray()},
        {"#x,É", QByteArray("\x00\xc9", 2)},
    };
    for (const Caso &c : casos) {
        TqzConfigRecibo r;
        if (c.comando) r.SetCmdAbreGaveta(QString::fromUtf8(c.comando));
        EXPECT_EQ(r.StrAbreGaveta().toHex(' '), c.bytes.toHex(' ')) << (c.comando ? c.comando : "(none)");
        // A missing command is written with its default.
        if (!c.comando) {
            EXPECT_EQ(r.value(QStringLiteral("cmd_abregaveta")), QStringLiteral("#27,#118,#140"));
        }
    }
}

TEST(ConfigRecibo, PerTypeOptionsFallBackOnTheOlderKeys) {
    TqzConfigRecibo r = opcoes(QStringLiteral("impressora=Balcao\r\nimprimir=2\r\n"));
    EXPECT_EQ(r.Impressora(3), QStringLiteral("Balcao"));
    // Type 6 does not fall back on the older keys: without a key of its own it has no printer and
    // does not print. Types 0 and 3 do fall back.
    EXPECT_EQ(r.Impressora(6), QString());
    EXPECT_TRUE(r.Imprimir(0));
    EXPECT_TRUE(r.Imprimir(3));
    EXPECT_TRUE(r.ImpAuto(0));
    EXPECT_TRUE(r.ImpAuto(3));
    EXPECT_FALSE(r.Imprimir(6));
    EXPECT_FALSE(r.ImpAuto(6));

    r.SetImpressora(3, QStringLiteral("Cozinha"));
    EXPECT_EQ(r.value(QStringLiteral("impressora3")), QStringLiteral("Cozinha"));
    EXPECT_EQ(r.Impressora(3), QStringLiteral("Cozinha"));
    // An empty name removes the type's line instead of storing an empty one, which brings the
    // fallback printer back.
    r.SetImpressora(3, QString());
    EXPECT_EQ(r.indexOfName(QStringLiteral("impressora3")), -1);
    EXPECT_EQ(r.Impressora(3), QStringLiteral("Balcao"));

    // imprimir 1 prints without printing automatically; imprimirrec and autoprint win when present.
    EXPECT_TRUE(opcoes(QStringLiteral("imprimir=1")).Imprimir(0));
    EXPECT_FALSE(opcoes(QStringLiteral("imprimir=1")).ImpAuto(0));
    EXPECT_FALSE(opcoes(QStringLiteral("imprimir=2\r\nimprimirrec=0")).Imprimir(0));
    EXPECT_FALSE(opcoes(QStringLiteral("imprimir=2\r\nautoprint=0")).ImpAuto(0));
    // Only the low byte of the number counts: 257 leaves 1 and reads as true, while 256 leaves 0
    // and reads as false.
    EXPECT_TRUE(opcoes(QStringLiteral("autoprint=257")).ImpAuto(0));
    EXPECT_FALSE(opcoes(QStringLiteral("autoprint=256")).ImpAuto(0));
    // A key of the type's own decides, whatever the older ones say.
    EXPECT_FALSE(opcoes(QStringLiteral("imprimir=2\r\nimprimir_rec=0\r\nimp_auto=N")).Imprimir(0));
    EXPECT_FALSE(opcoes(QStringLiteral("imprimir=2\r\nimprimir_rec=0\r\nimp_auto=N")).ImpAuto(3));
}

TEST(ConfigRecibo, AutomaticPrintReadsTheTextToBooleanRule) {
    const std::pair<const char *, bool> casos[] = {{"s", true},    {"S", true},    {"y", true},
                                                   {"2", true},    {"0", false},   {"N", false},
                                                   {"abc", false}, {"   ", false}, {"-1", false}};
    // Each text goes through imp_auto. A minus sign, blanks or an unknown word read as false,
    // while a number such as 2 reads as true.
    for (const auto &[valor, esperado] : casos)
        EXPECT_EQ(opcoes(QStringLiteral("imp_auto=") + QString::fromUtf8(valor)).ImpAuto(0), esperado)
            << valor;
}

TEST(ConfigRecibo, MalformedValuesReadAsTheirDefaults) {
    const TqzConfigRecibo r = opcoes(
        QStringLiteral("copias=duas\r\nporta=x\r\nlargurabobina=\r\ncortarpapel=sim\r\nbalbaud=rápido"));
    EXPECT_EQ(r.Copias(0), 1);
    EXPECT_EQ(r.PortaSerial(), 1);
    EXPECT_EQ(r.LarguraBobina(), 40);
    EXPECT_EQ(r.SaltoFimRecibo(), 0);
    // The text sim is not accepted here, although imp_auto takes an s as true: the two options
    // read their text by different rules.
    EXPECT_FALSE(r.CortarPapel());
    EXPECT_EQ(r.BalBaud(), 9600);
    EXPECT_EQ(r.BalNome(), QStringLiteral("Nenhum"));
    EXPECT_EQ(r.BalPorta(), QStringLiteral("COM1"));
    EXPECT_EQ(r.DirectPrintFormat(), QStringLiteral("TEXT"));
    // Zero is a valid port and stays zero. The default of 1 is for text that is no number.
    EXPECT_EQ(opcoes(QStringLiteral("porta=0")).PortaSerial(), 0);
    EXPECT_TRUE(opcoes(QStringLiteral("impressora=outra (NÃO listada)")).ImpSerial(0));
    EXPECT_TRUE(opcoes(QStringLiteral("impressora=Balcao")).ImpWindows(0));
}

TEST(ConfigRecibo, RollWidthAndEndLinesReadWhatTheirWritersWrote) {
    TqzConfigRecibo r;
    r.SetLarguraBobina(48);
    r.SetSaltoFimRecibo(3);
    EXPECT_EQ(r.LarguraBobina(), 48);
    EXPECT_EQ(r.SaltoFimRecibo(), 3);

    // An older list's keys move once to the option's own key, which wins when both are there.
    TqzConfigRecibo antigo = opcoes(QStringLiteral("largura=32\r\nsalto=5\r\nsaltofimrecibo=2"));
    EXPECT_TRUE(antigo.MigraChavesAntigas());
    EXPECT_EQ(antigo.LarguraBobina(), 32);
    EXPECT_EQ(antigo.SaltoFimRecibo(), 2);
    EXPECT_EQ(antigo.indexOfName(QStringLiteral("largura")), -1);
    EXPECT_EQ(antigo.indexOfName(QStringLiteral("salto")), -1);
    EXPECT_FALSE(antigo.MigraChavesAntigas());
}

TEST(ConfigRecibo, SaveWithoutAStoreReportsFailure) {
    TqzConfigRecibo r;
    r.SetImprimir(0, true);
    EXPECT_FALSE(r.Save());
    // The failed save loses nothing in memory: the option set stays, and the print format has been
    // filled in with its default.
    EXPECT_EQ(r.value(QStringLiteral("imprimir_rec")), QStringLiteral("1"));
    EXPECT_EQ(r.value(QStringLiteral("directprintformat")), QStringLiteral("TEXT"));
}

} // namespace
