/*
 * Drives the server-choice dialog through its own widgets and compares what it leaves behind. Each
 * case goes through Mostra, which puts a current choice into the connection manager, installs a
 * driver that clicks and types in the shown dialog, and then calls Mostrar. The outcome is read in
 * three places that must agree: the returned flag, the manager's server and the text of the ini
 * file. Messages are answered by a hook that records them, so no test waits for a user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "base/qzDebugLog.h"
#include "objects/ConnMgr.h"
#include "objects/qzLocalIni.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/FrmConfigLogin.h"

namespace {

// Compared whole with the recorded message, so the space that ends the first literal counts.
const QString FaltaServidor = QStringLiteral("É necessário informar o nome ou ip do servidor que você deseja "
                                             "conectar ou utilizar a opção de detectar automaticamente");

class ConfigLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so nothing runs without a
        // temporary directory.
        ASSERT_TRUE(home.isValid());
        SetDebugLogHome(home.path());
        IniLocal().setPath(ArquivoIniLocal());
        // IniLocal() is shared by the whole program, so it is loaded with an empty text here and
        // again in TearDown to keep one test's values out of the next.
        IniLocal().loadFromText(QString());
        mgr = std::make_unique<TConnMgr>(home.path());
        // The hook captures this and outlives the test unless removed, which is why TearDown
        // clears it before the fixture goes away.
        qz::widgets::setMessageAnswerer([this](const qz::widgets::MessageRequest &r) {
            Mensagens << r.text;
            return qz::widgets::MessageAnswer::Ok;
        });
    }
    void TearDown() override {
        qz::widgets::setMessageAnswerer({});
        qz::widgets::BaseDialog::setDriver({});
        mgr.reset();
        SetDebugLogHome(QString());
        IniLocal().loadFromText(QString());
    }

    // Mostrar with the driver acting on the shown dialog.
    bool Mostra(const QString &escolha, bool alerta, const std::function<void(TFrmConfigLogin &)> &acao) {
        // Set before the dialog opens, because this is the choice it starts from and the one a
        // cancelled dialog must leave in place.
        mgr->SetServidor(escolha);
        // Captures the parameters of this call by reference, so this driver may run only until
        // Mostra returns.
        qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
            // The cast is unchecked: the only BaseDialog that may open during a case is the
            // configuration dialog itself.
            auto &dlg = static_cast<TFrmConfigLogin &>(d);
            // Qt gives keyboard focus only inside the active window, so the hasFocus() check needs
            // this.
            QApplication::setActiveWindow(&dlg);
            // Read while the dialog is shown. The pointer is kept only for a comparison with null
            // and must not be followed after Mostrar returns.
            aberto = TFrmConfigLogin::Aberto();
            acao(dlg);
        });
        const bool mudou = TFrmConfigLogin::Mostrar(alerta, nullptr, mgr.get());
        EXPECT_EQ(TFrmConfigLogin::Aberto(), nullptr);
        return mudou;
    }

    // findChild gives null when either the object name or the widget type differs, and callers use
    // the result directly, so names here must match the dialog's.
    template <typename W> static W *Filho(TFrmConfigLogin &d, const char *nome) {
        return d.findChild<W *>(QString::fromLatin1(nome));
    }
    // Asking for QAbstractButton lets one helper click both the radio buttons and the push
    // buttons.
    static void Clica(TFrmConfigLogin &d, const char *nome) {
        QTest::mouseClick(Filho<QAbstractButton>(d, nome), Qt::LeftButton);
    }
    // A file that does not exist reads as an empty string, so isEmpty() also holds when nothing
    // was ever saved.
    QString IniGravado() const {
        QFile f(ArquivoIniLocal());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QTemporaryDir home;
    std::unique_ptr<TConnMgr> mgr;
    QStringList Mensagens;
    TFrmConfigLogin *aberto = nullptr;
};

} // namespace

TEST_F(ConfigLoginTest, ShowsTheOptionOfTheCurrentChoice) {
    struct Case {
        const char *escolha;
        const char *opcao;
        bool entrada;
    };
    for (const Case &c : {Case{"127.0.0.1", "rbLocal", false}, Case{"AUTO", "rbAuto", false},
                          Case{"servidor-loja", "rbManual", true}}) {
        Mostra(QString::fromLatin1(c.escolha), false, [&](TFrmConfigLogin &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Conexão com Servidor QEL"));
            EXPECT_TRUE(Filho<QRadioButton>(d, c.opcao)->isChecked()) << c.escolha;
            EXPECT_EQ(Filho<QLineEdit>(d, "edServidor")->isVisible(), c.entrada) << c.escolha;
            if (c.entrada) {
                EXPECT_EQ(Filho<QLineEdit>(d, "edServidor")->text(), QString::fromLatin1(c.escolha));
            }
            EXPECT_FALSE(Filho<QLabel>(d, "panAlerta")->isVisible());
        });
    }
    EXPECT_NE(aberto, nullptr);
}

TEST_F(ConfigLoginTest, AlertShowsWhenAskedAndOptionThreeFocusesTheEntry) {
    Mostra(QStringLiteral("auto"), true, [&](TFrmConfigLogin &d) {
        EXPECT_TRUE(Filho<QLabel>(d, "panAlerta")->isVisible());
        EXPECT_EQ(Filho<QLabel>(d, "panAlerta")->text(),
                  QStringLiteral("Não foi possível localizar o servidor."));
        Clica(d, "rbManual");
        EXPECT_TRUE(Filho<QLineEdit>(d, "edServidor")->isVisible());
        EXPECT_TRUE(Filho<QLineEdit>(d, "edServidor")->hasFocus());
        Clica(d, "rbLocal");
        EXPECT_FALSE(Filho<QLineEdit>(d, "edServidor")->isVisible());
    });
}

// Three spaces count as blank. The refusal must leave the dialog open, the manager at "auto" and
// the ini file unwritten.
TEST_F(ConfigLoginTest, OptionThreeWithABlankEntryShowsTheMessageAndKeepsTheChoice) {
    bool continuaAberto = false;
    const bool mudou = Mostra(QStringLiteral("auto"), false, [&](TFrmConfigLogin &d) {
        Clica(d, "rbManual");
        Filho<QLineEdit>(d, "edServidor")->setText(QStringLiteral("   "));
        // The key goes to the dialog, not to a button, and must run the same check as confirming.
        QTest::keyClick(&d, Qt::Key_F2);
        // Has to be read inside the driver, since Mostrar has finished by the time the
        // expectations below run.
        continuaAberto = d.isVisible();
    });
    EXPECT_TRUE(continuaAberto);
    EXPECT_EQ(Mensagens, QStringList{FaltaServidor});
    EXPECT_FALSE(mudou);
    EXPECT_EQ(mgr->GetServidor(), QStringLiteral("auto"));
    EXPECT_TRUE(IniGravado().isEmpty());
}

TEST_F(ConfigLoginTest, OkSavesTheChosenServerAndTellsWhetherItChanged) {
    struct Case {
        const char *antes;
        const char *opcao;
        const char *entrada;
        const char *depois;
        bool mudou;
    };
    // The first row shows the typed name being trimmed: "  servidor-loja  " is stored as
    // "servidor-loja". The last row confirms the choice already in force, so the flag is false
    // although the dialog was accepted.
    const Case cases[] = {
        {"127.0.0.1", "rbManual", "  servidor-loja  ", "servidor-loja", true},
        {"servidor-loja", "rbAuto", "", "auto", true},
        {"auto", "rbLocal", "", "127.0.0.1", true},
        {"127.0.0.1", "rbLocal", "", "127.0.0.1", false},
    };
    for (const Case &c : cases) {
        const bool mudou = Mostra(QString::fromLatin1(c.antes), false, [&](TFrmConfigLogin &d) {
            Clica(d, c.opcao);
            // An empty string in the table means the entry is left alone, as its option does not
            // use it.
            if (*c.entrada) Filho<QLineEdit>(d, "edServidor")->setText(QString::fromLatin1(c.entrada));
            Clica(d, "btnOk");
        });
        EXPECT_EQ(mudou, c.mudou) << c.depois;
        EXPECT_EQ(mgr->GetServidor(), QString::fromLatin1(c.depois));
        // The line end is part of the search, so a longer server name that merely starts the same
        // would not match. The rows share one ini file, because SetUp runs once for the whole
        // table.
        EXPECT_TRUE(
            IniGravado().contains(QStringLiteral("Servidor=") + QString::fromLatin1(c.depois) + "\r\n"))
            << IniGravado().toStdString();
    }
    EXPECT_TRUE(Mensagens.isEmpty());
}

TEST_F(ConfigLoginTest, CancelAndEscapeChangeNothing) {
    for (bool esc : {false, true}) {
        const bool mudou = Mostra(QStringLiteral("auto"), false, [&](TFrmConfigLogin &d) {
            // Another option is picked first so that leaving the dialog has a change to discard.
            Clica(d, "rbLocal");
            if (esc)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                Clica(d, "btnCancelar");
        });
        EXPECT_FALSE(mudou);
        EXPECT_EQ(mgr->GetServidor(), QStringLiteral("auto"));
    }
    EXPECT_TRUE(IniGravado().isEmpty());
}
