// The PIN dialog of remote support, with the service's replies.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "AdminTeste.h"
#include "platform/core/ScopedHook.h"
#include "platform/widgets/BaseDialog.h"
#include "shell/FrmPIN.h"

namespace qz::test {
namespace {

// Needs neither server nor program, so it does not build on AdminTeste. Both hooks are static and
// outlive a test; clearing them keeps lambdas from touching locals that are gone.
class FrmPIN : public ::testing::Test {
protected:
    void TearDown() override {
        TfrmPIN::SetConsulta({});
        qz::widgets::BaseDialog::setDriver({});
    }
};

TEST_F(FrmPIN, ARefusedOrEmptyPinKeepsTheDialogAndAValidOneGivesTheAddress) {
    QStringList consultas;
    // Only PIN 42 gets an address, wrapped in blanks and a newline that obtemUrl must strip; other
    // queries get ERRO.
    qz::ScopedHook consulta(TfrmPIN::SetConsulta, [&](const QString &q) {
        consultas << q;
        return q == QLatin1String("?pin=42") ? QStringLiteral(" https://suporte.example/tool \n")
                                             : QStringLiteral("ERRO");
    });
    QList<bool> erroVisivel;
    qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
        auto *ed = d.findChild<QLineEdit *>(QStringLiteral("edPin"));
        auto *ok = d.findChild<QPushButton *>(QStringLiteral("btnOk"));
        auto *erro = d.findChild<QLabel *>(QStringLiteral("lbErro"));
        // Two refusals by different routes: blanks are turned down without a query, 7 by the
        // reply. Each time the error must show and the dialog stay open.
        for (const char *pin : {"  ", "7"}) {
            ed->setText(QLatin1String(pin));
            ok->click();
            erroVisivel << (erro->isVisibleTo(&d) && d.isVisible());
        }
        // The blanks around 42 are gone in the recorded query, ?pin=42.
        ed->setText(QStringLiteral(" 42 "));
        ok->click();
    });
    EXPECT_EQ(TfrmPIN::obtemUrl(nullptr), "https://suporte.example/tool");
    EXPECT_EQ(erroVisivel, (QList<bool>{true, true}));
    // An empty PIN asks nothing.
    EXPECT_EQ(consultas, (QStringList{"?pin=7", "?pin=42"}));
}

TEST_F(FrmPIN, CancellingGivesNoAddress) {
    qz::widgets::BaseDialog::setDriver([](qz::widgets::BaseDialog &d) { d.reject(); });
    EXPECT_TRUE(TfrmPIN::obtemUrl(nullptr).isEmpty());
}

} // namespace
} // namespace qz::test
