// Loyalty points and credit corrections through the real store server: the dialogs as a user drives them,
// the requests they send and the balances the server stores, the rights on both sides, and the customer's
// point statement that reads the movements back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "customers/CorrecoesCliente.h"
#include "customers/fbExtratoFid.h"
#include "customers/qzaFrmAjustaFid.h"
#include "customers/qzaFrmCorrigeCredito.h"
#include "objects/ErroVeltrin.h"
#include "objects/qzCompCliente.h"
#include "objects/qzSalvaCredito.h"
#include "objects/qzUsuario.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "platform/widgets/MessageBoxes.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;
using widgets::MessageAnswer;
using widgets::MessageRequest;

// Fixture that plants customers with a given credit and point balance and reads those balances
// back from the database, so a test compares stored values and not what a dialog displays. Each
// message box is answered with Ok and its text kept in mensagens.
class CorrecoesCliente : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A skip or fatal failure in the base SetUp ends just that function, so it has to be
        // checked again here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            return MessageAnswer::Ok;
        });
    }
    void TearDown() override {
        // The drivers capture locals of the test body by reference, and those are gone by now, so
        // the driver is dropped before the store closes.
        BaseDialog::setDriver({});
        LojaAberta::TearDown();
    }
    std::int32_t cliente(const QString &nome, const char *credito, double pontos) {
        db::Table t(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Nome")).setString(nome);
        t.field(QStringLiteral("Fornecedor")).setBool(false);
        t.field(QStringLiteral("ValorCred")).setCurrency(dinheiro(credito));
        // Derived from the amount so that flag and balance agree: "50.00" stores true, "0" stores
        // false.
        t.field(QStringLiteral("TemCredito")).setBool(dinheiro(credito) > Currency());
        t.field(QStringLiteral("FidPontos")).setDouble(pontos);
        t.post();
        return std::int32_t(t.field(QStringLiteral("ID")).asInt64());
    }
    Currency credito(std::int32_t id) {
        return moeda(QStringLiteral("SELECT ValorCred FROM Cliente WHERE ID = :i"),
                     {{"i", Variant(qint64(id))}});
    }
    double pontos(std::int32_t id) {
        return valor(QStringLiteral("SELECT FidPontos FROM Cliente WHERE ID = :i"),
                     {{"i", Variant(qint64(id))}})
            .toDouble();
    }
    // Counts over the whole table, not per customer, so callers compare with a count taken
    // beforehand.
    std::int64_t transacoes(int tipo) {
        return conta(QStringLiteral("SELECT count(*) FROM Tran WHERE Tipo = :t"), {{"t", Variant(tipo)}});
    }

    FormatoBrasil formato;
    QStringList mensagens;
};

TEST_P(CorrecoesCliente, ACreditChangeSendsTheDifferenceAndAnUnchangedOneSendsNothing) {
    abreCaixa();
    const auto ana = cliente(QStringLiteral("Ana"), "50.00", 0);
    struct Caso {
        double digitado;
        bool enviado;
        const char *credito;
        int tipo;
    };
    // The rows run in order on one customer who starts at 50.00, each from the balance the row
    // before left. Typing 30.00 removes 20.00 (type 3); typing 30.00 again makes a difference of
    // zero, so nothing is sent; typing 42.37 adds 12.37 (type 2).
    const Caso casos[] = {
        {30.00, true, "30.00", 3},
        {30.00, false, "30.00", 3},
        {42.37, true, "42.37", 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        QString atual;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmCorrigeCredito *>(&d);
            // A failed ASSERT inside the driver leaves just the lambda; the checks after the call
            // still run.
            ASSERT_NE(f, nullptr);
            atual = f->edAtual->text();
            f->edNovo->setValue(c.digitado);
            f->edObs->setPlainText(QStringLiteral("acerto"));
            f->btnSalvar->click();
        });
        // Taken before the call because the second row already finds the type 3 transaction of the
        // first, and must leave the count at one.
        const auto antes = transacoes(c.tipo);
        EXPECT_EQ(qz::customers::corrigeCredito(*dados, ana), c.enviado);
        EXPECT_EQ(credito(ana), dinheiro(c.credito));
        EXPECT_EQ(transacoes(c.tipo), antes + (c.enviado ? 1 : 0));
    }
    // The removal of 20.00 is the first correction's transaction, with its note.
    EXPECT_EQ(moeda(QStringLiteral("SELECT CreditoUsado FROM Tran WHERE Tipo = 3")), dinheiro("20.00"));
    // The loop leaves one transaction of type 3 and one of type 2, so these queries need no
    // further condition.
    EXPECT_EQ(valor(QStringLiteral("SELECT Obs FROM Tran WHERE Tipo = 3")).toString(),
              QStringLiteral("acerto"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Credito FROM Tran WHERE Tipo = 2")), dinheiro("12.37"));
}

TEST_P(CorrecoesCliente, ZeroingANegativeBalanceAddsItsPointsAndNoPointsIsRefused) {
    abreCaixa();
    const auto bia = cliente(QStringLiteral("Bia"), "0", -12.5);
    const auto quase = cliente(QStringLiteral("Quase"), "0", 0.00005);

    // "Quase zero" offers no zeroing.
    bool zerarVisivel = true;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmAjustaFid *>(&d);
        ASSERT_NE(f, nullptr);
        // isVisibleTo asks whether the box would show once its dialog does, so the answer does not
        // depend on the window being on screen.
        zerarVisivel = f->cbZerar->isVisibleTo(f);
        // Nothing typed: refused, the dialog stays.
        f->btnSalvar->click();
        // The refusal must not close the dialog; it is Cancel that ends it and makes corrigePontos
        // return false.
        EXPECT_TRUE(f->isVisible());
        f->btnCancelar->click();
    });
    EXPECT_FALSE(qz::customers::corrigePontos(*dados, quase));
    EXPECT_FALSE(zerarVisivel);
    // value(0) gives an empty string when no message came, which fails the comparison instead of
    // reading past the list.
    EXPECT_EQ(mensagens.value(0), QStringLiteral("É necessário informar a quantidade de pontos"));

    QString legenda;
    bool adicionar = false;
    double proposto = 0;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmAjustaFid *>(&d);
        ASSERT_NE(f, nullptr);
        legenda = f->cbZerar->text();
        // Ticking the box fills in the whole correction: for -12.5 it selects adding, proposes
        // 12.5 and locks the amount, so that -12.5 + 12.5 ends at 0.
        f->cbZerar->click();
        adicionar = f->rbAdicionar->isChecked();
        proposto = f->edPontos->value();
        EXPECT_FALSE(f->edPontos->isEnabled());
        f->btnSalvar->click();
    });
    EXPECT_TRUE(qz::customers::corrigePontos(*dados, bia));
    EXPECT_EQ(legenda, QStringLiteral("Zerar Pontos (-12,5)"));
    EXPECT_TRUE(adicionar);
    EXPECT_DOUBLE_EQ(proposto, 12.5);
    EXPECT_NEAR(pontos(bia), 0, 1e-9);

    // The statement shows the correction, added, by its operation.
    const widgets::GridSnapshot s = TfbExtratoFid::Movimentos(*db, bia);
    ASSERT_EQ(s.rowCount(), 1);
    EXPECT_EQ(s.value(0, s.fieldIndex(QStringLiteral("FidPontosFat"))).toString(), QStringLiteral("+12,5"));
    EXPECT_EQ(s.value(0, s.fieldIndex(QStringLiteral("Operacao"))).toString(),
              QStringLiteral("Correção nos Pontos"));
    EXPECT_EQ(s.value(0, s.fieldIndex(QStringLiteral("NomeFunc"))).toString(), QStringLiteral("admin"));
    EXPECT_EQ(TfbExtratoFid::Movimentos(*db, quase).rowCount(), 0);
}

TEST_P(CorrecoesCliente, WithoutTheRightNothingIsAskedAndTheServerRefusesARequestSentAnyway) {
    abreCaixa();
    const auto ana = cliente(QStringLiteral("Ana"), "50.00", 3);
    usuario(QStringLiteral("caixa"), QStringLiteral("42=S\r\n"));
    // From here on the requests run under this user, while the cash register and the customer were
    // set up before the switch.
    entraNaLojaComo(dados, QStringLiteral("caixa"));
    bool perguntou = false;
    // Rejecting closes a dialog that should not have opened, so the test fails on perguntou
    // instead of waiting for input.
    BaseDialog::setDriver([&](BaseDialog &d) {
        perguntou = true;
        d.reject();
    });
    EXPECT_THROW(qz::customers::corrigeCredito(*dados, ana), std::exception);
    EXPECT_THROW(qz::customers::corrigePontos(*dados, ana), std::exception);
    EXPECT_FALSE(perguntou);

    // The requests now go straight to the server module, past the check that stopped the dialogs,
    // to show that the server applies the right itself.
    TqzSalvaCredito c;
    c.Cliente = std::uint32_t(ana);
    c.Valor = dinheiro("20.00");
    try {
        dados->CM().SalvaCredito(c);
        // Reached when the call returns normally, so a request that is accepted fails the test as
        // well.
        ADD_FAILURE() << "the server took it";
    } catch (const EErroVeltrin &e) {
        EXPECT_EQ(e.CodigoErro(), 22);
    }
    try {
        dados->CM().AjustaPontosFid(ana, -1, 3, QString());
        ADD_FAILURE() << "the server took it";
    } catch (const EErroVeltrin &e) {
        EXPECT_EQ(e.CodigoErro(), 22);
    }
    // A refusal must also leave nothing half done: credit and points are still the 50.00 and 3 the
    // customer was created with.
    EXPECT_EQ(credito(ana), dinheiro("50.00"));
    EXPECT_DOUBLE_EQ(pontos(ana), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, CorrecoesCliente, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
