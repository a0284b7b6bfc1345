// The serial scale read through TfrmBalanca.pegaPeso, as the sale panels ask for a weight, against a scale
// simulated on a pseudo-terminal: it answers each ENQ with a frame, an error code, garbage or nothing. The
// port must be closed after every reading, good or failed.
#include <gtest/gtest.h>

#include "BalancaSimulada.h"
#include "DadosFixture.h"
#include "objects/qzLocalIni.h"
#include "payments/qzaFrmBalanca.h"
#include "platform/device/SerialLine.h"
#include "printing/qzaConfigRecibo.h"

namespace qz::test {
namespace {

// Shortens the calls in the table below.
QByteArray quadro(const char *corpo) {
    return BalancaSimulada::quadro(corpo);
}

TEST(Balanca, EachAnswerOfTheScaleGivesItsWeightOrItsMessageAndThePortIsClosedAfterwards) {
    ProgramaAdmin programa;
    // One answer of the scale and its outcome: with a null mensagem the reading must return peso,
    // otherwise it must throw that text. pede comes last with a default, so just the case that
    // sends no request names it.
    struct Caso {
        const char *nome;
        int modelo;
        QByteArray resposta;
        std::int64_t peso; // ten-thousandths, when no message
        const char *mensagem;
        bool pede = true; // an ENQ went to the scale
    };
    const char *tempo = "Tempo de leitura esgotado! Tente novamente.";
    // The model decides the scale of the five digits. For 01234, model 3 gives 123400
    // ten-thousandths, or 12.34, and model 2 gives 12340, or 1.234. For model 1, 00505 gives 5050,
    // or 0.505, after stray bytes and a frame of two characters are passed over. Repeated letters
    // report a state of the scale. A frame with a letter among its digits, or one without its end,
    // counts as no answer and runs into the time limit.
    const Caso casos[] = {
        {"Toledo2090 1,234", 3, quadro("01234"), 123400, nullptr},
        {"Toledo 1,234", 2, quadro("01234"), 12340, nullptr},
        {"Filizola after garbage and a bad frame", 1, "xx" + quadro("12") + quadro("00505"), 5050, nullptr},
        {"unstable", 2, quadro("IIIII"), 0, "Peso Instável!"},
        {"negative", 2, quadro("NNNNN"), 0, "Peso Negativo!"},
        {"overweight", 3, quadro("SSSSS"), 0, "Sobrepeso!"},
        {"silence", 2, QByteArray(), 0, tempo},
        {"garbage", 2, "abc" + quadro("12a45") + "\x03\x02", 0, tempo},
        {"half frame", 2,
         QByteArray("\x02"
                    "012"),
         0, tempo},
        {"model without protocol", 5, quadro("01234"), 0,
         "A comunicação com a balança \"Urano\" não está disponível neste programa. Escolha Filizola, "
         "Toledo, "
         "Toledo2090 ou Elgin em \"Configurar Balança\".",
         false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new scale for each case starts its request count at zero and has its own device, so
        // COM3 is mapped again every time.
        BalancaSimulada balanca(c.resposta);
        ASSERT_TRUE(balanca.pronta());
        IniLocal().setValue(QStringLiteral("COM3"), balanca.dispositivo());
        gRecibo().setText(QStringLiteral("balativo=1\r\nbalporta=COM3\r\nbalbaud=4800\r\nBalDataBits=8\r\n"
                                         "BalParity=0\r\nBalModelo=%1\r\n")
                              .arg(c.modelo));
        // A reading ends in one of two ways, a returned weight or an exception, and each branch
        // first checks that it was the expected one.
        try {
            const Currency peso = TfrmBalanca::pegaPeso();
            EXPECT_EQ(c.mensagem, nullptr) << "weight " << peso.toString().toStdString();
            // raw() is compared in whole ten-thousandths, so no rounding can hide a misplaced
            // decimal point.
            EXPECT_EQ(peso.raw(), c.peso);
        } catch (const std::exception &e) {
            ASSERT_NE(c.mensagem, nullptr) << e.what();
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.mensagem));
        }
        // One request also where the reading timed out, so a failed reading is not repeated by
        // itself. The model without protocol is refused before anything is sent.
        EXPECT_EQ(balanca.pedidos(), c.pede ? 1 : 0);
        // Closed: the port opens again at once.
        EXPECT_NO_THROW(device::SerialLine(balanca.dispositivo(), device::SerialSettings{}));
    }
    IniLocal().setValue(QStringLiteral("COM3"), QString());
    gRecibo().setText(QString());
}

TEST(Balanca, APortWithoutItsDeviceOrThatDoesNotOpenIsAnErrorNamingIt) {
    ProgramaAdmin programa;
    gRecibo().setText(QStringLiteral("balativo=1\r\nbalporta=COM7\r\nBalModelo=2\r\n"));
    // First case: the port is chosen in the options but has no device mapped to it, so the message
    // can name just the port.
    IniLocal().setValue(QStringLiteral("COM7"), QString());
    try {
        TfrmBalanca::pegaPeso();
        // Reached when nothing was thrown. It records the failure and goes on, so the settings are
        // still reset at the end.
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("COM7"))) << e.what();
    }
    // Second case: there is a mapping, but its device does not exist, and the message must name
    // the device path.
    IniLocal().setValue(QStringLiteral("COM7"), QStringLiteral("/dev/qz-nao-existe"));
    try {
        TfrmBalanca::pegaPeso();
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("/dev/qz-nao-existe"))) << e.what();
    }
    // Both settings are global and would otherwise reach the next test.
    IniLocal().setValue(QStringLiteral("COM7"), QString());
    gRecibo().setText(QString());
}

} // namespace
} // namespace qz::test
