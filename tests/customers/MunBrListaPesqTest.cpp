// The municipality search over the list the store server loads from the file beside it, as a new store has
// it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "LojaAberta.h"
#include "customers/qzaFrmMunBr.h"
#include "platform/widgets/BaseDialog.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Drives the search as a user would: BaseDialog's driver types into the dialog while Pesquisar is
// running, and the test then checks both what the box showed and what came back to the caller. The
// driver holds references to the test's locals, so TearDown empties it before the base class
// closes the store.
class MunBrListaPesq : public LojaAberta {
protected:
    void TearDown() override {
        BaseDialog::setDriver({});
        LojaAberta::TearDown();
    }
};

TEST_P(MunBrListaPesq, ANameTypedWithoutAccentsOrCapitalsFindsItsMunicipality) {
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MunBr")), 5570);
    QString caixa;
    int linhas = -1;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = static_cast<TFrmMunPesq &>(d);
        QTest::keyClicks(f.edBusca, QStringLiteral("sao paulo"));
        // Read before Return is pressed: the box already holds the full accented name although
        // only plain letters were typed.
        caixa = f.edBusca->text();
        linhas = f.Grid->rowCount();
        QTest::keyClick(f.edBusca, Qt::Key_Return);
    });
    TFrmMunPesq f;
    QString codigo;
    ASSERT_TRUE(f.Pesquisar(QStringLiteral("SP"), codigo, false));
    EXPECT_EQ(caixa, QStringLiteral("São Paulo"));
    EXPECT_EQ(linhas, 1);
    EXPECT_EQ(codigo, QStringLiteral("3550308"));
    EXPECT_EQ(f.TabNome(), QStringLiteral("São Paulo"));
    EXPECT_EQ(f.TabUF(), QStringLiteral("SP"));
}

INSTANTIATE_TEST_SUITE_P(Backends, MunBrListaPesq, ::testing::Values(DbKind::Sqlite), dbKindName);

} // namespace
} // namespace qz::test
