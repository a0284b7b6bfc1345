// The purchase NF-e XML wizard on a real store: a supplier's XML file in a temporary folder typed into the
// wizard, its items matched to the store's products through the links, references, codes and barcodes the
// store knows, the line panel driven by its keys, and the conclusion's rules, links, references and item
// fiscal data checked by SQL. Bad files are refused with their message and nothing written.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "../sales/DigitaTeclas.h"
#include "Consulta.h"
#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "platform/widgets/BaseDialog.h"
#include "products/qzaFrmProdPesq2.h"
#include "purchases/LinhasXML.h"
#include "purchases/PainelLinhaXML.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmLeXML.h"
#include "purchases/qzafrmCadCNPJ.h"
#include "purchases/qzafrmNFCompraRepetida.h"
#include "sales/GanchosVendas.h"
#include "sales/RegistraVendas.h"
#include "sales/qzaFrmME2.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Drives the purchase wizard through its real widgets and compares what it shows with what SQL
// finds afterwards, on each database backend. A test seeds products, links and unit rules, has nfe
// build the note, arquivo write it to disk and le type its path, then clicks btnAvancar from page
// 0 (file) to 1 (supplier), 2 (items) and 3 (freight), where one more click concludes. Modal
// dialogs block their caller, so a test installs a BaseDialog driver before the action that opens
// one, and the driver plays the user. The fixture shares the supplier, the folder and the store's
// CNPJ, while programa.mensagens gathers the messages shown and is cleared between steps that
// compare it whole.
const char *const CNPJLoja = "11444777000161";
// The issuer of every generated note, also embedded in Chave. The refused-files test reuses it as
// recipient, because it is a well-formed CNPJ that differs from the store's.
const char *const CNPJFor = "11222333000181";
// nNF 000001234 at positions 26 to 34.
const char *const Chave = "35261211222333000181550010000012341123456789";

// One item line of a generated note. The members are bare pointers that own nothing, so their text
// must live until nfe returns. They go into the XML unescaped: an & or < in a text would break the
// document. Numbers are written with a point, as the XML wants them.
struct ItemNFe {
    const char *cProd;
    const char *cEAN;
    const char *xProd;
    const char *uCom;
    const char *qCom; // nullptr: no qCom
    const char *vProd;
    const char *vDesc = nullptr;
    const char *extraImposto = "";
};

// Builds a whole note in memory. A null chave drops the Id attribute and a null dest drops the
// recipient block, which is how the refused variants are made. The totals come as ready XML, so a
// test that needs freight or other expenses passes its own four elements.
QString
nfe(const std::vector<ItemNFe> &itens, const char *chave = Chave, const char *dest = CNPJLoja,
    const char *totais = "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vOutro>0.00</vOutro><vFCPST>0.00</vFCPST>") {
    QString dets;
    int n = 0;
    for (const ItemNFe &i : itens) {
        // The arg overload with several strings replaces all its markers in one pass, so a percent
        // sign inside a product text is not taken for a marker.
        QString prod = QStringLiteral("<cProd>%1</cProd><cEAN>%2</cEAN><xProd>%3</xProd><NCM>22030000</NCM>"
                                      "<CFOP>5102</CFOP><uCom>%4</uCom>")
                           .arg(QString::fromUtf8(i.cProd), QString::fromUtf8(i.cEAN),
                                QString::fromUtf8(i.xProd), QString::fromUtf8(i.uCom));
        if (i.qCom) prod += QStringLiteral("<qCom>%1</qCom>").arg(QString::fromLatin1(i.qCom));
        // vUnCom is 1.00 whatever the item, so the unit costs the tests expect can only come from
        // vProd divided by the converted quantity.
        prod += QStringLiteral("<vUnCom>1.00</vUnCom><vProd>%1</vProd>").arg(QString::fromLatin1(i.vProd));
        if (i.vDesc) prod += QStringLiteral("<vDesc>%1</vDesc>").arg(QString::fromLatin1(i.vDesc));
        prod += QStringLiteral("<indTot>1</indTot>");
        // The first arg fills the lowest marker, %1, with the item number; the second call then
        // fills %2 to %4 in order. %3 appears twice, so both tax bases equal vProd. The ICMS
        // amount is fixed at 43.20 and agrees with the 18% rate only for a vProd of 240.00.
        dets += QStringLiteral(
                    "<det nItem=\"%1\"><prod>%2</prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST>"
                    "<modBC>3</modBC><vBC>%3</vBC><pICMS>18.00</pICMS><vICMS>43.20</vICMS></ICMS00></ICMS>"
                    "<PIS><PISAliq><CST>01</CST><vBC>%3</vBC><pPIS>0.00</pPIS><vPIS>0.00</vPIS></PISAliq>"
                    "</PIS>%4</imposto></det>")
                    .arg(++n)
                    .arg(prod, QString::fromLatin1(i.vProd), QString::fromLatin1(i.extraImposto));
    }
    const QString destino = dest ? QStringLiteral("<dest><CNPJ>%1</CNPJ><xNome>Loja Teste</xNome></dest>")
                                       .arg(QString::fromLatin1(dest))
                                 : QString();
    const QString id = chave ? QStringLiteral(" Id=\"NFe%1\"").arg(QString::fromLatin1(chave)) : QString();
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe><infNFe "
               "versao=\"4.00\"%1><ide><cUF>35</cUF><nNF>1234</nNF><dhEmi>2026-12-15T10:30:00-03:00</dhEmi>"
               "</ide><emit><CNPJ>%2</CNPJ><xNome>Distribuidora Central</xNome><enderEmit><xLgr>Rua A"
               "</xLgr><UF>SP</UF></enderEmit></emit>%3%4<total><ICMSTot>%5</ICMSTot></total></infNFe></NFe>"
               "</nfeProc>")
        .arg(id, QString::fromLatin1(CNPJFor), destino, dets, QString::fromLatin1(totais));
}

// Fixture run once per backend. The base class opens the store and supplies dados, db and
// programa; this one adds what a note needs to be accepted: the store's own CNPJ and a registered
// supplier.
class LeXML : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip in the base SetUp does not stop this one by itself, and the
        // SQL below needs an open store.
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(pasta.isValid());
        // NFCONFIG must hold the store's CNPJ whether or not it already has a row. The insert
        // stores bare digits and the update the punctuated form; the note carries digits, so the
        // comparison has to ignore punctuation.
        if (conta(QStringLiteral("SELECT COUNT(*) FROM NFCONFIG")) == 0)
            executa(QStringLiteral("INSERT INTO NFCONFIG (CNPJ) VALUES (:c)"),
                    {{"c", Variant(QString::fromLatin1(CNPJLoja))}});
        else
            executa(QStringLiteral("UPDATE NFCONFIG SET CNPJ = :c"),
                    {{"c", Variant(QStringLiteral("11.444.777/0001-61"))}});
        // The supplier's document is stored with punctuation while the note has digits only, so
        // finding the supplier also depends on comparing the digits.
        executa(QStringLiteral("INSERT INTO Cliente (Nome, Cpf, Fornecedor) VALUES ('Distribuidora Central', "
                               "'11.222.333/0001-81', :t)"),
                {{"t", Variant(true)}});
        // The highest ID is the row just inserted. Tests use it for links and references and
        // expect it back from IDFor.
        fornecedor = conta(QStringLiteral("SELECT MAX(ID) FROM Cliente"));
    }
    // Clears state that outlives a test, before the store closes. It matters most when an ASSERT
    // leaves a test early: the driver would still hold references to that test's locals, and a
    // relaxed CNPJ check would leak into the next test.
    void TearDown() override {
        BaseDialog::setDriver({});
        TFrmProdPesq2List::Limpa();
        IniLocal().setValue(QStringLiteral("NaoValidaCNPJ"), QString());
        LojaAberta::TearDown();
    }
    // Writes the note as UTF-8 and returns its path. With the default name each call overwrites
    // the previous file. The QFile closes as it goes out of scope, so the content is on disk
    // before the wizard opens it.
    QString arquivo(const QString &xml, const char *nome = "nota.xml") {
        const QString caminho = pasta.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
        return caminho;
    }
    // Registers a product with the unit the wizard compares with the note's uCom. The barcode is
    // set only when given, so products without one cannot be matched by it.
    std::int64_t produtoUn(const char *codigo, const char *descricao, const char *unid,
                           const char *ean = nullptr) {
        const std::int64_t id =
            cadastra(QString::fromUtf8(codigo), QString::fromUtf8(descricao), "5.00", [&](db::Table &t) {
                t.field(QStringLiteral("Unid")).setString(QString::fromLatin1(unid));
                if (ean) t.field(QStringLiteral("EanGtin")).setString(QString::fromLatin1(ean));
            });
        return id;
    }
    // A purchase started in mode aModo (0 typed, 1 XML) and paid in cash when it is concluded.
    void compraNoEditor(std::uint8_t aModo) {
        // The till is opened before the purchase starts, and the two dialogs a purchase would ask
        // for are replaced by functions that answer at once. Both capture by value because they
        // run after this method has returned.
        abreCaixa();
        DialogosDados().TFrmModoCompra_ObtemOpcao = [aModo](std::uint8_t &modo, const QString &, bool, bool) {
            modo = aModo;
            return true;
        };
        const std::int64_t especie = conta(QStringLiteral("SELECT MIN(ID) FROM Especie WHERE Tipo = 0"));
        DialogosDados().TFrmPagEspecie_Editar =
            [especie](const QString &, bool, TqzPagEspecies &aPagEsp, TqzDebCredValidator &,
                      Currency aProdutos, Currency, bool, Currency &, double &, bool &, bool &aImprimir,
                      const std::function<Currency(Currency)> &, bool &, bool &, bool, bool, bool, bool,
                      const TDescontoAlteradoEvent &) {
                // A single payment line takes the whole aProdutos, and aImprimir is turned off so
                // that nothing is printed.
                TqzPagEspecie &l = *aPagEsp.NewItem();
                l.peEspecie = std::uint16_t(especie);
                l.peTipo = 0;
                l.peValor = aProdutos;
                aImprimir = false;
                return true;
            };
    }
    // Types the file into the wizard as a user does and presses Enter.
    void le(TFrmLeXML &w, const QString &caminho) {
        // Clearing first keeps a second path from being appended to the one already typed.
        w.edArquivo->clear();
        QTest::keyClicks(w.edArquivo, caminho);
        QTest::keyClick(w.edArquivo, Qt::Key_Return);
    }
    // The file read and the supplier found: the item page.
    void ateItens(TFrmLeXML &w, const QString &caminho) {
        // Checks nothing itself: if the file is refused the wizard stays on an earlier page, so
        // callers assert the page or the grid's contents.
        w.show();
        le(w, caminho);
        QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    }
    // Column 5 holds the status text. Rows follow the order of the items in the note, so index 0
    // is nItem 1.
    QStringList status(TFrmLeXML &w) {
        QStringList r;
        for (int i = 0; i < w.grid->rowCount(); ++i)
            r << w.grid->item(i, 5)->text();
        return r;
    }
    // A text image of the five tables the item matching and the conclusion touch. Comparing two of
    // them shows that a refused note left no trace, whichever table a stray write would hit.
    QString dump() {
        return dumpTables(*db,
                          {QStringLiteral("ConvUnid"), QStringLiteral("DadosFiscais"),
                           QStringLiteral("LinkXML"), QStringLiteral("ProdFor"), QStringLiteral("Produto")});
    }
    // The folder and the notes in it are deleted when the fixture is destroyed.
    QTemporaryDir pasta;
    std::int64_t fornecedor = 0;
};

// Each of the six items can be recognised in one way only, so a wrong status points at the rule
// that failed. The long code also guards against references being cut short on the way in or out.
TEST_P(LeXML, ItemsAreMatchedByLinkReferenceCodeAndBarcodeAndTheConclusionWritesWhatTheUserTaught) {
    const std::int64_t ligado = produtoUn("CER-1", "Cerveja lata", "UN");
    const std::int64_t porRef = produtoUn("REF-X", "Refrigerante 2L", "UN");
    // The unit is lower case on purpose: the note says CX, and the two must count as the same
    // unit.
    const std::int64_t porCodigo = produtoUn("AG-500", "Água 500ml", "cx");
    const std::int64_t porEan = produtoUn("SUCO", "Suco uva", "UN", "7891234567895");
    const std::int64_t longoCerto = produtoUn("LONGO", "Produto de código longo", "UN");
    // This decoy gets the first 20 characters of the long code as its reference, and is inserted
    // before the right product. A match on a shortened code would suggest it instead.
    const std::int64_t longoOutro = produtoUn("LONGO2", "Outro de código parecido", "UN");
    const QString longo = QStringLiteral("FORN-000000000000000000000000000000000000-XYZ");
    ASSERT_EQ(longo.size(), 45);
    // Only F-CER has a link, so only its line starts as OK. A reference, a code or a barcode
    // yields just a suggestion that the user must accept.
    executa(QStringLiteral("INSERT INTO LinkXML (Produto, Fornecedor, Link) VALUES (:p, :f, 'F-CER')"),
            {{"p", Variant(ligado)}, {"f", Variant(fornecedor)}});
    executa(QStringLiteral("INSERT INTO ProdFor (Produto, Fornecedor, Ref, Pos) VALUES (:p, :f, 'F-REF', 1)"),
            {{"p", Variant(porRef)}, {"f", Variant(fornecedor)}});
    executa(QStringLiteral("INSERT INTO ProdFor (Produto, Fornecedor, Ref, Pos) VALUES (:p, :f, :r, 1)"),
            {{"p", Variant(longoOutro)}, {"f", Variant(fornecedor)}, {"r", Variant(longo.left(20))}});
    executa(QStringLiteral("INSERT INTO ProdFor (Produto, Fornecedor, Ref, Pos) VALUES (:p, :f, :r, 1)"),
            {{"p", Variant(longoCerto)}, {"f", Variant(fornecedor)}, {"r", Variant(longo)}});
    // Another supplier already sells the barcode product: its Pos is 1, ours comes next.
    executa(
        QStringLiteral("INSERT INTO ProdFor (Produto, Fornecedor, Ref, Pos) VALUES (:p, 999, 'OUTRO', 1)"),
        {{"p", Variant(porEan)}});

    // ItemNFe keeps a bare pointer, so the bytes need an owner that lives through the call to nfe.
    const QByteArray longoUtf8 = longo.toUtf8();
    const QString caminho = arquivo(nfe({
        {"F-CER", "", "CERVEJA LATA 350", "UN", "24.0000", "72.00"},
        {"F-REF", "", "REFRIG 2L", "UN", "6.0000", "45.30"},
        {"AG-500", "", "AGUA 500", "CX", "3.0000", "30.00"},
        {"F-SUCO", "7891234567895", "SUCO UVA", "UN", "2.0000", "11.98"},
        {longoUtf8.constData(), "", "ITEM LONGO", "UN", "1.0000", "9.99"},
        {"F-NADA", "", "DESCONHECIDO", "UN", "1.0000", "1.00"},
    }));

    TFrmLeXML w;
    w.show();
    le(w, caminho);
    // Page 1 means the file was accepted and the supplier found. The collected messages are
    // printed on failure, because a refusal would explain itself there.
    ASSERT_EQ(w.Pagina(), 1) << programa.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(w.IDFor(), std::uint32_t(fornecedor));
    EXPECT_EQ(w.lbFornecedor->text(), QStringLiteral("Distribuidora Central"));
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    ASSERT_EQ(w.Pagina(), 2);
    EXPECT_EQ(status(w), (QStringList{QStringLiteral("OK"), QStringLiteral("Sugestão"),
                                      QStringLiteral("Sugestão"), QStringLiteral("Sugestão"),
                                      QStringLiteral("Sugestão"), QStringLiteral("Sem produto")}));
    // Suggestions count as pending too: four of them plus the unknown item make 5, and the way
    // forward stays closed until the count is 0.
    EXPECT_EQ(w.lbPendentes->text(), QStringLiteral("5 itens pendentes"));
    EXPECT_FALSE(w.btnAvancar->isEnabled());

    // The long code's suggestion is the product whose reference is the whole code.
    w.grid->setCurrentCell(4, 0);
    EXPECT_EQ(w.painel->lbSugestao->text(), QStringLiteral("Produto de código longo"));

    // F3 on the first suggestion accepts it and moves to the next incomplete line, and so on.
    w.grid->setCurrentCell(1, 0);
    // Four presses accept rows 1 to 4. The page is asserted before each press, which proves that
    // the previous F3 moved on to another suggestion by itself.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(w.painel->PaginaAtual(), TPainelLinhaXML::pgSugestao) << i;
        QTest::keyClick(w.grid, Qt::Key_F3);
    }
    // The cheerful wording needs both a single pending item and other lines already done; here it
    // is 1 of 6.
    EXPECT_EQ(w.lbPendentes->text(), QStringLiteral("Quase lá! Apenas 1 item pendente :-)"));
    EXPECT_EQ(status(w).mid(1, 4), QStringList(4, QStringLiteral("OK")));
    EXPECT_EQ(w.grid->item(2, 2)->foreground().color(), QColor(128, 128, 128));

    // The unknown item: F3 does nothing, F5 picks the product.
    w.grid->setCurrentCell(5, 0);
    QTest::keyClick(w.grid, Qt::Key_F3);
    EXPECT_EQ(w.painel->PaginaAtual(), TPainelLinhaXML::pgSemProduto);
    // F5 opens the product search as a modal dialog and does not return until it closes, so the
    // driver must be in place before the key is sent. It picks the product already used by row 0:
    // two supplier codes may lead to the same product.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *p = qobject_cast<TFrmProdPesq2 *>(&d)) {
            QTest::keyClicks(p->edBusca, QStringLiteral("CER-1"));
            QTest::keyClick(p->edBusca, Qt::Key_Return);
        }
    });
    QTest::keyClick(w.grid, Qt::Key_F5);
    BaseDialog::setDriver({});
    EXPECT_EQ(w.painel->lbProduto->text(), QStringLiteral("Cerveja lata"));
    EXPECT_EQ(w.lbPendentes->text(), QStringLiteral("Parabéns! Agora só clicar em avançar."));
    EXPECT_EQ(w.lbPendentes->styleSheet(), QStringLiteral("color: #008000"));
    ASSERT_TRUE(w.btnAvancar->isEnabled());
    // Nothing is pending now, so this click reaches page 3, where the same button changes its text
    // and the next click concludes.
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    ASSERT_EQ(w.Pagina(), 3);
    EXPECT_EQ(w.btnAvancar->text(), QStringLiteral("Concluir!"));
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    ASSERT_TRUE(w.Concluiu()) << programa.mensagens.join(u'\n').toStdString();

    // Links for every line, the long code whole.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LinkXML WHERE Fornecedor = :f"),
                    {{"f", Variant(fornecedor)}}),
              6);
    EXPECT_EQ(conta(QStringLiteral("SELECT Produto FROM LinkXML WHERE Link = :l"), {{"l", Variant(longo)}}),
              longoCerto);
    EXPECT_EQ(conta(QStringLiteral("SELECT Produto FROM LinkXML WHERE Link = 'F-NADA'")), ligado);
    // ProdFor: an existing row is left alone, a new one takes the next position.
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM ProdFor WHERE Produto = :p"), {{"p", Variant(porRef)}}),
        1);
    // The other supplier holds position 1 for this product, so the new row gets 2.
    EXPECT_EQ(conta(QStringLiteral("SELECT Pos FROM ProdFor WHERE Produto = :p AND Fornecedor = :f"),
                    {{"p", Variant(porEan)}, {"f", Variant(fornecedor)}}),
              2);
    EXPECT_EQ(valor(QStringLiteral("SELECT Ref FROM ProdFor WHERE Produto = :p AND Fornecedor = :f"),
                    {{"p", Variant(porCodigo)}, {"f", Variant(fornecedor)}})
                  .toString(),
              QStringLiteral("AG-500"));
    // CX and cx are one unit: no rule.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ConvUnid")), 0);
    // The product's own Ref receives the supplier's code at its full 45 characters.
    EXPECT_EQ(valor(QStringLiteral("SELECT Ref FROM Produto WHERE ID = :p"), {{"p", Variant(longoCerto)}})
                  .toString(),
              longo);
    // Six items give six rows under the note's key, even though F-CER and F-NADA share one
    // product.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DadosFiscais WHERE ChaveNFE = :c"),
                    {{"c", Variant(QString::fromLatin1(Chave))}}),
              6);

    // A second note of the same supplier is identified by the links without asking.
    TFrmLeXML w2;
    w2.IgnoraCompraAnt = true;
    ateItens(w2, caminho);
    EXPECT_EQ(status(w2), QStringList(6, QStringLiteral("OK")));
    EXPECT_EQ(w2.Pendentes(), 0);
}

// A rule reads as 1 A = Fator B. The wizard has to use it in either direction, so the quantity is
// multiplied by the factor when A is the note's unit and divided by it when A is the product's.
TEST_P(LeXML, UnitRulesAreTypedInvertedMadeUniversalAndFoundInTheirOrder) {
    const std::int64_t cerveja = produtoUn("CER", "Cerveja", "UN");
    const std::int64_t agua = produtoUn("AGU", "Água", "UN");
    const std::int64_t suco = produtoUn("SUC", "Suco", "UN");
    // The links settle the products at once, so only the units can leave a line pending.
    for (const auto &[p, c] : {std::pair{cerveja, "F1"}, std::pair{agua, "F2"}, std::pair{suco, "F3"}})
        executa(QStringLiteral("INSERT INTO LinkXML (Produto, Fornecedor, Link) VALUES (:p, :f, :c)"),
                {{"p", Variant(p)}, {"f", Variant(fornecedor)}, {"c", Variant(QString::fromLatin1(c))}});
    // Suco: a universal rule and its own inverted one; its own comes first.
    executa(QStringLiteral("INSERT INTO ConvUnid (A, B, Fator, Universal) VALUES ('PCT', 'UN', 10, :t)"),
            {{"t", Variant(true)}});
    // This reads 1 UN = 6 pct, against the universal 1 PCT = 10 UN above. For 2 PCT the product's
    // own rule gives 2/6 UN where the universal one would give 20, so the quantity tells which
    // rule was used. The lower case also checks that units match whatever their case.
    executa(QStringLiteral(
                "INSERT INTO ConvUnid (A, B, Fator, Universal, Produto) VALUES ('UN', 'pct', 6, :n, :p)"),
            {{"n", Variant(false)}, {"p", Variant(suco)}});
    const QString caminho = arquivo(nfe({
        {"F1", "", "CERVEJA", "CX", "2.0000", "240.00"},
        {"F2", "", "AGUA", "FD", "10.0000", "50.00"},
        {"F3", "", "SUCO", "PCT", "2.0000", "36.00"},
    }));
    TFrmLeXML w;
    ateItens(w, caminho);
    ASSERT_EQ(w.Pagina(), 2);
    EXPECT_EQ(status(w), (QStringList{QStringLiteral("Conversão Unidade"),
                                      QStringLiteral("Conversão Unidade"), QStringLiteral("OK")}));
    w.grid->setCurrentCell(2, 0);
    EXPECT_DOUBLE_EQ(w.QuantFator(), 2.0 / 6);

    // Cerveja: 1 CX = 12 UN typed; 0 first leaves it pending.
    w.grid->setCurrentCell(0, 0);
    ASSERT_EQ(w.painel->PaginaAtual(), TPainelLinhaXML::pgDiferentes);
    EXPECT_EQ(w.painel->cbUniversal->text(),
              QStringLiteral("A conversão de CX para UN é sempre igual, para TODOS produtos."));
    // Selecting the text first makes the typed digits replace the current factor.
    w.painel->edFator->selectAll();
    QTest::keyClicks(w.painel->edFator, QStringLiteral("0"));
    EXPECT_EQ(status(w).first(), QStringLiteral("Conversão Unidade"));
    w.painel->edFator->selectAll();
    QTest::keyClicks(w.painel->edFator, QStringLiteral("12"));
    EXPECT_EQ(status(w).first(), QStringLiteral("OK"));
    // 2 CX at 12 UN each make 24 UN.
    EXPECT_DOUBLE_EQ(w.QuantFator(), 24);

    // Água: 5 UN = 1 FD typed as 1 FD = 0.2 and inverted, made universal.
    w.grid->setCurrentCell(1, 0);
    w.painel->edFator->selectAll();
    // The decimal mark is taken from the field's own locale, so the typed value is understood
    // whatever the machine's settings.
    QTest::keyClicks(w.painel->edFator,
                     QStringLiteral("0.2").replace(u'.', w.painel->edFator->locale().decimalPoint()));
    // Inverting turns 0.2 into 1 / 0.2 = 5 and puts UN on the left. The rule now reads 1 UN = 5
    // FD, so the note's 10 FD become 2 UN, the same quantity that 10 x 0.2 gave before.
    QTest::mouseClick(w.painel->btnInverter, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(w.painel->edFator->value(), 5);
    EXPECT_EQ(w.painel->lbUnidEsq->text(), QStringLiteral("UN"));
    EXPECT_DOUBLE_EQ(w.QuantFator(), 2);
    w.painel->cbUniversal->click();
    EXPECT_EQ(w.lbPendentes->text(), QStringLiteral("Parabéns! Agora só clicar em avançar."));

    // The first click leaves the item page and the second concludes on page 3.
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    ASSERT_TRUE(w.Concluiu()) << programa.mensagens.join(u'\n').toStdString();
    QStringList regras;
    // Each rule is flattened to A|B|Fator|Universal|Produto. A null product becomes an empty last
    // part, which tells a rule for all products from one tied to a product.
    for (db::Query q = consulta(
             *db, QStringLiteral("SELECT A, B, Fator, Universal, Produto FROM ConvUnid ORDER BY A, B"));
         !q.eof(); q.next())
        regras << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(q.field(0).asString(), q.field(1).asString(),
                           QString::number(q.field(2).asDouble()))
                      .arg(int(q.field(3).asBool()))
                      .arg(q.field(4).isNull() ? QString() : QString::number(q.field(4).asInt64()));
    // The typed rules keep the direction in which they were left on screen. The CX rule belongs to
    // the beer alone, the FD rule has no product because it was made universal, and the two seeded
    // rules are unchanged.
    EXPECT_EQ(regras,
              (QStringList{QStringLiteral("CX|UN|12|0|%1").arg(cerveja), QStringLiteral("PCT|UN|10|1|"),
                           QStringLiteral("UN|FD|5|1|"), QStringLiteral("UN|pct|6|0|%1").arg(suco)}));

    // Probe: CX 2 x 240.00 with 1 CX = 12 UN.
    const QString memo =
        valor(QStringLiteral("SELECT DadosFiscais FROM DadosFiscais WHERE nItem = 1")).toString();
    // The memo holds name=value lines separated by CR LF. Whole lines are compared, so that qCom=
    // cannot be satisfied by part of another entry.
    const QStringList linhas = memo.split(QStringLiteral("\r\n"));
    // The money entries are per unit of the product: 240.00 / 24 = 10 for both vUnCom and vProd.
    // qCom and uCom keep the note's own 2 CX, and the ICMS fields are copied as the note has them.
    for (const QString &l :
         {QStringLiteral("qComConv=") + FloatToStrPonto(24), QStringLiteral("vUnCom=") + FloatToStrPonto(10),
          QStringLiteral("vProd=") + FloatToStrPonto(10), QStringLiteral("vDesc=0"),
          QStringLiteral("qCom=") + FloatToStrPonto(2),
          QStringLiteral("ChaveNfe=") + QString::fromLatin1(Chave), QStringLiteral("uCom=CX"),
          QStringLiteral("modBC=3"), QStringLiteral("ICMS_CST=00")})
        EXPECT_TRUE(linhas.contains(l)) << l.toStdString() << "\n" << memo.toStdString();
    EXPECT_FALSE(memo.contains(QStringLiteral("pPIS="))) << "a PIS rate of 0 is left out";
    db::Query df =
        consulta(*db, QStringLiteral("SELECT Quant, QuantOrig, Produto, CNPJFor, NomeFor FROM DadosFiscais "
                                     "WHERE nItem = 1"));
    ASSERT_FALSE(df.eof());
    // Quant is in the product's unit and QuantOrig is as the note states it: 2 CX become 24 UN.
    EXPECT_DOUBLE_EQ(df.field(0).asDouble(), 24);
    EXPECT_DOUBLE_EQ(df.field(1).asDouble(), 2);
    EXPECT_EQ(df.field(2).asInt64(), cerveja);
    EXPECT_EQ(df.field(3).asString(), QString::fromLatin1(CNPJFor));
    EXPECT_EQ(df.field(4).asString(), QStringLiteral("Distribuidora Central"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT CustoU FROM DadosFiscais WHERE nItem = 1")), dinheiro("10.00"));
    // 36.00 over 2/6 of a unit... per unit of UN: 108.00.
    EXPECT_EQ(moeda(QStringLiteral("SELECT CustoU FROM DadosFiscais WHERE nItem = 3")), dinheiro("108.00"));
    // Only the date is compared. The note was issued at 10:30 at offset -03:00, which is 13:30 UTC
    // on the same day, so the check does not hinge on how the offset is handled.
    EXPECT_EQ(valor(QStringLiteral("SELECT DataNF FROM DadosFiscais WHERE nItem = 1")).toDateTime().date(),
              QDate(2026, 12, 15));

    // Re-reading the note updates the same rows.
    TFrmLeXML w2;
    w2.IgnoraCompraAnt = true;
    ateItens(w2, caminho);
    EXPECT_EQ(status(w2), QStringList(3, QStringLiteral("OK")));
    QTest::mouseClick(w2.btnAvancar, Qt::LeftButton);
    QTest::mouseClick(w2.btnAvancar, Qt::LeftButton);
    ASSERT_TRUE(w2.Concluiu());
    // Still one row per item and four rules, so concluding the same note again neither duplicates
    // the fiscal data nor repeats the rules.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DadosFiscais")), 3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ConvUnid")), 4);
}

// Runs each bad note through a fresh wizard, which must stay on page 0 with the way forward
// disabled, then covers a fault that shows up only at the conclusion.
TEST_P(LeXML, BadFilesAreRefusedWithTheirMessageAndNothingWritten) {
    const std::int64_t cerveja = produtoUn("CER", "Cerveja", "UN");
    executa(QStringLiteral("INSERT INTO LinkXML (Produto, Fornecedor, Link) VALUES (:p, :f, 'F1')"),
            {{"p", Variant(cerveja)}, {"f", Variant(fornecedor)}});
    const std::vector<ItemNFe> um = {{"F1", "", "CERVEJA", "UN", "2.0000", "10.00"}};
    struct Caso {
        const char *descricao;
        QString xml;
        const char *mensagem; // nullptr: "Arquivo inválido!" shown
    };
    const QString inteiro = nfe(um);
    // Two cases have no fixed message: the truncated file shows a longer text of which only the
    // start is checked, and the note without items shows a label inside the wizard.
    const Caso casos[] = {
        {"truncated", inteiro.left(inteiro.size() / 2), nullptr},
        {"no key", nfe(um, nullptr), "XML Inválido ou Vazio."},
        {"no items", nfe({}), nullptr},
        {"no recipient", nfe(um, Chave, nullptr),
         "Os dados do destinatário não foram encontrados no XML de compra."},
        {"another company", nfe(um, Chave, "11222333000181"), "O XML importado não é deste estabelecimento."},
    };
    // Taken after the product and its link are in place, so any later difference comes from the
    // wizard.
    const QString antes = dump();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        // Messages pile up in the fixture, and each case compares the whole list.
        programa.mensagens.clear();
        TFrmLeXML w;
        w.show();
        le(w, arquivo(c.xml));
        EXPECT_EQ(w.Pagina(), 0);
        EXPECT_FALSE(w.btnAvancar->isEnabled());
        // The case without items is recognised by its description, so renaming that text in the
        // table would send it down the branch for the truncated file.
        if (c.mensagem) {
            EXPECT_EQ(programa.mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        } else if (QString::fromUtf8(c.descricao) == QLatin1String("no items")) {
            EXPECT_TRUE(w.lbInvalido->isVisibleTo(&w));
        } else {
            // Fatal on purpose, because reading the first message of an empty list is not allowed.
            ASSERT_EQ(programa.mensagens.size(), 1);
            EXPECT_TRUE(programa.mensagens.first().startsWith(
                QStringLiteral("XML Inválido ou Vazio.\r\nO XML da nota não pôde ser lido")))
                << programa.mensagens.first().toStdString();
        }
        EXPECT_EQ(dump(), antes);
    }

    // With the check relaxed on this PC another company's note is read.
    IniLocal().setValue(QStringLiteral("NaoValidaCNPJ"), QStringLiteral("S"));
    {
        TFrmLeXML w;
        w.show();
        le(w, arquivo(nfe(um, Chave, "11222333000181")));
        EXPECT_EQ(w.Pagina(), 1);
    }
    IniLocal().setValue(QStringLiteral("NaoValidaCNPJ"), QString());

    // A missing qCom on the last item stops the conclusion before anything is written.
    programa.mensagens.clear();
    TFrmLeXML w;
    w.show();
    // The first item is complete and only the second lacks its quantity. Were the items written as
    // they are checked, the first would leave rows behind and the final dump would differ.
    le(w, arquivo(nfe({{"F1", "", "CERVEJA", "UN", "2.0000", "10.00"},
                       {"F1", "", "CERVEJA", "UN", nullptr, "10.00"}})));
    // The three clicks go to the items, to the freight page and to the conclusion, which is
    // refused and leaves the wizard on page 3.
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    EXPECT_FALSE(w.Concluiu());
    EXPECT_EQ(w.Pagina(), 3);
    EXPECT_EQ(programa.mensagens, QStringList{QStringLiteral("Quantidade comercial não pode ser zero")});
    EXPECT_EQ(dump(), antes);
}

// The same file is read twice against the same stored transactions, first leaving the reprocess
// box alone and then ticking it.
TEST_P(LeXML, ANoteAlreadyEnteredIsShownPerLiveTransactionAndClosesTheWizardUnlessReprocessed) {
    produtoUn("CER", "Cerveja", "UN");
    // Three transactions carry the note's key and 78 is cancelled, so only 77 and 79 may be
    // announced, one dialog each.
    for (const auto &[id, caixa, cancelado] :
         {std::tuple{77, 5, false}, std::tuple{78, 6, true}, std::tuple{79, 6, false}})
        executa(
            QStringLiteral(
                "INSERT INTO Tran (ID, ChaveNFE, DataHora, Caixa, Cancelado) VALUES (:i, :c, :d, :x, :k)"),
            {{"i", Variant(id)},
             {"c", Variant(QString::fromLatin1(Chave))},
             {"d", Variant(DateTime::fromDateTime(QDateTime(QDate(2026, 12, 16), QTime(9, 0))))},
             {"x", Variant(caixa)},
             {"k", Variant(cancelado)}});
    const QString caminho = arquivo(nfe({{"F1", "", "CERVEJA", "UN", "2.0000", "10.00"}}));
    for (const bool reprocessa : {false, true}) {
        SCOPED_TRACE(reprocessa ? "reprocessed" : "not reprocessed");
        QStringList textos;
        // The driver is called for each dialog shown, so textos records both how many notices
        // appeared and in which order.
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *n = qobject_cast<TfrmNFCompraRepetida *>(&d);
            if (!n) return;
            textos << n->lbTexto->text();
            EXPECT_TRUE(n->cbReprocessar->isVisibleTo(n)) << "admin";
            if (reprocessa) n->cbReprocessar->setChecked(true);
            QTest::keyClick(n->btnEntendi, Qt::Key_Space);
        });
        TFrmLeXML w;
        // Starts as true so that only a call to OnConcluir can make it false. That proves the
        // callback also runs when the wizard closes without concluding.
        bool concluiu = true;
        w.OnConcluir = [&](TFrmLeXML &f) { concluiu = f.Concluiu(); };
        w.show();
        le(w, caminho);
        // Lets the events still queued by the reading run before the window's state is checked.
        QCoreApplication::processEvents();
        BaseDialog::setDriver({});
        // The date is that of the stored transaction, the 16th, and not the note's issue date, the
        // 15th.
        EXPECT_EQ(
            textos,
            (QStringList{QStringLiteral("A NF de compra 1234 já foi lançada no dia 16/12/2026, através da "
                                        "transação 77 do caixa 5."),
                         QStringLiteral("A NF de compra 1234 já foi lançada no dia 16/12/2026, através da "
                                        "transação 79 do caixa 6.")}));
        // Ticking the box keeps the wizard open and moves it on to the supplier page. Otherwise it
        // closes while still on page 0.
        EXPECT_EQ(w.isVisible(), reprocessa);
        EXPECT_EQ(w.Pagina(), reprocessa ? 1 : 0);
        if (!reprocessa) {
            EXPECT_FALSE(concluiu);
        }
    }
}

// From the purchase editor's XML mode to the purchase the store server stores: the lines' totals with their
// share of the freight, the quantities in the product's unit, the stock raised and the note's key kept.
TEST_P(LeXML, AnXMLPurchaseGoesThroughTheEditorToTheStoredPurchaseWithFreightSharedAndStockRaised) {
    // Both registrations come before NovoMovEst, which needs the editor and the XML wizard to be
    // reachable.
    RegistraVendas();
    RegistraCompras();
    // Stock control is switched on for both products, since the test ends by reading EstoqueAtual.
    const auto estoque = [](db::Table &t) { t.field(QStringLiteral("NaoControlaEstoque")).setBool(false); };
    const std::int64_t cerveja =
        cadastra(QStringLiteral("CER"), QStringLiteral("Cerveja"), "5.00", [&](db::Table &t) {
            estoque(t);
            t.field(QStringLiteral("Unid")).setString(QStringLiteral("UN"));
        });
    const std::int64_t agua =
        cadastra(QStringLiteral("AGU"), QStringLiteral("Água"), "2.00", [&](db::Table &t) {
            estoque(t);
            t.field(QStringLiteral("Unid")).setString(QStringLiteral("UN"));
        });
    for (const auto &[p, c] : {std::pair{cerveja, "F1"}, std::pair{agua, "F2"}})
        executa(QStringLiteral("INSERT INTO LinkXML (Produto, Fornecedor, Link) VALUES (:p, :f, :c)"),
                {{"p", Variant(p)}, {"f", Variant(fornecedor)}, {"c", Variant(QString::fromLatin1(c))}});
    executa(QStringLiteral(
                "INSERT INTO ConvUnid (A, B, Fator, Universal, Produto) VALUES ('CX', 'UN', 12, :n, :p)"),
            {{"n", Variant(false)}, {"p", Variant(cerveja)}});
    // The items total 150.00, so a freight of 30.00 is 20% of them. Insurance 1.25 and FCP-ST 0.50
    // add up to 1.75 of other expenses, which are kept apart from the freight.
    const QString caminho = arquivo(
        nfe({{"F1", "", "CERVEJA", "CX", "2.0000", "100.00"}, {"F2", "", "AGUA", "UN", "10.0000", "50.00"}},
            Chave, CNPJLoja,
            "<vFrete>30.00</vFrete><vSeg>1.25</vSeg><vOutro>0.00</vOutro>"
            "<vFCPST>0.50</vFCPST>"));
    // Mode 1 brings up the wizard before the editor, so the driver below meets the two dialogs in
    // that order.
    compraNoEditor(1);
    // Stays at -1 if the editor is never shown, which sets that failure apart from an editor with
    // no lines.
    int itensNoEditor = -1;
    QString extra;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *w = qobject_cast<TFrmLeXML *>(&d)) {
            le(*w, caminho);
            QTest::mouseClick(w->btnAvancar, Qt::LeftButton);
            QTest::mouseClick(w->btnAvancar, Qt::LeftButton);
            EXPECT_DOUBLE_EQ(w->edFrete->value(), 30);
            QTest::mouseClick(w->btnAvancar, Qt::LeftButton);
            EXPECT_DOUBLE_EQ(w->percFrete(), 0.2);
            EXPECT_EQ(w->DespesasNaoIncidentes(), dinheiro("1.75"));
        } else if (auto *e = qobject_cast<TFrmME2 *>(&d)) {
            // The lines may not be there yet when the editor appears, so the driver polls for up
            // to ten seconds before saving.
            EXPECT_TRUE(espera([&] { return e->ME()->Itens().Count() == 2; }, 10000));
            itensNoEditor = e->ME()->Itens().Count();
            extra = e->ME()->Extra();
            e->cmGravar->trigger();
            // Had saving failed the editor would stay open and NovoMovEst would not return,
            // hanging the test instead of failing it.
            if (e->isVisible()) e->Fechar();
        }
    });
    dados->NovoMovEst(ttCompra, 0, false, false, 0, false);
    BaseDialog::setDriver({});
    // This hook is shared by the whole program, so it is cleared before another test can meet it.
    GanchosVendas().AbreXMLCompra = nullptr;
    EXPECT_EQ(itensNoEditor, 2) << programa.mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(extra.contains(QStringLiteral("NFe=") + QString::fromLatin1(Chave))) << extra.toStdString();

    const Variant tran =
        valor(QStringLiteral("SELECT MAX(ID) FROM Tran WHERE Tipo = :t"), {{"t", Variant(int(ttCompra))}});
    ASSERT_FALSE(tran.isEmptyOrNull()) << programa.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT Cliente FROM Tran WHERE ID = :i"), {{"i", tran}}).toInt(),
              fornecedor);
    // Freight enters the line totals: 100.00 + 20% = 120.00, and for the water 50.00 + 10.00 =
    // 60.00.
    EXPECT_EQ(moeda(QStringLiteral("SELECT Total FROM MovEst WHERE Tran = :i AND Produto = :p"),
                    {{"i", tran}, {"p", Variant(cerveja)}}),
              dinheiro("120.00"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Total FROM MovEst WHERE Tran = :i AND Produto = :p"),
                    {{"i", tran}, {"p", Variant(agua)}}),
              dinheiro("60.00"));
    // The other expenses go to their own column. The sum is checked, because a single share is not
    // a round amount: 1.75 x 100 / 150 = 1.1666..., and whatever the rounding the parts must add
    // up to 1.75.
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(OutDesp) FROM MovEst WHERE Tran = :i"), {{"i", tran}}),
              dinheiro("1.75"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT Quant FROM MovEst WHERE Tran = :i AND Produto = :p"),
                           {{"i", tran}, {"p", Variant(cerveja)}})
                         .toDouble(),
                     24);
    // The stock rises by the converted 24 UN and not by the 2 CX of the note.
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("SELECT EstoqueAtual FROM Produto WHERE ID = :p"), {{"p", Variant(cerveja)}})
            .toDouble(),
        24);
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("SELECT EstoqueAtual FROM Produto WHERE ID = :p"), {{"p", Variant(agua)}})
            .toDouble(),
        10);
    EXPECT_TRUE(valor(QStringLiteral("SELECT DadosFiscais FROM MovEst WHERE Tran = :i AND Produto = :p"),
                      {{"i", tran}, {"p", Variant(cerveja)}})
                    .toString()
                    .contains(QStringLiteral("qComConv=") + FloatToStrPonto(24)));
}

// Here the editor opens first, and the wizard is called from its command twice: once cancelled,
// once completed. The typed line must survive both.
TEST_P(LeXML, TheEditorsCommandReadsTheNFeIntoATypedPurchaseAndACancelledReadingKeepsWhatWasTyped) {
    RegistraVendas();
    RegistraCompras();
    const std::int64_t cerveja = produtoUn("CER", "Cerveja", "UN");
    const std::int64_t agua = produtoUn("AGU", "Água", "UN");
    // Only the beer is linked. The water is entered by hand, so each stored line shows which way
    // it came in.
    executa(QStringLiteral("INSERT INTO LinkXML (Produto, Fornecedor, Link) VALUES (:p, :f, 'F1')"),
            {{"p", Variant(cerveja)}, {"f", Variant(fornecedor)}});
    const QString caminho = arquivo(nfe({{"F1", "", "CERVEJA", "UN", "3.0000", "31.47"}}));
    // Kept alive until the test ends, because the driver types the cost as 2,35 with a decimal
    // comma.
    FormatoBrasil formato;
    compraNoEditor(0);
    int leituras = 0;
    // Each variable starts at a value its check would reject, so a driver that never ran cannot
    // pass for success.
    bool visivel = false, livreAntes = false, abertoAposCancelar = false, livreDepois = true;
    int itensAposCancelar = -1, itensAposLer = -1;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *w = qobject_cast<TFrmLeXML *>(&d)) {
            // The wizard opened first is dismissed with Escape and the second reads the note. The
            // count is checked at the end, to be sure that both were opened.
            if (++leituras == 1) {
                QTest::keyClick(w, Qt::Key_Escape);
                return;
            }
            le(*w, caminho);
            for (int i = 0; i < 3; ++i)
                QTest::mouseClick(w->btnAvancar, Qt::LeftButton);
        } else if (auto *e = qobject_cast<TFrmME2 *>(&d)) {
            visivel = e->btnXML->isVisible();
            livreAntes = e->btnXML->isEnabled();
            // The code, its quantity and the unit cost a purchase asks for.
            EXPECT_TRUE(QTest::qWaitForWindowActive(e));
            digitaItem(e->PanAddProd(), "AGU", "4");
            if (auto *pan = qobject_cast<TFrmPanVendaProd3 *>(e->PanAddProd())) {
                pan->edUnit->selectAll();
                QTest::keyClicks(pan->edUnit, QStringLiteral("2,35"));
                QTest::keyClick(pan->edUnit, Qt::Key_Return);
            }
            // The command returns only when the wizard has closed, so the lines below already see
            // its outcome. The same driver handles that inner dialog.
            e->btnXML->trigger();
            abertoAposCancelar = e->isVisible();
            itensAposCancelar = e->ME()->Itens().Count();
            e->btnXML->trigger();
            itensAposLer = e->ME()->Itens().Count();
            // Once a note has been read into the purchase, the command is no longer offered.
            livreDepois = e->btnXML->isEnabled();
            e->cmGravar->trigger();
            if (e->isVisible()) e->Fechar();
        }
    });
    dados->NovoMovEst(ttCompra, 0, false, false, 0, false);
    BaseDialog::setDriver({});
    GanchosVendas().AbreXMLCompra = nullptr;
    EXPECT_TRUE(visivel);
    EXPECT_TRUE(livreAntes);
    EXPECT_EQ(leituras, 2);
    EXPECT_TRUE(abertoAposCancelar);
    EXPECT_EQ(itensAposCancelar, 1);
    EXPECT_EQ(itensAposLer, 2) << programa.mensagens.join(u'\n').toStdString();
    EXPECT_FALSE(livreDepois);

    const Variant tran =
        valor(QStringLiteral("SELECT MAX(ID) FROM Tran WHERE Tipo = :t"), {{"t", Variant(int(ttCompra))}});
    ASSERT_FALSE(tran.isEmptyOrNull()) << programa.mensagens.join(u'\n').toStdString();
    // The supplier was not typed in the editor; it can only have come from the note.
    EXPECT_EQ(valor(QStringLiteral("SELECT Cliente FROM Tran WHERE ID = :i"), {{"i", tran}}).toInt(),
              fornecedor);
    EXPECT_TRUE(valor(QStringLiteral("SELECT Extra FROM Tran WHERE ID = :i"), {{"i", tran}})
                    .toString()
                    .contains(QStringLiteral("NFe=") + QString::fromLatin1(Chave)));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Total FROM MovEst WHERE Tran = :i AND Produto = :p"),
                    {{"i", tran}, {"p", Variant(cerveja)}}),
              dinheiro("31.47"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT Quant FROM MovEst WHERE Tran = :i AND Produto = :p"),
                           {{"i", tran}, {"p", Variant(agua)}})
                         .toDouble(),
                     4);
    // The typed line keeps its own 4 x 2.35 = 9.40, unaffected by the note read after it.
    EXPECT_EQ(moeda(QStringLiteral("SELECT Total FROM MovEst WHERE Tran = :i AND Produto = :p"),
                    {{"i", tran}, {"p", Variant(agua)}}),
              dinheiro("9.40"));
}

// With no CNPJ on record the wizard asks for one in the middle of the reading. The cancelled round
// must come first, since the confirmed one stores the number and there would be nothing left to
// ask.
TEST_P(LeXML, AMissingStoreDocumentIsAskedAndOnlyAValidOneIsStoredAsDigits) {
    executa(QStringLiteral("UPDATE NFCONFIG SET CNPJ = NULL"));
    const QString caminho = arquivo(nfe({{"F1", "", "CERVEJA", "UN", "2.0000", "10.00"}}));
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "typed" : "cancelled");
        programa.mensagens.clear();
        QStringList vistos;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *c = qobject_cast<TfrmCadCNPJ *>(&d);
            if (!c) return;
            if (!confirma) {
                QTest::keyClick(c->edCNPJ, Qt::Key_Escape);
                return;
            }
            // Confirming with the field empty draws the first message, and the dialog stays open
            // for another try.
            QTest::keyClick(c->edCNPJ, Qt::Key_F2);
            vistos << programa.mensagens.join(u'|');
            // The last check digit is 2 where the valid number ends in 1, so only verifying the
            // digits can reject it.
            QTest::keyClicks(c->edCNPJ, QStringLiteral("11.444.777/0001-62"));
            QTest::keyClick(c->edCNPJ, Qt::Key_F2);
            vistos << programa.mensagens.last();
            c->edCNPJ->clear();
            QTest::keyClicks(c->edCNPJ, QStringLiteral("11.444.777/0001-61"));
            // Enter confirms here where F2 was used before; this time the number is valid and the
            // reading goes on.
            QTest::keyClick(c->edCNPJ, Qt::Key_Return);
        });
        TFrmLeXML w;
        w.show();
        le(w, caminho);
        BaseDialog::setDriver({});
        if (confirma) {
            EXPECT_EQ(vistos,
                      (QStringList{QStringLiteral("Para dar entrada de XML é necessário configurar o CNPJ da "
                                                  "sua loja ou CPF do comprador."),
                                   QStringLiteral("O CNPJ ou CPF informado não é válido.")}));
            EXPECT_EQ(w.Pagina(), 1);
            // Typed with punctuation, stored as digits only.
            EXPECT_EQ(valor(QStringLiteral("SELECT CNPJ FROM NFCONFIG")).toString(),
                      QString::fromLatin1(CNPJLoja));
        } else {
            // Without a CNPJ to compare with, the note is refused as belonging to another store,
            // and the field stays null.
            EXPECT_EQ(programa.mensagens,
                      QStringList{QStringLiteral("O XML importado não é deste estabelecimento.")});
            EXPECT_EQ(w.Pagina(), 0);
            EXPECT_TRUE(valor(QStringLiteral("SELECT CNPJ FROM NFCONFIG")).isEmptyOrNull());
        }
    }
}

// Freight is shared in proportion to the items' total, 12.00 over 0.00 here, so the wizard has to
// refuse before it divides.
TEST_P(LeXML, FreightOverNotesWhoseItemsTotalZeroIsRefusedClearly) {
    const std::int64_t brinde = produtoUn("BR", "Brinde", "UN");
    executa(QStringLiteral("INSERT INTO LinkXML (Produto, Fornecedor, Link) VALUES (:p, :f, 'F1')"),
            {{"p", Variant(brinde)}, {"f", Variant(fornecedor)}});
    const QString antes = dump();
    TFrmLeXML w;
    w.show();
    le(w, arquivo(nfe({{"F1", "", "BRINDE", "UN", "3.0000", "0.00"}}, Chave, CNPJLoja,
                      "<vFrete>12.00</vFrete><vSeg>0.00</vSeg><vOutro>0.00</vOutro><vFCPST>0.00</vFCPST>")));
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    ASSERT_EQ(w.Pagina(), 3);
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    EXPECT_FALSE(w.Concluiu());
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral("O frete e as outras despesas não podem ser rateados: o "
                                         "total dos itens da NF é zero.")});
    EXPECT_EQ(dump(), antes);
    // Without freight the same note concludes.
    w.edFrete->setValue(0);
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    EXPECT_TRUE(w.Concluiu());
    EXPECT_DOUBLE_EQ(w.percFrete(), 0);
}

// The bytes must be decoded by the encoding the file declares. The note is written by hand here
// because arquivo writes UTF-8.
TEST_P(LeXML, ALatinOneNoteKeepsItsAccents) {
    const std::int64_t agua = produtoUn("AGU", "Água", "UN");
    executa(QStringLiteral("INSERT INTO LinkXML (Produto, Fornecedor, Link) VALUES (:p, :f, 'F1')"),
            {{"p", Variant(agua)}, {"f", Variant(fornecedor)}});
    QString xml = nfe({{"F1", "", "ÁGUA MINERAL São Lourenço", "UN", "1.0000", "3.00"}});
    // The declaration and the bytes have to change together; either one alone would make a file
    // that contradicts itself.
    xml.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"ISO-8859-1\""));
    const QString caminho = pasta.filePath(QStringLiteral("latin1.xml"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml.toLatin1());
    // The file object stays in scope, so it is closed here to push the buffered bytes to disk
    // before the wizard reads them.
    f.close();
    TFrmLeXML w;
    ateItens(w, caminho);
    ASSERT_EQ(w.grid->rowCount(), 1);
    EXPECT_EQ(w.grid->item(0, 2)->text(), QStringLiteral("ÁGUA MINERAL São Lourenço"));
}

// Covers the two ways a stored rule can come out of the conclusion: untouched when the user left
// it alone, and changed in place when it was inverted.
TEST_P(LeXML, InvertingAFoundRuleEditsItsRowAndAnUnchangedRuleWritesNothing) {
    const std::int64_t cerveja = produtoUn("CER", "Cerveja", "UN");
    executa(QStringLiteral("INSERT INTO LinkXML (Produto, Fornecedor, Link) VALUES (:p, :f, 'F1')"),
            {{"p", Variant(cerveja)}, {"f", Variant(fornecedor)}});
    executa(QStringLiteral(
                "INSERT INTO ConvUnid (A, B, Fator, Universal, Produto) VALUES ('CX', 'UN', 12, :n, :p)"),
            {{"n", Variant(false)}, {"p", Variant(cerveja)}});
    // The row's identity is noted now, so that an edit can be told from a delete followed by an
    // insert.
    const std::int64_t regra = conta(QStringLiteral("SELECT MIN(qz_rid) FROM ConvUnid"));
    const QString caminho = arquivo(nfe({{"F1", "", "CERVEJA", "CX", "2.0000", "240.00"}}));
    // Only the rules are compared, since the conclusion rightly writes to other tables.
    const QString antes = dumpTables(*db, {QStringLiteral("ConvUnid")});
    {
        TFrmLeXML w;
        ateItens(w, caminho);
        // The units differ, so the panel shows the conversion page even though a rule was found
        // and nothing is pending.
        ASSERT_EQ(w.painel->PaginaAtual(), TPainelLinhaXML::pgDiferentes);
        EXPECT_DOUBLE_EQ(w.painel->edFator->value(), 12);
        QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
        QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
        ASSERT_TRUE(w.Concluiu());
    }
    const QString semMudanca = dumpTables(*db, {QStringLiteral("ConvUnid")});
    EXPECT_EQ(semMudanca, antes) << "the rule as found is not written again";
    TFrmLeXML w;
    w.IgnoraCompraAnt = true;
    ateItens(w, caminho);
    QTest::mouseClick(w.painel->btnInverter, Qt::LeftButton);
    EXPECT_EQ(w.painel->lbUnidEsq->text(), QStringLiteral("UN"));
    // The rule now reads 1 UN = 1/12 CX, and 2 / (1/12) is still 24: inverting changes how the
    // rule is written, not the quantity.
    EXPECT_DOUBLE_EQ(w.QuantFator(), 24);
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    QTest::mouseClick(w.btnAvancar, Qt::LeftButton);
    ASSERT_TRUE(w.Concluiu());
    EXPECT_NE(semMudanca, dumpTables(*db, {QStringLiteral("ConvUnid")}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ConvUnid")), 1);
    db::Query q = consulta(*db, QStringLiteral("SELECT qz_rid, A, B, Fator FROM ConvUnid"));
    // Same row identity with units swapped and factor 1/12, so the stored rule was edited and not
    // replaced.
    EXPECT_EQ(q.field(0).asInt64(), regra);
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("UN"));
    EXPECT_EQ(q.field(2).asString(), QStringLiteral("CX"));
    EXPECT_DOUBLE_EQ(q.field(3).asDouble(), 1.0 / 12);
}

// Covers what is reserved to an administrator: the reprocess box is hidden and has no effect, and
// the store's CNPJ cannot be set.
TEST_P(LeXML, AUserWhoIsNoAdministratorCannotReprocessANoteNorSetTheStoreDocument) {
    usuario(QStringLiteral("ana"), QStringLiteral("9=S"));
    entraNaLojaComo(dados, QStringLiteral("ana"));
    // Cancelado is left out of the insert, and the row still has to count as a note already
    // entered.
    executa(QStringLiteral("INSERT INTO Tran (ID, ChaveNFE, DataHora, Caixa) VALUES (77, :c, :d, 5)"),
            {{"c", Variant(QString::fromLatin1(Chave))},
             {"d", Variant(DateTime::fromDate(QDate(2026, 12, 16)))}});
    // Starts as true, so finding it false also proves that the notice was shown.
    bool caixaVisivel = true;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *n = qobject_cast<TfrmNFCompraRepetida *>(&d)) {
            caixaVisivel = n->cbReprocessar->isVisibleTo(n);
            // The hidden box is ticked from code, which a user could not do. The wizard must close
            // all the same, so the rule does not rest on the box being invisible.
            n->cbReprocessar->setChecked(true);
            n->btnEntendi->click();
        }
    });
    TFrmLeXML w;
    w.show();
    le(w, arquivo(nfe({{"F1", "", "CERVEJA", "UN", "2.0000", "10.00"}})));
    QCoreApplication::processEvents();
    EXPECT_FALSE(caixaVisivel);
    EXPECT_FALSE(w.isVisible());

    executa(QStringLiteral("UPDATE NFCONFIG SET CNPJ = NULL"));
    programa.mensagens.clear();
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *c = qobject_cast<TfrmCadCNPJ *>(&d)) {
            // The number typed is valid and is the note's own recipient, so a refusal can only be
            // due to the user.
            QTest::keyClicks(c->edCNPJ, QString::fromLatin1(CNPJLoja));
            QTest::keyClick(c->edCNPJ, Qt::Key_F2);
        }
    });
    TFrmLeXML w2;
    // The transaction with this key is still stored. The flag lets the reading pass it and reach
    // the question about the CNPJ.
    w2.IgnoraCompraAnt = true;
    w2.show();
    le(w2, arquivo(nfe({{"F1", "", "CERVEJA", "UN", "2.0000", "10.00"}})));
    BaseDialog::setDriver({});
    EXPECT_EQ(programa.mensagens,
              (QStringList{QStringLiteral("Apenas um administrador pode configurar o CNPJ da loja."),
                           QStringLiteral("O XML importado não é deste estabelecimento.")}));
    EXPECT_TRUE(valor(QStringLiteral("SELECT CNPJ FROM NFCONFIG")).isEmptyOrNull());
}

// Needs no store or window: these are static functions called directly, so this test is outside
// the fixture and runs once, not per backend.
TEST(LinhasXMLTextos, PendingTextsAndTheNoteNumberOfTheKey) {
    EXPECT_EQ(TLinhasXML::TextoPendentes(0, 3), QStringLiteral("Parabéns! Agora só clicar em avançar."));
    // With a single line in the note nothing else is done yet, so the plain wording is used; with
    // 1 pending of 3 the encouraging one is.
    EXPECT_EQ(TLinhasXML::TextoPendentes(1, 1), QStringLiteral("1 item pendente"));
    EXPECT_EQ(TLinhasXML::TextoPendentes(1, 3), QStringLiteral("Quase lá! Apenas 1 item pendente :-)"));
    EXPECT_EQ(TLinhasXML::TextoPendentes(5, 9), QStringLiteral("5 itens pendentes"));
    EXPECT_EQ(TLinhasXML::CorPendentes(0), QColor(0, 128, 0));
    EXPECT_EQ(TLinhasXML::CorPendentes(2), QColor(Qt::red));
    // Characters 26 to 34 of the key are 000001234, read as the number 1234. A text too short to
    // be a key gives 0.
    EXPECT_EQ(TfrmNFCompraRepetida::NumeroNF(QString::fromLatin1(Chave)), 1234);
    EXPECT_EQ(TfrmNFCompraRepetida::NumeroNF(QStringLiteral("curta")), 0);
    // Blanks around the unit and its case are both ignored, which is why CX against cx created no
    // rule in the matching test.
    EXPECT_TRUE(TLinhasXML::MesmaUnidade(QStringLiteral(" CX "), QStringLiteral("cx")));
}

} // namespace

// Runs every LeXML test on SQLite and again on PostgreSQL, with dbKindName putting the backend in
// the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, LeXML, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace qz::test
