/*
 * Runs the password-mail dialog with a replaced sending function and checks the page it ends on.
 * Envia opens the dialog, waits in the driver until it leaves the sending page and returns the
 * page reached. The sending function and the delay before it are static settings of the dialog
 * class, so TearDown puts them back. The last test calls the static helpers that choose the
 * recipient and decide whether the link shows, without opening a dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/core/ScopedHook.h"
#include "shell/FrmEnviaSenha.h"

namespace {

using TPagina = TFrmEnviaSenha::TPagina;

class EnviaSenhaTest : public ::testing::Test {
protected:
    void TearDown() override {
        TFrmEnviaSenha::SetEnvio({});
        // The delay is shared by every dialog of the class; a test that sets it to 0 would
        // otherwise speed up the ones after it.
        TFrmEnviaSenha::SetAtrasoMs(2000);
        qz::widgets::BaseDialog::setDriver({});
    }

    // Runs the dialog until it leaves "Enviando"; the page it reached.
    TPagina Envia(const std::function<void(TFrmEnviaSenha &)> &depois = {}) {
        // If the driver never runs, this value is returned and matches neither of the pages the
        // tests expect.
        TPagina pagina = TPagina::Enviando;
        qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
            auto &dlg = static_cast<TFrmEnviaSenha &>(d);
            // Started as soon as the driver gets the dialog, so elapsed() in the sending hook
            // measures from the opening.
            aberto.start();
            EXPECT_FALSE(dlg.findChild<QPushButton *>(QStringLiteral("btnOk"))->isVisible());
            // qWaitFor keeps processing events, which lets the dialog's delay run out while the
            // driver is still in control.
            EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.Pagina() != TPagina::Enviando; }, 20000));
            pagina = dlg.Pagina();
            if (depois) depois(dlg);
        });
        TFrmEnviaSenha::Enviar(nullptr, QStringLiteral("ana@loja.com.br"), {QStringLiteral("ana")});
        return pagina;
    }

    QElapsedTimer aberto;
};

} // namespace

TEST_F(EnviaSenhaTest, RequestGoesOutTwoSecondsAfterOpeningAndTheAddressIsShown) {
    qint64 enviadoApos = -1;
    QStringList pedido;
    // The hook writes to locals declared above it, so it is destroyed before them.
    qz::ScopedHook envio(TFrmEnviaSenha::SetEnvio, [&](const QString &email, const QStringList &usuarios) {
        enviadoApos = aberto.elapsed();
        pedido << email << usuarios;
        return true;
    });
    bool fechou = false;
    EXPECT_EQ(Envia([&](TFrmEnviaSenha &d) {
                  EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("lbEmail"))->text(),
                            QStringLiteral("ana@loja.com.br"));
                  auto *ok = d.findChild<QPushButton *>(QStringLiteral("btnOk"));
                  EXPECT_TRUE(ok->isVisible());
                  QTest::mouseClick(ok, Qt::LeftButton);
                  fechou = !d.isVisible();
              }),
              TPagina::Enviou);
    // The 100 ms below the delay of 2000 allow for the timer starting slightly after the dialog
    // opened. The initial -1 also fails here if the hook was never called.
    EXPECT_GE(enviadoApos, 1900);
    EXPECT_EQ(pedido, (QStringList{"ana@loja.com.br", "ana"}));
    EXPECT_TRUE(fechou);
}

TEST_F(EnviaSenhaTest, ARequestThatFailsRaisesOrIsMissingShowsTheErrorPage) {
    TFrmEnviaSenha::SetAtrasoMs(0);
    // A false result, an exception and an empty function must all end on the same page, and the
    // exception must not escape from Enviar.
    const std::function<bool(const QString &, const QStringList &)> envios[] = {
        [](const QString &, const QStringList &) { return false; },
        [](const QString &, const QStringList &) -> bool { throw std::runtime_error("sem rede"); },
        {},
    };
    for (const auto &envio : envios) {
        TFrmEnviaSenha::SetEnvio(envio);
        EXPECT_EQ(Envia(), TPagina::Erro);
    }
}

TEST(EsqueceuSenhaDestino, NamedUserWithAnAddressElseEveryUserToTheStoreAccount) {
    const QChar y(0x00FF);
    // Each record is name=, a value, U+00FF, the address and U+00FF. Only ana has an address; beto
    // and caio have an empty one, and caio carries text after the last separator that must not be
    // taken for it.
    const QStringList users = {QStringLiteral("ana=1") + y + QStringLiteral("ana@loja.com") + y,
                               QStringLiteral("beto=") + y + y, QStringLiteral("caio=1") + y + y + "extra"};

    const auto ana = TFrmEnviaSenha::Destino(users, QStringLiteral("ana"), QStringLiteral("conta@loja.com"));
    EXPECT_EQ(ana.Email, QStringLiteral("ana@loja.com"));
    EXPECT_EQ(ana.Usuarios, QStringList{QStringLiteral("ana")});
    // A user without an address and an empty name are treated alike: the store account receives
    // the names of all three users.
    for (const char *u : {"beto", ""}) {
        const auto d =
            TFrmEnviaSenha::Destino(users, QString::fromLatin1(u), QStringLiteral("conta@loja.com"));
        EXPECT_EQ(d.Email, QStringLiteral("conta@loja.com")) << u;
        EXPECT_EQ(d.Usuarios, (QStringList{"ana", "beto", "caio"})) << u;
    }

    struct Case {
        const char *usuario;
        const char *conta;
        bool localizando;
        bool visivel;
    };
    // The link needs somewhere to send to: ana's own address is enough without an account, beto
    // needs the account, and while the server is being located the link stays hidden even with
    // both.
    for (const Case &c :
         {Case{"beto", "", false, false}, Case{"ana", "", false, true},
          Case{"beto", "conta@loja.com", false, true}, Case{"ana", "conta@loja.com", true, false}})
        EXPECT_EQ(TFrmEnviaSenha::LinkVisivel(users, QString::fromLatin1(c.usuario),
                                              QString::fromLatin1(c.conta), c.localizando),
                  c.visivel)
            << c.usuario << "/" << c.conta;
}
