// The scale export file and the scale barcode page: the exact bytes the scale program reads, the products
// that cannot be written in its fixed columns, and what the page stores or refuses.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "objects/qzConfig.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "products/TxItens.h"
#include "products/qzaFrmConfigCodBarBal.h"
#include "products/qzaFrmConfig_CodBar_Precisao.h"

namespace qz::test {
namespace {

// Checks the fixed-width scale export and the page that sets up scale barcodes. One test feeds
// products straight to TxItens::Registro; the TxItensLoja test puts products in a store, runs
// TxItens::Gera into a temporary folder and compares the file byte for byte. The CodBarBalLoja
// tests work the real page through a dialog driver, press OK, then look at the Config row and the
// messages gathered in programa. The last test uses the precision dialog and the shared config
// object, with no fixture. The constant here pads a 6-letter description to its 50-character
// column.
const QByteArray kDescricao44 = QByteArray(44, ' ');

TEST(TxItensRegistro, RecordsThatDoNotFitTheScaleColumnsAreRefused) {
    // The expected text splits into department (2), type (3), code (6), price in cents (6), three
    // zeros and up to 50 characters of description, so 5, 0, 123 and 12.50 give 05 000 000123
    // 001250 000. Some refused rows step just past a limit: department 100, a 7-digit code, or
    // 10000.00, which needs seven digits of cents. The others have no type, a code that is empty
    // or not all digits, or a negative price.
    struct Caso {
        std::uint32_t departamento;
        std::optional<int> tipo;
        const char *codigo;
        const char *preco;
        const char *descricao;
        const char *esperado; // nullptr: refused
    } casos[] = {
        {5, 0, "123", "12.50", "ABCDEF", "05000000123001250000ABCDEF"},
        {99, 1, "999999", "9999.99", "Queijo minas frescal fatiado kg com uma descrição de 60 letras",
         "99001999999999999000Queijo minas frescal fatiado kg com uma descrição "},
        {1, 0, "7", "0.01", "Pão", "01000000007000001000Pão"},
        {100, 0, "123", "1.00", "x", nullptr},
        {5, std::nullopt, "123", "1.00", "x", nullptr},
        {5, 0, "1234567", "1.00", "x", nullptr},
        {5, 0, "12A", "1.00", "x", nullptr},
        {5, 0, "", "1.00", "x", nullptr},
        {5, 0, "123", "10000.00", "x", nullptr},
        {5, 0, "123", "-1.00", "x", nullptr},
    };
    for (const Caso &k : casos) {
        TxItens::Produto p{k.departamento, k.tipo, QString::fromUtf8(k.codigo),
                           Currency::fromString(QString::fromUtf8(k.preco)), QString::fromUtf8(k.descricao)};
        QString motivo;
        const auto r = TxItens::Registro(p, &motivo);
        if (!k.esperado) {
            EXPECT_FALSE(r) << k.codigo << " " << k.preco;
            // An empty result must come with a reason in motivo. The continue then keeps the
            // checks below from reading a record that is not there.
            EXPECT_FALSE(motivo.isEmpty());
            continue;
        }
        ASSERT_TRUE(r) << motivo.toStdString();
        // Counted in Windows-1252 bytes, one per accented letter: 20 for the leading columns plus
        // 50 for the description.
        EXPECT_EQ(r->size(), 70);
        const QByteArray esperado = Win1252::encode(QString::fromUtf8(k.esperado));
        EXPECT_EQ(r->left(esperado.size()), esperado);
        // What follows the expected text may be nothing but padding; after the description cut at
        // 50 characters there is nothing left at all.
        EXPECT_EQ(r->mid(esperado.size()).trimmed(), QByteArray());
    }
}

class TxItensLoja : public LojaAberta {
protected:
    // The department is written as given, without creating it, which lets the export test use one
    // that does not exist.
    void produtoBalanca(const char *codigo, int departamento, const char *preco, const char *descricao,
                        bool exportar = true) {
        db::Table t(*db, QStringLiteral("Produto"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Codigo")).setString(QString::fromUtf8(codigo));
        t.field(QStringLiteral("Descricao")).setString(QString::fromUtf8(descricao));
        t.field(QStringLiteral("DepartamentoID")).setInt(departamento);
        t.field(QStringLiteral("BalTipoVenda")).setInt(0);
        t.field(QStringLiteral("Preco")).setCurrency(Currency::fromString(QString::fromUtf8(preco)));
        t.field(QStringLiteral("Exportar")).setBool(exportar);
        t.post();
    }
};

TEST_P(TxItensLoja, TheFileHoldsOneFixedRecordPerExportedProductAndNamesTheOnesLeftOut) {
    executa(QStringLiteral("insert into Departamento (Departamento, Descricao) values (5, 'Frios')"));
    produtoBalanca("123", 5, "12.50", "ABCDEF");
    produtoBalanca("124", 7, "3.99", "Mortadela à vácuo"); // no department 7: the first one
    produtoBalanca("125", 5, "10000.00", "Peça inteira");  // price too long for the scale
    produtoBalanca("126", 5, "1.00", "Não exportado", false);

    QTemporaryDir pasta;
    const TxItens::Resultado r = TxItens::Gera(*db, pasta.path());
    // Gera is given the parent folder and puts the file in a TxItens subfolder that the test does
    // not create.
    QFile f(QDir(pasta.path()).filePath(QStringLiteral("TxItens/TXITENS.TXT")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two records of 70 bytes, each followed by CR LF. ABCDEF takes 44 spaces and the 17-character
    // description 33, so both reach 50. The product with department 7 comes out under 01.
    const QByteArray esperado =
        "05000000123001250000ABCDEF" + kDescricao44 + "\r\n" + "01000000124000399000" +
        Win1252::encode(QStringLiteral("Mortadela à vácuo")) + QByteArray(33, ' ') + "\r\n";
    EXPECT_EQ(f.readAll(), esperado);
    // Product 125 was tried and refused, so it is reported; 126 is not marked for export, so it is
    // neither written nor reported.
    EXPECT_EQ(r.gravados, 2);
    ASSERT_EQ(r.ignorados.size(), 1);
    EXPECT_TRUE(r.ignorados.first().startsWith(QStringLiteral("125 - Peça inteira")));
    const QString msg = TxItens::Mensagem(r);
    // Mensagem shows the folder with the platform's own separators, so the expected path is
    // converted the same way.
    EXPECT_TRUE(
        msg.startsWith(QStringLiteral("O arquivo de exportação da balança foi gerado em: ") +
                       QDir::toNativeSeparators(QDir(pasta.path()).filePath(QStringLiteral("TxItens/"))) +
                       QStringLiteral("TXITENS.TXT")))
        << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("125 - Peça inteira")));

    // Nothing to export any more: an empty file replaces the old one.
    executa(QStringLiteral("update Produto set Exportar = :f"), {{QStringLiteral("f"), Variant(false)}});
    EXPECT_EQ(TxItens::Gera(*db, pasta.path()).gravados, 0);
    f.close();
    // Opened again so that the size comes from the file Gera has just written, not from the handle
    // that read the old one.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), 0);
}

class CodBarBalLoja : public LojaAberta {
protected:
    void TearDown() override {
        // The driver is set by a static call and stays set after edita returns, though it refers
        // to that call's arguments. Clearing it keeps it from answering dialogs of a later test.
        widgets::BaseDialog::setDriver({});
        LojaAberta::TearDown();
    }
    // The page shown alone: acao types into it and OK is pressed; what OK answered.
    bool edita(const std::function<void(TFrmConfigCodBarBal &)> &acao) {
        // Installed before Editar is called, because the typing has to happen while the page is
        // open.
        widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
            auto *p = dynamic_cast<TFrmConfigCodBarBal *>(&d);
            // Another kind of dialog is rejected so that it cannot keep the test waiting.
            if (!p) return d.reject();
            QCoreApplication::processEvents();
            acao(*p);
            p->btnOk->click();
            // OK leaves the page open when it refuses the layout; rejecting it then lets Editar
            // return.
            if (p->isVisible()) p->reject();
        });
        TFrmConfigCodBarBal pagina;
        return pagina.Editar();
    }
    // Start and end are positions counted from 1 with the end included, unlike the start and
    // length that Config stores. tam and ident are text, so a case can type blanks.
    static void digita(TFrmConfigCodBarBal &p, const char *tam, const char *ident, int iniCod, int fimCod,
                       int iniPP, int fimPP) {
        p.CB->setChecked(true);
        p.edTam->setText(QString::fromUtf8(tam));
        p.edIdent->setText(QString::fromUtf8(ident));
        p.edInicioCod->setText(QString::number(iniCod));
        p.edFimCod->setText(QString::number(fimCod));
        p.edInicioPP->setText(QString::number(iniPP));
        p.edFimPP->setText(QString::number(fimPP));
    }
};

TEST_P(CodBarBalLoja, ALayoutInsideTheBarcodeIsStoredWithItsLengths) {
    EXPECT_TRUE(edita([](TFrmConfigCodBarBal &p) {
        // The blanks around the identifier must be gone once stored. The identifier takes position
        // 1, the code 2 to 7 and the weight or price 8 to 12, which leaves position 13 free.
        digita(p, "13", " 2 ", 2, 7, 8, 12);
        p.edPPDig->setText(QStringLiteral("3"));
        p.edValor->setCurrentIndex(0);
        p.cbTXITENS->setChecked(true);
        // A child widget counts as visible only while its window is shown, so the panel has to be
        // checked here, inside the driver. Index 0 of edValor hides it and index 1 shows it.
        EXPECT_FALSE(p.panPrecisao->isVisible());
        p.edValor->setCurrentIndex(1);
        EXPECT_TRUE(p.panPrecisao->isVisible());
        // The precision form sits inside the page, and its two values must be stored by the page's
        // own OK.
        p.FPrecisao->edMaxQtdDig->setValue(4);
        p.FPrecisao->edCodBarArredondar->setValue(6);
    })) << programa.mensagens.join(u'\n').toStdString();
    auto linha = consulta(*db, QStringLiteral("select CodBarBal, CodBarBalTam, CodBarBalIdent, "
                                              "CodBarBalInicioCod, CodBarBalTamCod, CodBarBalPPInicio, "
                                              "CodBarBalPPTam, CodBarBalValor, CodBarBalPPDig, "
                                              "CodBarMaxQtdDig, CodBarArredondar, TxItens from Config"));
    EXPECT_TRUE(linha.field(QStringLiteral("CodBarBal")).asBool());
    EXPECT_EQ(linha.field(QStringLiteral("CodBarBalTam")).asInt(), 13);
    EXPECT_EQ(linha.field(QStringLiteral("CodBarBalIdent")).asString(), QStringLiteral("2"));
    EXPECT_EQ(linha.field(QStringLiteral("CodBarBalInicioCod")).asInt(), 2);
    // The length counts both ends: 7 - 2 + 1 = 6 here, and 12 - 8 + 1 = 5 for CodBarBalPPTam.
    EXPECT_EQ(linha.field(QStringLiteral("CodBarBalTamCod")).asInt(), 6);
    EXPECT_EQ(linha.field(QStringLiteral("CodBarBalPPInicio")).asInt(), 8);
    EXPECT_EQ(linha.field(QStringLiteral("CodBarBalPPTam")).asInt(), 5);
    // Index 1 of edValor is stored as true.
    EXPECT_TRUE(linha.field(QStringLiteral("CodBarBalValor")).asBool());
    EXPECT_EQ(linha.field(QStringLiteral("CodBarBalPPDig")).asInt(), 3);
    EXPECT_EQ(linha.field(QStringLiteral("CodBarMaxQtdDig")).asInt(), 4);
    EXPECT_EQ(linha.field(QStringLiteral("CodBarArredondar")).asInt(), 6);
    EXPECT_TRUE(linha.field(QStringLiteral("TxItens")).asBool());

    // The page reads back what it stored, ends included, and sees no change.
    TFrmConfigCodBarBal lida;
    lida.Ler();
    // Config holds lengths, so Ler has to work the ends out again: 2 + 6 - 1 = 7 and 8 + 5 - 1 =
    // 12.
    EXPECT_EQ(lida.edFimCod->text(), QStringLiteral("7"));
    EXPECT_EQ(lida.edFimPP->text(), QStringLiteral("12"));
    EXPECT_FALSE(lida.Alterou());
}

TEST_P(CodBarBalLoja, EachBadLayoutIsRefusedWithItsMessageAndStoresNothing) {
    // The rows depart from an accepted layout: size 13, identifier 2, code 2 to 7, weight 8 to 12.
    // Where a row breaks two rules, the message shows which check comes first: size 2 is also too
    // short for a code ending at 7, and the code ending at 14 comes with a weight ending at 16.
    // Identifier 20 takes positions 1 and 2, so a code starting at 2 overlaps it. In the last row
    // 8 to 17 is 10 digits, one over the limit.
    struct Caso {
        const char *tam, *ident;
        int iniCod, fimCod, iniPP, fimPP;
        const char *mensagem;
    } casos[] = {
        {"13", " ", 2, 7, 8, 12, "Erro, dígitos iniciais devem ser informados"},
        {"2", "2", 2, 7, 8, 12, "É necessário informar o tamanho do código de barras gerado pela balança"},
        {"256", "2", 2, 7, 8, 12, "O tamanho do código de barras gerado pela balança deve ser no máximo 255"},
        {"13", "2", 0, 7, 8, 12, "É necessário informar onde inicia o código do produto"},
        {"13", "20", 2, 7, 8, 12, "O código do produto deve iniciar depois dos dígitos iniciais"},
        {"13", "2", 5, 4, 8, 12, "É necessário informar corretamente onde termina o código do produto"},
        {"13", "2", 2, 14, 15, 16, "O código do produto deve terminar dentro do tamanho do código de barras"},
        {"13", "2", 2, 7, 7, 12, "É necessário informar onde inicia o peso ou valor do produto"},
        {"13", "2", 2, 7, 9, 8, "É necessário informar corretamente onde termina o peso ou valor do produto"},
        {"13", "2", 2, 7, 8, 14, "O peso ou valor do produto deve terminar dentro do tamanho do código"},
        {"20", "2", 2, 7, 8, 17, "O peso ou valor do produto deve ter no máximo 9 dígitos"},
    };
    for (const Caso &k : casos) {
        // Messages pile up across cases and the check below looks at the first one, so the list
        // must start empty.
        programa.mensagens.clear();
        EXPECT_FALSE(edita([&k](TFrmConfigCodBarBal &p) {
            digita(p, k.tam, k.ident, k.iniCod, k.fimCod, k.iniPP, k.fimPP);
        })) << k.mensagem;
        // Stops the test before first() is called on an empty list.
        ASSERT_FALSE(programa.mensagens.isEmpty()) << k.mensagem;
        EXPECT_TRUE(programa.mensagens.first().startsWith(QString::fromUtf8(k.mensagem)))
            << programa.mensagens.first().toStdString();
        // digita ticks CB, so a layout stored by mistake would show up here as true.
        EXPECT_FALSE(valor(QStringLiteral("select CodBarBal from Config")).toBool());
    }
}

TEST(FrmConfigCodBarPrecisao, CancelBringsTheStoredValuesBackAndTheLabelNamesTheNextDigit) {
    // This is a reference to the shared object, so the two values set here are the ones Load picks
    // up and reject must bring back.
    TqzConfig &c = ConfigGlobal();
    c.CodBarMaxQtdDig = 3;
    c.CodBarArredondar = 5;
    TFrmConfig_CodBar_Precisao d;
    d.Load();
    // With 3 digits kept, the 4th decides the rounding. The text is compared whole, including the
    // two spaces before 4o.
    EXPECT_EQ(
        d.lbArredondar->text(),
        QStringLiteral("Arredondar para cima se o  4o. dígito da fração de peso for igual ou maior que:"));
    d.edMaxQtdDig->setValue(6);
    d.edCodBarArredondar->setValue(0);
    // The label follows the spin box without another Load: 6 digits kept name the 7th. A threshold
    // of 0 is shown as words, not as a digit.
    EXPECT_TRUE(d.lbArredondar->text().contains(QStringLiteral(" 7o. ")));
    EXPECT_EQ(d.edCodBarArredondar->text(), QStringLiteral("(não arredondar)"));
    d.reject();
    EXPECT_EQ(d.edMaxQtdDig->value(), 3);
    EXPECT_EQ(d.edCodBarArredondar->value(), 5);
}

// A parameterised fixture runs only if it is instantiated, so each of the two needs its own line.
// The plain TEST cases run once, with no database kind.
INSTANTIATE_TEST_SUITE_P(Bancos, TxItensLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);
INSTANTIATE_TEST_SUITE_P(Bancos, CodBarBalLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
