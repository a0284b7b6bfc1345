// The customer record form on a real store, driven as a user types: the save's checks in their order (first
// message, focused field, row written or not), the saved row read back (normalised code, CPF digits, stamps,
// default city), an edit that leaves the balances the store server changed meanwhile, the debt limit page
// with its right, and the slot the other screens open it through.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "EnderecosLoja.h"
#include "FormatoLoja.h"
#include "TelaTeste.h"
#include "TestDatabases.h"
#include "TranAmostra.h"
#include "customers/RegistraCaixa.h"
#include "customers/ThreadStrings.h"
#include "customers/qzaFrmCadCli.h"
#include "customers/qzaFrmEndereco.h"
#include "customers/qzaFrmEnderecos.h"
#include "customers/qzaFrmLimiteDeb.h"
#include "customers/qzaFrmWebCam2.h"
#include "objects/qzConfig.h"
#include "objects/qzUsuario.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "platform/widgets/GridModel.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/GanchosPri.h"
#include "shell/OpenDialog.h"
#include "shell/SaveDialog.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Keys with the letters they type, accents included.
void tecla(QWidget *w, const QString &texto) {
    // ASCII characters carry the key code of their capital, so 'a' (97) is sent as 65, which is
    // Qt::Key_A. An accented letter such as 'ê' has no such code and goes as Key_unknown. The text
    // passed beside the key is what a line edit inserts, so the case and the accent survive.
    for (QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, w,
                            c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

// One save as a user makes it: the fields typed, "Salvar" pressed, and what came of it.
struct Ficha {
    // The cases below fill this struct by position or by designated names, and both depend on the
    // order of the fields. {""} empties the name alone, while {.cpf = "..."} keeps "Cliente Novo",
    // so the check on the name does not get in the way of the one being tried.
    const char *nome = "Cliente Novo";
    const char *codigo = "";
    const char *cpf = "";
    const char *rg = "";
    bool empresa = false;
    bool rural = false;
    int anos = 0; // a birth date that many years ago (0: none, negative: a date to come)
};

// Fixture for the customer form on a store that has addresses. It sets up what the checks of a
// save depend on: the registered dialogs, a default state and city, and the fiscal settings. The
// tests then either save a whole Ficha through salva() or install their own driver for what
// happens inside the form.
class FrmCadCli : public EnderecosLoja {
protected:
    void SetUp() override {
        EnderecosLoja::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function, not this one.
        // Without this return the lines below would go on to use a store that may not be open.
        if (IsSkipped() || HasFatalFailure()) return;
        RegistraCaixa();
        // These two values are what a customer saved without an address is expected to get: "SP"
        // and "Campinas" are read back from the row in the test of the saved customer.
        ConfigGlobal().UFPadrao = QStringLiteral("SP");
        ConfigGlobal().CidadePadrao = QStringLiteral("Campinas");
        // Fiscal documents on, so that CPF and CNPJ are checked.
        db::Table nf(*db, QStringLiteral("NFCONFIG"));
        // The settings are one row, which a store may or may not have yet, so it is created or
        // changed as needed. Later code can then call edit() on the table without asking whether
        // it is empty.
        nf.open();
        if (nf.isEmpty())
            nf.append();
        else
            nf.edit();
        nf.field(QStringLiteral("EmitirNFE")).setBool(true);
        nf.post();
        // The row was written straight to the table, so the data module is told of it afterwards.
        // Called before the post, it would find the old settings.
        dados->CMAoAtualizarNFConfig();
    }
    void TearDown() override {
        // Drivers capture locals of the test by reference, and those are gone by now. Clearing the
        // driver first keeps a dialog shown during the rest of the teardown from calling into
        // them.
        BaseDialog::setDriver({});
        // The configuration is global and outlives the fixture, so what SetUp put there is emptied
        // for the tests that follow.
        ConfigGlobal().UFPadrao.clear();
        ConfigGlobal().CidadePadrao.clear();
        EnderecosLoja::TearDown();
    }
    // Writes a customer row directly, without the form and its checks, so a test can start from
    // data the form would refuse or change. The callback sets further fields between append() and
    // post(), and the ID is read after the post.
    std::int64_t linha(const QString &nome, const std::function<void(db::Table &)> &mais) {
        db::Table t(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Nome")).setString(nome);
        t.field(QStringLiteral("Fornecedor")).setBool(false);
        mais(t);
        t.post();
        return t.field(QStringLiteral("ID")).asInt64();
    }
    // Types the record into a new customer's form and saves; the form's answer.
    std::int32_t salva(const Ficha &f) {
        // Both are emptied on each call, so that in a loop of cases the first message and the
        // focused field belong to this save and not to the one before.
        mensagens.clear();
        foco.clear();
        // The driver acts as the user while Novo() is running the form. A dialog of another type
        // is rejected, which keeps an unexpected one from waiting for input for ever.
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *c = qobject_cast<TFrmCadCli *>(&d);
            if (!c) return d.reject();
            tecla(c->edNome, QString::fromUtf8(f.nome));
            // The boxes are clicked before the documents are typed, so the form already knows
            // whether it deals with a person, a company or a rural producer when the CPF and RG
            // fields are filled.
            if (f.empresa) c->chkPJuridica->click();
            if (f.rural) c->chkProdRural->click();
            tecla(c->edCodigo, QString::fromUtf8(f.codigo));
            tecla(c->edCpf, QString::fromUtf8(f.cpf));
            tecla(c->edRg, QString::fromUtf8(f.rg));
            // The sign is turned round by addYears: 111 gives a date 111 years ago, and -1 gives
            // addYears(1), a date one year ahead. Zero leaves the field as the form shows it.
            if (f.anos != 0)
                c->edDataNasc->setText(
                    QDate::currentDate().addYears(-f.anos).toString(QStringLiteral("dd/MM/yyyy")));
            c->btnSalvar->click();
            // A form still visible after "Salvar" has refused the record. The focused field is
            // noted before anything else is clicked, and "Cancelar" then ends the form so that
            // Novo() can return -1 to the case.
            if (c->isVisible()) {
                if (QWidget *w = c->focusWidget()) foco = w->objectName();
                c->btnCancelar->click();
            }
        });
        return TFrmCadCli::Novo(nullptr, nullptr);
    }
    // After a close: the form and its panel have left the host, and the stored name is still aNome.
    void saiuDoHost(const QWidget &host, const QPointer<QWidget> &painel, std::int64_t id,
                    const QString &aNome) {
        // The form is deleted through a deferred delete, which waits for an event loop. None is
        // running here, so the event is delivered by hand; without that the panel would still
        // exist when it is checked below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(painel.isNull());
        EXPECT_EQ(host.findChild<TFrmCadCli *>(), nullptr);
        // Reading the name from the database shows that closing did not write what was typed last:
        // both callers type "zz" just before they close.
        EXPECT_EQ(
            valor(QStringLiteral("SELECT Nome FROM Cliente WHERE ID = :i"), {{"i", Variant(id)}}).toString(),
            aNome);
    }
    std::int64_t clientes() { return conta(QStringLiteral("SELECT count(*) FROM Cliente")); }

    FormatoBrasil formato;
    QString foco;
};

// Every case is refused, so the rows seeded here are the only customers throughout, and each case
// meets the same store.
TEST_P(FrmCadCli, EachCheckOfTheSaveStopsItWithItsMessageOnItsField) {
    // A supplier lives in the same table as the customers. Its code F77 blocks the typed "f77",
    // which shows that the comparison is made on the normalised code and that suppliers count as
    // well.
    linha(QStringLiteral("Fornecedor"), [](db::Table &t) {
        t.field(QStringLiteral("Codigo")).setString(QStringLiteral("F77"));
        t.field(QStringLiteral("CodigoKey")).setString(QStringLiteral("F77"));
        t.field(QStringLiteral("Fornecedor")).setBool(true);
    });
    // The next two rows hold the documents that must not be repeated: a person's RG, and a
    // company's state registration, which is kept in the same Rg column.
    linha(QStringLiteral("Ana"),
          [](db::Table &t) { t.field(QStringLiteral("Rg")).setString(QStringLiteral("MG-1")); });
    linha(QStringLiteral("Loja"), [](db::Table &t) {
        t.field(QStringLiteral("PJuridica")).setBool(true);
        t.field(QStringLiteral("Rg")).setString(QStringLiteral("123456"));
    });
    struct Caso {
        Ficha ficha;
        const char *mensagem;
        const char *foco;
    };
    // Each record is meant to pass the checks that come before the one it tests. The company with
    // the wrong CNPJ digit therefore has "99" as its registration, so the missing registration is
    // not what stops it. 111 years is just over the limit, as 110 is saved in the next test. In
    // "529.982.247-24" only the last check digit is wrong. An empty field name means the focus is
    // not compared.
    const Caso casos[] = {
        {{""}, "Nome não pode ser deixado em branco !", "edNome"},
        {{.anos = 111}, "Data de nascimento não é válida", "edDataNasc"},
        {{.codigo = "f77"}, "Já existe outro cliente cadastrado com esse código", "edCodigo"},
        {{.cpf = "529.982.247-24"}, "O CPF informado é inválido!", "edCpf"},
        {{.cpf = "abc.def"}, "O CPF informado é inválido!", "edCpf"},
        {{.cpf = "11.222.333/0001-80", .rg = "99", .empresa = true}, "O CNPJ informado é inválido!", "edCpf"},
        {{.rg = "MG-1"}, "Já existe outro cliente cadastrado com esse  RG", "edRg"},
        {{.cpf = "11.222.333/0001-81", .rg = "123456", .empresa = true},
         "Já existe outro cliente cadastrado com esse  I.E.",
         "edRg"},
        {{.cpf = "11.222.333/0001-81", .empresa = true},
         "É necessário informar a Inscrição Estadual (IE) do cliente assinalar a opção de Isento de IE",
         "edRg"},
        {{.rural = true}, "É necessário infomar a Inscrição Estadual para realizar este cadastro.", ""},
    };
    // Counted after the seeded rows, so the comparison in the loop sees only what the refused
    // saves might have added.
    const std::int64_t antes = clientes();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        EXPECT_EQ(salva(c.ficha), -1);
        // value(0) gives an empty text when there was no message, so a check that stays silent
        // fails the comparison here instead of stopping the program on a bad index.
        EXPECT_EQ(mensagens.value(0), QString::fromUtf8(c.mensagem));
        if (*c.foco) {
            EXPECT_EQ(foco, QLatin1String(c.foco));
        }
        EXPECT_EQ(clientes(), antes);
    }
}

// The rows pile up over the loop, and the case of the two rural producers depends on it: the
// second is saved with a CPF that the first one already has in the table, under another
// registration.
TEST_P(FrmCadCli, ASavedCustomerHasItsNormalisedCodeAndDigitsAndRuralProducersShareACpf) {
    struct Caso {
        Ficha ficha;
        const char *codigoKey;
    };
    // The expected key follows three rules. A code of digits is filled with zeros on the left up
    // to 15 places, so "42" gives thirteen zeros and 42. Other codes are put in capitals, "ab-1"
    // giving "AB-1". Longer codes are cut to their first 15 characters, so the final 6 of the
    // 16-digit one is lost. An empty code stays empty. The birth dates test both ends: 110 years
    // ago and one year ahead are accepted.
    const Caso casos[] = {
        {{"Maria 110", "42", "529.982.247-25", "", false, false, 110}, "000000000000042"},
        {{"Bebê", "ab-1", "", "", false, false, -1}, "AB-1"},
        {{"Sítio 1", "7", "111.444.777-35", "SP-11", false, true}, "000000000000007"},
        {{"Sítio 2", "", "111.444.777-35", "SP-12", false, true}, ""},
        {{"Código longo", "1234567890123456"}, "123456789012345"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ficha.nome);
        const std::int32_t id = salva(c.ficha);
        ASSERT_GT(id, 0) << mensagens.join(u'\n').toStdString();
        // The field numbers below follow the order of this column list, so a column added in the
        // middle moves the ones after it. Inativo is 7 and Nome is 8.
        db::Query q(*db,
                    QStringLiteral("SELECT CodigoKey, CPF_sodig, IncluidoPor, Fornecedor, UF, Cidade, Sexo, "
                                   "Inativo, Nome FROM Cliente WHERE ID = :i"));
        q.setParam(QStringLiteral("i"), std::int64_t(id));
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field(0).asString(), QString::fromLatin1(c.codigoKey));
        // The column of digits is the typed document without its punctuation: "529.982.247-25"
        // must be stored as "52998224725". An empty document gives an empty text.
        EXPECT_EQ(q.field(1).asString(), QString::fromUtf8(c.ficha.cpf).remove(QRegularExpression("\\D")));
        EXPECT_EQ(q.field(2).asString(), QStringLiteral("admin"));
        EXPECT_FALSE(q.field(3).asBool());
        EXPECT_EQ(q.field(4).asString(), QStringLiteral("SP"));
        EXPECT_EQ(q.field(5).asString(), QStringLiteral("Campinas"));
        EXPECT_FALSE(q.field(7).asBool());
        EXPECT_EQ(q.field(8).asString(), QString::fromUtf8(c.ficha.nome));
    }
}

// The form loads the whole row but must not write back balances it merely read. If it did, the old
// credit of 5.6789 and the 3.5 points would overwrite what was posted while the form was open.
TEST_P(FrmCadCli, AnEditKeepsTheBalancesTheServerChangedAndTheCreationStamp) {
    const std::int64_t ana = linha(QStringLiteral("Ana"), [](db::Table &t) {
        t.field(QStringLiteral("Codigo")).setString(QStringLiteral("9"));
        t.field(QStringLiteral("CodigoKey")).setString(QStringLiteral("000000000000009"));
        t.field(QStringLiteral("Debito")).setCurrency(Currency::fromString(QStringLiteral("12.34")));
        t.field(QStringLiteral("ValorCred")).setCurrency(Currency::fromString(QStringLiteral("5.6789")));
        t.field(QStringLiteral("FidPontos")).setDouble(3.5);
        t.field(QStringLiteral("IncluidoPor")).setString(QStringLiteral("bia"));
        t.field(QStringLiteral("LimiteDebito")).setCurrency(Currency::fromString(QStringLiteral("150.00")));
        t.field(QStringLiteral("Endereco")).setString(QStringLiteral("Rua A"));
        t.field(QStringLiteral("Cidade")).setString(QStringLiteral("Campinas"));
    });
    // Both start as the opposite of what is expected later, so the test also fails if the driver
    // never reaches the form.
    bool codigoEditavel = true, limiteProprio = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        codigoEditavel = c->edCodigo->isEnabled();
        // The customer has an amount of its own, 150.00, so the form must open with that choice
        // marked rather than the default limit or no debt.
        limiteProprio = c->rbLimiteProprio->isChecked();
        // The store server posts a credit and points while the form is open.
        executa(QStringLiteral("UPDATE Cliente SET ValorCred = 70000, FidPontos = 9 WHERE ID = :i"),
                {{"i", Variant(ana)}});
        // Everything is selected so that the typed name replaces the old one; the keys alone would
        // be added to what is there.
        c->edNome->selectAll();
        tecla(c->edNome, QStringLiteral("Ana Maria"));
        c->rbSemDebito->click();
        c->btnSalvar->click();
    });
    dados->EditCli(std::int32_t(ana), false);
    EXPECT_FALSE(codigoEditavel);
    EXPECT_TRUE(limiteProprio);
    db::Query q(*db, QStringLiteral("SELECT Nome, Debito, ValorCred, FidPontos, IncluidoPor, AlteradoPor, "
                                    "LimiteDebito, CodigoKey FROM Cliente WHERE ID = :i"));
    q.setParam(QStringLiteral("i"), ana);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("Ana Maria"));
    EXPECT_EQ(q.field(1).asCurrency(), Currency::fromString(QStringLiteral("12.34")));
    // The update wrote 70000 into the column and 7.00 is read back: amounts are stored as whole
    // ten-thousandths, 70000 / 10000 = 7. A direct SQL write to an amount must use that scale.
    EXPECT_EQ(q.field(2).asCurrency(), Currency::fromString(QStringLiteral("7.00")));
    EXPECT_DOUBLE_EQ(q.field(3).asDouble(), 9);
    // The creation stamp still names "bia", while the change is stamped with the user of this
    // session. An edit must fill the second without touching the first.
    EXPECT_EQ(q.field(4).asString(), QStringLiteral("bia"));
    EXPECT_EQ(q.field(5).asString(), QStringLiteral("admin"));
    // "No debt" is stored as an explicit zero. Null is a different state, the one of a customer
    // for whom no limit was ever chosen, so both the value and its not being null are checked.
    EXPECT_EQ(q.field(6).asCurrency(), Currency());
    EXPECT_FALSE(q.field(6).isNull());
    EXPECT_EQ(q.field(7).asString(), QStringLiteral("000000000000009"));
    // The row's own address becomes its one main address row.
    db::Query e(*db, QStringLiteral("SELECT pos, endereco FROM endereco WHERE cliente_id = :i"));
    e.setParam(QStringLiteral("i"), ana);
    e.open();
    ASSERT_FALSE(e.eof());
    EXPECT_EQ(e.field(0).asInt64(), 0);
    EXPECT_EQ(e.field(1).asString(), QStringLiteral("Rua A"));
    e.next();
    EXPECT_TRUE(e.eof());
    // An unknown customer is said so, and nothing opens.
    EXPECT_THROW(dados->EditCli(999999, false), std::exception);
}

// The user signed in here lacks the right to change debt limits but may still edit the customer.
// The limit page must be locked while "Salvar" stays available.
TEST_P(FrmCadCli, WithoutTheDebtLimitRightTheLimitCannotBeChanged) {
    const std::int64_t ana = linha(QStringLiteral("Ana"), [](db::Table &) {});
    usuario(QStringLiteral("caixa"), QStringLiteral("9=S\r\n"));
    // The session changes to this user before the form is opened, because the form takes its
    // rights from whoever is signed in. The dialogs are registered again after that, and the
    // assertion below makes sure the slot EditCli goes through is filled.
    entraNaLojaComo(dados, QStringLiteral("caixa"));
    RegistraCaixa();
    // Each flag starts opposite to its expected value, so a driver that never ran cannot pass for
    // a locked page.
    bool escolhas = true, leitura = false, padrao = true, salvar = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        escolhas = c->rbSemDebito->isEnabled();
        leitura = c->edLimite->isReadOnly();
        padrao = c->btnLimitePadrao->isEnabled();
        salvar = c->btnSalvar->isEnabled();
        c->btnSalvar->click();
    });
    ASSERT_TRUE(DialogosDados().TFrmCadCli_Editar);
    dados->EditCli(std::int32_t(ana), false);
    EXPECT_FALSE(escolhas);
    EXPECT_TRUE(leitura);
    EXPECT_FALSE(padrao);
    EXPECT_TRUE(salvar);
    // The form was saved with its limit page locked. The column must still be null: writing 0
    // there would turn a customer on the default limit into one who may not owe anything.
    EXPECT_TRUE(valor(QStringLiteral("SELECT LimiteDebito FROM Cliente WHERE ID = :i"), {{"i", Variant(ana)}})
                    .isNull());
}

// Mostrar() tells whether a new limit was saved: true after 250.75 is entered, then false when the
// dialog is opened again and "Salvar" is pressed with the value as it was.
TEST_P(FrmCadCli, TheDefaultLimitIsSavedThroughTheStoreServerByAnAdministrator) {
    bool salvar = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmLimiteDeb *>(&d);
        ASSERT_NE(f, nullptr);
        salvar = f->btnSalvar->isEnabled();
        f->edLimite->setValue(250.75);
        f->btnSalvar->click();
    });
    EXPECT_TRUE(TFrmLimiteDeb::Mostrar());
    EXPECT_TRUE(salvar);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT LimitePadraoDebito FROM Config")).toDouble(), 250.75);
    // Unchanged: nothing is sent.
    BaseDialog::setDriver([](BaseDialog &d) { qobject_cast<TFrmLimiteDeb *>(&d)->btnSalvar->click(); });
    EXPECT_FALSE(TFrmLimiteDeb::Mostrar());
}

// The second argument of EditCli asks for the checks an NF-e needs. They come one at a time: first
// the CPF, and the address only once a valid CPF is in the row.
TEST_P(FrmCadCli, WithNFeChecksACustomerWithoutCpfOrAddressIsNotSaved) {
    const std::int64_t ana = linha(QStringLiteral("Ana"), [](db::Table &) {});
    int enderecos = 0;
    BaseDialog::setDriver([&](BaseDialog &d) {
        // The same driver is called for dialogs opened from within the form, so the address dialog
        // is recognised first. It is counted and rejected, which leaves the address missing.
        if (qobject_cast<TFrmEndereco *>(&d)) {
            ++enderecos;
            return d.reject();
        }
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        QApplication::processEvents();
        // Messages shown while the form was opening are dropped, so the first one kept is the
        // answer to "Salvar". The form stays open after the refusal and has to be cancelled.
        mensagens.clear();
        c->btnSalvar->click();
        c->btnCancelar->click();
    });
    dados->EditCli(std::int32_t(ana), true);
    EXPECT_EQ(mensagens.value(0), QStringLiteral("A emissão de NF-e exige que seja informado o CPF"));
    // The column of the last change is null in a row that was inserted directly, so null here
    // proves that the refused save wrote nothing, not even its stamp.
    EXPECT_TRUE(valor(QStringLiteral("SELECT AlteradoPor FROM Cliente WHERE ID = :i"), {{"i", Variant(ana)}})
                    .isNull());
    // With a valid CPF the address is what is missing: the address dialog opens.
    executa(QStringLiteral("UPDATE Cliente SET Cpf = '529.982.247-25' WHERE ID = :i"), {{"i", Variant(ana)}});
    dados->EditCli(std::int32_t(ana), true);
    EXPECT_EQ(
        mensagens.value(0),
        QStringLiteral("A emissão de NF-e exige que o endereço do cliente esteja preenchido corretamente"));
    EXPECT_GE(enderecos, 1);
    EXPECT_TRUE(valor(QStringLiteral("SELECT AlteradoPor FROM Cliente WHERE ID = :i"), {{"i", Variant(ana)}})
                    .isNull());
}

TEST_P(FrmCadCli, APhotoFromAFileLandsInTheCustomersRow) {
    const std::int64_t ana = linha(QStringLiteral("Ana"), [](db::Table &) {});
    QTemporaryDir pasta;
    const QString jpg = pasta.filePath(QStringLiteral("ana.jpg"));
    QImage img(30, 40, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(jpg, "JPEG"));
    // Stands in for the user's choice in the file dialog: it fills in the path, and true means the
    // choice was confirmed.
    TOpenDialog::SetExecutor([&](TOpenDialog &o) {
        o.FileName = jpg;
        return true;
    });
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (qobject_cast<TFrmWebCam2 *>(&d)) {
            // The chooser opens by itself once the dialog shows; the chosen file saves at once.
            QApplication::processEvents();
            // The dialog is neither accepted nor rejected here, because choosing the file is what
            // finishes it. A reject would drop the photo.
            return;
        }
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        c->btnFoto->click();
        c->btnSalvar->click();
    });
    dados->EditCli(std::int32_t(ana), false);
    // The executor holds a reference to a local of this test and is kept outside the fixture,
    // whose TearDown does not reset it, so it is removed here.
    TOpenDialog::SetExecutor({});
    QFile f(jpg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    db::Query q(*db, QStringLiteral("SELECT Foto FROM Cliente WHERE ID = :i"));
    q.setParam(QStringLiteral("i"), ana);
    q.open();
    ASSERT_FALSE(q.eof());
    // Compared byte by byte with the file: a JPEG goes into the row as it is, without being
    // decoded and compressed again.
    EXPECT_EQ(q.field(0).asBytes(), f.readAll());
}

// The record page as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(FrmCadCli, TheAddressListGetsTheDistinctTypedDistrictsAndCities) {
    // " Centro " and "Centro" must become one district once trimmed, and the same goes for
    // "Campinas ". Empty, blank and null values must give no entry. Two districts and two cities
    // remain from the five rows.
    const struct {
        const char *bairro, *cidade;
    } linhas[] = {{" Centro ", "Campinas "},
                  {"Centro", "Campinas"},
                  {"", "Sumaré"},
                  {nullptr, "  "},
                  {"Vila Nova", nullptr}};
    for (const auto &l : linhas)
        linha(QStringLiteral("Cliente"), [&](db::Table &t) {
            // A null pointer leaves the field unset, so the row holds a database null, which is a
            // different case from the empty text of the third row.
            if (l.bairro) t.field(QStringLiteral("Bairro")).setString(QString::fromUtf8(l.bairro));
            if (l.cidade) t.field(QStringLiteral("Cidade")).setString(QString::fromUtf8(l.cidade));
        });
    QStringList bairros, cidades;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        // The lists are read in the background and reach the form some time after it opens. Only
        // the cities are waited for, so the test relies on the districts having arrived by then.
        EXPECT_TRUE(QTest::qWaitFor([c] { return !c->FEnd->Cidades.isEmpty(); }, 10000));
        bairros = c->FEnd->Bairros;
        cidades = c->FEnd->Cidades;
        c->btnCancelar->click();
    });
    EXPECT_EQ(TFrmCadCli::Novo(nullptr, nullptr), -1);
    // The order in which the lists arrive is not part of what is tested, so both are sorted before
    // they are compared.
    bairros.sort();
    cidades.sort();
    EXPECT_EQ(bairros, QStringList({QStringLiteral("Centro"), QStringLiteral("Vila Nova")}));
    EXPECT_EQ(cidades, QStringList({QStringLiteral("Campinas"), QStringLiteral("Sumaré")}));
}

TEST_P(FrmCadCli, ClosingTheFormWhileTheDistrictsAreReadNeitherWaitsNorCrashes) {
    linha(QStringLiteral("Ana"), [](db::Table &t) { t.field(QStringLiteral("Bairro")).setString("Centro"); });
    // Closed at once, each form is gone before its reading (a session of its own) ends.
    BaseDialog::setDriver([](BaseDialog &d) { d.reject(); });
    // Opening and closing four times must stay under 8 seconds in all. The limit is wide, so that
    // it tells a close that waits for its reading from one that does not, rather than measuring
    // speed.
    QElapsedTimer relogio;
    relogio.start();
    for (int vez = 0; vez < 4; ++vez)
        EXPECT_EQ(TFrmCadCli::Novo(nullptr, nullptr), -1);
    EXPECT_LT(relogio.elapsed(), 8000);
    // Waits for the readings still running, so that none is using the store when the fixture
    // closes it. The calls after it deliver the results that were queued for forms that no longer
    // exist.
    TThreadStrings::AguardaTodas();
    // The lists reach no form, and their senders go.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(FrmCadCli, EmbeddedItsPanelLivesInTheHostAndItsButtonsFollowTheChanges) {
    const std::int64_t ana = linha(QStringLiteral("Ana"), [](db::Table &t) {
        t.field(QStringLiteral("ValorCred")).setCurrency(Currency::fromString(QStringLiteral("5.6789")));
    });
    // The host is shown before the form is embedded, because a widget counts as visible only when
    // its parents are, and the panel's visibility is checked below.
    QWidget host;
    host.resize(900, 640);
    host.show();
    db::Table tab(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
    tab.open();
    // The form edits the row on which the table stands, so the cursor must be on Ana before
    // Editar() is called.
    ASSERT_TRUE(tab.locate(QStringLiteral("ID"), {Variant(ana)}));
    // Embedded, Editar() returns at once with the form still in use. The false therefore says
    // nothing about a save, and the work goes on through the form found in the host.
    EXPECT_FALSE(TFrmCadCli::Editar(&tab, &host, false));
    auto *f = host.findChild<TFrmCadCli *>();
    ASSERT_NE(f, nullptr);
    // The panel is moved into the host while the form itself stays a hidden child of it. The
    // guarded pointer becomes null when the panel is destroyed, which saiuDoHost() relies on
    // later.
    QPointer<QWidget> painel = f->pnPrincipal;
    EXPECT_EQ(painel->parentWidget(), &host);
    EXPECT_TRUE(painel->isVisible());
    EXPECT_FALSE(f->isVisible());
    const auto botoes = [f] {
        return std::make_pair(f->btnSalvar->isEnabled(), f->btnCancelar->isEnabled());
    };
    EXPECT_EQ(botoes(), std::make_pair(false, false));
    // Puts the caret at the end without selecting, so the typed letters are added to "Ana" and two
    // backspaces bring back exactly the loaded text.
    f->edNome->end(false);
    tecla(f->edNome, QStringLiteral(" M"));
    EXPECT_EQ(botoes(), std::make_pair(true, true));
    // Typed back to what was loaded: nothing to save.
    QTest::keyClick(f->edNome, Qt::Key_Backspace);
    QTest::keyClick(f->edNome, Qt::Key_Backspace);
    EXPECT_EQ(botoes(), std::make_pair(false, false));
    f->rbSemDebito->click();
    EXPECT_EQ(botoes(), std::make_pair(true, true));
    tecla(f->edNome, QStringLiteral(" Maria"));
    f->btnSalvar->click();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Nome FROM Cliente WHERE ID = :i"), {{"i", Variant(ana)}}).toString(),
        QStringLiteral("Ana Maria"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT LimiteDebito FROM Cliente WHERE ID = :i"), {{"i", Variant(ana)}}),
              Currency());
    // The credit has four decimals and was not touched by the user. It must come back as 5.6789,
    // not rounded to the two decimals an amount is usually shown with.
    EXPECT_EQ(moeda(QStringLiteral("SELECT ValorCred FROM Cliente WHERE ID = :i"), {{"i", Variant(ana)}}),
              Currency::fromString(QStringLiteral("5.6789")));
    // Saved, the form stays on the row, now without changes.
    EXPECT_EQ(botoes(), std::make_pair(false, false));
    EXPECT_EQ(f->edNome->text(), QStringLiteral("Ana Maria"));
    EXPECT_EQ(painel->parentWidget(), &host);
    // "Cancelar" drops the change and takes the panel away.
    tecla(f->edNome, QStringLiteral("zz"));
    f->btnCancelar->click();
    saiuDoHost(host, painel, ana, QStringLiteral("Ana Maria"));

    // A new one embedded: -1 at once; a second save edits the row the first one created.
    const std::int64_t antes = clientes();
    // An embedded new record has no ID yet when Novo() returns, so -1 here does not mean
    // cancelled, as it does for the dialog.
    EXPECT_EQ(TFrmCadCli::Novo(&tab, &host), -1);
    f = host.findChild<TFrmCadCli *>();
    ASSERT_NE(f, nullptr);
    tecla(f->edNome, QStringLiteral("Bia"));
    f->btnSalvar->click();
    tecla(f->edNome, QStringLiteral(" Lima"));
    ASSERT_TRUE(f->btnSalvar->isEnabled());
    f->btnSalvar->click();
    // Two saves, one more customer: after the first save the form must hold on to the row it
    // created, or "Bia" and "Bia Lima" would both be there.
    EXPECT_EQ(clientes(), antes + 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM Cliente WHERE Nome = 'Bia Lima'")), 1);
    // The host going takes the form with it (the test's end checks nothing is left behind).
}

// A click on a page of the navigation bar, as the user makes it.
void pagina(TFrmCadCli &c, int aLinha) {
    // The item's rectangle is in the coordinates of the list's viewport, so the click is sent
    // there and not to the list itself.
    QListWidget *nb = c.nbNavegacao;
    QTest::mouseClick(nb->viewport(), Qt::LeftButton, {}, nb->visualItemRect(nb->item(aLinha)).center());
}

// The frame comes from a registry that may have no entry for it, so both situations are tried:
// with nothing registered the page shows a notice, and with a sample frame registered the page
// hosts it.
TEST_P(FrmCadCli, TheTransactionsPageHostsTheRegisteredFrameOnceOnThisCustomer) {
    const std::int64_t ana = linha(QStringLiteral("Ana"), [](db::Table &) {});
    // The registry is global. Restoring it in a destructor works even when an assertion leaves the
    // test early, and a plain call at the end would then be missed.
    struct Registros {
        ~Registros() {
            FramesPri::Limpa();
            RegistraCaixa();
        }
    } registros;
    // First as a program without the transactions module.
    FramesPri::Limpa();
    bool indisponivel = false;
    QWidget *painel = nullptr;
    bool noSheet = false, visivel = false, rodape = false;
    int margem = -1;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        pagina(*c, 3);
        indisponivel = c->lbTranIndisponivel->isVisible();
        if (auto *f = c->findChild<TfbTranAmostra *>()) {
            painel = f->panPri;
            noSheet = c->tsTran->isAncestorOf(painel);
            visivel = painel->isVisible();
            rodape = f->grid->footerVisible();
            margem = painel->layout()->contentsMargins().left();
        }
        // Back to the record and again to the transactions: the same frame.
        pagina(*c, 0);
        pagina(*c, 3);
        d.reject();
    });
    // No module registered the frame: the page says so.
    dados->EditCli(std::int32_t(ana), false);
    EXPECT_TRUE(indisponivel);
    EXPECT_EQ(painel, nullptr);

    FramesPri::Registra(QStringLiteral("TfbTran"), ClasseFrm<TfbTranAmostra>());
    // The counter is static and keeps what earlier tests added, so it starts from zero here and
    // ends at the number of frames this test caused.
    TfbTranAmostra::Criados = 0;
    TfbTranAmostra *frame = nullptr;
    // After the form closes, the raw pointer is only compared with null to see that a frame was
    // found. This guarded one tells whether the frame was destroyed.
    QPointer<TfbTranAmostra> vivo;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        pagina(*c, 3);
        indisponivel = c->lbTranIndisponivel->isVisible();
        frame = c->findChild<TfbTranAmostra *>();
        vivo = frame;
        if (frame) {
            noSheet = c->tsTran->isAncestorOf(frame->panPri);
            visivel = frame->panPri->isVisible();
            rodape = frame->grid->footerVisible();
            margem = frame->panPri->layout()->contentsMargins().left();
            // The frame must have been set to this customer before the page shows it: the
            // operation was set once, and the filter given to it and the one in use are both Ana's
            // ID.
            EXPECT_EQ(frame->OperacaoAjustada, 1);
            EXPECT_EQ(frame->FiltroAjustado.toInt64(), ana);
            EXPECT_EQ(frame->Filtro().toInt64(), ana);
        }
        // Leaving the page and coming back must show the same frame. The count of 1 checked below
        // would be 2 if each visit created another.
        pagina(*c, 0);
        pagina(*c, 3);
        d.reject();
    });
    dados->EditCli(std::int32_t(ana), false);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(TfbTranAmostra::Criados, 1);
    EXPECT_FALSE(indisponivel);
    EXPECT_TRUE(noSheet);
    EXPECT_TRUE(visivel);
    EXPECT_TRUE(rodape);
    EXPECT_EQ(margem, 0);
    // The form's closing took the frame with it.
    EXPECT_TRUE(vivo.isNull());
    // A new customer has no transactions to list: the page is not reachable and nothing is made.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        pagina(*c, 3);
        d.reject();
    });
    EXPECT_EQ(TFrmCadCli::Novo(nullptr, nullptr), -1);
    // Still 1 although the page was clicked: with no customer to filter by, the frame must not be
    // created at all.
    EXPECT_EQ(TfbTranAmostra::Criados, 1);
}

// Set in the run of this program on a screen of that size ("640x480").
constexpr char kTelaCadCli[] = "QZ_TELA_CADCLI";

// Run on the usual 800-pixel screen and, again, by the test below on a 640-pixel one.
TEST_P(FrmCadCli, OnlyOnA640PixelWideScreenTheFormIsMaximised) {
    const int largura = QGuiApplication::primaryScreen()->geometry().width();
    // The variable marks the run started for the small screen. If the platform ignored the
    // requested size, the test would pass there without having tried anything, so the width is
    // asserted first.
    if (qEnvironmentVariableIsSet(kTelaCadCli)) {
        ASSERT_EQ(largura, 640);
    }
    const std::int64_t ana = linha(QStringLiteral("Ana"), [](db::Table &) {});
    // One entry for each opening, the edit and then the new record, so both ways in are checked
    // and a form that never opened shows up as a shorter list.
    std::vector<bool> maximizadas;
    QRect quadro;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        QApplication::processEvents();
        maximizadas.push_back(c->isMaximized());
        quadro = c->frameGeometry();
        d.reject();
    });
    dados->EditCli(std::int32_t(ana), false);
    EXPECT_EQ(TFrmCadCli::Novo(nullptr, nullptr), -1);
    // The rule holds up to and including 640 pixels, and the same comparison serves both runs: two
    // times true on the small screen, two times false on a wider one.
    const bool pequena = largura <= 640;
    EXPECT_EQ(maximizadas, std::vector<bool>({pequena, pequena}));
    if (pequena) {
        EXPECT_LE(quadro.width(), 640);
    }
}

TEST(FrmCadCliTela, OnA640x480ScreenTheRecordFormFillsIt) {
    // The run on the small screen is this same program. Skipping there keeps it from starting yet
    // another run of itself.
    if (qEnvironmentVariableIsSet(kTelaCadCli)) GTEST_SKIP() << "the run on the small screen";
    // The name picks one test by suite prefix, test name and database, so a change to any of those
    // must be made here too. An empty answer means that the run succeeded; otherwise it holds the
    // text to show.
    const QString falha =
        rodaNaTela(QSize(640, 480), kTelaCadCli,
                   QStringLiteral("Backends/FrmCadCli.OnlyOnA640PixelWideScreenTheFormIsMaximised/SQLite"));
    EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
}

TEST_P(FrmCadCli, EmbeddedTheFormsKeysWorkInItsHostPanel) {
    // The address in the row gives the form one address tab from the start, which the counts for
    // F4 and F9 build on.
    const std::int64_t ana = linha(QStringLiteral("Ana"), [](db::Table &t) {
        t.field(QStringLiteral("Endereco")).setString(QStringLiteral("Rua A"));
        t.field(QStringLiteral("Cidade")).setString(QStringLiteral("Campinas"));
    });
    QWidget host;
    host.resize(900, 640);
    auto *lay = new QVBoxLayout(&host);
    // A widget that belongs to the host and not to the form, used to show that the form's keys act
    // only inside its own panel.
    auto *doHost = new QLineEdit(&host);
    lay->addWidget(doHost);
    host.show();
    db::Table tab(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
    tab.open();
    ASSERT_TRUE(tab.locate(QStringLiteral("ID"), {Variant(ana)}));
    TFrmCadCli::Editar(&tab, &host, false);
    auto *f = host.findChild<TFrmCadCli *>();
    ASSERT_NE(f, nullptr);
    QPointer<QWidget> painel = f->pnPrincipal;
    // F4 adds an address (a tab of its own while its dialog is open), F9 edits the one shown.
    std::vector<int> abas;
    // Notes how many address tabs exist while the dialog is open. F4 has added one, giving 2, and
    // rejecting takes it away again, so F9 finds the single original: {2, 1}.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (qobject_cast<TFrmEndereco *>(&d)) abas.push_back(f->FEnd->Count());
        d.reject();
    });
    QTest::keyClick(f->edTelefone, Qt::Key_F4);
    QTest::keyClick(f->edNome, Qt::Key_F9);
    EXPECT_EQ(abas, std::vector<int>({2, 1}));
    // A key of the host's own widgets is the host's.
    QTest::keyClick(doHost, Qt::Key_F4);
    EXPECT_EQ(abas.size(), 2U);
    // F2 saves what was typed; with nothing to save it does nothing.
    f->edNome->end(false);
    tecla(f->edNome, QStringLiteral(" Maria"));
    QTest::keyClick(f->edNome, Qt::Key_F2);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Nome FROM Cliente WHERE ID = :i"), {{"i", Variant(ana)}}).toString(),
        QStringLiteral("Ana Maria"));
    EXPECT_FALSE(f->btnSalvar->isEnabled());
    // The time of the last change serves as a witness: if F2 wrote the row again with nothing
    // changed, it would get a new stamp and the comparison below would fail.
    const QString alterado =
        valor(QStringLiteral("SELECT AlteradoEm FROM Cliente WHERE ID = :i"), {{"i", Variant(ana)}})
            .toString();
    QTest::keyClick(f->edCelular, Qt::Key_F2);
    EXPECT_EQ(valor(QStringLiteral("SELECT AlteradoEm FROM Cliente WHERE ID = :i"), {{"i", Variant(ana)}})
                  .toString(),
              alterado);
    // Esc in the host's widget stays there; in the form's it closes the form, the change dropped.
    QTest::keyClick(doHost, Qt::Key_Escape);
    EXPECT_FALSE(painel.isNull());
    tecla(f->edNome, QStringLiteral("zz"));
    QTest::keyClick(f->edNome, Qt::Key_Escape);
    saiuDoHost(host, painel, ana, QStringLiteral("Ana Maria"));
}

// Two movements that differ in points and in being cancelled are written directly, and the
// statement on the loyalty page is read as the view presents it.
TEST_P(FrmCadCli, TheLoyaltyPageStrikesOutTheCancelledMovementsPoints) {
    const std::int64_t ana = linha(QStringLiteral("Ana"), [](db::Table &) {});
    db::Table it(*db, QStringLiteral("ITran"));
    it.open();
    const struct {
        double pontos;
        bool cancelado;
    } movimentos[] = {{12.5, false}, {7.25, true}};
    int minuto = 0;
    for (const auto &m : movimentos) {
        it.append();
        // The minute is raised before use, giving 10:01 and 10:02. The distinct times keep the
        // rows in a known order, on which the indexes 0 and 1 below depend.
        it.field(QStringLiteral("DataHora")).setDateTime(DateTime::encode(2026, 3, 2, 10, ++minuto));
        it.field(QStringLiteral("Cliente")).setInt64(ana);
        it.field(QStringLiteral("FidMov")).setBool(true);
        it.field(QStringLiteral("FidFator")).setInt64(1);
        it.field(QStringLiteral("FidPontos")).setDouble(m.pontos);
        it.field(QStringLiteral("Cancelado")).setBool(m.cancelado);
        it.post();
    }
    struct Celula {
        QString texto;
        bool riscado = false, negrito = false;
    };
    std::vector<Celula> pontos, datas;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        pagina(*c, 2);
        auto *grid = c->findChild<widgets::DataGrid *>(QStringLiteral("gridExtratoFid"));
        ASSERT_NE(grid, nullptr);
        // Values are read from the model the view really shows, while the columns are looked up by
        // field name in the grid's own model. Adding or moving a column therefore does not break
        // the test.
        const QAbstractItemModel *m = grid->tableView()->model();
        const int colPontos = grid->model()->columnIndex(QStringLiteral("FidPontosFat"));
        const int colData = grid->model()->columnIndex(QStringLiteral("DataHora"));
        for (int r = 0; r < m->rowCount(); ++r) {
            const auto celula = [&](int col) {
                const QModelIndex i = m->index(r, col);
                // What the delegate paints with, and the font other views take.
                const bool riscado = i.data(widgets::GridModel::StrikeOutRole).toBool();
                EXPECT_EQ(i.data(Qt::FontRole).value<QFont>().strikeOut(), riscado);
                return Celula{i.data().toString(), riscado, i.data(widgets::GridModel::BoldRole).toBool()};
            };
            pontos.push_back(celula(colPontos));
            datas.push_back(celula(colData));
        }
        d.reject();
    });
    dados->EditCli(std::int32_t(ana), false);
    ASSERT_EQ(pontos.size(), 2U);
    // The points carry their sign, use the decimal comma and show no needless zeros: 12.5 becomes
    // "+12,5". A cancelled movement keeps its text and is marked by its font alone.
    EXPECT_EQ(pontos[0].texto, QStringLiteral("+12,5"));
    EXPECT_FALSE(pontos[0].riscado);
    EXPECT_FALSE(pontos[0].negrito);
    EXPECT_EQ(pontos[1].texto, QStringLiteral("+7,25"));
    EXPECT_TRUE(pontos[1].riscado);
    EXPECT_TRUE(pontos[1].negrito);
    // Only the points: the other cells of a cancelled movement are gray, not struck out.
    EXPECT_FALSE(datas[1].riscado);
}

TEST_P(FrmCadCli, TheIcmsCreditBoxShowsForAContributorCompanyWhereTheStoreAllowsTheCredit) {
    // Edits without checking for an empty table, since SetUp has made sure the settings row
    // exists. The data module is told after the post, before a form is opened.
    const auto permite = [&](bool aSim) {
        db::Table nf(*db, QStringLiteral("NFCONFIG"));
        nf.open();
        nf.edit();
        nf.field(QStringLiteral("nfe_permite_cred_icms")).setBool(aSim);
        nf.post();
        dados->CMAoAtualizarNFConfig();
    };
    for (const bool permitido : {false, true}) {
        SCOPED_TRACE(permitido ? "allowed" : "not allowed");
        permite(permitido);
        // Person, company, company not a contributor, a contributor again.
        std::vector<bool> visivel;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *c = qobject_cast<TFrmCadCli *>(&d);
            if (!c) return d.reject();
            const auto ve = [&] { visivel.push_back(c->chkCredIcms->isVisible()); };
            ve();
            c->chkPJuridica->click();
            ve();
            c->chkNaoContrib->click();
            ve();
            c->chkNaoContrib->click();
            ve();
            // Where the store does not allow the credit the box is still hidden at this point, so
            // there is nothing to tick and the form is closed, which makes Novo() return -1.
            if (!c->chkCredIcms->isVisible()) return d.reject();
            tecla(c->edNome, QStringLiteral("Loja Credito"));
            tecla(c->edCpf, QStringLiteral("11.222.333/0001-81"));
            // A company without a state registration is refused unless it is marked exempt, so
            // this box is what lets the record through.
            c->chkIsentoIE->click();
            c->chkCredIcms->click();
            c->btnSalvar->click();
        });
        const std::int32_t id = TFrmCadCli::Novo(nullptr, nullptr);
        // The box appears only if three things hold: company, contributor and credit allowed. With
        // the credit allowed, the four looks give false, true, false, true; without it, all four
        // are false.
        EXPECT_EQ(visivel, std::vector<bool>({false, permitido, false, permitido}));
        if (!permitido) {
            EXPECT_EQ(id, -1);
            continue;
        }
        ASSERT_GT(id, 0) << mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(valor(QStringLiteral("SELECT NFE_CredIcms FROM Cliente WHERE ID = :i"),
                          {{"i", Variant(std::int64_t(id))}})
                        .toBool());
    }
}

// A click on the photo's menu entry, as the user makes it.
void menuFoto(TFrmCadCli &c, QAction *a) {
    // The menu opens from a click on the photo itself, so the helper needs the photo to be
    // visible. A failed assertion here leaves only this helper, and the calling driver goes on
    // with its next step.
    QTest::mouseClick(c.imgFoto, Qt::LeftButton);
    ASSERT_TRUE(c.pmFoto->isVisible());
    ASSERT_TRUE(a->isEnabled()) << a->text().toStdString();
    QTest::mouseClick(c.pmFoto, Qt::LeftButton, {}, c.pmFoto->actionGeometry(a).center());
}

TEST_P(FrmCadCli, ThePhotosMenuCopiesPastesLoadsAndSavesItAndTheRowKeepsAJpeg) {
    QTemporaryDir pasta;
    // Each picture has a size of its own, 30x40 in the row, 64x32 pasted and 50x20 loaded, so the
    // size alone tells which one is in place at each step.
    QImage azul(30, 40, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(azul.save(&b, "JPEG"));
    }
    const std::int64_t ana =
        linha(QStringLiteral("Ana"), [&](db::Table &t) { t.field(QStringLiteral("Foto")).setBytes(jpeg); });
    const QString bmp = pasta.filePath(QStringLiteral("verde.bmp"));
    QImage verde(50, 20, QImage::Format_RGB32);
    verde.fill(Qt::green);
    ASSERT_TRUE(verde.save(bmp, "BMP"));
    // The file has the name of a picture but holds plain text, so the refusal has to come from its
    // content and not from its extension.
    const QString texto = pasta.filePath(QStringLiteral("nota.jpg"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nada de imagem");
    }
    // The executors read these through references when the dialog is asked for, so the driver sets
    // the path just before each use of the menu.
    QString aAbrir, aSalvar;
    TOpenDialog::SetExecutor([&](TOpenDialog &o) {
        o.FileName = aAbrir;
        return true;
    });
    TSaveDialog::SetExecutor([&](TSaveDialog &s) {
        s.FileName = aSalvar;
        return true;
    });
    // A file that cannot be opened gives empty bytes, which then fail the comparison with the
    // expected picture.
    const auto lido = [](const QString &aArq) {
        QFile f(aArq);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QSize copiada, colada;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        ASSERT_TRUE(c->imgFoto->isVisible());
        aSalvar = pasta.filePath(QStringLiteral("primeira.jpg"));
        menuFoto(*c, c->acFotoSalvar);
        menuFoto(*c, c->acFotoCopiar);
        copiada = QGuiApplication::clipboard()->image().size();
        // A file that is no picture is refused; the photo stays.
        aAbrir = texto;
        // Cleared so that the first message is the one about the refused file.
        mensagens.clear();
        menuFoto(*c, c->acFotoCarregar);
        EXPECT_EQ(mensagens.value(0), QStringLiteral("O arquivo escolhido não é uma imagem válida."));
        // A picture copied elsewhere is pasted over it.
        QGuiApplication::clipboard()->setImage(verde.scaled(64, 32));
        menuFoto(*c, c->acFotoColar);
        aSalvar = pasta.filePath(QStringLiteral("colada.jpg"));
        menuFoto(*c, c->acFotoSalvar);
        colada = QImage::fromData(lido(aSalvar)).size();
        // Loaded after the paste and before "Salvar", so the green picture is the one the row must
        // end up with.
        aAbrir = bmp;
        menuFoto(*c, c->acFotoCarregar);
        c->btnSalvar->click();
    });
    dados->EditCli(std::int32_t(ana), false);
    // The photo that was loaded from the row and not changed is saved with the very same bytes,
    // without another round of compression.
    EXPECT_EQ(lido(pasta.filePath(QStringLiteral("primeira.jpg"))), jpeg);
    EXPECT_EQ(copiada, QSize(30, 40));
    EXPECT_EQ(colada, QSize(64, 32));
    // A missing row, a null and an empty column all come back as empty bytes, so a removed photo
    // is recognised however it is stored.
    const auto fotoGravada = [&] {
        db::Query q(*db, QStringLiteral("SELECT Foto FROM Cliente WHERE ID = :i"));
        q.setParam(QStringLiteral("i"), ana);
        q.open();
        return q.eof() || q.field(0).isNull() ? QByteArray() : q.field(0).asBytes();
    };
    // The BMP loaded last is kept as a JPEG.
    const QByteArray foto = fotoGravada();
    // FF D8 are the bytes every JPEG starts with. The size checked next shows that the converted
    // picture is still the loaded one.
    EXPECT_TRUE(foto.startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage::fromData(foto).size(), QSize(50, 20));
    // "Recortar" takes it to the clipboard and out of the row.
    QGuiApplication::clipboard()->clear();
    // The clipboard was emptied just before, so the 50x20 picture found there afterwards can only
    // come from the cut.
    bool escondida = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        menuFoto(*c, c->acFotoRecortar);
        escondida = !c->imgFoto->isVisible();
        c->btnSalvar->click();
    });
    dados->EditCli(std::int32_t(ana), false);
    // Both executors refer to locals of this test and are kept outside the fixture, so they are
    // removed before those locals go.
    TOpenDialog::SetExecutor({});
    TSaveDialog::SetExecutor({});
    EXPECT_TRUE(escondida);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(50, 20));
    EXPECT_TRUE(fotoGravada().isEmpty());
}

TEST_P(FrmCadCli, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // One database is enough for a picture, and both runs would write the same file.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    const std::int64_t ana = cliente(QStringLiteral("Ana Beatriz Souza"), QStringLiteral("Rua das Flores"),
                                     QStringLiteral("Campinas"));
    executa(
        QStringLiteral("UPDATE Cliente SET Codigo = '1042', Cpf = '529.982.247-25', Rg = 'MG-12.345.678', "
                       "Telefone = '(19) 3232-1010', Celular = '(19) 99876-5432', "
                       "Email = 'ana@exemplo.com.br' WHERE ID = :i"),
        {{"i", Variant(ana)}});
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *c = qobject_cast<TFrmCadCli *>(&d);
        if (!c) return d.reject();
        // The date is set only in the open form, for the picture; the form is then rejected, so it
        // does not reach the row.
        c->edDataNasc->setText(QStringLiteral("14/03/1987"));
        // Lets the form finish its layout and painting before it is captured.
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("cliente-ficha.png"))));
        d.reject();
    });
    dados->EditCli(std::int32_t(ana), false);
}

// Each TEST_P above runs once for each database. The "Backends" prefix and the names from
// dbKindName are part of the full test name used for the run on the small screen.
INSTANTIATE_TEST_SUITE_P(Backends, FrmCadCli, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
