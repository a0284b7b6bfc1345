// The sheet-or-roll chooser of the debt statement, driven by keys: the choice the caller receives.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "payments/qzaFrmFormatoDemDeb.h"
#include "platform/widgets/BaseDialog.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Runs the modal chooser once per key sequence and checks the returned code: 1 for the sheet, 2
// for the roll, 0 when cancelled.
TEST(FormatoDemDeb, TheKeysPressedGiveSheetRollOrNothing) {
    struct Caso {
        const char *nome;
        QList<Qt::Key> teclas;
        int formato;
    };
    const Caso casos[] = {
        {"Enter on the first button", {Qt::Key_Return}, 1},
        {"Space on the first button", {Qt::Key_Space}, 1},
        {"Tab to Bobina and Enter", {Qt::Key_Tab, Qt::Key_Return}, 2},
        {"Tab to Bobina and Space", {Qt::Key_Tab, Qt::Key_Space}, 2},
        {"Tab to Bobina, back and Enter", {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return}, 1},
        {"Tab twice to Cancelar and Enter", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, 0},
        {"Esc", {Qt::Key_Escape}, 0},
        {"Esc on Bobina", {Qt::Key_Tab, Qt::Key_Escape}, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList botoes;
        // Starts true, so the test also fails if the driver never runs.
        bool aberto = true;
        // The driver captures locals of this pass by reference, so it is cleared after the call,
        // before they go out of scope.
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmFormatoDemDeb *>(&d);
            ASSERT_NE(f, nullptr);
            botoes = {f->btnFolha->text(), f->btnBobina->text(), f->btnCancelar->text()};
            f->activateWindow();
            f->btnFolha->setFocus();
            for (Qt::Key k : c.teclas) {
                // The target is looked up again for every key because Tab moves the focus: Tab,
                // Backtab, Return ends on the first button and gives 1.
                QWidget *alvo = f->focusWidget();
                ASSERT_NE(alvo, nullptr);
                // Backtab is sent with Shift, as a keyboard does.
                QTest::keyClick(alvo, k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            }
            // Read after the last key, to show that the keys themselves closed the dialog.
            aberto = f->isVisible();
        });
        EXPECT_EQ(TFrmFormatoDemDeb::ObtemFormato(), c.formato);
        BaseDialog::setDriver({});
        EXPECT_FALSE(aberto) << "the keys left the dialog open";
        EXPECT_EQ(botoes, (QStringList{QStringLiteral("Folha A4 "), QStringLiteral("Bobina"),
                                       QStringLiteral("&Cancelar")}));
    }
}

} // namespace
} // namespace qz::test
