// The contact panel on a real store: the debt, points and credit boxes by their thresholds, the validation
// dialog that leaves the caller's check alone when cancelled, and the contact line's search registered for
// the transaction editor (suppliers for a purchase, customers otherwise).
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "customers/RegistraCaixa.h"
#include "customers/qzaFrmEditContato.h"
#include "customers/qzaFrmEditContatoValidar.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzDebCredValidator.h"
#include "objects/qzMovEst.h"
#include "platform/widgets/BaseDialog.h"
#include "products/qzaFrmPesqFor.h"
#include "sales/GanchosVendas.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Fixture for the contact panel and the hooks other modules call it through. The tests put their
// own functions into hooks shared by the whole program, so cleaning up matters as much as the
// setup.
class EditContato : public LojaAberta {
protected:
    void TearDown() override {
        BaseDialog::setDriver({});
        // These stubs capture test locals by reference. Left in place, they would be called with
        // dead references by whichever test runs next.
        DialogosDados().TFrmCliPesq2_Pesquisar = nullptr;
        GanchosVendas().TFrmEditContato_Pesquisa = nullptr;
        GanchosVendas().TFrmEditContatoValidar_Editar = nullptr;
        LojaAberta::TearDown();
    }
    std::int32_t cliente(const char *nome, const char *debito, const char *credito, double pontos,
                         bool fornecedor = false) {
        executa(QStringLiteral("insert into Cliente (Nome, Debito, ValorCred, FidPontos, Fornecedor) values "
                               "(:n, :d, :c, :p, :f)"),
                {{QStringLiteral("n"), Variant(QString::fromUtf8(nome))},
                 {QStringLiteral("d"), Variant(Currency::fromString(QLatin1String(debito)))},
                 {QStringLiteral("c"), Variant(Currency::fromString(QLatin1String(credito)))},
                 {QStringLiteral("p"), Variant(pontos)},
                 {QStringLiteral("f"), Variant(fornecedor)}});
        // The highest ID is the row just inserted, which holds as long as nothing else adds a
        // customer between the two statements.
        return std::int32_t(conta(QStringLiteral("select max(ID) from Cliente")));
    }
};

TEST_P(EditContato, TheBoxesShowFromTheirThresholds) {
    struct Caso {
        const char *nome, *debito, *credito;
        double pontos;
        bool info, deb, cred, fid;
        const char *textoFid;
    };
    // The middle row sits exactly on the limits, which are inclusive: 0.01 for debt and credit,
    // 0.1 for points. The first row lies just under them, and the last has amounts well above but
    // ShowCliInfo off, so all three boxes stay hidden.
    const Caso casos[] = {
        {"below every threshold", "0.001", "0.001", 0.05, true, false, false, false, ""},
        {"at every threshold", "0.01", "0.01", 0.1, true, true, true, true, "0.1"},
        {"info off", "25.40", "3.10", 12.25, false, false, false, false, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const std::int32_t id = cliente(c.nome, c.debito, c.credito, c.pontos);
        TFrmEditContato f;
        f.ShowCliInfo = c.info;
        int mudou = 0;
        f.OnChange = [&] { ++mudou; };
        f.SetID(id);
        // One SetID must notify once, even though it updates the name and several boxes.
        EXPECT_EQ(mudou, 1);
        EXPECT_EQ(f.lbNome->text(), QString::fromUtf8(c.nome));
        // The remove button depends on a contact being set and not on ShowCliInfo, so it is
        // expected in the "info off" row too.
        EXPECT_TRUE(f.lbRemove->isVisibleTo(&f));
        EXPECT_EQ(f.panDeb->isVisibleTo(&f), c.deb);
        EXPECT_EQ(f.panCred->isVisibleTo(&f), c.cred);
        EXPECT_EQ(f.panFid->isVisibleTo(&f), c.fid);
        if (c.fid) {
            // textoFid is written with a point and goes through StrUmaDecimal, so the expected
            // text gets the same formatting as the label.
            EXPECT_EQ(f.lbFid->text(), StrUmaDecimal(QString::fromLatin1(c.textoFid).toDouble()));
        }
        // Removing returns the panel to its empty state: ID 0, the prompt in place of the name,
        // and no debt box left from the former customer.
        f.lbRemove->click();
        EXPECT_EQ(f.ID(), 0);
        EXPECT_EQ(f.lbNome->text(), QStringLiteral("Selecione um cliente (F5)"));
        EXPECT_FALSE(f.panDeb->isVisibleTo(&f));
    }
}

TEST_P(EditContato, ACancelledValidationLeavesTheCallersCheck) {
    const std::int32_t ana = cliente("Ana Souza", "0", "0", 0);
    const std::int32_t bia = cliente("Bia Lima", "0", "80.00", 0);
    // Bia may owe up to 100.00; Ana has the store's default limit.
    executa(QStringLiteral("update Cliente set LimiteDebito = :l where ID = :id"),
            {{QStringLiteral("l"), Variant(Currency::fromString(QStringLiteral("100.00")))},
             {QStringLiteral("id"), Variant(std::int64_t(bia))}});
    // The slots first: the stub then stands in for the real picker.
    RegistraCaixa();
    // Picks Bia and leaves the points and amounts as passed in; the dialog has to judge her by her
    // ID.
    DialogosDados().TFrmCliPesq2_Pesquisar = [&](std::int32_t &aID, QString &aNome, double &, Currency &,
                                                 Currency &) {
        aID = bia;
        aNome = QStringLiteral("Bia Lima");
        return true;
    };
    QStringList msgs;
    // Both rounds take the same steps with a fresh validator and differ in the last button, so a
    // change in the result comes from OK or Cancel alone.
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma);
        TqzDebCredValidator v;
        v.SetOldCli(0, {}, {}, {}, {});
        v.SetNewCli(0, Variant::null(), {}, {});
        // A debt of 10.00 passes through three states: with no customer a customer is asked for,
        // Ana's limit is exceeded, and Bia's 100.00 covers it, which empties the message.
        v.SetNewDebito(Currency::fromString(QStringLiteral("10.00")));
        msgs.clear();
        BaseDialog::setDriver([&](BaseDialog &d) {
            // The cast to a reference throws if some other dialog opens, so the steps below cannot
            // act on the wrong one.
            auto &f = dynamic_cast<TFrmEditContatoValidar &>(d);
            msgs << f.lbMsg->text();
            f.FContato->SetID(ana);
            msgs << f.lbMsg->text();
            // Clicking the name starts the customer search, which ends in the stub above and
            // replaces Ana with Bia.
            QTest::mouseClick(f.FContato->lbNome, Qt::LeftButton);
            msgs << f.lbMsg->text();
            (confirma ? f.btnOk : f.btnCancelar)->click();
        });
        EXPECT_EQ(GanchosVendas().TFrmEditContatoValidar_Editar(v), confirma);
        EXPECT_EQ(msgs, (QStringList{QStringLiteral("É necessário informar um cliente"),
                                     QStringLiteral("Limite de débito ultrapassado"), QString()}))
            << msgs.join(u'|').toStdString();
        // Bia was valid in both rounds, yet after Cancel the caller's validator still holds
        // customer 0.
        EXPECT_EQ(v.NewCli(), confirma ? bia : 0);
    }
}

TEST_P(EditContato, TheEditorsSearchTakesSuppliersForAPurchase) {
    const std::int32_t fornecedor = cliente("Distribuidora Sul", "0", "0", 0, true);
    const std::int32_t ana = cliente("Ana Souza", "12.30", "0", 0);
    // The slots first: the stub then stands in for the real picker.
    RegistraCaixa();
    // The two searches are told apart by how they are answered: customers come from this stub,
    // suppliers from the real TFrmPesqFor worked by the driver below.
    DialogosDados().TFrmCliPesq2_Pesquisar = [&](std::int32_t &aID, QString &, double &, Currency &,
                                                 Currency &) {
        aID = ana;
        return true;
    };
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &p = dynamic_cast<TFrmPesqFor &>(d);
        // Part of the name in lower case is enough to find "Distribuidora Sul".
        QTest::keyClicks(p.edBusca, QStringLiteral("distri"));
        p.btnOk->click();
    });
    TqzMovEst me;
    me.SetTipo(ttCompra);
    std::int32_t id = 0;
    ASSERT_TRUE(GanchosVendas().TFrmEditContato_Pesquisa(me, id));
    EXPECT_EQ(id, fornecedor);
    me.SetTipo(ttVenda);
    // id still holds the supplier here, so getting Ana proves that the second search wrote its own
    // result.
    ASSERT_TRUE(GanchosVendas().TFrmEditContato_Pesquisa(me, id));
    EXPECT_EQ(id, ana);
}

INSTANTIATE_TEST_SUITE_P(Backends, EditContato, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
