// The municipality search on a real store: completion by name, the code order after digits, a state that
// stays as given, cancelling, and confirming with nothing found.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "EnderecosLoja.h"
#include "customers/qzaFrmMunBr.h"
#include "platform/widgets/BaseDialog.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

class FrmMunPesq : public EnderecosLoja {
protected:
    QStringList codigosNaGrade(TFrmMunPesq &f) {
        QStringList out;
        for (int r = 0; r < f.Grid->rowCount(); ++r)
            out << f.Grid->item(r, 0)->text();
        return out;
    }
};

TEST_P(FrmMunPesq, ANameIsCompletedDigitsListCodesAndTheChosenRowIsReturned) {
    struct Caso {
        const char *digitado;
        const char *caixa;   // the search box afterwards
        const char *selecao; // its selected part
        QStringList codigos; // the grid
    };
    const Caso casos[] = {
        {"camp", "Campinas", "inas", {"3509502"}},
        {"SÃO", "São Bernardo do Campo", " Bernardo do Campo", {"3548708", "3550308"}},
        {"sao p", "São Paulo", "aulo", {"3550308"}},
        {"3550", "3550", "", {"3550308"}},
        {"35", "35", "", {"3509007", "3509502", "3548708", "3550308"}},
        // A blank before digits searches by name.
        {" 35", " 35", "", {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        QStringList grade;
        QString caixa, selecao;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto &f = static_cast<TFrmMunPesq &>(d);
            QTest::keyClicks(f.edBusca, QString::fromUtf8(c.digitado));
            caixa = f.edBusca->text();
            selecao = f.edBusca->selectedText();
            grade = codigosNaGrade(f);
            QTest::keyClick(f.edBusca, Qt::Key_Return);
        });
        TFrmMunPesq f;
        QString codigo = QStringLiteral("0000000");
        const bool achou = !c.codigos.isEmpty();
        EXPECT_EQ(f.Pesquisar(QStringLiteral("SP"), codigo, false), achou);
        EXPECT_EQ(caixa, QString::fromUtf8(c.caixa));
        EXPECT_EQ(selecao, QString::fromUtf8(c.selecao));
        EXPECT_EQ(grade, c.codigos);
        if (achou) {
            EXPECT_EQ(codigo, c.codigos.first());
            EXPECT_EQ(f.TabUF(), QStringLiteral("SP"));
        } else {
            // Nothing found: "&Ok" says so and the dialog stays until it is closed.
            EXPECT_EQ(codigo, QStringLiteral("0000000"));
            EXPECT_EQ(mensagens.value(0), QStringLiteral("É necessário localizar a cidade desejada"));
        }
        mensagens.clear();
    }
}

TEST_P(FrmMunPesq, TheGivenCodeOfTheStateIsShownAndCancellingKeepsTheCallersCode) {
    QString mostrado;
    bool ufVisivel = true;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = static_cast<TFrmMunPesq &>(d);
        mostrado = f.edBusca->text();
        ufVisivel = f.edUF->isVisibleTo(&f);
        d.reject();
    });
    // Rio's code is not of São Paulo: the box stays empty.
    const struct {
        const char *codigo;
        const char *mostrado;
    } casos[] = {{"3509502", "Campinas"}, {"3304557", ""}};
    for (const auto &c : casos) {
        TFrmMunPesq f;
        QString codigo = QString::fromLatin1(c.codigo);
        EXPECT_FALSE(f.Pesquisar(QStringLiteral("SP"), codigo, false));
        EXPECT_EQ(codigo, QString::fromLatin1(c.codigo));
        EXPECT_EQ(mostrado, QString::fromUtf8(c.mostrado));
        EXPECT_FALSE(ufVisivel);
    }

    // With the state box, another state can be chosen.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &f = static_cast<TFrmMunPesq &>(d);
        ufVisivel = f.edUF->isVisibleTo(&f);
        f.edUF->setCurrentText(QStringLiteral("RJ"));
        QTest::keyClicks(f.edBusca, QStringLiteral("rio"));
        f.btnOk->click();
    });
    TFrmMunPesq f;
    QString codigo;
    ASSERT_TRUE(f.Pesquisar(QStringLiteral("SP"), codigo, true));
    EXPECT_TRUE(ufVisivel);
    EXPECT_EQ(codigo, QStringLiteral("3304557"));
    EXPECT_EQ(f.TabNome(), QStringLiteral("Rio de Janeiro"));
    EXPECT_EQ(f.TabUF(), QStringLiteral("RJ"));
}

INSTANTIATE_TEST_SUITE_P(Backends, FrmMunPesq, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
