// The supplier record form on a real store: a supplier from an NF-e issuer (documents, address columns and
// its one address row owned by the new ID), saved again onto the same address row, an empty name refused,
// the person-type captions, F5 of the picker reaching the form through the registered slot, and pictures of
// the form and the supplier browser.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "TranFornecedorTeste.h"
#include "objects/qzConfig.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/qzaFrmPesqFor.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmCadFornecedor.h"
#include "purchases/qzafbFornecedores.h"
#include "shell/ComponentPrinter.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"
#include "shell/SaveDialog.h"
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace qz::test {
namespace {

using widgets::BaseDialog;
using widgets::MessageAnswer;
using widgets::MessageRequest;

// Issuer data shared by several tests. Its values come back in the joined strings that linha()
// returns, so changing a field here means changing those literals too. The CNPJ holds digits only,
// which is why Cpf and CPF_sodig are expected to be equal after the save.
TqzEmitenteNFe emitenteSaoJose() {
    TqzEmitenteNFe e;
    e.CNPJ = QStringLiteral("12345678000195");
    e.IE = QStringLiteral("110042490114");
    e.xNome = QStringLiteral("Distribuidora São José Ltda");
    e.fone = QStringLiteral("1133224455");
    e.Endereco.enEndereco = QStringLiteral("Rua das Palmeiras");
    e.Endereco.enNumero = QStringLiteral("1200");
    e.Endereco.enBairro = QStringLiteral("Vila Industrial");
    e.Endereco.enCidade = QStringLiteral("São Paulo");
    e.Endereco.enCodMun = QStringLiteral("3550308");
    e.Endereco.enUF = QStringLiteral("SP");
    e.Endereco.enCEP = QStringLiteral("03105000");
    e.Endereco.enPais = QStringLiteral("BR");
    return e;
}

// Fixture for the form tests. Message boxes are answered with Ok and their texts kept, while each
// test installs a dialog driver that plays the user. The driver, the answerer and the form slots
// are global, so TearDown resets them before the store itself is taken down.
class CadFornecedor : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to test
        // for it before going on.
        if (IsSkipped()) return;
        // The answerer captures this, so it must be removed before the fixture object dies;
        // TearDown does that.
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            return MessageAnswer::Ok;
        });
    }
    void TearDown() override {
        // Drivers capture locals of the test body by reference, and those are gone by now. An
        // empty driver keeps a later dialog from calling into them.
        BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
        // The first test fills this slot with a lambda of its own; left in place, it would answer
        // for the address dialog in later tests.
        DialogosDados().TFrmEndereco_Editar = nullptr;
        TFrmPesqFor::NovoFornecedor() = nullptr;
        LojaAberta::TearDown();
    }
    // Joins twelve columns of the Cliente row with '|' so that one comparison covers them all. A
    // NULL in one column makes the whole SQL concatenation NULL, so a column that was not filled
    // spoils the entire string rather than leaving a gap. The address parts here are the copies in
    // Cliente, not those in endereco.
    QString linha(std::int64_t aID) {
        return valor(QStringLiteral(
                         "select Nome || '|' || Cpf || '|' || CPF_sodig || '|' || Rg || '|' || Telefone || "
                         "'|' || Endereco || '|' || End_Numero || '|' || Bairro || '|' || Cidade || '|' "
                         "|| UF || '|' || CEP || '|' || End_CodMun from Cliente where ID = :id"),
                     {{QStringLiteral("id"), Variant(aID)}})
            .toString();
    }
    // Texts of the boxes shown, in order. GoogleTest builds a new fixture for each test, so the
    // list starts empty.
    QStringList mensagens;
};

// Creates a supplier, then edits it under the same ID, and checks after each save that the
// supplier and its address row still point at each other.
TEST_P(CadFornecedor, ANewSupplierFromTheIssuerOwnsItsOneAddressRow) {
    const TqzEmitenteNFe emitente = emitenteSaoJose();
    BaseDialog::setDriver([&](BaseDialog &d) {
        // The reference form of dynamic_cast throws when another kind of dialog appears, so an
        // unexpected dialog cannot pass unnoticed.
        auto &f = dynamic_cast<TFrmCadFornecedor &>(d);
        EXPECT_EQ(f.edCpf->text(), QStringLiteral("12345678000195"));
        // The record has no ID yet, so its products page is closed. On a supplier already stored
        // the button is enabled, as the transactions test checks.
        EXPECT_FALSE(f.btnProdutos->isEnabled());
        // F2 saves like the button does; the positive ID asserted below comes from this key alone.
        QTest::keyClick(f.edNome, Qt::Key_F2);
    });
    // Novo returns the ID of the saved record, or -1 when the form ends without a save, as the
    // empty name test shows.
    const std::int32_t id = TFrmCadFornecedor::Novo(nullptr, &emitente);
    ASSERT_GT(id, 0);
    // The CNPJ is expected in both Cpf and CPF_sodig, and the IE in Rg.
    EXPECT_EQ(linha(id),
              QStringLiteral("Distribuidora São José Ltda|12345678000195|12345678000195|110042490114|"
                             "1133224455|Rua das Palmeiras|1200|Vila Industrial|São Paulo|SP|03105000|"
                             "3550308"));
    const Params p{{QStringLiteral("id"), Variant(std::int64_t(id))}};
    EXPECT_TRUE(valor(QStringLiteral("select Fornecedor from Cliente where ID = :id"), p).toBool());
    EXPECT_FALSE(valor(QStringLiteral("select Inativo from Cliente where ID = :id"), p).toBool());
    EXPECT_EQ(conta(QStringLiteral("select TipoFor from Cliente where ID = :id"), p), 0);
    EXPECT_EQ(valor(QStringLiteral("select IncluidoPor from Cliente where ID = :id"), p).toString(),
              QStringLiteral("admin"));
    // The link is checked from both sides: here endereco.cliente_id names the supplier, and the
    // join below follows Cliente.endereco_id back to the same row.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from endereco where cliente_id = :id"), p), 1);
    EXPECT_EQ(conta(QStringLiteral(
                        "select count(*) from endereco e join Cliente c on c.endereco_id = e.endereco_id "
                        "where c.ID = :id and e.cidade = 'São Paulo' and e.end_codmun = '3550308'"),
                    p),
              1);

    // Saved again with a new city: the same address row changes, none is added.
    DialogosDados().TFrmEndereco_Editar = [](TqzEndereco &e, bool, bool) {
        // Only the city and its code change. State and CEP keep their values, so the row must end
        // in "|Santos|SP|03105000|3548500".
        e.enCidade = QStringLiteral("Santos");
        e.enCodMun = QStringLiteral("3548500");
        // True stands for an address dialog that the user confirmed.
        return true;
    };
    // Replaces the first driver, whose checks hold for a new record only, such as the disabled
    // products button.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = dynamic_cast<TFrmCadFornecedor &>(d);
        EXPECT_EQ(f.edNome->text(), QStringLiteral("Distribuidora São José Ltda"));
        // The click runs the slot set above; the new city reaches the tables only with the save
        // that follows.
        f.btnEndereco->click();
        f.btnSalvar->click();
    });
    ASSERT_TRUE(TFrmCadFornecedor::Editar(id));
    EXPECT_TRUE(linha(id).endsWith(QStringLiteral("|Santos|SP|03105000|3548500")));
    // Counts the whole table without a filter, so a leftover row belonging to no supplier would
    // show up as well.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from endereco")), 1);
    EXPECT_EQ(conta(QStringLiteral(
                        "select count(*) from endereco e join Cliente c on c.endereco_id = e.endereco_id "
                        "where c.ID = :id and e.cliente_id = :id and e.cidade = 'Santos'"),
                    p),
              1);
    EXPECT_EQ(valor(QStringLiteral("select AlteradoPor from Cliente where ID = :id"), p).toString(),
              QStringLiteral("admin"));
    // Covers both saves, since the list is not cleared between them.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
}

// Two parts: a refused new record that leaves no trace in the tables, then a supplier inserted by
// SQL and saved through the form.
TEST_P(CadFornecedor, AnEmptyNameIsRefusedAndAnInactiveNullSavesAsActive) {
    // Clients are compared with a count taken beforehand, so the check does not depend on what the
    // store already holds.
    const std::int64_t antes = conta(QStringLiteral("select count(*) from Cliente"));
    bool aberto = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = dynamic_cast<TFrmCadFornecedor &>(d);
        // Something is typed so that the form has content, and the missing name alone is the
        // reason for the refusal.
        QTest::keyClicks(f.edTelefone, QStringLiteral("1199"));
        f.btnSalvar->click();
        // Read inside the driver because the form is gone once Novo returns; the value is checked
        // outside.
        aberto = f.isVisible();
    });
    EXPECT_EQ(TFrmCadFornecedor::Novo(), -1);
    EXPECT_TRUE(aberto);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Nome não pode ser deixado em branco !")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Cliente")), antes);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from endereco")), 0);

    // Inativo is left out of the insert, which gives the form a record where that column has no
    // value. The boolean is bound as a parameter, so the same statement serves SQLite and
    // Postgres.
    executa(QStringLiteral("insert into Cliente (Nome, Fornecedor) values ('Atacado Norte', :f)"),
            {{QStringLiteral("f"), Variant(true)}});
    const auto id = conta(QStringLiteral("select ID from Cliente where Nome = 'Atacado Norte'"));
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = dynamic_cast<TFrmCadFornecedor &>(d);
        // One state of the person checkbox with the captions it must give and whether the two ICMS
        // checkboxes are offered.
        struct Caso {
            bool pessoa;
            const char *cpf, *rg;
            bool icms;
        };
        // The order matters: the loop ends on the company case, where cbIsentoIE is shown, and the
        // click after the loop needs it there.
        for (const Caso c : {Caso{true, "CPF", "RG", false}, Caso{false, "CNPJ", "I.E.", true}}) {
            SCOPED_TRACE(c.cpf);
            f.cbPFisica->setChecked(c.pessoa);
            EXPECT_EQ(f.lblCpf->text(), QLatin1String(c.cpf));
            EXPECT_EQ(f.lblRg->text(), QLatin1String(c.rg));
            // isVisibleTo asks whether the box would show with the form, so the answer does not
            // depend on the state of the form's own window.
            EXPECT_EQ(f.cbIsentoIE->isVisibleTo(&f), c.icms);
            EXPECT_EQ(f.cbNaoContribICMS->isVisibleTo(&f), c.icms);
        }
        // Marking the exemption closes the I.E. field, and the flag must be stored as IsentoIE by
        // the save.
        f.cbIsentoIE->click();
        EXPECT_FALSE(f.edRg->isEnabled());
        f.btnSalvar->click();
    });
    ASSERT_TRUE(TFrmCadFornecedor::Editar(std::int32_t(id)));
    const Params p{{QStringLiteral("id"), Variant(id)}};
    // Checked apart from the value, because a false reading alone would not prove that the column
    // had been written.
    EXPECT_FALSE(valor(QStringLiteral("select Inativo from Cliente where ID = :id"), p).isNull());
    EXPECT_FALSE(valor(QStringLiteral("select Inativo from Cliente where ID = :id"), p).toBool());
    EXPECT_TRUE(valor(QStringLiteral("select IsentoIE from Cliente where ID = :id"), p).toBool());
    // The supplier had no address row when inserted; saving the form creates exactly one.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from endereco where cliente_id = :id"), p), 1);
}

// Runs the whole chain: picker, F5, supplier form, save, and back to the caller with the new
// supplier chosen.
TEST_P(CadFornecedor, F5OfThePickerOpensTheFormThroughItsSlot) {
    // Fills the slot through which the picker reaches the form; TearDown empties NovoFornecedor
    // again.
    RegistraCompras();
    const TqzEmitenteNFe emitente = emitenteSaoJose();
    BaseDialog::setDriver([&](BaseDialog &d) {
        // The driver is entered twice, nested. It first gets the picker, and while that F5 is
        // still being handled it is called again with the supplier form. The pointer cast tells
        // the two apart without throwing.
        if (auto *p = dynamic_cast<TFrmPesqFor *>(&d)) return QTest::keyClick(p->edBusca, Qt::Key_F5);
        auto &f = dynamic_cast<TFrmCadFornecedor &>(d);
        // The name is changed so that the one returned must come from the saved record and not
        // from the issuer.
        f.edNome->setText(QStringLiteral("São José Distribuidora"));
        f.btnSalvar->click();
    });
    int id = 0;
    QString nome;
    double pontos = 0;
    // The driver selects no row, so the picker must take the supplier just saved by itself. The
    // issuer travels through the picker to the form: its CNPJ is in the record although the driver
    // typed only a name.
    ASSERT_TRUE(TFrmPesqFor::Pesquisar(id, nome, pontos, &emitente));
    EXPECT_EQ(nome, QStringLiteral("São José Distribuidora"));
    EXPECT_TRUE(linha(id).startsWith(QStringLiteral("São José Distribuidora|12345678000195|")));
}

TEST_P(CadFornecedor, TheTransactionsPageHostsTheFrameFoundByNameForThoseWithTheRight) {
    executa(QStringLiteral("insert into Cliente (Nome, Fornecedor, TipoFor) values ('Atacado Norte', :f, 0)"),
            {{QStringLiteral("f"), Variant(true)}});
    const auto id =
        std::int32_t(conta(QStringLiteral("select ID from Cliente where Nome = 'Atacado Norte'")));
    // Empties the frame registry, so the first opening finds nothing under the name whatever ran
    // before.
    FramesPri::Limpa();
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = dynamic_cast<TFrmCadFornecedor &>(d);
        // A failed ASSERT inside a driver returns from the lambda only; Editar still comes back
        // and the rest of the test runs.
        ASSERT_TRUE(f.btnTransacoes->isEnabled());
        QTest::mouseClick(f.btnTransacoes, Qt::LeftButton);
        auto *l = f.findChild<QLabel *>(QStringLiteral("lblSemTransacoes"));
        ASSERT_TRUE(l);
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(l->text(),
                  QStringLiteral("A lista de transações ainda não está disponível neste programa."));
    });
    // The driver does not save, so Editar reports false; the same holds for the other openings in
    // this test.
    EXPECT_FALSE(TFrmCadFornecedor::Editar(id));

    // The name is the key by which the form finds the frame class, so it must match the text the
    // form asks for.
    FramesPri::Registra(QStringLiteral("TfbTran"), ClasseFrm<TfbTranTeste>());
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = dynamic_cast<TFrmCadFornecedor &>(d);
        // The frame is built when the page is first chosen, not when the form opens.
        EXPECT_FALSE(f.findChild<TfbTranTeste *>());
        QTest::mouseClick(f.btnTransacoes, Qt::LeftButton);
        auto *t = f.findChild<TfbTranTeste *>();
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->panPri->isVisible());
        EXPECT_EQ(t->Operacao(), 1);
        // The frame is narrowed to this supplier by receiving its ID as the filter.
        EXPECT_EQ(t->Filtro().toInt64(), id);
        EXPECT_FALSE(f.findChild<QLabel *>(QStringLiteral("lblSemTransacoes")));
        // Back and forth: the one frame stays.
        QTest::mouseClick(f.btnCadastro, Qt::LeftButton);
        QTest::mouseClick(f.btnTransacoes, Qt::LeftButton);
        EXPECT_EQ(f.findChildren<TfbTranTeste *>().size(), 1);
    });
    EXPECT_FALSE(TFrmCadFornecedor::Editar(id));

    // Without right 65 the page cannot be chosen; the record still can be saved with right 9.
    usuario(QStringLiteral("compras"), QStringLiteral("9=S\r\n65=N\r\n"));
    // Enters the same store as the new user. The frame is still registered, so a disabled button
    // can only come from the missing right.
    entraNaLojaComo(dados, QStringLiteral("compras"));
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = dynamic_cast<TFrmCadFornecedor &>(d);
        EXPECT_FALSE(f.btnTransacoes->isEnabled());
        EXPECT_TRUE(f.btnSalvar->isEnabled());
        EXPECT_TRUE(f.btnProdutos->isEnabled());
    });
    EXPECT_FALSE(TFrmCadFornecedor::Editar(id));
    // TearDown does not touch the registry, so the test frame is taken out here.
    FramesPri::Limpa();
}

// One pass through the form covers the grid's print and export, then the letter case applied to
// typed names. Save dialog and print preview are replaced by functions that record what they were
// given.
TEST_P(CadFornecedor, TheProductsPagePrintsAndExportsItsGridAndTheNamesTakeTheStoreCase) {
    executa(QStringLiteral("insert into Cliente (Nome, Fornecedor, TipoFor) values ('Atacado Norte', :f, 0)"),
            {{QStringLiteral("f"), Variant(true)}});
    const auto id = conta(QStringLiteral("select ID from Cliente where Nome = 'Atacado Norte'"));
    const std::int64_t p = cadastra(QStringLiteral("789100"), QStringLiteral("Arroz Tipo 1 5kg"), "27.90");
    // Links the product to the supplier with the reference AR-5, which the grid must show in its
    // Ref column.
    executa(QStringLiteral("insert into ProdFor (UID, Produto, Fornecedor, Pos, Ref) values "
                           "('{8d1c2f5e-1a2b-4c3d-9e8f-0a1b2c3d4e5f}', :p, :f, 0, 'AR-5')"),
            {{QStringLiteral("p"), Variant(p)}, {QStringLiteral("f"), Variant(id)}});
    QTemporaryDir pasta;
    // Given without an extension; finding the file with .xlsx at the end shows that the export
    // adds it.
    const QString arquivo = pasta.filePath(QStringLiteral("produtos-fornecedor"));
    QStringList filtros;
    TSaveDialog::SetExecutor([&](TSaveDialog &dlg) {
        filtros << dlg.Filter;
        dlg.FileName = arquivo;
        // Filter indexes start at 1 here, so this picks the single Excel filter.
        dlg.FilterIndex = 1;
        return true;
    });
    QStringList impressos;
    // Keeps the link name and the row count of its grid, so one product gives "cplGridProd:1".
    TComponentPrinter::SetPreviewer([&](TComponentPrinter::TLink &link, const QString &) {
        impressos << link.Nome + QStringLiteral(":") +
                         QString::number(link.Grid->model()->orderedRows().size());
    });
    // Sets the letter case per field. With these values Nome and Obs are stored in capitals and
    // Email in small letters, while Telefone is not listed and keeps "92ab" as typed.
    ConfigGlobal().ListaCamposCliCC().setText(QStringLiteral("Nome=1\r\nEmail=2\r\nObs=1"));
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = dynamic_cast<TFrmCadFornecedor &>(d);
        QTest::mouseClick(f.btnProdutos, Qt::LeftButton);
        EXPECT_EQ(f.gridProd->model()->orderedRows().size(), 1u);
        const widgets::GridSnapshot &g = f.gridProd->model()->snapshot();
        EXPECT_EQ(g.value(0, g.fieldIndex(QStringLiteral("Ref"))).toString(), QStringLiteral("AR-5"));
        QTest::mouseClick(f.btnImprimir, Qt::LeftButton);
        QTest::mouseClick(f.btnExportar, Qt::LeftButton);
        QTest::mouseClick(f.btnCadastro, Qt::LeftButton);
        // Selecting first makes the typed text replace "Atacado Norte" instead of joining it.
        f.edNome->selectAll();
        QTest::keyClicks(f.edNome, QStringLiteral("atacado sao joao"));
        QTest::keyClicks(f.edEmail, QStringLiteral("Vendas@Atacado.com.BR"));
        QTest::keyClicks(f.edTelefone, QStringLiteral("92ab"));
        f.mmObs->setFocus();
        QTest::keyClicks(f.mmObs, QStringLiteral("entrega as tercas"));
        f.btnSalvar->click();
    });
    // The result is kept and asserted only after the global settings are restored. An ASSERT at
    // this point would leave the test early, with the executor and previewer still holding
    // references to its locals.
    const bool salvo = TFrmCadFornecedor::Editar(std::int32_t(id));
    ConfigGlobal().ListaCamposCliCC().setText(QString());
    TSaveDialog::SetExecutor({});
    TComponentPrinter::SetPreviewer({});
    ASSERT_TRUE(salvo);
    EXPECT_EQ(impressos, QStringList{QStringLiteral("cplGridProd:1")});
    EXPECT_EQ(filtros, QStringList{QStringLiteral("Excel|*.xlsx")});
    // QFileInfo gives size 0 for a file that does not exist, so this covers both a missing and an
    // empty export.
    EXPECT_GT(QFileInfo(arquivo + QStringLiteral(".xlsx")).size(), 0) << pasta.path().toStdString();
    EXPECT_EQ(
        valor(QStringLiteral("select Nome || '|' || Email || '|' || Telefone || '|' || Obs from Cliente "
                             "where ID = :id"),
              {{QStringLiteral("id"), Variant(id)}})
            .toString(),
        QStringLiteral("ATACADO SAO JOAO|vendas@atacado.com.br|92ab|ENTREGA AS TERCAS"));
}

// Pictures for the documentation, written only when QZ_TELAS names a folder.
TEST_P(CadFornecedor, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Only the SQLite run writes pictures, so the Postgres run does not produce the same files
    // again.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    const TqzEmitenteNFe e = emitenteSaoJose();
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        // Lets pending layout and paint events finish before the form is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("fornecedor-cadastro.png"))));
        // The save makes this supplier one of the rows available to the list picture below.
        dynamic_cast<TFrmCadFornecedor &>(d).btnSalvar->click();
    });
    ASSERT_GT(TFrmCadFornecedor::Novo(nullptr, &e), 0);
    widgets::BaseDialog::setDriver({});
    executa(
        QStringLiteral("insert into Cliente (Nome, Fornecedor, TipoFor, Cidade, UF, Telefone, Obs) values "
                       "('Atacado Norte', :f, 0, 'Manaus', 'AM', '9233221100', 'Entrega às terças')"),
        {{QStringLiteral("f"), Variant(true)}});
    // Created without a parent, so the unique_ptr is the sole owner and deletes it at the end of
    // the test.
    std::unique_ptr<TfbFornecedores> f(TFrmBase::Cria<TfbFornecedores>(nullptr));
    f->FiltraDados();
    f->resize(1000, 420);
    f->show();
    QApplication::processEvents();
    EXPECT_TRUE(f->grab().save(QDir(pasta).filePath(QStringLiteral("fornecedores-lista.png"))));
}

// Runs each test of the fixture once per backend, with dbKindName supplying the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Backends, CadFornecedor, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
