// The base dialog's keys (F2 confirms when it can, Esc closes and goes no further, Enter swallowed on
// request), the class-level edit pattern, the message boxes and the message dialog.
#include "DialogDriver.h"
#include "SalesFixture.h"

#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/widgets/FrmCorrigeData.h"
#include "platform/widgets/FrmMensagemQel.h"

using namespace qz::widgets;
using qz::test::DialogDriver;
using qz::test::pressKey;
using qz::test::RecordingAnswerer;

namespace {

// A dialog with an editor, a confirm button that counts its clicks and a plain button.
class SampleDialog : public BaseDialog {
public:
    // The dialog's Qt parent-child tree owns the three widgets, so the raw pointers are valid for
    // as long as the dialog. The editor takes the focus because pressKey sends its keys to the
    // focused widget, and the keys should start from a place where a user types.
    explicit SampleDialog(QWidget *parent = nullptr)
        : BaseDialog(parent), edit(new QLineEdit(this)), ok(new QPushButton("OK - F2", this)),
          other(new QPushButton("Outro", this)) {
        auto *l = new QVBoxLayout(this);
        l->addWidget(edit);
        l->addWidget(ok);
        l->addWidget(other);
        setConfirmButton(ok);
        // F2 reaches this same handler through the registered confirm button, so the count shows
        // whether a real click took place and not just that the dialog closed.
        connect(ok, &QPushButton::clicked, this, [this] {
            ++confirmed;
            accept();
        });
        connect(other, &QPushButton::clicked, this, [this] { ++otherClicks; });
        edit->setFocus();
    }
    QLineEdit *edit;
    QPushButton *ok, *other;
    int confirmed = 0, otherClicks = 0;
};

// Counts the keys that reach the window under the dialog.
class KeyCounter : public QWidget {
public:
    int keys = 0;

protected:
    // Counts the press without handing it to the base class, so a key leaking out of the dialog
    // leaves a trace here.
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

} // namespace

TEST(BaseDialogTest, F2PressesTheConfirmButtonOnlyWhenItCanBePressed) {
    {
        // The driver runs while runModal has the dialog open and stands in for the user. Its
        // destructor uninstalls it at the end of the block, so each block starts with no driver of
        // the previous one.
        DialogDriver driver([](BaseDialog &d) { pressKey(d, Qt::Key_F2); });
        SampleDialog d;
        EXPECT_TRUE(d.runModal());
        EXPECT_EQ(d.confirmed, 1);
    }
    {
        // Declared before the dialog because the signal handler holds a reference to it.
        int refused = 0;
        DialogDriver driver([&](BaseDialog &d) {
            QObject::connect(&d, &BaseDialog::confirmRefused, [&] { ++refused; });
            // The cast holds because the one dialog run under this driver is a SampleDialog.
            static_cast<SampleDialog &>(d).ok->setEnabled(false);
            pressKey(d, Qt::Key_F2);
            EXPECT_TRUE(d.isVisible()); // still open
            // Enabled again before it is hidden, so the second refusal can come from the button
            // being hidden and from nothing else.
            static_cast<SampleDialog &>(d).ok->setEnabled(true);
            static_cast<SampleDialog &>(d).ok->hide();
            pressKey(d, Qt::Key_F2);
            EXPECT_TRUE(d.isVisible());
        });
        SampleDialog d;
        EXPECT_FALSE(d.runModal()); // the driver leaves it open: rejected afterwards
        EXPECT_EQ(d.confirmed, 0);
        EXPECT_EQ(refused, 2);
    }
}

TEST(BaseDialogTest, EscClosesWithoutSavingAndGoesNoFurther) {
    KeyCounter owner;
    owner.show();
    DialogDriver driver([](BaseDialog &d) { pressKey(d, Qt::Key_Escape); });
    // Declared after its owner so that it is destroyed first; in the other order the owner would
    // try to delete a child that lives on the stack.
    SampleDialog d(&owner);
    d.edit->setText("typed");
    EXPECT_FALSE(d.runModal());
    EXPECT_EQ(d.confirmed, 0);
    EXPECT_EQ(owner.keys, 0);
}

TEST(BaseDialogTest, SwallowedEnterTriggersNoDefaultButton) {
    DialogDriver driver([](BaseDialog &d) {
        auto &s = static_cast<SampleDialog &>(d);
        // In a QDialog, Enter clicks a focused push button, and from an editor it clicks the
        // default button. Both ways are tried, with Return on the main keys and Enter on the
        // keypad, and neither counter may move.
        s.other->setFocus();
        pressKey(d, Qt::Key_Return);
        s.edit->setFocus();
        pressKey(d, Qt::Key_Enter);
        EXPECT_TRUE(d.isVisible());
    });
    SampleDialog d;
    d.ok->setDefault(true);
    d.setSwallowEnter(true);
    EXPECT_FALSE(d.runModal());
    EXPECT_EQ(d.confirmed, 0);
    EXPECT_EQ(d.otherClicks, 0);
}

// Editar takes its value by reference, as both the starting date and the result. Confirming must
// replace it with the edited date; cancelling must leave it alone even though the editor was
// changed.
TEST(BaseDialogTest, EditarWritesBackOnlyWhenConfirmed) {
    const qz::DateTime original = qz::DateTime::encode(2024, 5, 2, 8, 0);
    qz::DateTime value = original;
    {
        DialogDriver driver([](BaseDialog &d) {
            auto &f = static_cast<TFrmCorrigeData &>(d);
            f.edData->setDateTime(QDateTime(QDate(2024, 5, 3), QTime(9, 15)));
            pressKey(d, Qt::Key_F2);
        });
        EXPECT_TRUE(TFrmCorrigeData::Editar(value));
        EXPECT_EQ(value, qz::DateTime::encode(2024, 5, 3, 9, 15));
    }
    {
        DialogDriver driver([](BaseDialog &d) {
            static_cast<TFrmCorrigeData &>(d).edData->setDateTime(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
            static_cast<TFrmCorrigeData &>(d).btnCancelar->click();
        });
        // The confirmed edit above changed the value, so it is put back before the cancelled one.
        value = original;
        EXPECT_FALSE(TFrmCorrigeData::Editar(value));
        EXPECT_EQ(value, original);
    }
}

TEST(MessageBoxTest, BoxesAreCaptionedAttentionAndAnswerAsAsked) {
    RecordingAnswerer answers(MessageAnswer::Yes);
    QWidget owner;
    EXPECT_TRUE(SimNao("Continuar?"));
    EXPECT_TRUE(SimNaoWnd("Apagar?", &owner, true));
    EXPECT_TRUE(PerguntaSim("Gravar?"));
    // PerguntaNao is true when the answer is No, so the recorded Yes gives false here and the No
    // set below gives true.
    EXPECT_FALSE(PerguntaNao("Sair?"));
    answers.setAnswer(MessageAnswer::No);
    EXPECT_FALSE(SimNao("Continuar?"));
    EXPECT_TRUE(PerguntaNao("Sair?"));
    MsgInfo("Pronto", true);
    // Stops the test on a wrong count, since the indexes below would otherwise read past the end.
    // They follow the order of the calls: 0 is the first SimNao, 3 the first PerguntaNao and 6 the
    // MsgInfo.
    ASSERT_EQ(answers.requests.size(), 7u);
    for (const auto &r : answers.requests)
        EXPECT_EQ(r.caption, "Atenção");
    EXPECT_FALSE(answers.requests[0].defaultNo);
    EXPECT_EQ(answers.requests[1].owner, &owner);
    EXPECT_TRUE(answers.requests[1].defaultNo);
    EXPECT_FALSE(answers.requests[2].defaultNo);
    EXPECT_TRUE(answers.requests[3].defaultNo);
    EXPECT_EQ(answers.requests[6].kind, MessageRequest::Kind::Information);
    EXPECT_TRUE(answers.requests[6].beep);
}

TEST(MessageBoxTest, RealBoxOfPerguntaNaoTakesEnterAsNo) {
    // The real box, answered by a key: Enter presses the default button.
    QTimer::singleShot(50, [] {
        if (QWidget *box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
    });
    QTimer::singleShot(5000, [] { // never leave the test waiting
        if (QWidget *box = QApplication::activeModalWidget()) box->close();
    });
    EXPECT_TRUE(PerguntaNao("Deseja sair?"));
    // A single-shot timer serves one box, so the second question needs its own. Here Enter must
    // mean Yes, the opposite default of PerguntaNao.
    QTimer::singleShot(50, [] {
        if (QWidget *box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(SimNao("Deseja continuar?"));
}

TEST(MensagemQelTest, CancelButtonAloneGivesFalse) {
    struct Case {
        std::function<void(TfrmMensagemQel &)> act;
        bool result;
    };
    // Esc counts as agreement here, unlike in the base dialog test where it rejects; the cancel
    // button is the one way tried that gives false.
    const Case cases[] = {
        {[](TfrmMensagemQel &d) { pressKey(d, Qt::Key_Escape); }, true},
        {[](TfrmMensagemQel &d) { pressKey(d, Qt::Key_F2); }, true},
        {[](TfrmMensagemQel &d) { d.btnOk->click(); }, true},
        {[](TfrmMensagemQel &d) { d.btnCancelar->click(); }, false},
    };
    for (const Case &c : cases) {
        // Installed anew for each case, because the driver refers to that case's action.
        DialogDriver driver([&](BaseDialog &d) {
            auto &m = static_cast<TfrmMensagemQel &>(d);
            EXPECT_EQ(m.windowTitle(), "Mensagem Qel");
            EXPECT_EQ(m.lbMensagem->text(), "Texto");
            c.act(m);
        });
        EXPECT_EQ(TfrmMensagemQel::mostrarMensagemCanc("Texto", 1), c.result);
    }
}

TEST(MessageBoxTest, ATimedInformationBoxClosesByItselfWhenNobodyAnswers) {
    MessageRequest r;
    r.kind = MessageRequest::Kind::Information;
    r.caption = QStringLiteral("Atenção");
    r.text = QStringLiteral("A conexão com o servidor foi perdida.");
    // The box should close after about 50 ms and report Ok as if it had been answered. The limit
    // of 5 seconds below is wide so that a slow machine doesn't fail the test.
    r.autoCloseMs = 50;
    QElapsedTimer clock;
    clock.start();
    // The real modal box: without its timer this call would never return.
    EXPECT_EQ(qz::widgets::showMessageBox(r), MessageAnswer::Ok);
    EXPECT_LT(clock.elapsed(), 5000);
}
