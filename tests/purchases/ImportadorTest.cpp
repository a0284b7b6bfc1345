// The importer wizard driven as a person does, on files written into a temporary program folder: the file
// chosen on page 0, the columns mapped on page 1, the options and "Importar!" on page 2; then the staging
// database and its copy read back by SQL. Products with their one brand, one supplier and stock rows; a map
// that comes back for the same header; customers whose bad line stops the import with its number and
// leaves the copy as it was.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "base/qzDebugLog.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmImportador.h"
#include "shell/GanchosPri.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;
using widgets::MessageAnswer;
using widgets::MessageRequest;

// Drives the import wizard from start to end on small files and checks what it leaves on disk.
// Each test registers the purchases module or opens the dialog directly, and a driver callback
// acts as the user while the dialog runs. importa() does the full walk through the three pages;
// afterwards abre() opens the staging database or its copy in a separate session, and valor() and
// conta() read it by SQL. The temporary folder serves as program folder, so the settings and
// databases of one import are there for the next one in the same test.
class Importador : public ::testing::Test {
protected:
    // The program folder is moved to the temporary one before a wizard opens, so its databases
    // land where abre() looks. Message boxes are answered with Ok and their texts kept, in order,
    // for the tests to compare.
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        SetDebugLogHome(pasta.path());
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            return MessageAnswer::Ok;
        });
    }
    // Some tests leave their driver installed, and it refers to variables of the finished test
    // body, so it is cleared here along with the answerer, which refers to the fixture.
    void TearDown() override {
        BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
        SetDebugLogHome(QString());
    }

    // The file is closed when f goes out of scope on return, so its content is on disk before the
    // wizard opens it.
    QString escreve(const QString &aNome, const QByteArray &aTexto) {
        const QString caminho = pasta.filePath(aNome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(aTexto);
        return caminho;
    }

    // Walks the wizard: the file typed, the kind chosen, the named columns mapped and marked (an empty map
    // keeps what the wizard shows), the options clicked, and "Importar!".
    void importa(const QString &aArquivo, int aTipo, const std::map<QString, QString> &aMapa,
                 const QStringList &aOpcoes = {}, const std::function<void(TfrmImportador &)> &aDepois = {}) {
        // This only installs the callback; it runs inside the Importador() call below, while that
        // call has the dialog open.
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto &f = dynamic_cast<TfrmImportador &>(d);
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Importardor de Dados"));
            QTest::keyClicks(f.edArquivo, aArquivo);
            f.cbTipo->setCurrentIndex(aTipo);
            QTest::mouseClick(f.btnAvancar, Qt::LeftButton);
            ASSERT_EQ(f.Pagina(), 1);
            for (int r = 0; r < f.gridMapa->rowCount(); ++r) {
                const auto i = aMapa.find(f.gridMapa->item(r, 1)->text());
                // A column missing from the map is left as the wizard shows it. With an empty map
                // each row takes this path, which is how a test sees the settings restored from an
                // earlier run.
                if (i == aMapa.end()) continue;
                auto *destino = qobject_cast<QComboBox *>(f.gridMapa->cellWidget(r, 2));
                // Targets are looked up by the item's data, not its visible text. A name that is
                // not found gives -1, which leaves the box with no choice.
                destino->setCurrentIndex(destino->findData(i->second));
                auto *importar = qobject_cast<QCheckBox *>(f.gridMapa->cellWidget(r, 3));
                // A click toggles, so a mark already restored from saved settings would be lost
                // without this check.
                if (!importar->isChecked()) importar->click();
            }
            QTest::mouseClick(f.btnAvancar, Qt::LeftButton);
            ASSERT_EQ(f.Pagina(), 2);
            EXPECT_EQ(f.btnAvancar->text(), QStringLiteral("Importar!"));
            // Options are toggled too, so a caller should name only those that are off. The
            // strings are the object names of the check boxes.
            for (const QString &o : aOpcoes)
                f.findChild<QCheckBox *>(o)->click();
            QTest::mouseClick(f.btnAvancar, Qt::LeftButton);
            // The caller's checks run after the import but before Escape closes the dialog, while
            // the result page is still there to read.
            if (aDepois) aDepois(f);
            QTest::keyClick(&f, Qt::Key_Escape);
        });
        // The wizard is opened through the application's hook, which is why the tests call
        // RegistraCompras() first.
        GanchosPri().Importador(nullptr);
        // The driver holds references to this call's parameters and must not outlive it.
        BaseDialog::setDriver({});
    }

    // An own session on a staging file, apart from the wizard's.
    std::unique_ptr<db::Database> abre(const QString &aRelativo) {
        db::ConnectionInfo info;
        info.backend = db::Backend::Sqlite;
        info.path = pasta.filePath(aRelativo);
        return db::Database::open(info);
    }
    // Gives the first column of the first row, or an invalid QVariant when the query finds no row.
    static QVariant valor(db::Database &aDb, const QString &aSql) {
        db::Query q(aDb, aSql);
        q.open();
        return q.isEmpty() ? QVariant() : q.field(0).value();
    }
    // No row and NULL both come out as 0, so an expected 0 does not by itself prove that the row
    // exists.
    static std::int64_t conta(db::Database &aDb, const QString &aSql) {
        return valor(aDb, aSql).toLongLong();
    }

    QTemporaryDir pasta;
    QStringList mensagens;
};

// The key is the column name in the file, the value the data of the target item in the wizard. The
// two can differ, as with custo and custounitario.
const std::map<QString, QString> MapaProdutos{{QStringLiteral("codigo"), QStringLiteral("codigo")},
                                              {QStringLiteral("descricao"), QStringLiteral("descricao")},
                                              {QStringLiteral("preco"), QStringLiteral("preco")},
                                              {QStringLiteral("custo"), QStringLiteral("custounitario")},
                                              {QStringLiteral("estoque"), QStringLiteral("estoqueatual")},
                                              {QStringLiteral("marca"), QStringLiteral("marca")},
                                              {QStringLiteral("fornecedor"), QStringLiteral("fornecedor")},
                                              {QStringLiteral("cest"), QStringLiteral("CEST")}};

// One file covers the cases together: a full line, a quoted description with an empty cost, a
// short line with a currency sign, a blank line, and a code too long to store. The second import
// then checks that the saved map and the delete option work without doubling any rows.
TEST_F(Importador, ProductsGetOneBrandOneSupplierAndAStockRowAndTheMapComesBack) {
    RegistraCompras();
    const QString arquivo =
        escreve(QStringLiteral("produtos.csv"),
                QStringLiteral("codigo;descricao;preco;custo;estoque;marca;fornecedor;cest\r\n"
                               "001;Caneta azul;2,50;1,37;5;Bic;Papelaria Central;28.038.00\r\n"
                               "002;\"Caneta; \"\"fina\"\"\";3,19;;0;Bic;Papelaria Central\r\n"
                               "003;Lápis;R$ 1,99;0.5;-2\r\n"
                               "\r\n"
                               "0123456789012345678901234567890;Régua;4,75\r\n")
                    .toUtf8());
    importa(arquivo, 0, MapaProdutos, {QStringLiteral("cbFrac")}, [](TfrmImportador &f) {
        EXPECT_TRUE(f.gridResultado->isVisible());
        EXPECT_EQ(f.gridResultado->rowCount(), 4);
        // Cliente is among the copied tables because suppliers are stored there, with Fornecedor
        // set to 1.
        EXPECT_EQ(f.Copiadas, (QStringList{QStringLiteral("Produto"), QStringLiteral("Marca"),
                                           QStringLiteral("Cliente"), QStringLiteral("MovEst")}));
    });
    // The code too long for its column stops that line where it stands; the product is kept without it.
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("Erro\"")));
    EXPECT_TRUE(mensagens[0].endsWith(QStringLiteral("\" importando a linha número 6 posição 1 - texto: "
                                                     "0123456789012345678901234567890;Régua;4,75")))
        << mensagens[0].toStdString();

    const auto db = abre(QStringLiteral("DadosIMP/DadosIMP.db"));
    struct Produto {
        const char *codigo, *descricao;
        std::int64_t preco, custo; // money is kept in ten-thousandths
    };
    // The figures are the amounts times 10000: "2,50" gives 25000, "R$ 1,99" gives 19900 and "0.5"
    // gives 5000. The empty cost of 002 gives 0, and the description check shows that its row is
    // really there.
    for (const Produto &p :
         {Produto{"001", "Caneta azul", 25000, 13700}, Produto{"002", "Caneta; \"fina\"", 31900, 0},
          Produto{"003", "Lápis", 19900, 5000}}) {
        SCOPED_TRACE(p.codigo);
        const QString onde = QStringLiteral(" FROM Produto WHERE Codigo = '%1'").arg(QLatin1String(p.codigo));
        EXPECT_EQ(valor(*db, QStringLiteral("SELECT Descricao") + onde).toString(),
                  QString::fromUtf8(p.descricao));
        EXPECT_EQ(conta(*db, QStringLiteral("SELECT Preco") + onde), p.preco);
        EXPECT_EQ(conta(*db, QStringLiteral("SELECT CustoUnitario") + onde), p.custo);
        EXPECT_EQ(conta(*db, QStringLiteral("SELECT PermiteVendaFracionada") + onde), 1);
        EXPECT_EQ(conta(*db, QStringLiteral("SELECT Ativo") + onde), 1);
    }
    EXPECT_EQ(conta(*db, QStringLiteral("SELECT CodigoNum FROM Produto WHERE Codigo = '002'")), 2);
    // The points are dropped from "28.038.00" and the digits are stored as the number 2803800.
    EXPECT_EQ(conta(*db, QStringLiteral("SELECT cest FROM Produto WHERE Codigo = '001'")), 2803800);
    // The code is the first field, so its failure also leaves the description unset. The row
    // itself remains and makes the total four.
    EXPECT_EQ(
        conta(*db, QStringLiteral("SELECT count(*) FROM Produto WHERE Codigo IS NULL AND Descricao IS NULL")),
        1);
    EXPECT_EQ(conta(*db, QStringLiteral("SELECT count(*) FROM Produto")), 4);

    // One brand and one supplier for the two products that name them.
    EXPECT_EQ(conta(*db, QStringLiteral("SELECT count(*) FROM Marca")), 1);
    EXPECT_EQ(conta(*db, QStringLiteral("SELECT count(*) FROM Produto p JOIN Marca m ON m.UID = p.Marca "
                                        "WHERE m.Nome = 'Bic'")),
              2);
    EXPECT_EQ(conta(*db, QStringLiteral("SELECT count(*) FROM Cliente")), 1);
    // The join goes through the stored ID, so it proves that both products point at the one
    // supplier row and that the row is flagged as a supplier.
    EXPECT_EQ(
        conta(*db, QStringLiteral("SELECT count(*) FROM Produto p JOIN Cliente c ON c.ID = p.Fornecedor "
                                  "WHERE c.Nome = 'Papelaria Central' AND c.Fornecedor = 1")),
        2);

    // Stock 5 gives one adjustment row, 0 and -2 none.
    EXPECT_EQ(
        valor(*db, QStringLiteral("SELECT group_concat(m.Quant || '|' || m.TipoTran || '|' || m.EstoqueAnt "
                                  "|| '|' || m.Entrada || '|' || m.Caixa || '|' || p.Codigo) FROM MovEst m "
                                  "JOIN Produto p ON p.ID = m.Produto"))
            .toString(),
        QStringLiteral("5.0|6|0.0|1|-1|001"));

    const auto copia = abre(QStringLiteral("DadosIMP_BKP/DadosIMP.db"));
    EXPECT_EQ(conta(*copia, QStringLiteral("SELECT count(*) FROM Produto")), 4);
    // The join matters here: the copied movement must still refer to a product that exists in the
    // copy.
    EXPECT_EQ(
        conta(*copia, QStringLiteral("SELECT count(*) FROM MovEst m JOIN Produto p ON p.ID = m.Produto")), 1);
    EXPECT_EQ(conta(*copia, QStringLiteral("SELECT count(*) FROM Marca")), 1);
    EXPECT_EQ(conta(*copia, QStringLiteral("SELECT count(*) FROM Cliente")), 1);

    // The same header again: the marks and targets come back; "Apagar produtos" starts the products over and
    // keeps the supplier.
    mensagens.clear();
    // No mapping is passed, so the import depends on what the first run saved for this header.
    importa(arquivo, 0, {}, {QStringLiteral("cbApagar")});
    // The long code fails again, which shows that the code column was still marked and mapped.
    EXPECT_EQ(mensagens.size(), 1);
    // Four rows rather than eight show that the earlier products were removed first. The stock row
    // is not doubled either.
    EXPECT_EQ(conta(*db, QStringLiteral("SELECT count(*) FROM Produto")), 4);
    EXPECT_EQ(conta(*db, QStringLiteral("SELECT count(*) FROM MovEst")), 1);
    EXPECT_EQ(conta(*db, QStringLiteral("SELECT count(*) FROM Cliente")), 1);
    EXPECT_EQ(conta(*db, QStringLiteral("SELECT count(*) FROM Marca")), 1);
    // The price arrives again under the same code, so the price column also kept its target.
    EXPECT_EQ(conta(*db, QStringLiteral("SELECT Preco FROM Produto WHERE Codigo = '001'")), 25000);
}

// Three imports run in one folder: a product, then customers, then suppliers with a bad line. Each
// leaves its mark on the staging database, so the later checks can tell what was added, what was
// cleared and what the copy still holds.
TEST_F(Importador, ACustomerLineThatFailsStopsWithItsNumberAndTheCopyKeepsTheEarlierImport) {
    RegistraCompras();
    // This product only serves as a witness: it must still be in the copy after the customer
    // import and after the failed one.
    importa(escreve(QStringLiteral("p.csv"), QByteArray("codigo;descricao\n10;Borracha\n")), 0,
            {{QStringLiteral("codigo"), QStringLiteral("codigo")},
             {QStringLiteral("descricao"), QStringLiteral("descricao")}});
    // A comma in the header chooses the comma; Windows-1252 text without a byte-order mark.
    const QString clientes =
        escreve(QStringLiteral("clientes.txt"),
                QByteArray("Codigo,Nome,CPF,Nascimento,Cidade\n"
                           "7,Maria da Silva,123.456.789-09,05/03/1980,S\xE3o Paulo\n"
                           "8,\"Silva, Com\xE9rcio Ltda\",12.345.678/0001-95,31/02/1990\n"
                           "9,Jo\xE3o Souza,,,Santos\n"));
    const std::map<QString, QString> mapa{{QStringLiteral("Codigo"), QStringLiteral("Codigo")},
                                          {QStringLiteral("Nome"), QStringLiteral("Nome")},
                                          {QStringLiteral("CPF"), QStringLiteral("Cpf")},
                                          {QStringLiteral("Nascimento"), QStringLiteral("DataNasc")},
                                          {QStringLiteral("Cidade"), QStringLiteral("Cidade")}};
    importa(clientes, 1, mapa);
    // The impossible date 31/02/1990 does not raise an error; it is stored as NULL and shows as
    // "-" below.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
    const auto db = abre(QStringLiteral("DadosIMP/DadosIMP.db"));
    // Joining NULL with || gives NULL, and group_concat leaves NULL out, so without COALESCE the
    // customers lacking a date or city would vanish. The date is stored as days since 1899-12-30.
    // The code key is filled with zeros to 15 characters, and PJuridica is 1 for the 14-digit
    // number and 0 for the 11-digit or empty one.
    EXPECT_EQ(
        valor(*db, QStringLiteral(
                       "SELECT group_concat(Codigo || '|' || CodigoKey || '|' || Nome || '|' || "
                       "CPF_sodig || '|' || PJuridica || '|' || Fornecedor || '|' || "
                       "COALESCE(strftime('%Y-%m-%d', julianday('1899-12-30') + DataNasc), '-') "
                       "|| '|' || COALESCE(Cidade, '-'), ';') FROM (SELECT * FROM Cliente ORDER BY ID)"))
            .toString(),
        QStringLiteral("7|000000000000007|Maria da Silva|12345678909|0|0|1980-03-05|São Paulo;"
                       "8|000000000000008|Silva, Comércio Ltda|12345678000195|1|0|-|-;"
                       "9|000000000000009|João Souza||0|0|-|Santos"));
    const auto copia = abre(QStringLiteral("DadosIMP_BKP/DadosIMP.db"));
    EXPECT_EQ(conta(*copia, QStringLiteral("SELECT count(*) FROM Cliente")), 3);
    // The customer import leaves the earlier product in place.
    EXPECT_EQ(conta(*copia, QStringLiteral("SELECT count(*) FROM Produto")), 1);

    // A code longer than the customer key stops at its line; the line before stays, the copy is not made.
    importa(escreve(QStringLiteral("mais.csv"),
                    QByteArray("Codigo;Nome\n11;Ana Lima\n1234567890123456;Bruno Reis\n12;Carla Dias\n")),
            2,
            {{QStringLiteral("Codigo"), QStringLiteral("Codigo")},
             {QStringLiteral("Nome"), QStringLiteral("Nome")}},
            {QStringLiteral("cbApagarCli")});
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("Erro importando linha 3: ")))
        << mensagens[0].toStdString();
    // Kind 2 stores its rows with Fornecedor 1. The three customers are gone because of
    // cbApagarCli, and the supplier after the bad line was not read in.
    EXPECT_EQ(
        valor(*db, QStringLiteral("SELECT group_concat(Nome || '|' || Fornecedor) FROM Cliente")).toString(),
        QStringLiteral("Ana Lima|1"));
    // The copy still has the three customers of the previous import. A failing product line, by
    // contrast, does not keep the copy from being made, as the products test shows.
    EXPECT_EQ(conta(*copia, QStringLiteral("SELECT count(*) FROM Cliente WHERE Fornecedor = 0")), 3);
    EXPECT_EQ(conta(*copia, QStringLiteral("SELECT count(*) FROM Produto")), 1);
}

TEST_F(Importador, ThePagesRefuseWhatCannotBeImported) {
    RegistraCompras();
    const QString arquivo = escreve(QStringLiteral("x.csv"), QByteArray("codigo;descricao\n1;a\n"));
    // Each refused step must leave the page number unchanged. The messages are gathered meanwhile
    // and compared once the dialog has closed.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = dynamic_cast<TfrmImportador &>(d);
        EXPECT_FALSE(f.btnVoltar->isEnabled());
        QTest::mouseClick(f.btnAvancar, Qt::LeftButton);
        EXPECT_EQ(f.Pagina(), 0);
        // A folder is no file.
        QTest::keyClicks(f.edArquivo, pasta.path());
        QTest::mouseClick(f.btnAvancar, Qt::LeftButton);
        EXPECT_EQ(f.Pagina(), 0);
        // keyClicks() adds to the text already in the box, so the folder path has to be removed
        // before the file name is typed.
        f.edArquivo->clear();
        QTest::keyClicks(f.edArquivo, arquivo);
        QTest::mouseClick(f.btnAvancar, Qt::LeftButton);
        ASSERT_EQ(f.Pagina(), 1);
        // No column is marked yet, so this click is refused. The next one has a marked column
        // without a target and is refused for that reason; the page check below covers both.
        QTest::mouseClick(f.btnAvancar, Qt::LeftButton);
        qobject_cast<QCheckBox *>(f.gridMapa->cellWidget(0, 3))->click();
        QTest::mouseClick(f.btnAvancar, Qt::LeftButton);
        EXPECT_EQ(f.Pagina(), 1);
        QTest::mouseClick(f.btnVoltar, Qt::LeftButton);
        EXPECT_EQ(f.Pagina(), 0);
    });
    GanchosPri().Importador(nullptr);
    // The order follows the clicks above: no file, a folder instead of a file, no marked column, a
    // marked column without a target.
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("É necessário selecionar um arquivo"),
                                      QStringLiteral("O arquivo %1 não foi encontrado.").arg(pasta.path()),
                                      QStringLiteral("Nenhum campo foi marcado para importação"),
                                      QStringLiteral("É necessário informar o campo destino")}));
    // Turning back before the last page must not have made a copy.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("DadosIMP_BKP/DadosIMP.db"))));
}

// The field map for the documentation, written only when QZ_TELAS names a folder.
TEST_F(Importador, Screenshot) {
    const QString telas = qEnvironmentVariable("QZ_TELAS");
    // Without the variable the test counts as skipped, so ordinary runs write no picture.
    if (telas.isEmpty()) GTEST_SKIP() << "QZ_TELAS not set";
    const QString arquivo =
        escreve(QStringLiteral("produtos.csv"),
                QByteArray("codigo;descricao;preco;custo;estoque;marca;fornecedor;cest\n"
                           "001;Caneta azul;2,50;1,37;5;Bic;Papelaria Central;2803800\n"));
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = dynamic_cast<TfrmImportador &>(d);
        QTest::keyClicks(f.edArquivo, arquivo);
        QTest::mouseClick(f.btnAvancar, Qt::LeftButton);
        for (int r = 0; r < f.gridMapa->rowCount(); ++r) {
            // The result of find() is used unchecked, so the header written above may only hold
            // names that are in MapaProdutos.
            const auto i = MapaProdutos.find(f.gridMapa->item(r, 1)->text());
            auto *destino = qobject_cast<QComboBox *>(f.gridMapa->cellWidget(r, 2));
            destino->setCurrentIndex(destino->findData(i->second));
            // Row 7, the cest column, stays unmarked so that the picture shows both states.
            qobject_cast<QCheckBox *>(f.gridMapa->cellWidget(r, 3))->setChecked(r != 7);
        }
        // Row 1 is descricao; column 4 of the grid is a text box, filled here to give the picture
        // an example.
        qobject_cast<QLineEdit *>(f.gridMapa->cellWidget(1, 4))->setText(QStringLiteral("Ref. "));
        // Pending layout and paint events are handled first, so the picture shows the values just
        // set.
        QApplication::processEvents();
        EXPECT_TRUE(f.grab().save(QDir(telas).filePath(QStringLiteral("importador-mapa.png"))));
    });
    // The dialog is opened by its own class, so this test needs no registration. The driver stays
    // installed until TearDown.
    TfrmImportador::Executa(nullptr);
}

} // namespace
} // namespace qz::test
