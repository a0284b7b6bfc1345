// The debt-confirmation page on the gear of the payment dialog: the box is the negation of the store's
// ConfirmarDebito and its change reaches the configuration row through the store server.
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "LojaDebitos.h"
#include "TestDatabases.h"
#include "objects/qzConfig.h"
#include "objects/qzPagEspecie.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/qzaFrmConfigConfirmaDeb.h"
#include "sales/qzaFrmPagEspecie.h"
#include "shell/qzaFrmOpcoes.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

class ConfirmaDeb : public LojaDebitos {
protected:
    void TearDown() override {
        ConfigGlobal().ConfirmarDebito = true;
        LojaDebitos::TearDown();
    }
    // Opens the gear of a payment of 10.00, ticks the page's box as aMarcar says and presses OK; the box as
    // the page showed it.
    bool viaEngrenagem(bool aMarcar) {
        bool mostrado = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *p = qobject_cast<TFrmPagEspecie *>(&d)) {
                p->btnOpcoes->click();
                p->reject();
            } else if (auto *o = qobject_cast<TFrmOpcoes *>(&d)) {
                for (TFrmBaseOpcao *f : o->Frms())
                    if (auto *pagina = qobject_cast<TFrmConfigConfirmaDeb *>(f)) {
                        mostrado = pagina->CB->isChecked();
                        pagina->CB->setChecked(aMarcar);
                    }
                o->btnOk->click();
            }
        });
        TqzPagEspecies split;
        Currency desc;
        double perc = 0;
        bool porPerc = false, imprimir = false, vq = false, pagDeb = false;
        TFrmPagEspecie::Editar(QString(), true, split, nullptr, cents("10"), Currency(), true, desc, perc,
                               porPerc, imprimir, {}, vq, pagDeb, true, true, true, false);
        return mostrado;
    }
};

TEST_P(ConfirmaDeb, TheBoxIsTheNegationOfConfirmarDebitoAndIsStored) {
    ASSERT_TRUE(ConfigGlobal().ConfirmarDebito);
    EXPECT_FALSE(viaEngrenagem(true));
    EXPECT_FALSE(ConfigGlobal().ConfirmarDebito);
    EXPECT_FALSE(valor(QStringLiteral("SELECT ConfirmarDebito FROM Config")).toBool());
    EXPECT_TRUE(viaEngrenagem(false));
    EXPECT_TRUE(valor(QStringLiteral("SELECT ConfirmarDebito FROM Config")).toBool());
    TFrmConfigConfirmaDeb pagina;
    pagina.Ler();
    EXPECT_FALSE(pagina.Alterou());
    pagina.CB->setChecked(true);
    EXPECT_TRUE(pagina.Alterou());
}

INSTANTIATE_TEST_SUITE_P(Backends, ConfirmaDeb, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
