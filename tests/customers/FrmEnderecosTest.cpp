// A customer's addresses as tabs on a real store: the new-address command, making a tab the main one, and
// the save that writes every tab and removes (or only detaches) the rows of closed tabs.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "EnderecosLoja.h"
#include "customers/qzaFrmEndereco.h"
#include "customers/qzaFrmEnderecos.h"
#include "customers/qzaFrmMemoEnd.h"
#include "platform/widgets/BaseDialog.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Fixture for the address tabs. A queue of streets feeds the address dialogs that the tabs open,
// and two helpers turn the tabs on screen and the rows in the store into short text lists, so that
// both orders can be compared.
class FrmEnderecos : public EnderecosLoja {
protected:
    // Each address dialog gets the next street typed and saved; an empty one is cancelled.
    void ruas(const QStringList &lista) {
        // The driver stays installed after this returns and takes one street per dialog, in order.
        // Once the queue is empty, further dialogs are cancelled as well.
        pendentes = lista;
        BaseDialog::setDriver([this](BaseDialog &d) {
            auto &f = static_cast<TFrmEndereco &>(d);
            const QString rua = pendentes.isEmpty() ? QString() : pendentes.takeFirst();
            dialogos << rua;
            if (rua.isEmpty()) return d.reject();
            f.edbr_Logr->setText(rua);
            f.btnSalvar->click();
        });
    }
    // Lists the tabs from left to right as title:street, for example "Principal:Rua Um", so one
    // comparison covers titles, order and contents.
    QStringList abas(TFrmEnderecos &t) {
        QStringList out;
        for (int i = 0; i < t.P->count(); ++i)
            out << t.P->tabText(i) + u':' + t.GetEndereco(i)->DadosAtu.enEndereco;
        return out;
    }
    // Reads the rows straight from the database by position, for example "0:Rua Tres", without
    // going through the form being tested.
    QStringList guardados(std::int64_t dono) {
        QStringList out;
        db::Query q(*db,
                    QStringLiteral("SELECT pos, endereco FROM endereco WHERE cliente_id = :c ORDER BY pos"));
        q.setParam(QStringLiteral("c"), dono);
        q.open();
        for (q.first(); !q.eof(); q.next())
            out << QString::number(q.field(0).asInt64()) + u':' + q.field(1).asString();
        return out;
    }
    QStringList pendentes;
    // One entry per dialog opened, empty for a cancelled one, so its size also counts the dialogs
    // that left no tab.
    QStringList dialogos;
};

TEST_P(FrmEnderecos, NewEditsAnEmptyOnlyTabAndTheThirdTabMadeMainIsSavedAtPositionZero) {
    const std::int64_t ana = cliente(QStringLiteral("Ana"));
    TFrmEnderecos t;
    t.Load(std::uint32_t(ana));
    // A customer without stored addresses still gets one tab, an empty one, which the first
    // new-address click fills instead of adding another.
    ASSERT_EQ(t.Count(), 1);
    EXPECT_TRUE(t.P->tabBar()->isHidden() || !t.P->tabBar()->isVisibleTo(&t));

    ruas({QStringLiteral("Rua Um"), QStringLiteral("Rua Dois"), QString(), QStringLiteral("Rua Tres")});
    t.btnNovo->click(); // the empty only tab
    t.btnNovo->click();
    t.btnNovo->click(); // cancelled: no tab
    t.btnNovo->click();
    EXPECT_EQ(dialogos.size(), 4);
    // Four dialogs give three tabs: the first filled the existing tab, the second and fourth added
    // one each, and the third was cancelled.
    EXPECT_EQ(abas(t), (QStringList{QStringLiteral("Principal:Rua Um"), QStringLiteral("Endereço 2:Rua Dois"),
                                    QStringLiteral("Endereço 3:Rua Tres")}));
    EXPECT_EQ(t.P->currentIndex(), 2);
    EXPECT_TRUE(t.lbPri->isVisibleTo(&t));

    t.lbPri->click();
    EXPECT_EQ(abas(t), (QStringList{QStringLiteral("Principal:Rua Tres"), QStringLiteral("Endereço 2:Rua Um"),
                                    QStringLiteral("Endereço 3:Rua Dois")}));
    EXPECT_EQ(t.P->currentIndex(), 0);
    EXPECT_FALSE(t.lbPri->isVisibleTo(&t));
    t.Save(std::uint32_t(ana));
    // The stored order differs from the tabs. Before the click Um, Dois and Tres stood at 0, 1 and
    // 2; making Tres the main one exchanges its position with that of Um, and Dois keeps 1. On
    // screen Tres simply moved to the front.
    EXPECT_EQ(guardados(ana), (QStringList{QStringLiteral("0:Rua Tres"), QStringLiteral("1:Rua Dois"),
                                           QStringLiteral("2:Rua Um")}));

    // Loaded again, in position order; saving twice adds nothing.
    TFrmEnderecos outra;
    outra.Load(std::uint32_t(ana));
    EXPECT_EQ(abas(outra),
              (QStringList{QStringLiteral("Principal:Rua Tres"), QStringLiteral("Endereço 2:Rua Dois"),
                           QStringLiteral("Endereço 3:Rua Um")}));
    outra.Save(std::uint32_t(ana));
    // Still three rows, so the second save updated the loaded ones and did not insert them again.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM endereco")), 3);
}

TEST_P(FrmEnderecos, SavingRemovesClosedTabsRowsButOnlyDetachesOneASaleWasDeliveredTo) {
    const std::int64_t ana = cliente(QStringLiteral("Ana"));
    endereco(ana, 0, QStringLiteral("Rua Um"));
    const QString entregue = endereco(ana, 1, QStringLiteral("Rua Dois"));
    endereco(ana, 2, QStringLiteral("Rua Tres"));
    // This sale names Rua Dois as its delivery address, which is what keeps that row from being
    // deleted by the save.
    executa(QStringLiteral(
                "INSERT INTO Tran (Tipo, Cliente, Entregar, endereco_entrega) VALUES (4, :c, true, :e)"),
            {{"c", Variant(ana)}, {"e", Variant(entregue)}});
    TFrmEnderecos t;
    t.Load(std::uint32_t(ana));
    ASSERT_EQ(t.Count(), 3);
    EXPECT_TRUE(t.P->tabsClosable());
    // The higher index is closed first, since closing tab 1 would move the last tab into its place
    // and index 2 would no longer exist.
    emit t.P->tabCloseRequested(2);
    emit t.P->tabCloseRequested(1);
    EXPECT_EQ(abas(t), QStringList{QStringLiteral("Principal:Rua Um")});
    // The last tab cannot be closed.
    EXPECT_FALSE(t.P->tabsClosable());
    // The request is sent directly although the tabs are no longer closable, so the handler itself
    // must refuse it.
    emit t.P->tabCloseRequested(0);
    EXPECT_EQ(t.Count(), 1);
    t.Save(std::uint32_t(ana));
    EXPECT_EQ(guardados(ana), QStringList{QStringLiteral("0:Rua Um")});
    // Detached means that the row stays under its own id with cliente_id set to 0, so the sale's
    // reference still finds it.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM endereco WHERE endereco_id = :e AND cliente_id = 0"),
                    {{"e", Variant(entregue)}}),
              1);
    // Of the three rows Rua Tres is deleted; Rua Um and the detached Rua Dois remain.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM endereco")), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, FrmEnderecos, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
