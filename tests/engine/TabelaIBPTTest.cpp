// The delimited-text routines and the load of the IBPT table into NCM on a real store database of either
// backend: what the load wrote is read back with queries.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "EngineTest.h"
#include "base/EConvertError.h"
#include "base/qzDebugLog.h"
#include "engine/TabelaIBPT.h"
#include "engine/UFsBrasil.h"
#include "engine/uProxCampo.h"

using namespace qz;
using namespace qz::test;

namespace {

const QByteArray kCabecalho = "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;"
                              "vigenciainicio;vigenciafim;"
                              "chave;versao;fonte\r\n";

} // namespace

// ProxCampo returns the first field and cuts it, with its separator, out of the string passed in,
// so repeated calls walk along the line. Both halves are compared, because a wrong remainder would
// spoil each field after it.
TEST(ProxCampo, TakesOneFieldOffTheLine) {
    struct Caso {
        const char *antes, *campo, *depois;
    };
    // Inside quotes a separator is plain text and a doubled quote stands for one. The last field
    // leaves an empty remainder, and an empty line gives an empty field rather than an error, so
    // the caller can't tell "no more fields" from "empty field" by the result.
    const Caso casos[] = {
        {"a;b", "a", "b"},
        {"\"x;y\";z", "x;y", "z"},
        {"\"he said \"\"hi\"\"\";1", "he said \"hi\"", "1"},
        {"\"abc\"", "abc", ""},
        {"abc", "abc", ""},
        {"  a b ; c ", "a b", "c"},
        {";x", "", "x"},
        {"", "", ""},
    };
    for (const Caso &c : casos) {
        QString linha = QString::fromUtf8(c.antes);
        EXPECT_EQ(ProxCampo(linha, u';'), QString::fromUtf8(c.campo)) << c.antes;
        EXPECT_EQ(linha, QString::fromUtf8(c.depois)) << c.antes;
    }
    // Only the blank inside the text survives: the one before the separator is trimmed after its
    // conversion, giving "a b".
    QString nbsp = QStringLiteral("a\u00A0b\u00A0;c");
    EXPECT_EQ(ProxCampo(nbsp, u';'), "a b") << "non-breaking spaces become blanks, then trimmed";
}

TEST(ProxCampo, CampoToCurrReadsCommaOrPointToFourDecimals) {
    struct Caso {
        const char *texto;
        const char *valor;
    };
    // Text that does not read gives 0 instead of an error. That includes "1.234,56", where point
    // and comma together are not taken as thousands and decimals. "0,00015" has five decimals and
    // rounds up to 0.0002.
    const Caso casos[] = {
        {"12,5", "12.5"},     {"R$ 12,50", "12.5"},  {"1.234,56", "0"}, {"", "0"},
        {"4,2312", "4.2312"}, {"0,00015", "0.0002"}, {"abc", "0"},      {"13.45", "13.45"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(CampoToCurr(QString::fromUtf8(c.texto)), Currency::fromString(QString::fromLatin1(c.valor)))
            << c.texto;
    // The filter keeps digits, comma and point only, so the minus sign is lost along with the
    // currency mark and the letter.
    EXPECT_EQ(SoNumeroVirgulaPonto(QStringLiteral("R$ -1.2,3x")), "1.2,3");
}

TEST(TabelaIBPT, RefusesWhatIsNotTheTable) {
    struct Caso {
        const char *nome;
        QByteArray bytes;
    };
    // Le has to be stricter than CampoToCurr: "abc" as a rate throws here, while CampoToCurr alone
    // turns it into 0. The error page has a line of text but no table row, and 31/13/2024 has the
    // shape of a date but no such month.
    const Caso casos[] = {
        {"empty", ""},
        {"an error page", "<html><body>Not found</body></html>\n"},
        {"eleven fields", kCabecalho + "1234567;;0;X;1;2;3;4;01/01/2024;31/12/2024;K\n"},
        {"a date that is none", kCabecalho + "1234567;;0;X;1;2;3;4;01/01/2024;31/13/2024;K;V\n"},
        {"a rate that is none", kCabecalho + "1234567;;0;X;1;2;abc;4;01/01/2024;31/12/2024;K;V\n"},
    };
    for (const Caso &c : casos)
        EXPECT_THROW(TTabelaIBPT::Le(c.bytes), EConvertError) << c.nome;
    try {
        TTabelaIBPT::Le(kCabecalho + "1;;0;A;1;2;3;4;01/01/2024;31/12/2024;K;V\r\n" +
                        "2;;0;B;1;2;3;4;01/01/2024;xx;K;V\r\n");
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("(linha 3)"))) << e.what();
    }
}

// Each test writes a CSV into a temporary folder and runs the import on the store database. The
// folder reaches the import only through SetDebugLogHome, so that call must come before the first
// AtualizaIBPT.
class AtualizaIBPT : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Without a database there is no dm table to fill, so the rest of the set-up is left out.
        if (!db) return;
        SetDebugLogHome(FPasta.path());
        // End_UF selects the file, here tabelaibpt_SP.csv. The date is set to an old one so that a
        // test can tell whether the import changed it.
        insere(dm->tNFConfig, {{"End_UF", "SP"}, {"DataImpIBPT", DateTime::encode(2024, 1, 31)}});
    }
    void TearDown() override {
        // The home is reset while the folder still exists; FPasta removes it later, when the
        // fixture is destroyed.
        SetDebugLogHome(QString());
        EngineTest::TearDown();
    }
    // Opening with WriteOnly truncates, so a second call replaces the earlier file. The file is
    // closed on return, which flushes the bytes before the import reads them. A failed ASSERT_TRUE
    // leaves only this helper, not the test that called it.
    void arquivo(const QByteArray &bytes, const char *uf = "SP") {
        QFile f(QDir(FPasta.path()).filePath(QStringLiteral("tabelaibpt_%1.csv").arg(QLatin1String(uf))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString ncm(const char *codigo, const char *col) {
        return valor(QStringLiteral("SELECT %1 FROM NCM WHERE NCM = :n").arg(QLatin1String(col)),
                     {{"n", Variant(QString::fromLatin1(codigo))}});
    }

    QTemporaryDir FPasta;
};

TEST_P(AtualizaIBPT, ReplacesTheTableKeepingTheStateTextsOfTheRowsItReplaces) {
    insere(dm->tNCM, {{"NCM", "01234567"}, {"Descricao", "VELHA"}, {"Difal", "SP=4.5"}, {"FCP", "SP=2"}});
    insere(dm->tNCM, {{"NCM", "99999999"}, {"Descricao", "SAI"}});
    // The first row matches the stored 01234567 only after its seven digits are filled to eight.
    // Its quotes stand inside the field, not at its start, so they stay in the text. The second
    // row has no fonte and is still accepted. No row names 99999999, which therefore has to go.
    arquivo(kCabecalho +
            "1234567;;0;Arroz \"tipo\" 1;4,2312;13,45;18;0;01/01/2024;30/06/2024;ab12;24.1.a;IBPT\r\n" +
            "2203;;0;cerveja;1;2;3;4;01/01/2024;31/07/2024;cd34;24.1.b\r\n");
    std::vector<std::pair<std::uint32_t, std::uint32_t>> passos;
    dm->AtualizaIBPT([&](const QString &t, std::uint32_t p, std::uint32_t n) {
        EXPECT_EQ(t, "Importanto tabela IBPT atualizada");
        passos.emplace_back(p, n);
    });
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NCM")), "2");
    EXPECT_EQ(ncm("01234567", "Descricao"), "ARROZ \"TIPO\" 1") << "left-filled to 8 digits, upper case";
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT ImpostoFed_Nac FROM NCM WHERE NCM = '01234567'")), 4.2312);
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT ImpostoFed_Imp FROM NCM WHERE NCM = '01234567'")), 13.45);
    EXPECT_EQ(ncm("01234567", "Chave"), "AB12");
    EXPECT_EQ(ncm("01234567", "Versao"), "24.1.A");
    EXPECT_EQ(ncm("01234567", "Difal"), "SP=4.5") << "the store's texts of a replaced row stay";
    EXPECT_EQ(ncm("01234567", "FCP"), "SP=2");
    EXPECT_EQ(ncm("2203", "NCM"), "2203") << "four characters are not filled";
    EXPECT_EQ(ncm("2203", "Difal"), TextoUFsZero()) << "a new row starts with every state at 0";
    EXPECT_EQ(ncm("99999999", "NCM"), "<none>");
    // The import changed the row in the database, so the table is read again before its fields are
    // compared.
    dm->tNFConfig.refresh();
    dm->tNFConfig.first();
    EXPECT_TRUE(dm->tNFConfig.field(QStringLiteral("ImpIBPT")).asBool());
    EXPECT_EQ(dm->tNFConfig.field(QStringLiteral("DataImpIBPT")).asDateTime(), DateTime::encode(2024, 7, 31))
        << "the end of validity of the last line";
    // Progress is given as position and total over the data rows; the heading is not counted,
    // hence 2 and not 3.
    EXPECT_EQ(passos, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 2}, {2, 2}}));
}

// With no data row there is no end of validity to take, so the import date falls back to today.
// The old row still goes, because a file with a good heading counts as a valid, empty table.
TEST_P(AtualizaIBPT, AHeaderOnlyFileEmptiesTheTableAndDatesTheImportToday) {
    insere(dm->tNCM, {{"NCM", "01234567"}});
    arquivo(kCabecalho);
    dm->AtualizaIBPT();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NCM")), "0");
    dm->tNFConfig.refresh();
    dm->tNFConfig.first();
    EXPECT_TRUE(dm->tNFConfig.field(QStringLiteral("ImpIBPT")).asBool());
    EXPECT_EQ(dm->tNFConfig.field(QStringLiteral("DataImpIBPT")).asDateTime(), DateTime::today());
}

TEST_P(AtualizaIBPT, ABadLineOrStateChangesNothing) {
    insere(dm->tNCM, {{"NCM", "01234567"}, {"Descricao", "FICA"}});
    const QString antes = dumpTables(*db, {QStringLiteral("NCM"), QStringLiteral("NFCONFIG")});
    // The first row is good and the second ends on 31 February. Equal dumps before and after show
    // that the good row was not kept and the old one not deleted: the import is all or nothing.
    arquivo(kCabecalho + "1111;;0;A;1;2;3;4;01/01/2024;31/12/2024;K;V\r\n" +
            "2222;;0;B;1;2;3;4;01/01/2024;31/02/2024;K;V\r\n");
    EXPECT_THROW(dm->AtualizaIBPT(), EConvertError) << "a date that is none on line 3";
    EXPECT_EQ(dumpTables(*db, {QStringLiteral("NCM"), QStringLiteral("NFCONFIG")}), antes);

    // The file for the state ".." really exists, so the unchanged tables must come from the check
    // of the state and not from a missing file.
    arquivo(kCabecalho, "..");
    dm->tNFConfig.refresh();
    dm->tNFConfig.first();
    dm->tNFConfig.edit();
    dm->tNFConfig.field(QStringLiteral("End_UF")).setString(QStringLiteral(".."));
    dm->tNFConfig.post();
    // Taken after the edit of End_UF, which itself changes NFCONFIG; the earlier dump would differ
    // for that reason alone.
    const QString comUF = dumpTables(*db, {QStringLiteral("NCM"), QStringLiteral("NFCONFIG")});
    dm->AtualizaIBPT();
    EXPECT_EQ(dumpTables(*db, {QStringLiteral("NCM"), QStringLiteral("NFCONFIG")}), comUF)
        << "a state that is none of the 27 names no file";
}

TEST_P(AtualizaIBPT, TheSameFileAgainChangesNothingAndAChangedOneIsImported) {
    arquivo(kCabecalho + "1234567;;0;Arroz;4,2312;13,45;18;0;01/01/2024;30/06/2024;ab12;24.1.a\r\n");
    dm->AtualizaIBPT();
    // The shop edits a row of the table it imported.
    db->execute(QStringLiteral("UPDATE NCM SET Descricao = 'ARROZ DA CASA', ImpostoEst = 17.5"));
    const QString editado = dumpTables(*db, {QStringLiteral("NCM"), QStringLiteral("NFCONFIG")});
    // The file is the one already imported, so neither run may overwrite the shop's description or
    // its rate of 17.5.
    for (int inicio = 0; inicio < 2; ++inicio)
        dm->AtualizaIBPT();
    EXPECT_EQ(dumpTables(*db, {QStringLiteral("NCM"), QStringLiteral("NFCONFIG")}), editado);

    // The state rate goes from 18 to 19, and the end of validity and the version change too. The
    // new bytes give another hash, so the import runs and the shop's edits are lost.
    arquivo(kCabecalho + "1234567;;0;Arroz;4,2312;13,45;19;0;01/01/2024;31/12/2024;ab12;24.2.a\r\n");
    dm->AtualizaIBPT();
    EXPECT_EQ(ncm("01234567", "Descricao"), "ARROZ") << "a new file replaces the table";
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT ImpostoEst FROM NCM WHERE NCM = '01234567'")), 19);
    const QByteArray ultimo =
        kCabecalho + "1234567;;0;Arroz;4,2312;13,45;19;0;01/01/2024;31/12/2024;ab12;24.2.a\r\n";
    // HashIBPT holds the SHA-256 of the file's raw bytes in hexadecimal, so ultimo must repeat
    // exactly what arquivo wrote, line ending included.
    EXPECT_EQ(valor(QStringLiteral("SELECT HashIBPT FROM NFCONFIG")),
              QString::fromLatin1(QCryptographicHash::hash(ultimo, QCryptographicHash::Sha256).toHex()))
        << "only the last import is remembered";
}

QZ_DB_BACKENDS(AtualizaIBPT);
