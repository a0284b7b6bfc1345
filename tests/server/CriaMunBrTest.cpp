// The store's municipality list from the file shipped with the program: loaded once per file, replaced by a
// new file, refused whole at its first bad line (with the line's number), and an absent file told in the log.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/EngineTest.h"
#include "platform/db/Query.h"
#include "server/CriaMunBr.h"

using namespace qz;

namespace {

// Feeds municipality files to server::CriaMunBr and checks both the MunBr table and the messages
// the loader hands back. arquivo writes a list into a temporary folder, carrega runs the loader
// and gathers its messages in avisos, and municipios reads the table back. avisos grows from load
// to load, so a test that expects a single message clears it in between. A refusal is told from a
// replacement by the shipped list's four rows still being there.
class CriaMunBr : public test::EngineTest {
protected:
    // Each call overwrites the same MunBr.csv, and the file is closed on return, so the loader
    // finds all the bytes on disk. The check is an EXPECT because googletest's ASSERT macros need
    // a function returning void.
    QString arquivo(const QByteArray &conteudo) {
        const QString p = QDir(pasta.path()).filePath(QStringLiteral("MunBr.csv"));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        return p;
    }
    void carrega(const QString &p) {
        server::CriaMunBr(*dm, p, [this](const QString &t, std::uint32_t, std::uint32_t) { avisos << t; });
    }
    QStringList municipios() {
        // Ordering by code makes the result independent of insertion order; expected lists must be
        // written in ascending code order.
        db::Query q(*db, QStringLiteral("SELECT Codigo, Nome, UF FROM MunBr ORDER BY Codigo"));
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << q.field(0).asString() + u' ' + q.field(1).asString() + u' ' + q.field(2).asString();
        return r;
    }

    QTemporaryDir pasta;
    QStringList avisos;
};

TEST_P(CriaMunBr, TheShippedListIsLoadedOnceAndANewFileReplacesIt) {
    const QString fixture = QStringLiteral(QZ_TEST_DATA_DIR "/MunBr.csv");
    carrega(fixture);
    const QStringList esperados = {
        QStringLiteral("3304557 Rio de Janeiro RJ"), QStringLiteral("3509502 Campinas SP"),
        QStringLiteral("3550308 São Paulo SP"), QStringLiteral("5300108 Brasília DF")};
    EXPECT_EQ(municipios(), esperados);
    EXPECT_EQ(avisos, QStringList{QStringLiteral("MunBr: 4 municípios carregados")});
    // The same file again: nothing is rewritten, a row the test put aside stays aside.
    db->execute(QStringLiteral("DELETE FROM MunBr WHERE Codigo = '5300108'"));
    carrega(fixture);
    // Four loaded less the one deleted; a reload would have brought Brasília back and made it
    // four.
    EXPECT_EQ(municipios().size(), 3);

    // The file starts with a UTF-8 byte order mark, which must not spoil the header check. The
    // literal is split because C is a hexadecimal digit: joined, "\xBFCodigo" would be read as one
    // overlong escape.
    carrega(arquivo("\xEF\xBB\xBF"
                    "Codigo;Nome;UF\n1100015;Alta Floresta D'Oeste;RO\n"));
    EXPECT_EQ(municipios(), QStringList{QStringLiteral("1100015 Alta Floresta D'Oeste RO")});
}

TEST_P(CriaMunBr, ABadLineRefusesTheWholeFileAndAnAbsentFileChangesNothing) {
    carrega(QStringLiteral(QZ_TEST_DATA_DIR "/MunBr.csv"));
    avisos.clear();
    const struct {
        const char *conteudo;
        const char *aviso;
    } casos[] = {
        {"Cod;Nome;UF\n3509502;Campinas;SP\n", "linha 1: o cabeçalho deve ser \"Codigo;Nome;UF\""},
        {"Codigo;Nome;UF\n1100015;Alta Floresta;RO\n350950;Campinas;SP\n",
         "linha 3: o código \"350950\" não tem 7 dígitos"},
        {"Codigo;Nome;UF\n3509502;Campinas\n", "linha 2: são esperados três campos separados por \";\""},
        {"Codigo;Nome;UF\n3509502;Campinas;XX\n", "linha 2: a UF \"XX\" não existe"},
        {"Codigo;Nome;UF\n3509502;Campinas;RJ\n", "linha 2: o código 3509502 não é de um município de RJ"},
        {"Codigo;Nome;UF\n3509502;;SP\n", "linha 2: o nome deve ter de 1 a 40 caracteres"},
        {"Codigo;Nome;UF\n3509502;Campinas;SP\n\n3509502;Campinas;SP\n",
         "linha 4: o código 3509502 se repete"},
        {"Codigo;Nome;UF\r\n", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.aviso);
        carrega(arquivo(c.conteudo));
        EXPECT_EQ(municipios().size(), 4);
        // An ASSERT, since avisos[0] is read next and must exist.
        ASSERT_EQ(avisos.size(), 1);
        if (*c.aviso)
            EXPECT_EQ(avisos[0],
                      QStringLiteral("MunBr: lista recusada, MunBr.csv, ") + QString::fromUtf8(c.aviso));
        else
            EXPECT_EQ(avisos[0],
                      QStringLiteral("MunBr: lista recusada, MunBr.csv: o arquivo não tem municípios"));
        avisos.clear();
    }
    const QString ausente = QDir(pasta.path()).filePath(QStringLiteral("nenhum.csv"));
    carrega(ausente);
    EXPECT_EQ(municipios().size(), 4);
    EXPECT_EQ(avisos,
              QStringList{QStringLiteral("MunBr: %1 não encontrado; a lista de municípios não foi carregada")
                              .arg(ausente)});
}

TEST_P(CriaMunBr, TheShippedListLoadsWhole) {
    // Several statements' worth of rows, each with its own name: a row mixed up with its neighbour shows.
    QByteArray conteudo("Codigo;Nome;UF\n");
    QStringList esperados;
    for (int i = 0; i < 1001; ++i) {
        // Padding to five digits gives seven in all: 7 becomes 3500007 and 1000 becomes 3501000.
        // The codes thus rise with i, and the rows come back in the order they were generated.
        const QString codigo = QStringLiteral("35%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString nome = QStringLiteral("Município %1").arg(i);
        conteudo += (codigo + u';' + nome + QStringLiteral(";SP\n")).toUtf8();
        esperados << codigo + u' ' + nome + QStringLiteral(" SP");
    }
    carrega(arquivo(conteudo));
    EXPECT_EQ(municipios(), esperados);
    EXPECT_EQ(avisos, QStringList{QStringLiteral("MunBr: 1001 municípios carregados")});
}

// Stands inside the unnamed namespace because the fixture class is declared there.
QZ_DB_BACKENDS(CriaMunBr);

} // namespace
