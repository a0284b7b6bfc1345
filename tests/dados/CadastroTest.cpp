// The record edit dialogs over an in-memory copy of one row: a refused validation writes nothing and keeps
// the dialog, a new record is appended without touching the current row, excluded fields keep their stored
// value, and Enter saves nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "platform/core/Currency.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/qzaFrmBaseCadastroMT.h"

namespace qz::test {
namespace {

// A product row: its number, its description and its price.
class TFrmProdutoTeste : public TFrmBaseCadastroMT {
public:
    // Gives the memory row MT the same field names and types as the test's table, which is how a
    // row can be carried between the two. The edit belongs to panPri, so Qt deletes it with the
    // dialog.
    explicit TFrmProdutoTeste(QWidget *AOwner = nullptr) : TFrmBaseCadastroMT(AOwner) {
        MT->addField(QStringLiteral("ID"), db::FieldType::Int32);
        MT->addField(QStringLiteral("Descricao"), db::FieldType::WideString, 40);
        MT->addField(QStringLiteral("Preco"), db::FieldType::Money);
        edDescricao = new QLineEdit(panPri);
        edDescricao->setObjectName(QStringLiteral("edDescricao"));
        (new QVBoxLayout(panPri))->addWidget(edDescricao);
    }
    // Copies the loaded row into the edit, the reverse of PostaEdicoes. The counter lets a test
    // see how often a load took place.
    void AposCarregar() override {
        ++carregados;
        edDescricao->setText(MT->field(QStringLiteral("Descricao")).asString());
    }
    void AposSalvar() override { ++salvos; }
    void Validar() override {
        // Throwing is how a validation refuses: the save stops there and the text reaches the user
        // as a message.
        if (edDescricao->text().trimmed().isEmpty()) throw EVeltrin(QStringLiteral("Informe a descrição"));
    }
    QString ExceptFields() override { return excecoes; }

    QLineEdit *edDescricao;
    QString excecoes;
    int carregados = 0;
    int salvos = 0;

protected:
    // Changes only the memory copy. The base class carries it to the table afterwards, leaving out
    // the fields that ExceptFields names.
    void PostaEdicoes() override {
        MT->edit();
        MT->field(QStringLiteral("Descricao")).setString(edDescricao->text());
        // The screen's own numbering, which ExceptFields may keep out of the table.
        MT->field(QStringLiteral("ID")).setInt(900);
        MT->post();
    }
};

// Keeps a two-row product table in memory and collects the messages shown. A test places the
// cursor, sets a driver that acts as the user while Editar shows the dialog, and then compares the
// whole table with conteudo.
class Cadastro : public ::testing::Test {
protected:
    void SetUp() override {
        tab.addField(QStringLiteral("ID"), db::FieldType::Int32);
        tab.addField(QStringLiteral("Descricao"), db::FieldType::WideString, 40);
        tab.addField(QStringLiteral("Preco"), db::FieldType::Money);
        tab.open();
        linha(7, QStringLiteral("Caderno"), QStringLiteral("12.37"));
        linha(8, QStringLiteral("Caneta"), QStringLiteral("3.05"));
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            mensagens << r.text;
            return widgets::MessageAnswer::Ok;
        });
    }
    void TearDown() override {
        // Both hooks are global and capture objects of the finished test, so they must not outlive
        // it.
        widgets::BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
    }
    void linha(int id, const QString &descricao, const QString &preco) {
        tab.append();
        tab.field(QStringLiteral("ID")).setInt(id);
        tab.field(QStringLiteral("Descricao")).setString(descricao);
        tab.field(QStringLiteral("Preco")).setCurrency(Currency::fromString(preco));
        tab.post();
    }
    // Descriptions and prices of the table, in order.
    QStringList conteudo() {
        QStringList out;
        // Leaves the cursor at the end, so a test that needs a current row must place it again.
        // The two texts go into a single arg call, so a percent sign in a description is not taken
        // for a placeholder.
        for (tab.first(); !tab.eof(); tab.next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(tab.field(QStringLiteral("ID")).asInt())
                       .arg(tab.field(QStringLiteral("Descricao")).asString(),
                            tab.field(QStringLiteral("Preco")).asCurrency().toString());
        return out;
    }

    db::MemTable tab{QStringLiteral("Produto")};
    QStringList mensagens;
};

TEST_F(Cadastro, ARefusedValidationKeepsTheDialogOpenAndWritesNothing) {
    // Editar works on the current row, so this makes Caneta the one being edited.
    tab.last();
    TFrmProdutoTeste f;
    bool aberto = false;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &) {
        EXPECT_EQ(f.edDescricao->text(), "Caneta");
        f.edDescricao->clear();
        f.cmGravar->click();
        // Read inside the driver, while Editar is still running; once it returns the dialog is no
        // longer shown.
        aberto = f.isVisible();
    });
    EXPECT_FALSE(f.Editar(false, TTabCadastro(tab)));
    EXPECT_TRUE(aberto);
    EXPECT_EQ(mensagens, QStringList{"Informe a descrição"});
    EXPECT_EQ(f.salvos, 0);
    EXPECT_EQ(conteudo(), (QStringList{"7 Caderno 12.37", "8 Caneta 3.05"}));
}

TEST_F(Cadastro, ANewRecordIsAppendedAndTheCurrentRowIsLeftAlone) {
    tab.first();
    TFrmProdutoTeste f;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &) {
        EXPECT_TRUE(f.edDescricao->text().isEmpty()) << "a new record starts empty";
        f.edDescricao->setText(QStringLiteral("Borracha"));
        // Saves with the F2 key instead of the button, so the shortcut is covered too.
        QTest::keyClick(f.edDescricao, Qt::Key_F2);
    });
    EXPECT_TRUE(f.Editar(true, TTabCadastro(tab)));
    EXPECT_EQ(f.carregados, 1);
    EXPECT_EQ(f.salvos, 1);
    // The 900 comes from PostaEdicoes, as no field is excepted here, and the price is 0 because
    // nothing set one.
    EXPECT_EQ(conteudo(), (QStringList{"7 Caderno 12.37", "8 Caneta 3.05", "900 Borracha 0"}));
}

TEST_F(Cadastro, AnEditLeavesTheExceptedFieldsAsStored) {
    struct Caso {
        QString excecoes;
        QString esperado;
    };
    // Both cases write 900 into the memory copy. With "|ID|" excepted the table keeps 7; with no
    // exception it takes 900.
    for (const Caso &c : {Caso{QStringLiteral("|ID|"), QStringLiteral("7 Caderno azul 12.37")},
                          Caso{QString(), QStringLiteral("900 Caderno azul 12.37")}}) {
        SCOPED_TRACE(c.excecoes.toStdString());
        // Puts the first row back to 7 and Caderno, since the pass before has changed it.
        tab.first();
        tab.edit();
        tab.field(QStringLiteral("ID")).setInt(7);
        tab.field(QStringLiteral("Descricao")).setString(QStringLiteral("Caderno"));
        tab.post();
        tab.first();
        TFrmProdutoTeste f;
        f.excecoes = c.excecoes;
        widgets::BaseDialog::setDriver([&](widgets::BaseDialog &) {
            f.edDescricao->setText(QStringLiteral("Caderno azul"));
            f.cmGravar->click();
        });
        EXPECT_TRUE(f.Editar(false, TTabCadastro(tab)));
        EXPECT_EQ(conteudo().front(), c.esperado);
        // Still two rows: an edit changes the row in place and appends none.
        EXPECT_EQ(tab.recordCount(), 2);
    }
}

TEST_F(Cadastro, EnterTriggersNoButtonAndEscClosesWithoutSaving) {
    tab.first();
    TFrmProdutoTeste f;
    bool abertoAposEnter = false;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &) {
        f.edDescricao->setText(QStringLiteral("Outro"));
        f.edDescricao->setFocus();
        QTest::keyClick(f.edDescricao, Qt::Key_Return);
        // Qt reports the main Return key and the keypad Enter as different keys, so both are
        // pressed.
        QTest::keyClick(f.edDescricao, Qt::Key_Enter);
        // Read before Escape, which closes the dialog; afterwards it could not be told which key
        // had done it.
        abertoAposEnter = f.isVisible();
        QTest::keyClick(f.edDescricao, Qt::Key_Escape);
    });
    EXPECT_FALSE(f.Editar(false, TTabCadastro(tab)));
    EXPECT_TRUE(abertoAposEnter);
    EXPECT_EQ(f.salvos, 0);
    // The typed "Outro" stayed in the dialog's edit and did not reach the table.
    EXPECT_EQ(conteudo().front(), "7 Caderno 12.37");
}

} // namespace
} // namespace qz::test
