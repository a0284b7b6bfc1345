// The request and response files of the TEF client, on real files in a temporary folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ArquivosTeste.h"
#include "objects/qzErros.h"
#include "payments/CardNumberMask.h"
#include "payments/TefFolders.h"
#include "payments/TefRedes.h"
#include "payments/TefRequest.h"
#include "payments/TefResponse.h"
#include "platform/core/CodePage.h"

using namespace qz::payments;

namespace {

// Checks the TEF text format both ways: TefRequest builds numbered lines and saves them as a file,
// while TefResponse parses such lines from bytes. This helper encodes its text in Windows-1252
// first, so accented characters go through the same decoding as a file read from disk. The other
// tests call the functions for network names, card number masking and folder checks directly. Each
// test builds its own data and depends on no other.
TefResponse lida(const QString &aTexto) {
    return TefResponse::fromBytes(qz::Win1252::encode(aTexto));
}

} // namespace

TEST(TefRequest, ConfirmacaoGravadaByteAByte) {
    QTemporaryDir dir;
    TefRequest r;
    r.add(0, QStringLiteral("CNF"));
    r.add(1, QStringLiteral("58"));
    r.add(10, QStringLiteral("  REDE "));
    r.add(27, QStringLiteral("55443322"));
    r.add(733, QStringLiteral("219"));
    r.add(738, QStringLiteral("R7KW2MQ9XT4PZ8NV"));
    // The two-argument form of add leaves the second number at 000. The end line needs 999 there
    // as well, because 999-999 is what marks a file as whole.
    r.add(999, 999, QStringLiteral("0"));
    r.saveIn(dir.path());
    EXPECT_EQ(leArquivo(dir.filePath(QStringLiteral("intpos.001"))), golden("cnf_58.txt"));
    // Only the request itself is left in the TEF client's folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("intpos.001")});
}

// An empty value leaves no space after the equals sign, while a filled one is separated from it by
// a space. Accented letters take one byte each, such as E7 for ç.
TEST(TefRequest, ValorVazioTerminaEmIgualEAcentosEmCp1252) {
    TefRequest r;
    r.add(12, QString());
    r.add(716, QStringLiteral("Ação"));
    EXPECT_EQ(r.bytes(), QByteArray("012-000 =\r\n716-000 = A\xE7\xE3o\r\n"));
}

// saveIn does not create the folder. The failure surfaces as EVeltrin, whose message can be shown
// to the user.
TEST(TefRequest, PastaInexistenteFalhaComMensagem) {
    QTemporaryDir dir;
    TefRequest r;
    r.add(0, QStringLiteral("ADM"));
    try {
        r.saveIn(dir.filePath(QStringLiteral("nao-existe")));
        FAIL() << "gravou numa pasta que não existe";
    } catch (const EVeltrin &e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
    }
}

TEST(TefRequest, CentavosDoValorFixo) {
    const struct {
        // Ten-thousandths of the currency unit. Dividing by 100 gives cents, a tie goes to the
        // even cent, and the text is padded to three digits: 5000 is 50 cents, written 050, while
        // 150 and 250 are 1.5 and 2.5 cents and both become 002.
        qint64 raw;
        const char *esperado;
    } casos[] = {
        {5000, "050"},                    // 0,50
        {5, "000"},                       // 0,0005: below the cent
        {150, "002"},                     // 0,015: half to even goes up
        {250, "002"},                     // 0,025: half to even stays
        {123400, "1234"},                 // 12,34
        {12345600, "123456"},             // 1.234,56
        {123456789 * 100LL, "123456789"}, // 1.234.567,89: every cent, no 8-digit cut
    };
    for (const auto &c : casos)
        EXPECT_EQ(TefRequest::centavos(qz::Currency::fromRaw(c.raw)), QString::fromLatin1(c.esperado))
            << c.raw;
    // A negative amount throws instead of producing text with a minus sign.
    EXPECT_THROW(TefRequest::centavos(qz::Currency::fromRaw(-100)), EVeltrin);
}

TEST(TefResponse, LeCampoSoNoInicioDaLinha) {
    // The receipt line quotes 012-000 = 111 before the real field appears, so a plain text search
    // would return the wrong value. The 120 letters in field 030 show the cut at 100 characters.
    const TefResponse r = lida(QStringLiteral("000-000 = CRT\r\n"
                                              "029-001 = NSU 012-000 = 111 COMPROVANTE\r\n"
                                              "012-000 = 998877\r\n"
                                              "013-000 =\r\n"
                                              "030-000 = ") +
                               QString(120, QLatin1Char('x')) + QStringLiteral("\r\n999-999 = 0\r\n"));
    const struct {
        const char *chave;
        QString esperado;
    } casos[] = {
        {"012-000 = ", QStringLiteral("998877")}, // not the receipt line that quotes it
        {"012-000", QStringLiteral("998877")},    // the key without " = " finds the same line
        {"013-000 = ", QString()},                // an empty value
        {"027-000 = ", QString()},                // absent
        {"030-000 = ", QString(100, QLatin1Char('x'))},
        {"lixo", QString()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(r.LeCampo(QString::fromLatin1(c.chave)), c.esperado) << c.chave;
}

// The response may be read while it is still being written. A file cut off in mid-line is
// therefore incomplete, and so is an empty one, but the end line counts even without a line break
// after it.
TEST(TefResponse, CompletaSoComUltimaLinha999) {
    EXPECT_TRUE(lida(QStringLiteral("000-000 = CRT\r\n999-999 = 0\r\n")).complete());
    EXPECT_TRUE(lida(QStringLiteral("000-000 = CRT\n999-999 = 0")).complete());
    EXPECT_FALSE(lida(QStringLiteral("000-000 = CRT\r\n009-000 = 0\r\n01")).complete());
    EXPECT_FALSE(lida(QString()).complete());
}

TEST(TefResponse, NumerosECodigoDePagina) {
    const TefResponse r = lida(QStringLiteral("003-000 = 12A4\r\n009-000 = -2006\r\n"
                                              "030-000 = OPERAÇÃO CANCELADA\r\n999-999 = 0\r\n"));
    // A value with a stray letter gives no number at all, rather than the leading 12. An absent
    // field gives the same empty result, so callers can tell both from a real zero.
    EXPECT_FALSE(r.numero(QStringLiteral("003-000")).has_value());
    EXPECT_EQ(r.numero(QStringLiteral("009-000")), -2006);
    EXPECT_FALSE(r.numero(QStringLiteral("001-000")).has_value());
    EXPECT_EQ(r.LeCampo(QStringLiteral("030-000 = ")), QStringLiteral("OPERAÇÃO CANCELADA"));
    // With a byte-order mark the file is UTF-8.
    const TefResponse u = TefResponse::fromBytes(QByteArray("\xEF\xBB\xBF"
                                                            "030-000 = A\xC3\xA7\xC3\xA3o\r\n"));
    // The bytes above are split into two literals because a hex escape runs on through following
    // hex digits and would swallow the 0 of 030.
    EXPECT_EQ(u.LeCampo(QStringLiteral("030-000")), QStringLiteral("Ação"));
}

TEST(TefResponse, Comprovantes) {
    const TefResponse r = lida(QStringLiteral("712-000 = 3\r\n713-001 = \"LOJA\"\r\n713-002 = VISA\r\n"
                                              "713-003 = 12,34\r\n028-000 = 0\r\n710-000 = X\r\n"));
    // Field 712 holds the line count, and the lines are 713-001 to 713-003, joined by CRLF with
    // none at the end. The quotes around LOJA are dropped and a space remains after it.
    EXPECT_EQ(r.comprovante(QStringLiteral("712-000"), QStringLiteral("713")),
              QStringLiteral("LOJA \r\nVISA\r\n12,34"));
    // A count of zero, a count that is not a number and an absent count each give an empty receipt
    // instead of an error.
    EXPECT_EQ(r.comprovante(QStringLiteral("028-000"), QStringLiteral("029")), QString());
    EXPECT_EQ(r.comprovante(QStringLiteral("710-000"), QStringLiteral("711")), QString());
    EXPECT_EQ(r.comprovante(QStringLiteral("714-000"), QStringLiteral("715")), QString());
}

TEST(TefRedes, CodigoENome) {
    EXPECT_EQ(CodigoRede(1), QStringLiteral("REDECARD"));
    EXPECT_EQ(NomeRede(1), QStringLiteral("Rede"));
    EXPECT_EQ(CodigoRede(44), QStringLiteral("VISANET"));
    EXPECT_EQ(NomeRede(57), QStringLiteral("Banrisul – Pay&Go Web"));
    // Unknown numbers do not throw. Each function has its own fallback text.
    EXPECT_EQ(CodigoRede(2), QStringLiteral("Bandeira não encontrada"));
    EXPECT_EQ(NomeRede(-1), QStringLiteral("Outros"));
}

TEST(CardNumberMask, SoSeisEQuatroDigitos) {
    // The length is kept: 16 digits become the first six, six asterisks and the last four. The
    // field number in front is a separate run of digits and stays as it is.
    EXPECT_EQ(mascaraCartao(QStringLiteral("740-000 = 4111111111111111")),
              QStringLiteral("740-000 = 411111******1111"));
    EXPECT_EQ(mascaraCartao(QStringLiteral("CARTAO 5500000000000004 VISA")),
              QStringLiteral("CARTAO 550000******0004 VISA"));
    // Already masked, short numbers, dates and NSUs stay.
    EXPECT_EQ(mascaraCartao(QStringLiteral("411111******1111 14122026 998877 123456789012")),
              QStringLiteral("411111******1111 14122026 998877 123456789012"));
}

TEST(TefFolders, NomeSeguroDoTextoDoCliente) {
    // Dots, slashes, colons and accented letters are removed rather than replaced, while spaces,
    // hyphens and underscores stay. The result can then not climb out of its folder.
    EXPECT_EQ(nomeSeguro(QStringLiteral("../../etc/passwd")), QStringLiteral("etcpasswd"));
    EXPECT_EQ(nomeSeguro(QStringLiteral("TRANSACAO NEGADA_1-2")), QStringLiteral("TRANSACAO NEGADA_1-2"));
    EXPECT_EQ(nomeSeguro(QStringLiteral("C:\\Não\\x")), QStringLiteral("CNox"));
    // The length is capped at 40 characters, so 60 letters lose 20.
    EXPECT_EQ(nomeSeguro(QString(60, QLatin1Char('a'))).size(), 40);
}

TEST(TefFolders, PastasIguaisOuAusentesRecusadas) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("req"));
    QDir(dir.path()).mkpath(QStringLiteral("resp"));
    const QString req = dir.filePath(QStringLiteral("req")), resp = dir.filePath(QStringLiteral("resp"));
    EXPECT_NO_THROW(verificaPastasTef(req, resp));
    const struct {
        QString req, resp;
    } ruins[] = {
        {req, req},
        {req, req + QStringLiteral("/")},
        {req, dir.filePath(QStringLiteral("resp/../req"))},
        {req, dir.filePath(QStringLiteral("falta"))},
        {QString(), resp},
    };
    // The second and third cases name the request folder in another spelling, so comparing the raw
    // strings would let them through. The last two show that a missing folder and an empty path
    // are refused as well.
    for (const auto &c : ruins)
        EXPECT_THROW(verificaPastasTef(c.req, c.resp), EVeltrin) << c.resp.toStdString();
}
