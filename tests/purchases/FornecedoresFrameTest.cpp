// The supplier browser on a real store: each kind lists only its rows (carriers never show suppliers), the
// accent-blind name search, the remarks toggle kept in the PC's settings, and delete, which asks with the
// name and takes the supplier's address rows with it.
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "objects/qzLocalIni.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmSelFornec.h"
#include "purchases/qzafbFornecedores.h"
#include "shell/GanchosPri.h"
#include <QComboBox>

namespace qz::test {
namespace {

using widgets::MessageAnswer;
using widgets::MessageRequest;

// Runs the supplier frame against a seeded store, once per database backend. SetUp inserts the
// rows, installs an answerer that stands in for the user at message boxes, and then builds the
// frame. The tests click its buttons and type in its search box, then compare the grid, read
// through nomes(), and the Cliente table with the seeded rows. The last two tests leave the frame
// alone and check the class registry and the supplier choice dialog on the same rows.
class FornecedoresFrame : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped()) return;
        cadastra("Fornecedor São José", 0);
        cadastra("Atacado Norte", 0);
        cadastra("Transportes Sul", 1);
        cadastra("Motoboy Rápido", 2);
        // TipoFor is left out here; the first test expects such a row to be listed with the
        // suppliers of kind 0.
        executa(QStringLiteral("insert into Cliente (Nome, Fornecedor) values ('Fornecedor Antigo', :f)"),
                {{QStringLiteral("f"), Variant(true)}});
        // The name also begins with "Forn", so only the false Fornecedor flag keeps this row out
        // of the lists.
        executa(QStringLiteral("insert into Cliente (Nome, Fornecedor) values ('Fornecida Cliente', :f)"),
                {{QStringLiteral("f"), Variant(false)}});
        // The answer is read from aceita at the moment of the question, so a test can change its
        // mind between two clicks.
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            perguntas << r.text;
            return aceita ? MessageAnswer::Yes : MessageAnswer::No;
        });
        frame.reset(TFrmBase::Cria<TfbFornecedores>(nullptr));
    }
    // The frame goes first, while the answerer and the store of the base fixture still exist.
    // After a skipped SetUp the pointer is null and reset() does nothing.
    void TearDown() override {
        frame.reset();
        widgets::setMessageAnswerer({});
        LojaAberta::TearDown();
    }
    void cadastra(const char *nome, int tipo) {
        executa(
            QStringLiteral("insert into Cliente (Nome, Fornecedor, TipoFor, Obs) values (:n, :f, :t, 'obs')"),
            {{QStringLiteral("n"), Variant(QString::fromUtf8(nome))},
             {QStringLiteral("f"), Variant(true)},
             {QStringLiteral("t"), Variant(tipo)}});
    }
    // Reads the names by making each grid row current in turn, so the call moves the selection and
    // leaves the last row current.
    QStringList nomes() {
        QStringList l;
        widgets::DataGrid &g = *frame->gridFor;
        for (int i = 0; i < g.model()->rowCount(); ++i) {
            g.setCurrentDataRow(i);
            l << g.currentValue(QStringLiteral("Nome")).toString();
        }
        return l;
    }
    std::unique_ptr<TfbFornecedores> frame;
    QStringList perguntas;
    bool aceita = true;
};

TEST_P(FornecedoresFrame, EachKindListsItsOwnRowsAndTheSearchIgnoresAccents) {
    frame->FiltraDados();
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("Atacado Norte"), QStringLiteral("Fornecedor Antigo"),
                                    QStringLiteral("Fornecedor São José")}));
    frame->cmTransportadoras->click();
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("Transportes Sul")});
    // The word matches two suppliers, but the carriers are on show, so an empty list proves that
    // the search does not reach across kinds.
    QTest::keyClicks(frame->edBusca, QStringLiteral("forn"));
    EXPECT_TRUE(nomes().isEmpty());
    frame->cmEntregadores->click();
    frame->edBusca->clear();
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("Motoboy Rápido")});
    frame->cmFornecedores->click();
    // "Fornecedor Antigo" shares the first word, so the unaccented "sao" has to match "São" to
    // leave one row.
    QTest::keyClicks(frame->edBusca, QStringLiteral("fornecedor sao"));
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("Fornecedor São José")});
    EXPECT_TRUE(frame->cmEditar->isEnabled());

    // The remarks line follows the toggle, kept for this PC.
    frame->cmObs->click();
    EXPECT_FALSE(frame->gridFor->previewVisible());
    EXPECT_EQ(IniLocal().value(QStringLiteral("fbFornecedores.cmObs.Down")), QStringLiteral("0"));
    frame->cmObs->click();
    EXPECT_TRUE(frame->gridFor->previewVisible());
}

TEST_P(FornecedoresFrame, DeleteAsksWithTheNameAndTakesTheAddressRows) {
    // The ID is fetched while the row exists; after the delete a lookup by name would find
    // nothing.
    const auto id = conta(QStringLiteral("select ID from Cliente where Nome = 'Atacado Norte'"));
    executa(QStringLiteral("insert into endereco (endereco_id, cliente_id, cidade) values "
                           "('{6F9619FF-8B86-D011-B42D-00C04FC964FF}', :id, 'Santos')"),
            {{QStringLiteral("id"), Variant(id)}});
    QTest::keyClicks(frame->edBusca, QStringLiteral("atacado"));
    // Answering No must leave the row in place. The questions are compared before the second
    // click, which would add to the list.
    aceita = false;
    frame->cmApagar->click();
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Confirma a exclusão de Atacado Norte ?")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Cliente where ID = :id"),
                    {{QStringLiteral("id"), Variant(id)}}),
              1);
    aceita = true;
    frame->cmApagar->click();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Cliente where ID = :id"),
                    {{QStringLiteral("id"), Variant(id)}}),
              0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from endereco")), 0);
    // The box still holds "atacado", so the empty grid shows only that the deleted row left it.
    // The count below shows that four of the five suppliers remain.
    EXPECT_TRUE(nomes().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Cliente where Fornecedor = :f"),
                    {{QStringLiteral("f"), Variant(true)}}),
              4);
}

TEST_P(FornecedoresFrame, TheMainWindowAndTheProductsScreenFindTheFrame) {
    // Registration has to come before the lookup by class name, which returns a pointer that is
    // dereferenced below.
    RegistraCompras();
    const TFrmBaseClass *c = FramesPri::Classe(QStringLiteral("TfbFornecedores"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Descricao(), QStringLiteral("Fornecedores"));
}

TEST_P(FornecedoresFrame, TheReportChoiceGivesTheSupplierOfTheTypedName) {
    struct Caso {
        const char *nome;
        const char *texto; // nullptr: cancelled
        bool resultado;
        const char *fornecedor; // whose ID comes back; nullptr: 0
    };
    const Caso casos[] = {
        {"a listed name", "Atacado Norte", true, "Atacado Norte"},
        {"an empty box", "", true, nullptr},
        {"a name of nobody", "Ninguém", true, nullptr},
        {"cancelled", nullptr, false, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList lista;
        // The driver captures this round's variables by reference, so it is removed again before
        // the round ends.
        widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
            auto &f = dynamic_cast<TfrmSelFornec &>(d);
            for (int i = 0; i < f.cbFornecedor->count(); ++i)
                lista << f.cbFornecedor->itemText(i);
            if (!c.texto) return f.btnCancelar->click();
            // The text is typed rather than picked from the list, so the ID has to be found from
            // the name.
            f.cbFornecedor->setEditText(QString::fromUtf8(c.texto));
            f.btnOk->click();
        });
        // Starting from -1 shows that the call itself writes 0, also when the dialog is cancelled.
        std::int32_t id = -1;
        EXPECT_EQ(TfrmSelFornec::obtemDados(id), c.resultado);
        widgets::BaseDialog::setDriver({});
        EXPECT_EQ(lista.size(), 5); // every supplier, carriers and deliverers included, no customer
        EXPECT_EQ(id, c.fornecedor ? conta(QStringLiteral("select ID from Cliente where Nome = :n"),
                                           {{QStringLiteral("n"), Variant(QString::fromUtf8(c.fornecedor))}})
                                   : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, FornecedoresFrame, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
