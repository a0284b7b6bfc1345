// The customer picker on a real store: which key a typed text is (code, RG, CPF, phone, mobile, name, any
// word of the name) and what each mode lists, the completion, the confirmed answer read from the row, the
// pool, and the slot that other screens call.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "LojaAberta.h"
#include "TestDatabases.h"
#include "customers/RegistraCaixa.h"
#include "customers/qzaFrmCadCli.h"
#include "customers/qzaFrmCliPesq2.h"
#include "objects/qzBaseDocumentos.h"
#include "platform/db/Query.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Filled by position, so a test gives empty strings for the fields it skips: {"82", "Celso", "",
// "", "", "99876-5432"} sets only the mobile. A new field belongs at the end, or the existing rows
// would shift without a compile error.
struct Cli {
    const char *codigo;
    const char *nome;
    const char *rg = "";
    const char *cpf = "";
    const char *telefone = "";
    const char *celular = "";
    bool inativo = false;
    bool fornecedor = false;
};

// Fixture for the customer picker. Rows are made with cliente(); the picker is then either taken
// from the TFrmCliPesq2List pool and typed into directly, or opened through the DialogosDados()
// slot, where a BaseDialog driver plays the user. The first way shows modes and lists, the second
// shows what a calling screen gets back.
class CliPesq2 : public LojaAberta {
protected:
    // A released picker stays alive in the pool, so the pool is emptied before the base fixture is
    // torn down. The driver is cleared too, since the ones set by the tests capture their local
    // variables.
    void TearDown() override {
        BaseDialog::setDriver({});
        TFrmCliPesq2List::Limpa();
        LojaAberta::TearDown();
    }
    // A row as the record form writes it (the code's key and the CPF's digits included).
    std::int32_t cliente(const Cli &c, const std::function<void(db::Table &)> &mais = {}) {
        db::Table t(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
        t.open();
        t.append();
        const QString codigo = QString::fromUtf8(c.codigo);
        t.field(QStringLiteral("Codigo")).setString(codigo);
        t.field(QStringLiteral("CodigoKey")).setString(NormalizaCodigo15(codigo));
        t.field(QStringLiteral("Nome")).setString(QString::fromUtf8(c.nome));
        t.field(QStringLiteral("Rg")).setString(QString::fromUtf8(c.rg));
        t.field(QStringLiteral("Cpf")).setString(QString::fromUtf8(c.cpf));
        // Digits only: "123.456.789-09" is stored as "12345678909". The test that types "1234567"
        // without dots relies on this field being filled.
        t.field(QStringLiteral("CPF_sodig"))
            .setString(QString::fromUtf8(c.cpf).remove(QRegularExpression("\\D")));
        t.field(QStringLiteral("Telefone")).setString(QString::fromUtf8(c.telefone));
        t.field(QStringLiteral("Celular")).setString(QString::fromUtf8(c.celular));
        t.field(QStringLiteral("Inativo")).setBool(c.inativo);
        t.field(QStringLiteral("Fornecedor")).setBool(c.fornecedor);
        // Runs before post(), so the extra fields go into the same insert. An empty function, the
        // default, is skipped.
        if (mais) mais(t);
        t.post();
        return std::int32_t(t.field(QStringLiteral("ID")).asInt64());
    }
    // Types the text into the box as a user does, from an empty box.
    static void digita(TFrmCliPesq2 &f, const QString &texto) {
        // The search on the empty box comes before the first key, so the text and list of an
        // earlier case do not carry over into this one.
        f.edBusca->clear();
        f.procurar();
        tecla(f.edBusca, texto);
    }
    // Keys with the letters they type, accents included.
    static void tecla(QWidget *w, const QString &texto) {
        // One event per character, because the picker searches and completes as the text grows.
        // For ASCII the Qt key code equals the upper-case character, so 'j' (0x6A) becomes Key_J
        // (0x4A), while the text sent keeps its case. A letter such as 'ã' has no such key here
        // and goes in by its text alone.
        for (QChar c : texto)
            QTest::sendKeyEvent(QTest::Click, w,
                                c.unicode() < 128 ? Qt::Key(QChar(c).toUpper().unicode()) : Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
    }
};

// The rows are chosen to compete with one another: "123" begins a code and a CPF and also ends the
// code AB123, and four names begin with Joao, two of which must stay out of the name searches.
TEST_P(CliPesq2, EachTypedTextFindsItsKeyAndTheCustomersOfThatMode) {
    const auto codigo123 = cliente({"123", "CARLOS SOUZA"});
    const auto ab = cliente({"AB123", "ANA BEATRIZ"});
    const auto joaoSilva = cliente({"77", "JOAO SILVA"});
    const auto joao = cliente({"78", "João"});
    const auto rita = cliente({"79", "Rita", "MG-12.345"});
    const auto paulo = cliente({"80", "Paulo", "", "123.456.789-09"});
    const auto telInativo = cliente({"81", "Telma", "", "", "3333-4444", "", true});
    const auto cel = cliente({"82", "Celso", "", "", "", "99876-5432"});
    cliente({"83", "JOAO FORNECEDOR", "", "", "", "", false, true});
    cliente({"84", "JOAO INATIVO", "", "", "", "", true});
    // Another writer's row, with no flags at all: the database keeps its name keys.
    db::Query ins(*db, QStringLiteral("INSERT INTO Cliente (Nome, Codigo) VALUES (:n, :c)"));
    ins.setParam(QStringLiteral("n"), QStringLiteral("Zélia Prado"));
    ins.setParam(QStringLiteral("c"), QStringLiteral("85"));
    ins.exec();
    const auto zelia =
        std::int32_t(valor(QStringLiteral("SELECT ID FROM Cliente WHERE Codigo = '85'")).toInt());

    using M = TBuscaCliente::Modo;
    using Ids = std::vector<std::int32_t>;
    // The typed text and the state of the advanced search button, then the mode and the customers
    // expected. The ids are in list order, so João comes before JOAO SILVA.
    struct Caso {
        const char *texto;
        bool avancada;
        M modo;
        Ids ids;
    };
    // "123" gives only the customer with that code, so the code wins over the CPF and is matched
    // from its start. "1234567" fits no code and falls to the CPF. "silva" finds JOAO SILVA only
    // in the advanced search, since the plain one matches the beginning of the name. Telma is
    // inactive: her phone finds her, her name does not. A text that fits no key, such as the
    // sixteen digits or the one with a quote, ends as a word search with an empty list.
    const Caso casos[] = {
        {"123", true, TBuscaCliente::mCodigo, {codigo123}},
        {"ab12", true, TBuscaCliente::mCodigo, {ab}},
        {"joão", false, TBuscaCliente::mNome, {joao, joaoSilva}},
        {"joão", true, TBuscaCliente::mSuperBusca, {joao, joaoSilva}},
        {"JOAO S", false, TBuscaCliente::mNome, {joaoSilva}},
        {"mg-12", true, TBuscaCliente::mRG, {rita}},
        {"123.456", true, TBuscaCliente::mCPF, {paulo}},
        {"1234567", true, TBuscaCliente::mCPF, {paulo}},
        {"3333", true, TBuscaCliente::mTelefone, {telInativo}},
        {"99876", true, TBuscaCliente::mCelular, {cel}},
        {"silva", true, TBuscaCliente::mSuperBusca, {joaoSilva}},
        {"silva", false, TBuscaCliente::mNome, {}},
        {"zelia", true, TBuscaCliente::mSuperBusca, {zelia}},
        {"zel", false, TBuscaCliente::mNome, {zelia}},
        {"Telma", true, TBuscaCliente::mSuperBusca, {}},
        {"fornecedor", true, TBuscaCliente::mSuperBusca, {}},
        {"joao f", false, TBuscaCliente::mNome, {}},
        {"1234567890123456", true, TBuscaCliente::mSuperBusca, {}},
        {"x' OR 1=1 --", true, TBuscaCliente::mSuperBusca, {}},
    };
    // One picker serves all the cases, so they also check that it changes from one mode to another
    // correctly.
    TFrmCliPesq2 *f = TFrmCliPesq2List::GetFrm();
    f->Prepara(0);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        // Set before typing, because the same text may lead to different modes: "joão" is a name
        // search without it and a word search with it.
        f->cmBuscaAvancada->setChecked(c.avancada);
        digita(*f, QString::fromUtf8(c.texto));
        EXPECT_EQ(int(f->BuscaPor()), int(c.modo)) << f->edBusca->text().toStdString();
        EXPECT_EQ(f->Listados(), c.ids);
    }
    TFrmCliPesq2List::ReleaseFrm(f);
}

TEST_P(CliPesq2, TheBoxCompletesTheNameAndBackspaceTakesTheLastTypedLetterWithTheCompletion) {
    cliente({"77", "JOAO SILVA"});
    cliente({"78", "Joana"});
    TFrmCliPesq2 *f = TFrmCliPesq2List::GetFrm();
    f->Prepara(0);
    f->cmBuscaAvancada->setChecked(false);
    // Joana sorts before JOAO SILVA, so "joa" completes to her name. The box takes the spelling of
    // the row, and the part not typed stays selected, so the next key replaces it.
    digita(*f, QStringLiteral("joa"));
    EXPECT_EQ(f->edBusca->text(), QStringLiteral("Joana"));
    EXPECT_EQ(f->edBusca->selectedText(), QStringLiteral("na"));
    // The "o" replaces the selected "na". The text is then "joao", which only JOAO SILVA matches.
    QTest::keyClick(f->edBusca, Qt::Key_O);
    EXPECT_EQ(f->edBusca->text(), QStringLiteral("JOAO SILVA"));
    EXPECT_EQ(f->edBusca->selectedText(), QStringLiteral(" SILVA"));
    // Back to "joa": the completion and the typed "o" go together.
    QTest::keyClick(f->edBusca, Qt::Key_Backspace);
    // A plain line edit would remove just the selected " SILVA", and the remaining "Joao" would be
    // completed to the same name again. Taking the last typed letter as well lets the user get
    // back to "joa".
    EXPECT_EQ(f->edBusca->text(), QStringLiteral("Joana"));
    QTest::keyClick(f->edBusca, Qt::Key_Down);
    EXPECT_EQ(f->edBusca->text(), QStringLiteral("JOAO SILVA"));
    // Delete clears the whole box, not only a selected part.
    QTest::keyClick(f->edBusca, Qt::Key_Delete);
    EXPECT_TRUE(f->edBusca->text().isEmpty());
    TFrmCliPesq2List::ReleaseFrm(f);
}

TEST_P(CliPesq2, ConfirmingGivesTheRowsBalancesAndAnEmptyBoxChoosesNoCustomer) {
    const auto ana = cliente({"5", "Ana Beatriz"}, [](db::Table &t) {
        // Four decimals, to show that the credit comes back as stored and is not rounded to cents.
        t.field(QStringLiteral("ValorCred")).setCurrency(Currency::fromString(QStringLiteral("12.3456")));
        t.field(QStringLiteral("Debito")).setCurrency(Currency::fromString(QStringLiteral("90.01")));
        t.field(QStringLiteral("FidPontos")).setDouble(7.25);
    });
    const auto inativo = cliente({"6", "Ana Inativa", "", "", "", "", true});
    RegistraCaixa();
    // RegistraCaixa() has to come first, as the slot is called by the test the way another screen
    // would call it. The assertion stops the test if the slot is empty.
    const auto &pesquisar = DialogosDados().TFrmCliPesq2_Pesquisar;
    ASSERT_TRUE(pesquisar);

    QString digitado = QStringLiteral("ana b");
    QString aberto;
    // Notes what the box showed on opening, then replaces it with digitado and confirms. Both
    // variables are captured by reference, so changing digitado is enough to reuse this driver for
    // the second call.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmCliPesq2 *>(&d);
        ASSERT_NE(f, nullptr);
        aberto = f->edBusca->text();
        f->edBusca->clear();
        tecla(f->edBusca, digitado);
        QTest::keyClick(f->edBusca, Qt::Key_Return);
    });
    std::int32_t id = 0;
    QString nome;
    double pontos = 0;
    Currency credito, debito;
    ASSERT_TRUE(pesquisar(id, nome, pontos, credito, debito));
    EXPECT_EQ(id, ana);
    EXPECT_EQ(nome, QStringLiteral("Ana Beatriz"));
    EXPECT_DOUBLE_EQ(pontos, 7.25);
    EXPECT_EQ(credito, Currency::fromString(QStringLiteral("12.3456")));
    EXPECT_EQ(debito, Currency::fromString(QStringLiteral("90.01")));

    // Opening on an inactive customer shows an empty box; confirming it chooses nobody.
    digitado.clear();
    // The id goes in as the customer to open on and comes out as the one chosen. The call still
    // returns true with id 0, which tells "no customer" apart from a cancelled dialog. The name,
    // points and credit of the first call must be cleared, not left over.
    id = inativo;
    ASSERT_TRUE(pesquisar(id, nome, pontos, credito, debito));
    EXPECT_TRUE(aberto.isEmpty());
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(nome.isEmpty());
    EXPECT_EQ(pontos, 0);
    EXPECT_EQ(credito, Currency());

    // Opening on an active one shows its name; Esc gives nothing back.
    BaseDialog::setDriver([&](BaseDialog &d) {
        aberto = qobject_cast<TFrmCliPesq2 *>(&d)->edBusca->text();
        d.reject();
    });
    id = ana;
    // Cancelling returns false and leaves the id that was passed in.
    EXPECT_FALSE(pesquisar(id, nome, pontos, credito, debito));
    EXPECT_EQ(aberto, QStringLiteral("Ana Beatriz"));
    EXPECT_EQ(id, ana);
    EXPECT_TRUE(nome.isEmpty());
}

TEST_P(CliPesq2, APooledPickerKeepsItsLayoutAndComesBackAlsoWhenItsUseThrows) {
    // The two debts lie on either side of the limit tested at the end: 90.00 must stay hidden and
    // 90.01 must show.
    cliente({"1", "Ana"}, [](db::Table &t) {
        t.field(QStringLiteral("Debito")).setCurrency(Currency::fromString(QStringLiteral("90.00")));
    });
    cliente({"2", "Bia"}, [](db::Table &t) {
        t.field(QStringLiteral("Debito")).setCurrency(Currency::fromString(QStringLiteral("90.01")));
    });
    TFrmCliPesq2 *f = TFrmCliPesq2List::GetFrm();
    f->grid->setColumnWidth(QStringLiteral("Mae"), 77);
    TFrmCliPesq2List::ReleaseFrm(f);
    // The pool hands out the same object with its column width kept. The exception must reach the
    // caller, and the picker must still be given back: none in use afterwards, and no second one
    // created.
    EXPECT_THROW(TFrmCliPesq2List::Usa([&](TFrmCliPesq2 &g) -> bool {
                     EXPECT_EQ(&g, f);
                     EXPECT_EQ(g.grid->columnWidth(QStringLiteral("Mae")), 77);
                     throw std::runtime_error("falhou");
                 }),
                 std::runtime_error);
    EXPECT_EQ(TFrmCliPesq2List::EmUso(), 0);
    EXPECT_EQ(TFrmCliPesq2List::Criados(), 1);

    // A column resized by the user is kept for the pickers made later.
    f->grid->setColumnWidth(QStringLiteral("Endereco"), 133);
    // The wait keeps the event loop running so that the new width can be saved before the picker
    // is destroyed. Limpa() then drops the picker, so the width read below comes from a new one; f
    // must not be used after it.
    QTest::qWait(400);
    TFrmCliPesq2List::Limpa();
    TFrmCliPesq2List::Usa([](TFrmCliPesq2 &g) {
        EXPECT_EQ(g.grid->columnWidth(QStringLiteral("Endereco")), 133);
        return true;
    });

    // A debt shows only above 90.00, white on red.
    TFrmCliPesq2List::Usa([](TFrmCliPesq2 &g) {
        g.Prepara(0);
        auto *m = g.grid->model();
        const int col = g.grid->columnIndex(QStringLiteral("Debito"));
        const QColor fundo = g.grid->palette().color(QPalette::Base);
        // The value of 90.00 is still in the cell but is drawn in the background colour, so it
        // can't be seen. Row 0 is Ana and row 1 is Bia.
        EXPECT_EQ(m->index(0, col).data(Qt::ForegroundRole).value<QColor>(), fundo);
        EXPECT_EQ(m->index(1, col).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_EQ(m->index(1, col).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
        return true;
    });
}

TEST_P(CliPesq2, NewF5CreatesTheCustomerInTheRecordFormAndChoosesIt) {
    cliente({"1", "Ana"});
    RegistraCaixa();
    // The driver runs for both dialogs. The picker comes first; F5 opens the record form inside
    // that key press, and the driver is entered again for it. No Return is sent afterwards, so
    // saving the form must itself confirm the picker with the new customer.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *c = qobject_cast<TFrmCadCli *>(&d)) {
            tecla(c->edNome, QStringLiteral("Zeca Novo"));
            c->btnSalvar->click();
            return;
        }
        auto *f = qobject_cast<TFrmCliPesq2 *>(&d);
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f->edBusca, Qt::Key_F5);
    });
    std::int32_t id = 0;
    QString nome;
    double pontos = 0;
    Currency credito, debito;
    ASSERT_TRUE(DialogosDados().TFrmCliPesq2_Pesquisar(id, nome, pontos, credito, debito));
    EXPECT_EQ(nome, QStringLiteral("Zeca Novo"));
    EXPECT_EQ(id,
              std::int32_t(valor(QStringLiteral("SELECT ID FROM Cliente WHERE Nome = 'Zeca Novo'")).toInt()));
    // The shared customer table must stand on the new row too, not only the returned id.
    EXPECT_EQ(dados->Tab().tbCli.field(QStringLiteral("ID")).asInt64(), id);
}

TEST_P(CliPesq2, EditarOpensTheRecordFormOnTheChosenRowAndTheListShowsTheEditChosen) {
    const auto anabela = cliente({"3", "Anabela"});
    const auto ana = cliente({"2", "Ana Paula"}, [](db::Table &t) {
        t.field(QStringLiteral("ValorCred")).setCurrency(Currency::fromString(QStringLiteral("12.34")));
    });
    RegistraCaixa();
    QString aberto, depois;
    std::vector<std::int32_t> listados;
    // The calls nest here as well: the click on Editar returns only after the record form has been
    // filled in and saved by the inner call. What is read after the click is therefore the
    // picker's state following the edit.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *c = qobject_cast<TFrmCadCli *>(&d)) {
            aberto = c->edNome->text();
            c->edNome->selectAll();
            tecla(c->edNome, QStringLiteral("Ana Lucia"));
            c->btnSalvar->click();
            return;
        }
        auto *f = qobject_cast<TFrmCliPesq2 *>(&d);
        ASSERT_NE(f, nullptr);
        digita(*f, QStringLiteral("ana"));
        ASSERT_EQ(f->Listados(), (std::vector<std::int32_t>{ana, anabela}));
        // Down and Up go to Anabela and back, so the current row is Ana Paula again and was
        // reached by the user's own keys.
        QTest::keyClick(f->edBusca, Qt::Key_Down);
        QTest::keyClick(f->edBusca, Qt::Key_Up);
        ASSERT_TRUE(f->btnEditar->isEnabled());
        f->btnEditar->click();
        // The new name still sorts before Anabela, so the same two ids must come back in the same
        // order, with the edited customer as the current row.
        listados = f->Listados();
        depois = f->grid->currentValue(QStringLiteral("Nome")).toString();
        QTest::keyClick(f->edBusca, Qt::Key_Return);
    });
    std::int32_t id = 0;
    QString nome;
    double pontos = 0;
    Currency credito, debito;
    ASSERT_TRUE(DialogosDados().TFrmCliPesq2_Pesquisar(id, nome, pontos, credito, debito));
    EXPECT_EQ(aberto, QStringLiteral("Ana Paula"));
    EXPECT_EQ(depois, QStringLiteral("Ana Lucia"));
    EXPECT_EQ(listados, (std::vector<std::int32_t>{ana, anabela}));
    EXPECT_EQ(id, ana);
    EXPECT_EQ(nome, QStringLiteral("Ana Lucia"));
    // The form changed only the name, so the credit of the returned row must be the one stored at
    // the start.
    EXPECT_EQ(credito, Currency::fromString(QStringLiteral("12.34")));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT Nome FROM Cliente WHERE ID = :i"), {{"i", Variant(std::int64_t(ana))}})
            .toString(),
        QStringLiteral("Ana Lucia"));
}

// The picker as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(CliPesq2, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    // Returns a callback for cliente(). It keeps just the pointer, which is enough for the string
    // literals passed here.
    const auto debito = [](const char *v) {
        return [v](db::Table &t) {
            t.field(QStringLiteral("Debito")).setCurrency(Currency::fromString(QLatin1String(v)));
        };
    };
    // The debts of 120.50 and 15.00 fall on either side of the 90.00 limit, so the picture has a
    // highlighted cell and a blank one. Typing "jo" leaves Maria out.
    cliente({"1042", "JOAO SILVA", "MG-12.345", "529.982.247-25"}, debito("120.50"));
    cliente({"1043", "Joana Prado", "SP-98.765", "111.444.777-35"}, debito("15.00"));
    cliente({"1044", "João Pereira", "", "", "(19) 3232-1010"});
    cliente({"1045", "Maria Antônia"});
    RegistraCaixa();
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmCliPesq2 *>(&d);
        ASSERT_NE(f, nullptr);
        f->cmBuscaAvancada->setChecked(false);
        // The box takes the focus first, as the dialog shows.
        QApplication::processEvents();
        tecla(f->edBusca, QStringLiteral("jo"));
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("cliente-pesquisa.png"))));
        // The dialog is cancelled once the picture is saved, so the outputs of the call below are
        // not looked at.
        d.reject();
    });
    std::int32_t id = 0;
    QString nome;
    double pontos = 0;
    Currency credito, deb;
    DialogosDados().TFrmCliPesq2_Pesquisar(id, nome, pontos, credito, deb);
}

// Runs every test of the fixture once on SQLite and once on PostgreSQL, so sorting and accent
// handling have to agree on both.
INSTANTIATE_TEST_SUITE_P(Backends, CliPesq2, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
