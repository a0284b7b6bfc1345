// The open-cash dialog on a real store: the proposed balance and when it may be changed, the confirmation,
// typed balances that are refused, and a session opened through the main data module with the real dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "customers/RegistraCaixa.h"
#include "customers/qzaFrmAbrirCaixa.h"
#include "objects/qzConfig.h"
#include "platform/core/NumberLocale.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;
using widgets::MessageAnswer;
using widgets::MessageRequest;

Currency din(const char *v) {
    return Currency::fromString(QString::fromLatin1(v));
}

class FrmAbrirCaixa : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // Questions answered as the test says; every text kept.
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            if (r.kind == MessageRequest::Kind::Information) return MessageAnswer::Ok;
            return responde ? MessageAnswer::Yes : MessageAnswer::No;
        });
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        DialogosDados().TFrmAbrirCaixa_Abrir = nullptr;
        ConfigGlobal().ManterSaldoCaixa = false;
        ConfigGlobal().PedirSaldoI = true;
        LojaAberta::TearDown();
    }
    // Types the balance (when the box takes it) and presses "Abrir o Caixa" once.
    void dirige(const QString &digitado) {
        BaseDialog::setDriver([this, digitado](BaseDialog &d) {
            auto *f = qobject_cast<TFrmAbrirCaixa *>(&d);
            ASSERT_NE(f, nullptr);
            mostrado = f->edSaldoI->text();
            editavel = f->edSaldoI->isEnabled();
            if (editavel) f->edSaldoI->setText(digitado);
            f->btnAbrir->click();
        });
    }

    FormatoBrasil formato;
    QStringList mensagens;
    bool responde = true;
    QString mostrado;
    bool editavel = false;
};

TEST_P(FrmAbrirCaixa, TheProposalCanBeChangedOnlyWhenAskedForAndNotCarriedOver) {
    struct Caso {
        bool manter;
        bool pedir;
        bool editavel;
        const char *resultado;
    };
    const Caso casos[] = {
        {false, true, true, "75.35"},
        {false, false, false, "140.5325"},
        {true, true, false, "140.5325"},
        {true, false, false, "140.5325"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "manter " << c.manter << " pedir " << c.pedir);
        ConfigGlobal().ManterSaldoCaixa = c.manter;
        ConfigGlobal().PedirSaldoI = c.pedir;
        dirige(QStringLiteral("75,35"));
        Currency saldo = din("140.5325");
        ASSERT_TRUE(TFrmAbrirCaixa::Abrir(saldo));
        EXPECT_EQ(mostrado, QStringLiteral("140,53"));
        EXPECT_EQ(editavel, c.editavel);
        // A proposal that cannot be changed keeps its four decimals.
        EXPECT_EQ(saldo, din(c.resultado));
        EXPECT_EQ(mensagens.value(0), QStringLiteral("Deseja realmente abrir o caixa?"));
        mensagens.clear();
    }
}

TEST_P(FrmAbrirCaixa, ARefusedQuestionOrAnUnreadableBalanceKeepsTheDialogOpen) {
    struct Caso {
        const char *digitado;
        bool resposta;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"75,35", false, "Deseja realmente abrir o caixa?"},
        {"abc", true, "O saldo inicial informado não é um valor válido."},
        {"1,2,3", true, "O saldo inicial informado não é um valor válido."},
        {"-5,00", true, "Este campo não permite que seja aplicado valor negativo."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        responde = c.resposta;
        bool abertoDepois = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmAbrirCaixa *>(&d);
            ASSERT_NE(f, nullptr);
            f->edSaldoI->setText(QString::fromUtf8(c.digitado));
            f->btnAbrir->click();
            abertoDepois = f->isVisible();
        });
        Currency saldo = din("10");
        EXPECT_FALSE(TFrmAbrirCaixa::Abrir(saldo));
        EXPECT_TRUE(abertoDepois);
        EXPECT_EQ(saldo, din("10"));
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        mensagens.clear();
    }
}

TEST_P(FrmAbrirCaixa, OpeningFromTheProgramStoresTheTypedBalance) {
    RegistraCaixa();
    const auto abertos = [this] {
        return conta(QStringLiteral("SELECT COUNT(*) FROM Caixa WHERE Aberto = :t"), {{"t", Variant(true)}});
    };
    // Cancelled: nothing is sent.
    BaseDialog::setDriver([](BaseDialog &d) { d.reject(); });
    dados->AbreCaixa();
    EXPECT_LT(dados->Estado.CaixaAberto, 1);
    EXPECT_EQ(abertos(), 0);

    dirige(QStringLiteral("1.234,56"));
    dados->AbreCaixa();
    const std::int32_t id = dados->Estado.CaixaAberto;
    ASSERT_GT(id, 0);
    EXPECT_EQ(abertos(), 1);
    EXPECT_EQ(moeda(QStringLiteral("SELECT SaldoAnt FROM Caixa WHERE ID = :id"), {{"id", Variant(id)}}),
              din("1234.56"));
}

// The first open of a new store, as the program starts on this PC (no store format of its own): the balance
// shows this PC's decimal separator, the store's country's where the PC's locale is C, never "0.00" there.
TEST_P(FrmAbrirCaixa, TheFirstOpenShowsTheBalanceInThisPcsFormatNeverInTheCForm) {
    FormatoDoSistema doSistema;
    RegistraCaixa();
    const QChar decimal = qz::numberLocale().decimalPoint().at(0);
    if (QLocale::system().language() == QLocale::C) {
        EXPECT_EQ(decimal, u',');
    }
    dirige(QStringLiteral("80") + decimal + QStringLiteral("15"));
    dados->AbreCaixa();
    EXPECT_EQ(mostrado, QStringLiteral("0") + decimal + QStringLiteral("00"));
    const std::int32_t id = dados->Estado.CaixaAberto;
    ASSERT_GT(id, 0);
    EXPECT_EQ(moeda(QStringLiteral("SELECT SaldoAnt FROM Caixa WHERE ID = :id"), {{"id", Variant(id)}}),
              din("80.15"));
}

// The dialog as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(FrmAbrirCaixa, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    BaseDialog::setDriver([&](BaseDialog &d) {
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("open-cash.png"))));
        d.reject();
    });
    Currency saldo = din("150");
    TFrmAbrirCaixa::Abrir(saldo);
}

INSTANTIATE_TEST_SUITE_P(Backends, FrmAbrirCaixa, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
