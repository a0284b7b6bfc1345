// The importer's file and field map on real files in a temporary folder: separator rule, quoted fields,
// short lines, empty header names, encodings, the number, date and character rules under any locale, and
// the settings kept per header in a hashed section (a blank in an affix stored as "^").
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "objects/qzErros.h"
#include "platform/core/IniFile.h"
#include "purchases/ImportFile.h"
#include "purchases/ImportMap.h"

namespace qz::test {
namespace {

using purchases::ImportFile;
using purchases::ImportMap;

// Checks the two halves of the importer that need no window: ImportFile, which turns text or a
// file into a separator, column names and data lines, and ImportMap, which holds per column what
// to do with it. The header ties them together, since the map is built from it and its settings
// are stored under a section derived from it. The free functions between them turn a field's text
// into a number, a date or a filtered string.
TEST(ImportFile, SplitsTheHeaderAndReadsQuotedFields) {
    const ImportFile f =
        ImportFile::fromText(QStringLiteral("codigo;descricao;;preco\r\n001;Caneta "
                                            "azul;2,50\r\n002;\"Caneta; \"\"fina\"\"\";3\r\n003;Lápis\r\n"));
    EXPECT_EQ(f.separator(), u';');
    EXPECT_EQ(f.columns(),
              (QStringList{QStringLiteral("codigo"), QStringLiteral("descricao"), QStringLiteral("preco")}));
    // The header is not among the lines, and the final line break does not add an empty one.
    ASSERT_EQ(f.lines().size(), 3);
    // The empty header name is dropped from the columns, while the data has no gap there: field 2,
    // "2,50", belongs to column 2, preco.
    EXPECT_EQ(f.fields(f.lines()[0]),
              (QStringList{QStringLiteral("001"), QStringLiteral("Caneta azul"), QStringLiteral("2,50")}));
    EXPECT_EQ(f.fields(f.lines()[1]).value(1), QStringLiteral("Caneta; \"fina\""));
    // A short line gives the fields it has, here two, without padding up to the column count.
    // Readers need value(i) or a size check.
    EXPECT_EQ(f.fields(f.lines()[2]).size(), 2);

    // A comma anywhere in the header chooses the comma, whatever the data uses.
    const ImportFile v = ImportFile::fromText(QStringLiteral("codigo,descricao;x\n1;a,b\n"));
    EXPECT_EQ(v.separator(), u',');
    // With the comma chosen, "1;a,b" splits only at the comma and the semicolon stays inside the
    // first field.
    EXPECT_EQ(v.fields(v.lines()[0]), (QStringList{QStringLiteral("1;a"), QStringLiteral("b")}));
}

TEST(ImportFile, ReadsFilesInTheirEncodingAndRefusesAnEmptyHeader) {
    QTemporaryDir pasta;
    struct Caso {
        const char *nome;
        QByteArray bytes;
    };
    // The bytes E7 E3 do not form valid UTF-8, which tells the first case apart from the unmarked
    // UTF-8 one. All three must give the same text.
    const Caso casos[] = {
        {"windows-1252", QByteArray("descricao\nDescri\xE7\xE3o\n")},
        {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + QStringLiteral("descricao\nDescrição\n").toUtf8()},
        {"utf-8 without mark", QStringLiteral("descricao\nDescrição\n").toUtf8()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho = pasta.filePath(QString::fromLatin1(c.nome) + QStringLiteral(".csv"));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing flushes the bytes to disk before load() opens the same path.
        f.close();
        const ImportFile a = ImportFile::load(caminho);
        EXPECT_EQ(a.lines().value(0), QStringLiteral("Descrição"));
    }
    // In the second text data follows the blank line, so the first line counts as the header even
    // when a later one has content.
    for (const QString &texto : {QString(), QStringLiteral("\n001;x\n"), QStringLiteral("  \r\n")}) {
        try {
            ImportFile::fromText(texto);
            // Reached only when fromText() did not throw.
            ADD_FAILURE() << "no error for " << texto.toStdString();
        } catch (const EVeltrin &e) {
            EXPECT_EQ(e.Mensagem(),
                      QStringLiteral("A primeira linha do arquivo deve ter os nomes das colunas."));
        }
    }
    EXPECT_THROW(ImportFile::load(pasta.filePath(QStringLiteral("nenhum.csv"))), EVeltrin);
}

TEST(ImportFile, NumbersDatesAndFiltersNeverFollowTheLocale) {
    struct Numero {
        const char *texto, *valor;
    };
    // Either a comma or a point works as the decimal mark, but "1.234,56" has both and gives 0, as
    // do empty text and letters. Values round to four places: 0,123456 becomes 0.1235, where
    // cutting off would give 0.1234.
    for (const Numero &n : {Numero{"1234,56", "1234.56"}, Numero{"1234.56", "1234.56"},
                            Numero{"R$ 12,50", "12.5"}, Numero{"1.234,56", "0"}, Numero{"-3", "-3"},
                            Numero{"", "0"}, Numero{"abc", "0"}, Numero{"0,123456", "0.1235"}}) {
        SCOPED_TRACE(n.texto);
        EXPECT_EQ(purchases::LeNumero(QString::fromUtf8(n.texto)),
                  Currency::fromString(QLatin1String(n.valor)));
    }
    // Day comes first, so 05/03 is 5 March. Other layouts and impossible days give an invalid
    // date, not an exception.
    EXPECT_EQ(purchases::LeData(QStringLiteral("05/03/1990")), QDate(1990, 3, 5));
    EXPECT_FALSE(purchases::LeData(QStringLiteral("1990-03-05")).isValid());
    EXPECT_FALSE(purchases::LeData(QStringLiteral("31/02/2020")).isValid());
    struct Filtro {
        int filtro;
        const char *saida;
    };
    // Filter 0 keeps the text, 1 keeps digits, 2 keeps digits with comma, minus and point, 3 keeps
    // unaccented letters, so "Ação" shrinks to "Ao". The kept characters stay in their order.
    for (const Filtro &f :
         {Filtro{0, "Ação 12,5-x."}, Filtro{1, "125"}, Filtro{2, "12,5-."}, Filtro{3, "Aox"}}) {
        SCOPED_TRACE(f.filtro);
        EXPECT_EQ(purchases::FiltraCaracteres(QStringLiteral("Ação 12,5-x."), f.filtro),
                  QString::fromUtf8(f.saida));
    }
}

TEST(ImportMap, KeepsTheMapPerHeaderInAHashedSection) {
    QTemporaryDir pasta;
    const QString ini = pasta.filePath(QStringLiteral("Imp2Qel.ini"));
    // The last name holds brackets and an equals sign, which have a meaning of their own in an INI
    // file.
    const ImportFile f = ImportFile::fromText(QStringLiteral("codigo;descricao;preco [R$]=\n1;a;2\n"));
    {
        ImportMap m(f);
        ASSERT_EQ(m.colunas().size(), 3u);
        m.tipo = 2;
        m.opcoes[QStringLiteral("cbApagarCli")] = true;
        m.colunas()[2].importar = true;
        m.colunas()[2].campo = QStringLiteral("preco");
        m.colunas()[2].prefixo = QStringLiteral(" R$");
        m.colunas()[2].filtrar = 2;
        IniFile arquivo(ini);
        m.Salva(arquivo);
        arquivo.save();
    }
    QFile bruto(ini);
    ASSERT_TRUE(bruto.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(bruto.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("[") + ImportMap::Secao(f.header()) + QStringLiteral("]")));
    EXPECT_TRUE(texto.contains(QStringLiteral("cabecalho=codigo;descricao;preco [R$]=")));
    EXPECT_TRUE(texto.contains(QStringLiteral("_prefixo=^R$")));

    // A fresh file object and a fresh map make sure the values come from disk and not from the
    // objects that saved them.
    IniFile arquivo(ini);
    arquivo.load();
    ImportMap m(f);
    m.Carrega(arquivo);
    EXPECT_EQ(m.tipo, 2);
    EXPECT_TRUE(m.opcoes[QStringLiteral("cbApagarCli")]);
    EXPECT_FALSE(m.opcoes[QStringLiteral("cbApagar")]);
    EXPECT_TRUE(m.colunas()[2].importar);
    EXPECT_FALSE(m.colunas()[0].importar);
    EXPECT_EQ(m.colunas()[2].prefixo, QStringLiteral(" R$"));
    EXPECT_EQ(m.colunas()[2].filtrar, 2);
    // Fields past the last column go through the last row.
    EXPECT_EQ(m.coluna(7).nome, QStringLiteral("preco [R$]="));

    // A section named by the header itself, as older files have, still reads.
    IniFile antigo(pasta.filePath(QStringLiteral("antigo.ini")));
    // The old section holds the kind under cbArq and the column settings under the column's name
    // plus a suffix.
    antigo.setValue(QStringLiteral("codigo;descricao"), QStringLiteral("cbArq"), QStringLiteral("1"));
    antigo.setValue(QStringLiteral("codigo;descricao"), QStringLiteral("descricao_importar"),
                    QStringLiteral("1"));
    antigo.setValue(QStringLiteral("codigo;descricao"), QStringLiteral("descricao_campo"),
                    QStringLiteral("Nome"));
    ImportMap velho(ImportFile::fromText(QStringLiteral("codigo;descricao\n")));
    velho.Carrega(antigo);
    EXPECT_EQ(velho.tipo, 1);
    EXPECT_TRUE(velho.colunas()[1].importar);
    EXPECT_EQ(velho.colunas()[1].campo, QStringLiteral("Nome"));
}

} // namespace
} // namespace qz::test
