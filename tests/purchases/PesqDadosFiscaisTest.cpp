// The purchase picker of a return to the supplier, reached from the real item-entry panel with NF-e on: the
// purchases of the product kept from earlier XMLs, the chosen one's unit cost (from its item memo) and
// quantity on the return line, the supplier it sets, and the refusals.
#include <gtest/gtest.h>

#include <QDate>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "objects/TipoTran.h"
#include "objects/qzMovEst.h"
#include "platform/core/DateTime.h"
#include "platform/widgets/BaseDialog.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmPesqDadosFiscais.h"
#include "sales/qzaPanVendaProd3.h"
#include "shell/Dados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// These tests open a real item-entry panel inside a bare window and press its launch button as a
// user would. The fixture stores two suppliers, a screw and its purchases, then wires the panel's
// callbacks to plain members, so that a launched line ends in itens and the supplier in
// fornecedorTran. lanca installs a dialog driver that copies the picker's rows into listadas
// before the test's own keys act on it. The asserts then compare the line, the messages and the
// supplier with what was stored.
const char *const kMemoFerragens =
    "CFOP=5102\r\nvUnCom= 1.04166666666667E+0001\r\nqCom= 2.00000000000000E+0000\r\n"
    "vDesc= 2.08333333333333E-0001\r\nqComConv= 2.40000000000000E+0001";

class PesqDadosFiscais : public LojaAberta {
protected:
    // Statement order matters here: the NF-e setting and the login come before the panel is built,
    // and the panel gets its movement and transaction type before the callbacks and show().
    void SetUp() override {
        LojaAberta::SetUp();
        // An assertion failure or a skip in the base SetUp returns from that function alone, so
        // this one has to stop by itself before it touches dados.
        if (HasFatalFailure() || IsSkipped()) return;
        executa(QStringLiteral("UPDATE NFCONFIG SET EmitirNFE = :s"), {{"s", Variant(true)}});
        entraNaLojaComo(dados, QStringLiteral("admin"));
        RegistraCompras();
        formato = std::make_unique<FormatoBrasil>();
        ferragens = fornecedor("Ferragens Norte", "11222333000181");
        prego = fornecedor("Casa do Prego", "22333444000190");
        parafuso = std::uint32_t(cadastra(QStringLiteral("P10"), QStringLiteral("PARAFUSO 10MM"), "1.50"));
        me.SetTipo(ttDevFornecedor);
        janela = std::make_unique<QWidget>();
        auto *lay = new QVBoxLayout(janela.get());
        pan = std::make_unique<TFrmPanVendaProd3>(dados->Db());
        lay->addWidget(pan.get());
        pan->SetME(&me);
        pan->SetTipoTran(ttDevFornecedor);
        pan->Tipo_Tran = ttDevFornecedor;
        // Of the many arguments just five are kept: product, unit value, total, quantity and
        // fiscal memo. OnAddProd2 below fills the same vector, so a test reads itens without
        // caring which callback the panel fired.
        pan->OnAddProd = [this](TFrmPanVendaProdBase *, std::uint32_t id, std::uint32_t, Currency unit,
                                Currency total, Currency, double, bool, long double quant, const QString &,
                                bool, double, const QString &, const QString &fiscais, const QString &, int,
                                bool, bool, bool, bool) {
            TParamProdAdd p;
            p.aProdID = id;
            p.aValorUnit = unit;
            p.aTotal = total;
            p.aQuant = quant;
            p.aDadosFiscais = fiscais;
            itens.push_back(p);
        };
        pan->OnAddProd2 = [this](const TParamProdAdd &p) { itens.push_back(p); };
        // fornecedorTran plays the transaction's supplier. It starts at 0, which the panel takes
        // as no supplier chosen, and the tests look at it to see whether a purchase changed it.
        pan->OnGetFornecedor = [this] { return fornecedorTran; };
        pan->OnSetFornecedor = [this](std::uint32_t f) { fornecedorTran = f; };
        janela->show();
    }
    // pan goes before janela because the layout made the window its Qt parent: a window destroyed
    // first would delete the panel, and the unique_ptr would then delete it again. The driver and
    // the hooks live outside the fixture, so they are put back to empty for the next test.
    void TearDown() override {
        BaseDialog::setDriver({});
        GanchosPanVenda() = TGanchosPanVenda{};
        pan.reset();
        janela.reset();
        formato.reset();
        LojaAberta::TearDown();
    }
    // A supplier as its form stores it: the document as typed and its digits.
    std::uint32_t fornecedor(const char *nome, const char *cnpj) {
        const QString d = QString::fromLatin1(cnpj);
        // Builds the typed form from the 14 digits: 11222333000181 becomes 11.222.333/0001-81. The
        // digits alone go to CPF_sodig.
        const QString mascara =
            d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12);
        executa(
            QStringLiteral("insert into Cliente (Nome, Cpf, CPF_sodig, Fornecedor) values (:n, :m, :c, :f)"),
            {{"n", Variant(QString::fromUtf8(nome))},
             {"m", Variant(mascara)},
             {"c", Variant(d)},
             {"f", Variant(true)}});
        // Takes the highest ID as that of the row just inserted, which holds while IDs grow and
        // nobody else inserts in between.
        return std::uint32_t(conta(QStringLiteral("select max(ID) from Cliente")));
    }
    // Stores one purchase row for the screw, as item 1 of its invoice and dated at midnight.
    // parafuso must already be set. The memo goes into a field that has the same name as the
    // table.
    void compra(const char *chave, const char *nomeFor, const char *cnpj, QDate data, double quant,
                const char *custo, const QString &memo) {
        db::Table t(*db, QStringLiteral("DadosFiscais"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("ChaveNFE")).setString(QString::fromLatin1(chave));
        t.field(QStringLiteral("NomeFor")).setString(QString::fromUtf8(nomeFor));
        t.field(QStringLiteral("nItem")).setInt(1);
        t.field(QStringLiteral("Produto")).setInt64(parafuso);
        t.field(QStringLiteral("DataNF")).setDateTime(DateTime::fromDateTime(QDateTime(data, QTime(0, 0))));
        t.field(QStringLiteral("CNPJFor")).setString(QString::fromLatin1(cnpj));
        t.field(QStringLiteral("Quant")).setDouble(quant);
        // Both quantities start equal, as for a purchase from which nothing has been returned yet.
        t.field(QStringLiteral("QuantOrig")).setDouble(quant);
        t.field(QStringLiteral("CustoU")).setCurrency(dinheiro(custo));
        t.field(QStringLiteral("DadosFiscais")).setString(memo);
        t.post();
    }
    // Both stores' purchases of the screw: the older one from Casa do Prego, its memo without a unit price.
    void duasCompras() {
        // The digits 000000456 inside this key are the invoice number that the picker shows as
        // 456; no separate number is stored with the purchase.
        compra("35261122333444000190550010000004561000000011", "Casa do Prego", "22333444000190",
               QDate(2026, 10, 2), 12, "9.87", QStringLiteral("CFOP=5102"));
        compra("35261111222333000181550010000012341000000022", "Ferragens Norte", "11222333000181",
               QDate(2026, 11, 3), 24, "10.20", QString::fromLatin1(kMemoFerragens));
    }
    // Launches aQuant of the screw; aNaLista acts on the picker once shown.
    void lanca(double quant, const std::function<void(TFrmPesqDadosFiscais &)> &aNaLista) {
        // Results of an earlier launch are dropped first, so a test can call lanca several times
        // and assert on the last one alone.
        itens.clear();
        programa.mensagens.clear();
        BaseDialog::setDriver([&](BaseDialog &d) {
            // The driver receives whatever BaseDialog opens during the click. The picker is
            // handled here, and other dialogs are rejected so that they cannot hold the test up.
            if (auto *p = qobject_cast<TFrmPesqDadosFiscais *>(&d)) {
                QStringList l;
                for (int r = 0; r < p->grid->rowCount(); ++r) {
                    QStringList c;
                    for (int k = 0; k < p->grid->columnCount(); ++k)
                        c << p->grid->item(r, k)->text();
                    l << c.join(u'|');
                }
                // The rows are saved before aNaLista runs, since that call may close the picker.
                listadas = l;
                aNaLista(*p);
                return;
            }
            d.reject();
        });
        pan->Clear();
        pan->SetIDProd(parafuso);
        pan->SetQuant(quant);
        pan->btnLancar->click();
        // The driver holds references to this call's arguments, so it must not outlive the call.
        BaseDialog::setDriver({});
    }

    // Declared before pan, which keeps a pointer to it: members are destroyed in reverse order, so
    // the movement outlives the panel.
    TqzMovEst me;
    std::unique_ptr<QWidget> janela;
    std::unique_ptr<TFrmPanVendaProd3> pan;
    std::vector<TParamProdAdd> itens;
    std::uint32_t ferragens = 0, prego = 0, parafuso = 0, fornecedorTran = 0;
    QStringList listadas;
    std::unique_ptr<FormatoBrasil> formato;
};

TEST_P(PesqDadosFiscais, WithoutASupplierEveryPurchaseIsOfferedAndTheChosenOneGivesCostQuantityAndSupplier) {
    duasCompras();
    lanca(3, [](TFrmPesqDadosFiscais &p) {
        // The picker opens on the first row, so one Down reaches the second, the Ferragens Norte
        // purchase.
        QTest::keyClick(p.grid, Qt::Key_Down);
        QTest::mouseClick(p.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(listadas,
              (QStringList{
                  QStringLiteral("02/10/2026|12|R$ 9,87|456|35261122333444000190550010000004561000000011|"
                                 "Casa do Prego"),
                  QStringLiteral("03/11/2026|24|R$ 10,20|1234|35261111222333000181550010000012341000000022|"
                                 "Ferragens Norte")}));
    ASSERT_EQ(itens.size(), 1u) << programa.mensagens.join(u'|').toStdString();
    // 10.4166 less the unit discount 0.2083 / 2 (0.1042) twice, to two decimals: not the row's 10.20.
    EXPECT_EQ(itens[0].aValorUnit, dinheiro("10.21"));
    // Three units at the rounded price: 3 x 10.21 = 30.63.
    EXPECT_EQ(itens[0].aTotal, dinheiro("30.63"));
    // The memo travels to the line unchanged, with the discount still in it.
    EXPECT_EQ(itens[0].aDadosFiscais, QString::fromLatin1(kMemoFerragens));
    EXPECT_EQ(fornecedorTran, ferragens) << "the chosen purchase's supplier becomes the transaction's";
}

TEST_P(PesqDadosFiscais, ASupplierSeesOnlyItsPurchasesAndTheQuantityIsHeldToThePurchased) {
    duasCompras();
    fornecedorTran = prego;
    // 13 is one more than the 12 bought from Casa do Prego, the smallest whole quantity that must
    // be refused.
    lanca(13, [](TFrmPesqDadosFiscais &p) { QTest::keyClick(p.grid, Qt::Key_F2); });
    EXPECT_EQ(listadas.size(), 1);
    EXPECT_TRUE(itens.empty());
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral(
                  "Quantidade informada para devolver é maior que a quantidade da NF-e de entrada.")});
    // Exactly the purchased quantity is accepted, so the limit is inclusive. The total is 12 x
    // 9.87 = 118.44.
    lanca(12, [](TFrmPesqDadosFiscais &p) { QTest::keyClick(p.grid, Qt::Key_F2); });
    ASSERT_EQ(itens.size(), 1u) << programa.mensagens.join(u'|').toStdString();
    EXPECT_EQ(itens[0].aValorUnit, dinheiro("9.87")) << "a memo without a unit price keeps the row's cost";
    EXPECT_EQ(itens[0].aTotal, dinheiro("118.44"));
    EXPECT_EQ(fornecedorTran, prego);
}

TEST_P(PesqDadosFiscais, EscOrTheCloseBoxChooseNothingAndAnEmptyListKeepsTheDialogOpen) {
    duasCompras();
    lanca(1, [](TFrmPesqDadosFiscais &p) { QTest::keyClick(p.grid, Qt::Key_Escape); });
    EXPECT_TRUE(itens.empty());
    lanca(1, [](TFrmPesqDadosFiscais &p) { p.close(); });
    EXPECT_TRUE(itens.empty());
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();
    // Leaving without a choice must not touch the supplier either.
    EXPECT_EQ(fornecedorTran, 0u);

    executa(QStringLiteral("delete from DadosFiscais"));
    bool vazio = false, ficou = false;
    lanca(1, [&](TFrmPesqDadosFiscais &p) {
        // Both flags are read while the dialog is up, because it is out of reach once lanca
        // returns.
        vazio = p.lbVazio->isVisible();
        QTest::mouseClick(p.btnOk, Qt::LeftButton);
        // Read after the OK click: with no row to choose, OK gives the message and leaves the
        // picker visible.
        ficou = p.isVisible();
    });
    EXPECT_TRUE(vazio);
    EXPECT_TRUE(ficou);
    EXPECT_TRUE(itens.empty());
    EXPECT_EQ(
        programa.mensagens,
        QStringList{QStringLiteral("Não há XML de compra desse produto no banco de dados do QEL. Clique em "
                                   "\"Adicionar XML de compra\" para ler o XML de compra desse produto")});
}

TEST_P(PesqDadosFiscais, APurchaseWithoutItemDataIsRefused) {
    // The null memo is the one thing that differs from the Ferragens purchase used above. The row
    // can still be picked; the refusal comes on choosing it, before a line is added or the
    // supplier set.
    compra("35261111222333000181550010000012341000000022", "Ferragens Norte", "11222333000181",
           QDate(2026, 11, 3), 24, "10.20", QString());
    lanca(1, [](TFrmPesqDadosFiscais &p) { QTest::keyClick(p.grid, Qt::Key_F2); });
    EXPECT_TRUE(itens.empty());
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral(
                  "Não é possível fazer devolução de compras sem o XML/dados fiscais de compra.")});
    EXPECT_EQ(fornecedorTran, 0u);
}

// Runs the tests above once on SQLite and once on PostgreSQL, with dbKindName supplying the suffix
// of the test names.
INSTANTIATE_TEST_SUITE_P(Backends, PesqDadosFiscais, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
