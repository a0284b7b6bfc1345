// The supplier picker on a real store, driven by keys: accent-blind completion and Backspace, a pooled form
// used with and then without a filter, F5 through the new-supplier slot, the old three-argument call, and the
// issuer update during NF-e entry, which asks before it overwrites.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/qzaFrmPesqFor.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;
using widgets::MessageAnswer;
using widgets::MessageRequest;

// Runs the supplier picker through its static Pesquisar call against suppliers that the fixture
// inserts. A dialog driver types and clicks while the picker is open, copying what it shows into
// locals, and the test checks those and the output arguments after Pesquisar returns. The driver,
// the new-supplier slot and the message answerer are process-wide and hold references to test
// locals, so TearDown empties them before the store closes.
class PesqFor : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (IsSkipped()) return;
        // This supplier and Atacado Norte have no document, while Santa Rita has one. The filters
        // on CPF in the later tests rest on that split.
        saoJose = fornecedor("Fornecedor São José", nullptr);
        fornecedor("Fornecedor Santa Rita", "11222333000181");
        fornecedor("Atacado Norte", nullptr);
        // Not flagged as a supplier, yet its name also starts with "Fornecedor", so it would show
        // up in the lists or the completion if the flag were ignored.
        executa(QStringLiteral("insert into Cliente (Nome, Fornecedor) values ('Fornecedora Cliente', :f)"),
                {{QStringLiteral("f"), Variant(false)}});
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        // The slot may still hold a lambda that captured locals of a finished test.
        TFrmPesqFor::NovoFornecedor() = nullptr;
        widgets::setMessageAnswerer({});
        LojaAberta::TearDown();
    }
    // A null cpf is stored as SQL NULL, not as an empty string. The fixed 2.5 points are what
    // Pesquisar later hands back in its third argument.
    std::int64_t fornecedor(const char *nome, const char *cpf) {
        executa(
            QStringLiteral("insert into Cliente (Nome, Cpf, Fornecedor, FidPontos) values (:n, :c, :f, 2.5)"),
            {{QStringLiteral("n"), Variant(QString::fromUtf8(nome))},
             {QStringLiteral("c"), cpf ? Variant(QString::fromLatin1(cpf)) : Variant()},
             {QStringLiteral("f"), Variant(true)}});
        return conta(QStringLiteral("select max(ID) from Cliente"));
    }
    // The names in the order the list shows them, so comparisons with it check the sorting too.
    static QStringList nomes(TFrmPesqFor &p) {
        QStringList l;
        for (int i = 0; i < p.lista->count(); ++i)
            l << p.lista->item(i)->text();
        return l;
    }
    std::int64_t saoJose = 0;
};

TEST_P(PesqFor, CompletesAccentBlindAndBackspaceTakesTheTypedLetter) {
    QStringList vistos;
    QString completado, depoisBackspace, selecionado;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &p = dynamic_cast<TFrmPesqFor &>(d);
        vistos = nomes(p);
        QTest::keyClicks(p.edBusca, QStringLiteral("fornecedor sao"));
        // The box holds the whole completed name with the untyped rest selected: "fornecedor sao"
        // matches up to "São", and " José" is the selection.
        completado = p.edBusca->text();
        selecionado = p.edBusca->selectedText();
        QTest::keyClick(p.edBusca, Qt::Key_Backspace);
        // The text before the selection is what counts as typed. After Backspace the search is
        // "fornecedor sa", which completes to Santa Rita, hence a plain "Sa"; staying on São José
        // would have left "Sã".
        depoisBackspace = p.edBusca->text().left(p.edBusca->selectionStart());
        // Typing the letter again brings the match back to São José, which Return then confirms.
        QTest::keyClicks(p.edBusca, QStringLiteral("o"));
        QTest::keyClick(p.edBusca, Qt::Key_Return);
    });
    int id = 0;
    QString nome;
    double pontos = 0;
    ASSERT_TRUE(TFrmPesqFor::Pesquisar(id, nome, pontos, nullptr));
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Atacado Norte"), QStringLiteral("Fornecedor Santa Rita"),
                                   QStringLiteral("Fornecedor São José")}));
    EXPECT_EQ(completado, QStringLiteral("Fornecedor São José"));
    EXPECT_EQ(selecionado, QStringLiteral(" José"));
    EXPECT_EQ(depoisBackspace, QStringLiteral("Fornecedor Sa"));
    // The ID proves that the right row was chosen, not merely that the right text was in the box.
    EXPECT_EQ(id, saoJose);
    EXPECT_EQ(nome, QStringLiteral("Fornecedor São José"));
    EXPECT_DOUBLE_EQ(pontos, 2.5);
}

TEST_P(PesqFor, APooledFormWithAFilterThenWithoutListsEverySupplier) {
    QList<QStringList> listas;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &p = dynamic_cast<TFrmPesqFor &>(d);
        listas << nomes(p);
        EXPECT_FALSE(p.lblVazia->isVisible());
        QTest::keyClicks(p.edBusca, QStringLiteral("ata"));
        // "ata" is enough, because the completion has already filled in Atacado Norte.
        p.btnOk->click();
    });
    int id = 0;
    QString nome;
    double pontos = 0;
    // Covers both ways of having no document, NULL and the empty string. Santa Rita drops out and
    // two names remain.
    const QString semDocumento = QStringLiteral("(Fornecedor = True) and ((CPF is null) or (CPF = ''))");
    ASSERT_TRUE(TFrmPesqFor::Pesquisar(id, nome, pontos, nullptr, semDocumento));
    EXPECT_EQ(nome, QStringLiteral("Atacado Norte"));
    // The old call, as the purchase suggestion makes it, on the same pooled form.
    id = 0;
    ASSERT_TRUE(TFrmPesqFor::Pesquisar(id, nome));
    ASSERT_EQ(listas.size(), 2);
    EXPECT_EQ(listas[0],
              (QStringList{QStringLiteral("Atacado Norte"), QStringLiteral("Fornecedor São José")}));
    // Three names again: the filter of the first call must not survive on the reused form.
    EXPECT_EQ(listas[1].size(), 3);
    // One form in the list after two calls shows that the second reused the first.
    EXPECT_EQ(FrmPesqForList().count(), 1);

    // A filter that admits nobody: the list says so, and typing finds nothing to complete.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &p = dynamic_cast<TFrmPesqFor &>(d);
        EXPECT_EQ(p.lista->count(), 0);
        EXPECT_TRUE(p.lblVazia->isVisible());
        EXPECT_EQ(p.lblVazia->text(), QStringLiteral("<Nenhum fornecedor cadastrado>"));
        QTest::keyClicks(p.edBusca, QStringLiteral("for"));
        // With no match the typed text stays as it is, with nothing appended.
        EXPECT_EQ(p.edBusca->text(), QStringLiteral("for"));
        EXPECT_TRUE(p.lblVazia->isVisible());
        p.btnCancelar->click();
    });
    EXPECT_FALSE(TFrmPesqFor::Pesquisar(id, nome, pontos, nullptr,
                                        QStringLiteral("(Fornecedor = True) and (CPF = '99')")));

    // Cancel leaves the arguments; an empty box confirms no supplier.
    BaseDialog::setDriver([&](BaseDialog &d) { dynamic_cast<TFrmPesqFor &>(d).btnCancelar->click(); });
    // A value that no earlier step produced, so the check after the cancel shows that the argument
    // was left alone.
    id = 5;
    EXPECT_FALSE(TFrmPesqFor::Pesquisar(id, nome));
    EXPECT_EQ(id, 5);
    BaseDialog::setDriver([&](BaseDialog &d) { dynamic_cast<TFrmPesqFor &>(d).btnOk->click(); });
    id = 0;
    // OK on an empty box returns true with id 0 and clears the name, which still held Atacado
    // Norte. A caller therefore cannot read true as "a supplier was chosen" and has to look at the
    // id.
    EXPECT_TRUE(TFrmPesqFor::Pesquisar(id, nome));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(nome.isEmpty());
}

TEST_P(PesqFor, F5CreatesThroughTheSlotAndTheIssuerUpdateAsksFirst) {
    TqzEmitenteNFe emitente;
    emitente.CNPJ = QStringLiteral("12345678000195");
    emitente.IE = QStringLiteral("110042490114");
    emitente.xNome = QStringLiteral("Distribuidora Nova");
    emitente.Endereco.enCidade = QStringLiteral("Santos");
    // Starts with a word the slot never writes: "nenhum" would mean that the slot was not called,
    // and an empty string that it was called without an issuer.
    QString recebido = QStringLiteral("nenhum");
    // Does what a new-supplier form would do: it inserts the row and returns its ID.
    TFrmPesqFor::NovoFornecedor() = [&](QWidget *, const TqzEmitenteNFe *aEmit) {
        recebido = aEmit ? aEmit->CNPJ : QString();
        return std::int32_t(fornecedor("Distribuidora Nova", "12345678000195"));
    };
    // F5 is the single key sent, so the ID returned by the slot must be enough to close the picker
    // with that supplier chosen.
    BaseDialog::setDriver(
        [&](BaseDialog &d) { QTest::keyClick(dynamic_cast<TFrmPesqFor &>(d).edBusca, Qt::Key_F5); });
    int id = 0;
    QString nome;
    double pontos = 0;
    ASSERT_TRUE(TFrmPesqFor::Pesquisar(id, nome, pontos, &emitente));
    EXPECT_EQ(recebido, emitente.CNPJ);
    EXPECT_EQ(nome, QStringLiteral("Distribuidora Nova"));
    EXPECT_EQ(id, conta(QStringLiteral("select ID from Cliente where Nome = 'Distribuidora Nova'")));

    // Chosen from the suppliers without a document: the whole record follows the issuer once the user agrees.
    QStringList perguntas;
    // Captured by reference, so the same answerer says No in the first round and Yes in the
    // second.
    bool aceita = false;
    widgets::setMessageAnswerer([&](const MessageRequest &r) {
        perguntas << r.text;
        return aceita ? MessageAnswer::Yes : MessageAnswer::No;
    });
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &p = dynamic_cast<TFrmPesqFor &>(d);
        QTest::keyClicks(p.edBusca, QStringLiteral("fornecedor sao j"));
        p.btnOk->click();
    });
    const QString semDocumento = QStringLiteral("(Fornecedor = True) and ((CPF is null) or (CPF = ''))");
    // coalesce is needed because joining NULL with || gives NULL in both databases and would blank
    // the whole string.
    const QString sql =
        QStringLiteral("select Nome || '|' || coalesce(Cpf, '') || '|' || coalesce(Rg, '') || '|' || "
                       "coalesce(Cidade, '') from Cliente where ID = :id");
    const Params params{{QStringLiteral("id"), Variant(saoJose)}};
    // Succeeds although the user answers No: refusing the update still chooses the supplier and
    // leaves its record as it was.
    ASSERT_TRUE(TFrmPesqFor::Pesquisar(id, nome, pontos, &emitente, semDocumento));
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas[0].contains(QStringLiteral("CNPJ: \"\" → \"12345678000195\"")))
        << perguntas[0].toStdString();
    EXPECT_TRUE(
        perguntas[0].contains(QStringLiteral("Nome: \"Fornecedor São José\" → \"Distribuidora Nova\"")));
    EXPECT_EQ(valor(sql, params).toString(), QStringLiteral("Fornecedor São José|||"));
    aceita = true;
    // The supplier is still found by the same filter because the refused update left its document
    // empty.
    ASSERT_TRUE(TFrmPesqFor::Pesquisar(id, nome, pontos, &emitente, semDocumento));
    // Name, CNPJ, IE and city have all been replaced. The IE is read back from the Rg column.
    EXPECT_EQ(valor(sql, params).toString(),
              QStringLiteral("Distribuidora Nova|12345678000195|110042490114|Santos"));
    // The digits-only copy of the document must follow Cpf, or the two columns would disagree.
    EXPECT_EQ(valor(QStringLiteral("select CPF_sodig from Cliente where ID = :id"), params).toString(),
              QStringLiteral("12345678000195"));
}

INSTANTIATE_TEST_SUITE_P(Backends, PesqFor, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
