/*
 * Tests the dialog that changes or creates a user's password, with the server's check and the save
 * replaced by fakes that record their calls. Edita opens the dialog through
 * TFrmAlteraSenha::Editar and lets a driver type and press keys while it is open; the outcome is
 * then read from the returned value and from the lists Pedidos, Salvas and Mensagens. Message
 * boxes are answered by a hook, so none waits for a person. That hook and the dialog driver are
 * global and are removed after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "objects/ErroVeltrin.h"
#include "objects/IVerificaSenha.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/FrmAlteraSenha.h"

namespace {

const QString SenhaAtualErrada =
    QStringLiteral("Você digitou sua senha ATUAL incorretamente. Certifique-se que está digitando 100% igual "
                   "a senha original, "
                   "respeitando letras maiúsculas e minúsculas e também espaços.");
const QString NovasDiferentes = QStringLiteral(
    "A NOVA senha do campo 2 e 3 tem que ser exatamente iguais. Favor re-digitar corretamente");

// Stands in for the server's check: it knows one password per user and records what it was asked.
class VerificaFalsa : public IVerificaSenha {
public:
    bool Verifica(const QString &Username, const QString &Senha) override {
        // The request is noted before the failure is thrown, so a failed check is counted too. The
        // comparison is case sensitive: "atual 1" is refused where "Atual 1" passes.
        Pedidos << Username + u'/' + Senha;
        if (Falha) throw EErroVeltrin(58);
        return Username == QLatin1String("maria") && Senha == QLatin1String("Atual 1");
    }
    QStringList Pedidos;
    bool Falha = false;
};

class AlteraSenhaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the text of each message and answers Ok at once; a real box would hold the test
        // until someone closed it.
        qz::widgets::setMessageAnswerer([this](const qz::widgets::MessageRequest &r) {
            Mensagens << r.text;
            return qz::widgets::MessageAnswer::Ok;
        });
    }
    void TearDown() override {
        // Both hooks hold references to this fixture or to a call of Edita, so they must not
        // outlive the test.
        qz::widgets::setMessageAnswerer({});
        qz::widgets::BaseDialog::setDriver({});
    }

    // Runs Editar with the driver acting on the shown dialog.
    bool Edita(bool temSenha, const std::function<void(TFrmAlteraSenha &)> &acao) {
        qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
            auto &dlg = static_cast<TFrmAlteraSenha &>(d);
            // Qt gives a field the focus only in the active window, and the tests check
            // hasFocus().
            QApplication::setActiveWindow(&dlg);
            acao(dlg);
        });
        return TFrmAlteraSenha::Editar(nullptr, QStringLiteral("maria"), temSenha, Verifica,
                                       [this](const QString &nova) {
                                           // The failure comes before the password is added, so
                                           // Salvas lists only the saves that succeeded.
                                           if (SalvaFalha) throw EErroVeltrin(22);
                                           Salvas << nova;
                                       });
    }

    static QLineEdit *Campo(TFrmAlteraSenha &d, const char *nome) {
        return d.findChild<QLineEdit *>(QString::fromLatin1(nome));
    }
    static QString Texto(TFrmAlteraSenha &d, const char *nome) {
        // Looks for a label first, then for a button. A missing widget gives "<sem name>", which
        // makes the comparison fail with a readable text instead of a null pointer.
        if (auto *l = d.findChild<QLabel *>(QString::fromLatin1(nome))) return l->text();
        if (auto *b = d.findChild<QPushButton *>(QString::fromLatin1(nome))) return b->text();
        return QStringLiteral("<sem %1>").arg(QString::fromLatin1(nome));
    }
    static void Digita(TFrmAlteraSenha &d, const char *atual, const char *nova, const char *confirma) {
        Campo(d, "edAtual")->setText(QString::fromUtf8(atual));
        Campo(d, "edNova")->setText(QString::fromUtf8(nova));
        Campo(d, "edConfirma")->setText(QString::fromUtf8(confirma));
    }
    // F2 is sent to the dialog itself and confirms whichever field has the focus, whereas Enter in
    // a field only moves on.
    static void Confirma(TFrmAlteraSenha &d) { QTest::keyClick(&d, Qt::Key_F2); }

    VerificaFalsa Verifica;
    QStringList Mensagens;
    QStringList Salvas;
    bool SalvaFalha = false;
};

} // namespace

TEST_F(AlteraSenhaTest, ChangeModeShowsItsTextsAndMasksEveryField) {
    Edita(true, [&](TFrmAlteraSenha &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Contas de Usuário"));
        EXPECT_EQ(Texto(d, "lbTitulo"), QStringLiteral("Alterar a senha de maria"));
        EXPECT_EQ(Texto(d, "lbAtual"), QStringLiteral("1. Digite sua senha atual"));
        EXPECT_EQ(Texto(d, "lbNova"), QStringLiteral("2. Digite uma nova senha"));
        EXPECT_EQ(Texto(d, "lbConfirma"), QStringLiteral("3. Digite a nova senha novamente"));
        EXPECT_EQ(Texto(d, "btnAlterar"), QStringLiteral("&Alterar Senha"));
        EXPECT_EQ(Texto(d, "btnCancelar"), QStringLiteral("&Cancelar"));
        EXPECT_EQ(Texto(d, "lbMaiusculas"),
                  QStringLiteral("Se você usar letras maiúsculas na sua senha, terá que "
                                 "usá-las novamente toda vez que fizer logon. "));
        EXPECT_EQ(Texto(d, "lbTamanho"), QStringLiteral("O tamanho máximo para a senha é de 10 caracteres."));
        // The current password may be longer than a new one: 30 characters against 10.
        EXPECT_EQ(Campo(d, "edAtual")->maxLength(), 30);
        EXPECT_EQ(Campo(d, "edNova")->maxLength(), 10);
        EXPECT_EQ(Campo(d, "edConfirma")->maxLength(), 10);
        for (const char *c : {"edAtual", "edNova", "edConfirma"})
            EXPECT_EQ(Campo(d, c)->echoMode(), QLineEdit::Password) << c;
        EXPECT_TRUE(Campo(d, "edAtual")->isEnabled());
        EXPECT_TRUE(Campo(d, "edAtual")->hasFocus());

        // Enter moves on field by field and confirms nothing.
        QTest::keyClick(Campo(d, "edAtual"), Qt::Key_Return);
        EXPECT_TRUE(Campo(d, "edNova")->hasFocus());
        QTest::keyClick(Campo(d, "edNova"), Qt::Key_Enter);
        EXPECT_TRUE(Campo(d, "edConfirma")->hasFocus());
        QTest::keyClick(Campo(d, "edConfirma"), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
    });
    // Opening the dialog and walking through its fields asks the server nothing; the check belongs
    // to the confirmation.
    EXPECT_TRUE(Verifica.Pedidos.isEmpty());
}

TEST_F(AlteraSenhaTest, CreateModeNeedsNoCurrentPassword) {
    const bool salvou = Edita(false, [&](TFrmAlteraSenha &d) {
        EXPECT_EQ(Texto(d, "lbTitulo"), QStringLiteral("Criar uma senha para maria"));
        EXPECT_EQ(Texto(d, "lbAtual"), QStringLiteral("Digite sua senha atual"));
        EXPECT_EQ(Texto(d, "lbNova"), QStringLiteral("Digite uma senha"));
        EXPECT_EQ(Texto(d, "lbConfirma"), QStringLiteral("Digite a senha novamente para confirmá-la"));
        EXPECT_EQ(Texto(d, "btnAlterar"), QStringLiteral("Criar Senha"));
        // With no password yet there is nothing to type in the first field, so it is disabled and
        // the focus starts on the second.
        EXPECT_FALSE(Campo(d, "edAtual")->isEnabled());
        EXPECT_TRUE(Campo(d, "edNova")->hasFocus());
        Digita(d, "", "Nova", "Nova");
        Confirma(d);
    });
    EXPECT_TRUE(salvou);
    EXPECT_EQ(Salvas, QStringList{QStringLiteral("Nova")});
    EXPECT_TRUE(Verifica.Pedidos.isEmpty()) << "nothing to check on the server";
    EXPECT_TRUE(Mensagens.isEmpty());
}

TEST_F(AlteraSenhaTest, TheServerRefusesAWrongCurrentPasswordAndTheDialogStaysOpen) {
    const bool salvou = Edita(true, [&](TFrmAlteraSenha &d) {
        // Differs from the right password only in the case of the first letter.
        Digita(d, "atual 1", "Nova", "Nova");
        Confirma(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Mensagens, QStringList{SenhaAtualErrada});

        // The check comes before the comparison of the new passwords, as typed.
        Digita(d, "Atual 1", "Nova", "nova");
        Confirma(d);
        EXPECT_TRUE(d.isVisible());
        // value(1) gives an empty text if the second message is missing, so the check fails
        // instead of reading past the end of the list.
        EXPECT_EQ(Mensagens.value(1), NovasDiferentes);

        Digita(d, "Atual 1", "Nova 2", "Nova 2");
        Confirma(d);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(salvou);
    // Each confirmation asks the server again: once refused, once accepted before the new
    // passwords were found to differ, and once for the save.
    EXPECT_EQ(Verifica.Pedidos, (QStringList{QStringLiteral("maria/atual 1"), QStringLiteral("maria/Atual 1"),
                                             QStringLiteral("maria/Atual 1")}));
    EXPECT_EQ(Salvas, QStringList{QStringLiteral("Nova 2")}) << "the new password goes to the save as typed";
    EXPECT_EQ(Mensagens.size(), 2);
}

TEST_F(AlteraSenhaTest, AServerOrSaveFailureIsShownAndNothingIsTakenAsDone) {
    const bool salvou = Edita(true, [&](TFrmAlteraSenha &d) {
        Verifica.Falha = true;
        Digita(d, "Atual 1", "Nova", "Nova");
        Confirma(d);
        EXPECT_TRUE(d.isVisible());
        // Inside a lambda a failed ASSERT leaves only the lambda, not the whole test; here it
        // guards the index on the next line.
        ASSERT_EQ(Mensagens.size(), 1);
        EXPECT_TRUE(Mensagens[0].startsWith(QStringLiteral("Erro Qel (58): "))) << Mensagens[0].toStdString();

        Verifica.Falha = false;
        SalvaFalha = true;
        // Nothing is typed again: the fields kept their text after the first failure. This time
        // the check passes and the save throws error 22.
        Confirma(d);
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(Mensagens.size(), 2);
        EXPECT_EQ(Mensagens[1], EErroVeltrin(22).Mensagem());
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    // The confirmations failed and Esc closed the dialog, so Editar reports that nothing was
    // saved.
    EXPECT_FALSE(salvou);
    EXPECT_TRUE(Salvas.isEmpty());
}

TEST_F(AlteraSenhaTest, EscAndCancelarSaveNothing) {
    EXPECT_FALSE(Edita(true, [&](TFrmAlteraSenha &d) {
        // The fields hold passwords that would be accepted, so only the Esc key, and below it the
        // cancel button, can be the reason that nothing is saved.
        Digita(d, "Atual 1", "Nova", "Nova");
        QTest::keyClick(Campo(d, "edNova"), Qt::Key_Escape);
    }));
    EXPECT_FALSE(Edita(false, [&](TFrmAlteraSenha &d) {
        Digita(d, "", "Nova", "Nova");
        d.findChild<QPushButton *>(QStringLiteral("btnCancelar"))->click();
    }));
    EXPECT_TRUE(Salvas.isEmpty());
    EXPECT_TRUE(Verifica.Pedidos.isEmpty());
}

// Keys pressed on the dialog's window, as a person types: they reach whatever has the focus.
static void Tecla(QWindow *janela, const QString &texto) {
    // toLatin1() gives 0 for a character outside Latin-1, so the texts passed in have to stay
    // within that set.
    for (const QChar c : texto)
        QTest::keyClick(janela, c.toLatin1());
}

TEST_F(AlteraSenhaTest, EnterPressedOnTheWindowMovesOnAndConfirmsOnTheButton) {
    const bool salvou = Edita(false, [&](TFrmAlteraSenha &d) {
        QWindow *janela = d.windowHandle();
        // windowHandle() is null until the widget has a native window, and the key presses below
        // need one.
        ASSERT_NE(janela, nullptr);
        Tecla(janela, QStringLiteral("Nova 7"));
        QTest::keyClick(janela, Qt::Key_Return);
        EXPECT_TRUE(Campo(d, "edConfirma")->hasFocus());
        Tecla(janela, QStringLiteral("Nova 7"));
        QTest::keyClick(janela, Qt::Key_Enter);
        EXPECT_TRUE(d.findChild<QPushButton *>(QStringLiteral("btnAlterar"))->hasFocus());
        EXPECT_TRUE(d.isVisible()) << "moving to the button confirms nothing";
        // With the focus on the button, the third Enter is the one that confirms.
        QTest::keyClick(janela, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(salvou);
    EXPECT_EQ(Salvas, QStringList{QStringLiteral("Nova 7")});
}

TEST_F(AlteraSenhaTest, EnterClosesTheErrorBoxAndTheDialogGoesOn) {
    // The real box, answered by Enter on its own window.
    QStringList fechadas;
    // Replaces the answerer from SetUp with one that shows the real box.
    qz::widgets::setMessageAnswerer([&](const qz::widgets::MessageRequest &r) {
        Mensagens << r.text;
        // The call is queued before the box opens and runs in the box's own event loop. r is still
        // valid then, because showMessageBox does not return until the box is closed.
        QTimer::singleShot(0, [&] {
            QWidget *caixa = QApplication::activeModalWidget();
            if (!caixa || !caixa->windowHandle()) return;
            QTest::keyClick(caixa->windowHandle(), Qt::Key_Return);
            // Lets the box handle what the key press left in the queue before its visibility is
            // checked.
            QCoreApplication::processEvents();
            if (caixa->isVisible()) {
                ADD_FAILURE() << "Enter did not close the box";
                // Closes the box by force when Enter failed to, so that the test reports a failure
                // instead of hanging.
                static_cast<QDialog *>(caixa)->reject();
            } else {
                fechadas << r.text;
            }
        });
        return qz::widgets::showMessageBox(r);
    });
    const bool salvou = Edita(true, [&](TFrmAlteraSenha &d) {
        QWindow *janela = d.windowHandle();
        Tecla(janela, QStringLiteral("Atual 1"));
        QTest::keyClick(janela, Qt::Key_Return);
        Tecla(janela, QStringLiteral("Nova"));
        QTest::keyClick(janela, Qt::Key_Return);
        Tecla(janela, QStringLiteral("nova"));
        // Moves the focus from the third field to the button; "nova" against "Nova" is what the
        // next Enter gets refused for.
        QTest::keyClick(janela, Qt::Key_Return);
        QTest::keyClick(janela, Qt::Key_Return); // on the button: the check refuses the confirmation
        // The key press above returns only after the box has closed, so its text is already in the
        // list.
        EXPECT_EQ(fechadas, QStringList{NovasDiferentes});
        EXPECT_TRUE(d.isVisible());
        // Only the confirmation is corrected: the dialog kept the other two fields, and the next
        // Enter on the button saves.
        Campo(d, "edConfirma")->setText(QStringLiteral("Nova"));
        d.findChild<QPushButton *>(QStringLiteral("btnAlterar"))->setFocus();
        QTest::keyClick(janela, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(salvou);
    EXPECT_EQ(Salvas, QStringList{QStringLiteral("Nova")});
}
